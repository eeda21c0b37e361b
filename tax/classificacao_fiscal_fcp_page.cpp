/*
 * Builds the row window for one state's poverty-fund rate of a classification, laid out with
 * FormBuilder over the `linhas` dataset. It has a state code with a lookup, the FCP rate, and the
 * ICMS rate the row is restricted to. Leaving the state code while the rows are being edited
 * fetches that state's name into NOME_ESTADO.
 */
#include "tax/classificacao_fiscal_fcp_page.h"

#include "tax/classificacao_fiscal_save.h"
#include "tax/classificacao_fiscal_tables.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"

namespace tax {

using namespace framework;

TF_ClassificacaoFiscalDetalheFCP::TF_ClassificacaoFiscalDetalheFCP(QWidget *parent, Dataset *linhas,
                                                                   Dataset *classificacao)
    : TF_DetailGrid5(parent, linhas) {
    setObjectName(QStringLiteral("F_ClassificacaoFiscalDetalheFCP"));
    setWindowTitle(QStringLiteral("Variações Fundo Combate Pobreza da Classificação Fiscal "));
    setProgramTag(this, QStringLiteral("/*PRG #1501*/"));
    nomeRegistro = QStringLiteral("a alíquota de FCP");
    FormBuilder f(this);
    CodeOptions uf;
    // saiUf runs when focus leaves the state code, and the description next to it shows
    // NOME_ESTADO.
    uf.exit = [this] { saiUf(); };
    uf.descriptionName = QStringLiteral("txtNomeEstado");
    uf.width = 50;
    Uf = f.code(QStringLiteral("edUF"), QStringLiteral("UF"), QStringLiteral("btUF"), lookups::estado(),
                {QStringLiteral("NOME_ESTADO")}, uf);
    // Upper case and a two-character limit keep the typed value in the same form as the `uf` codes
    // the lookup and saiUf query.
    Uf.edit->setCharCase(CharCase::Upper);
    Uf.edit->setMaxLength(2);
    f.row(QStringLiteral("UF"), Uf.widgets());
    edAliquotaFcp = f.edit(QStringLiteral("edAliquotaFcp"), QStringLiteral("ALIQUOTA_FCP"), 90);
    f.row(QStringLiteral("Alíquota FCP"), {edAliquotaFcp, f.label(QStringLiteral("%"))});
    edAliquotaIcms = f.edit(QStringLiteral("edAliquotaIcms"), QStringLiteral("ALIQUOTA_ICMS"), 90);
    f.row(QStringLiteral("Somente se Alíquota ICMS igual"), {edAliquotaIcms, f.label(QStringLiteral("%"))});
    f.stretch();
    // The lambda keeps only the `classificacao` pointer and reads DESCRICAO each time it is
    // invoked, so it sees the record's value at that moment.
    instalaRegrasFcp(*linhas, [classificacao] { return classificacao->field(QStringLiteral("DESCRICAO")).asString(); });
    FirstTabField = Uf.edit;
}

void TF_ClassificacaoFiscalDetalheFCP::FormShow() {
    Uf.edit->setFocus(Qt::OtherFocusReason);
}

// The state's name, or nothing for a code that is no state.
void TF_ClassificacaoFiscalDetalheFCP::saiUf() {
    // Outside edit mode nothing is written, so moving focus while browsing rows never changes
    // NOME_ESTADO.
    if (!DataSource->isEditing())
        return;
    // The code is trimmed and upper-cased before the query, so " sp" finds the same row as "SP".
    const QString uf = DataSource->field(QStringLiteral("UF")).asString().trimmed().toUpper();
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG #1501*/ nome FROM kavro_mat.estado WHERE uf = CAST(:uf AS varchar)"),
        {{QStringLiteral("uf"), uf}});
    // With no matching state NOME_ESTADO becomes null, which clears the name shown for a wrong
    // code.
    DataSource->setValue(QStringLiteral("NOME_ESTADO"), r.rows() > 0 ? r.value(0, 0) : QVariant());
}

} // namespace tax
