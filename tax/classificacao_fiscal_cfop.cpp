/*
 * Row windows for a classification's variations by CFOP. saiCfopDaLinha is shared by both kinds of
 * window: it checks a typed CFOP against natureza_operacao and writes the operation's name into a
 * given field. The IPI window ties the IPI situation to the taxation type and the rate.
 * aplicaSituacao reads the situation, may force the type, and sets tipoLivre_ and aliquotaZero_;
 * regraTipo and the radio group's enabled rule then read those flags. The PIS/COFINS window puts
 * the CFOP above a BlocoPisCofins block, and its natural-person subclass only passes another
 * object name and title to the protected constructor.
 */
#include "tax/classificacao_fiscal_cfop.h"

#include "tax/classificacao_fiscal_regras.h"
#include "tax/classificacao_fiscal_tables.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QLabel>

namespace tax {

using namespace framework;

namespace {

// Both kinds of row keep the CFOP under this field name.
const QString kCfop = QStringLiteral("CODIGO_NATUREZA_OPERACAO");

// Null values and blank or whitespace-only text count as empty alike.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

void saiCfopDaLinha(TF_DetailBase *window, QWidget *edit, const QString &nomeField) {
    Dataset &d = *window->DataSource;
    const QVariant codigo = d.value(kCfop);
    // An empty CFOP clears the name, but only while the row is being edited, and the exit is
    // accepted.
    if (vazio(codigo)) {
        if (d.isEditing())
            d.setValue(nomeField, QVariant());
        return;
    }
    // The code is cast to numeric in SQL, so a code typed as 05102 finds the same operation as
    // 5102.
    const db::Result r =
        d.connection().exec(QStringLiteral("SELECT /*PRG #7424*/ nome FROM kavro_mat.natureza_operacao"
                                           " WHERE codigo_natureza_operacao = CAST(:codigo AS numeric)"),
                            {{QStringLiteral("codigo"), codigo}});
    // For an unknown code, the warning is shown, focus goes back to the edit and the exit is
    // refused through kernel::abortSilently.
    if (r.rows() == 0) {
        kernel::Messages::warning(QStringLiteral("Natureza de Operação não encontrada !"));
        edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    // The name is the first column of the first result row, and it is written only while the row
    // is being edited.
    if (d.isEditing())
        d.setValue(nomeField, r.value(0, 0));
}

// ---------------------------------------------------------------- IPI by CFOP

TF_Classificacao_Fiscal_Detalhe_IPI_CFOP::TF_Classificacao_Fiscal_Detalhe_IPI_CFOP(QWidget *parent, Dataset *linhas)
    : TF_DetailGrid2(parent, linhas) {
    setObjectName(QStringLiteral("F_Classificacao_Fiscal_Detalhe_IPI_CFOP"));
    setWindowTitle(QStringLiteral("Variações IPI por CFOP da Classificação Fiscal - Tabela TIPI"));
    setProgramTag(this, QStringLiteral("/*PRG #7424*/"));
    nomeRegistro = QStringLiteral("a variação de IPI por CFOP");
    FormBuilder f(this);
    CodeOptions cfop;
    // The exit hook runs when the user leaves the CFOP edit and fills the description field named
    // txtCfop.
    cfop.exit = [this] { saiCfop(); };
    cfop.descriptionName = QStringLiteral("txtCfop");
    Cfop = f.code(QStringLiteral("edCfop"), kCfop, QStringLiteral("btCfop"), lookups::cfop(),
                  {QStringLiteral("DESCRICAO_CFOP")}, cfop);
    f.row(QStringLiteral("CFOP"), Cfop.widgets());
    CodeOptions sit;
    sit.exit = [this] { saiSituacao(); };
    sit.descriptionName = QStringLiteral("txtSituacao");
    Situacao = f.code(QStringLiteral("edSituacao"), QStringLiteral("CODIGO_SITUACAO_IPI"), QStringLiteral("btSituacao"),
                      lookups::situacaoIpi(), {QStringLiteral("DESCRICAO_SITUACAO_IPI")}, sit);
    f.row(QStringLiteral("Situação Tributária"), Situacao.widgets());
    rgTipoTributacao = f.radio(
        QStringLiteral("rgTipoTributacao"), QStringLiteral("TIPO_TRIBUTACAO_IPI"), QStringLiteral("Tipo Tributação"),
        {{QStringLiteral("Tributado"), 1}, {QStringLiteral("Isento"), 2}, {QStringLiteral("Outros"), 3}}, 3);
    f.row({}, {rgTipoTributacao});
    edAliquota = f.edit(QStringLiteral("edAliquota"), QStringLiteral("ALIQUOTA_IPI"), 90);
    // linhaAliquota holds the whole row, label and "%" included, so regraTipo hides all of it in
    // one call.
    linhaAliquota = f.row(QStringLiteral("Alíquota"), {edAliquota, f.label(QStringLiteral("%"))});
    memoObservacao = f.memo(QStringLiteral("memoObservacao"), QStringLiteral("OBSERVACAO"));
    f.row(QStringLiteral("Observações"), {memoObservacao}, false);
    // The type radio group is enabled only while no situation fixes the type. aplicaSituacao calls
    // applyFieldRules after changing tipoLivre_ so that the rule is checked again.
    rule(rgTipoTributacao).enabledWhen([this] { return tipoLivre_; });
    // Changing the type reruns regraTipo, so the rate line and value follow at once.
    onFieldChange(QStringLiteral("TIPO_TRIBUTACAO_IPI"), [this] { regraTipo(); });
    FirstTabField = Cfop.edit;
}

void TF_Classificacao_Fiscal_Detalhe_IPI_CFOP::FormShow() {
    Cfop.edit->setFocus(Qt::OtherFocusReason);
    // On show, the flags and the rate line are set for the current row without any message or
    // refusal.
    aplicaSituacao(false);
}

void TF_Classificacao_Fiscal_Detalhe_IPI_CFOP::saiCfop() {
    saiCfopDaLinha(this, Cfop.edit, QStringLiteral("DESCRICAO_CFOP"));
}

void TF_Classificacao_Fiscal_Detalhe_IPI_CFOP::saiSituacao() {
    aplicaSituacao(true);
}

void TF_Classificacao_Fiscal_Detalhe_IPI_CFOP::aplicaSituacao(bool comMensagens) {
    const QVariant codigo = DataSource->value(QStringLiteral("CODIGO_SITUACAO_IPI"));
    // With no situation the type is free and the rate is not forced to zero. The rules run before
    // the refusal, so the form stays consistent even when the exit is refused.
    if (vazio(codigo)) {
        tipoLivre_ = true;
        aliquotaZero_ = false;
        regraTipo();
        applyFieldRules();
        if (comMensagens) {
            Situacao.edit->setFocus(Qt::OtherFocusReason);
            kernel::abortSilently(); // a row names its situation
        }
        return;
    }
    const SituacaoIpi s = leSituacaoIpi(this, codigo);
    // An unregistered situation leaves both flags as they were.
    if (!s.existe) {
        if (comMensagens) {
            kernel::Messages::error(QStringLiteral("Situação Tributária não cadastrada!"));
            Situacao.edit->setFocus(Qt::OtherFocusReason);
            kernel::abortSilently();
        }
        return;
    }
    // The description and a fixed type are written only during editing. The flags below are set
    // either way, so a row that is only being browsed still shows correctly.
    if (DataSource->isEditing()) {
        DataSource->setValue(QStringLiteral("DESCRICAO_SITUACAO_IPI"), s.descricao);
        // Example: a situation with tipoFixo 2 turns a row typed 1 into 2. regraTipo then hides
        // the rate line and sets the rate to 0.
        if (s.tipoFixo != 0 && DataSource->value(QStringLiteral("TIPO_TRIBUTACAO_IPI")).toInt() != s.tipoFixo)
            DataSource->setValue(QStringLiteral("TIPO_TRIBUTACAO_IPI"), s.tipoFixo);
    }
    tipoLivre_ = s.tipoFixo == 0;
    aliquotaZero_ = s.aliquotaZero;
    regraTipo();
    applyFieldRules();
}

void TF_Classificacao_Fiscal_Detalhe_IPI_CFOP::regraTipo() {
    const int tipo = DataSource->value(QStringLiteral("TIPO_TRIBUTACAO_IPI")).toInt();
    // Example: type 1 with aliquotaZero_ false shows the rate. Type 1 with a zero-rated situation,
    // or type 2 or 3, hides it, and while editing it sets a rate such as 5.00 to 0.
    const bool tributado = tipo == 1 && !aliquotaZero_;
    linhaAliquota->setVisible(tributado);
    if (!tributado && DataSource->isEditing() && DataSource->value(QStringLiteral("ALIQUOTA_IPI")).toDouble() != 0)
        DataSource->setValue(QStringLiteral("ALIQUOTA_IPI"), 0);
}

// ---------------------------------------------------------------- PIS/COFINS by CFOP

TF_ClassificacaoFiscalDetalhePISCOFINSCFOP::TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(QWidget *parent, Dataset *linhas)
    : TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(parent, linhas,
                                                 QStringLiteral("F_ClassificacaoFiscalDetalhePISCOFINSCFOP"),
                                                 QStringLiteral("Variações PIS/COFINS por CFOP da Classificação "
                                                                "Fiscal")) {}

// Both public constructors end here. The legal-entity and natural-person windows differ only in
// name and caption, and each works on its own rows.
TF_ClassificacaoFiscalDetalhePISCOFINSCFOP::TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(QWidget *parent, Dataset *linhas,
                                                                                       const QString &name,
                                                                                       const QString &caption)
    : TF_DetailGrid2(parent, linhas) {
    setObjectName(name);
    setWindowTitle(caption);
    setProgramTag(this, QStringLiteral("/*PRG #8787*/"));
    nomeRegistro = QStringLiteral("a variação de PIS/COFINS por CFOP");
    FormBuilder f(this);
    CodeOptions cfop;
    cfop.exit = [this] { saiCfop(); };
    cfop.descriptionName = QStringLiteral("txtCfop");
    Cfop = f.code(QStringLiteral("edCfop"), kCfop, QStringLiteral("btCfop"), lookups::cfop(),
                  {QStringLiteral("NATUREZA_OPERACAO")}, cfop);
    f.row(QStringLiteral("CFOP"), Cfop.widgets());
    // CamposPisCofins names the description fields this dataset uses. Fields not set here keep
    // whatever value CamposPisCofins starts with.
    CamposPisCofins c;
    c.descricaoSituacao = QStringLiteral("SITUACAO_TRIBUTARIA");
    c.descricaoNatureza = QStringLiteral("DESC_NATUREZA_RECEITA_PC");
    c.descricaoObservacao = QStringLiteral("DESC_OBSERVACAO_PIS_COFINS");
    c.cfop = kCfop;
    PisCofins = new BlocoPisCofins(this, c);
    PisCofins->build(f);
    f.stretch();
    FirstTabField = Cfop.edit;
}

void TF_ClassificacaoFiscalDetalhePISCOFINSCFOP::FormShow() {
    // The block applies its situation rules first, and focus then moves to the CFOP.
    PisCofins->aplicaSituacao();
    Cfop.edit->setFocus(Qt::OtherFocusReason);
}

void TF_ClassificacaoFiscalDetalhePISCOFINSCFOP::saiCfop() {
    saiCfopDaLinha(this, Cfop.edit, QStringLiteral("NATUREZA_OPERACAO"));
}

TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica::TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica(QWidget *parent,
                                                                                                   Dataset *linhas)
    : TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(
          parent, linhas, QStringLiteral("F_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica"),
          QStringLiteral("Variações PIS/COFINS por CFOP da Classificação Fiscal - Consumidor Final/Pessoa Fisica")) {}

} // namespace tax
