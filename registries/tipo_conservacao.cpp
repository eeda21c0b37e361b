/*
 * Builds the conservation-type list window over kavro_ven.tipo_conservacao, with a detail form
 * that edits only the description, in upper case and at most 25 characters. New ids come from a
 * sequence. The list reads its rows again each time it is shown.
 */
#include "registries/tipo_conservacao.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/table.h"

namespace registries {

using namespace framework;

namespace {
// The modify changes the description only; the delete also wants the description as it was read.
const Table &tiposConservacao() {
    // Built once, on the first call, and shared by later callers.
    static const Table t = Table(QStringLiteral("kavro_ven.tipo_conservacao"))
                               .key({QStringLiteral("id_tipo_conservacao")}, KeySource::Sequence,
                                    QStringLiteral("KAVRO_VEN.SQ_ID_TIPO_CONSERVACAO"))
                               .column(QStringLiteral("descricao"))
                               .deleteAlsoMatches({QStringLiteral("descricao")});
    return t;
}
// Used as the description edit's maximum length.
constexpr int kDescriptionLength = 25;
} // namespace

TF_Tipo_Conservacao_Detalhe::TF_Tipo_Conservacao_Detalhe(QWidget *parent, Dataset *source)
    : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Tipo_Conservacao_Detalhe"));
    setWindowTitle(QStringLiteral("Tipo Conservação Detalhe"));
    FormBuilder f(this);
    // CharCase::Upper makes the edit uppercase the description as it is typed.
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("DESCRICAO"), 0, CharCase::Upper);
    DBEdit1->setMaxLength(kDescriptionLength);
    f.row(QStringLiteral("Descrição"), {DBEdit1}, false);
    f.stretch();
    FirstTabField = DBEdit1;
}

TF_Tipo_Conservacao::TF_Tipo_Conservacao(QWidget *parent) : TF_EntryGrid2(parent) {
    // The grid carries the name F_Tipo_Conservacao.
    setObjectName(QStringLiteral("F_Tipo_Conservacao_Lista"));
    setWindowTitle(QStringLiteral("Tipo Conservação"));
    Q_Tipo_Conservacao = tiposConservacao().query(this, QStringLiteral("Q_Tipo_Conservacao"));
    // The label only names the field; the grid's own header is set in createGrid below.
    Q_Tipo_Conservacao->setDisplayLabel(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    MainTable = Q_Tipo_Conservacao;
    F_Tipo_Conservacao = createGrid(
        QStringLiteral("F_Tipo_Conservacao"), Q_Tipo_Conservacao,
        {{QStringLiteral("ID_TIPO_CONSERVACAO"), QStringLiteral("Código"), 70, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260}});
    // No printed listing here: "&Imprime" stays disabled.
    Detail = new TF_Tipo_Conservacao_Detalhe(this, Q_Tipo_Conservacao);
}

// The base FormShow runs first. The close and reopen then read the rows again, so rows changed
// since the last showing appear.
void TF_Tipo_Conservacao::FormShow() {
    TF_EntryGrid2::FormShow();
    Q_Tipo_Conservacao->close();
    Q_Tipo_Conservacao->open();
}

} // namespace registries
