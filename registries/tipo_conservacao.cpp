#include "registries/tipo_conservacao.h"

#include "framework/dataset.h"
#include "framework/registry.h"
#include "shell/services.h"

namespace registries {

using namespace framework;

namespace {
const QString kList = QStringLiteral("SELECT id_tipo_conservacao, descricao FROM kavro_ven.tipo_conservacao\n"
                                     "/* Clausula ORDER BY */\n"
                                     "ORDER BY id_tipo_conservacao");
const QString kInsert = QStringLiteral("INSERT INTO kavro_ven.tipo_conservacao (id_tipo_conservacao, descricao)"
                                       " VALUES (:ID_TIPO_CONSERVACAO, :DESCRICAO)");
const QString kModify = QStringLiteral("UPDATE kavro_ven.tipo_conservacao SET descricao = :DESCRICAO WHERE "
                                       "id_tipo_conservacao = :OLD_ID_TIPO_CONSERVACAO");
const QString kDelete =
    QStringLiteral("DELETE FROM kavro_ven.tipo_conservacao"
                   " WHERE id_tipo_conservacao = :OLD_ID_TIPO_CONSERVACAO AND descricao = :OLD_DESCRICAO");
constexpr int kDescriptionLength = 25;
} // namespace

TF_Tipo_Conservacao_Detalhe::TF_Tipo_Conservacao_Detalhe(QWidget *parent, Dataset *source)
    : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Tipo_Conservacao_Detalhe"));
    setWindowTitle(QStringLiteral("Tipo Conservação Detalhe"));
    DBEdit1 = addEdit(QStringLiteral("Descrição"), QStringLiteral("DBEdit1"), QStringLiteral("DESCRICAO"),
                      CharCase::Upper, kDescriptionLength);
    FirstTabField = DBEdit1;
}

TF_Tipo_Conservacao::TF_Tipo_Conservacao(QWidget *parent) : TF_EntryGrid2(parent) {
    // The grid carries the name F_Tipo_Conservacao.
    setObjectName(QStringLiteral("F_Tipo_Conservacao_Lista"));
    setWindowTitle(QStringLiteral("Tipo Conservação"));
    Q_Tipo_Conservacao = registryQuery(this, QStringLiteral("Q_Tipo_Conservacao"), kList, kInsert, kModify, kDelete);
    Q_Tipo_Conservacao->setDisplayLabel(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    MainTable = Q_Tipo_Conservacao;
    F_Tipo_Conservacao = createGrid(
        QStringLiteral("F_Tipo_Conservacao"), Q_Tipo_Conservacao,
        {{QStringLiteral("ID_TIPO_CONSERVACAO"), QStringLiteral("Código"), 70, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260}});
    // No printed listing here: "&Imprime" stays disabled.
    Q_Tipo_Conservacao->afterInsert = [](Dataset &d) {
        d.setValue(QStringLiteral("ID_TIPO_CONSERVACAO"),
                   RetornaSequencial(QStringLiteral("KAVRO_VEN.SQ_ID_TIPO_CONSERVACAO")));
    };
    Detail = new TF_Tipo_Conservacao_Detalhe(this, Q_Tipo_Conservacao);
}

void TF_Tipo_Conservacao::FormShow() {
    TF_EntryGrid2::FormShow();
    Q_Tipo_Conservacao->close();
    Q_Tipo_Conservacao->open();
}

} // namespace registries
