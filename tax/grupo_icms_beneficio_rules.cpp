// The benefit window's rules: what follows the retention flag, the exits of its code fields, the
// account of the retention with the unified chart, the presumed credit worked out from the rule,
// and the observation's helpers.
#include "tax/grupo_icms_beneficio.h"

#include "tax/grupo_icms_beneficio_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace tax {

using namespace framework;

namespace {

// Field names here are plain ASCII, so converting them as Latin-1 keeps them unchanged.
QString F(const char *name) {
    return QString::fromLatin1(name);
}

// A null value and one made only of spaces both count as empty, so a code typed as blanks clears
// the dependent names just as an absent code does.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The columns the retention flag clears, with their names.
const char *const kRetencao[] = {"EMPRESA_LOCAL_RETENCAO",
                                 "NOME_EMPRESA",
                                 "ESPECIE_RETENCAO",
                                 "CODIGO_ESPECIE",
                                 "NOME_ESPECIE",
                                 "FORNECEDOR_RETENCAO",
                                 "NOME_FORNECEDOR",
                                 "CONTA",
                                 "CONTA_CONTABIL_RETENCAO",
                                 "NOME_CONTA_CONTABIL",
                                 "OBJETO_CUSTO_RETENCAO",
                                 "NOME_OBJ_CUSTO"};

const QString kConta =
    QStringLiteral("SELECT /*PRG# 4437*/ C.codigo_conta_contabil, C.descricao, C.ativa, C.visivel_financeiro,"
                   "       C.possui_centro_custo,"
                   "       (SELECT count(*) FROM kavro_fis.conta_contabil_objeto_custo V"
                   "         WHERE V.codigo_conta_contabil = C.codigo_conta_contabil) AS objetos,"
                   "       (SELECT min(V.codigo_objeto_custo) FROM kavro_fis.conta_contabil_objeto_custo V"
                   "         WHERE V.codigo_conta_contabil = C.codigo_conta_contabil) AS objeto,"
                   "       (SELECT O.descricao FROM kavro_ger.objeto_custo O WHERE O.codigo_objeto_custo ="
                   "          (SELECT min(V.codigo_objeto_custo) FROM kavro_fis.conta_contabil_objeto_custo V"
                   "            WHERE V.codigo_conta_contabil = C.codigo_conta_contabil)) AS nome_objeto"
                   "  FROM kavro_fis.conta_contabil C"
                   " WHERE C.conta = CAST(:conta AS varchar)"
                   "   AND (C.codigo_empresa = kavro.pkg_kavro__get_empresa()"
                   "        OR C.codigo_empresa IN (SELECT FI.codigo_empresa FROM kavro_fis.filial FI"
                   "                                 WHERE FI.codigo_empresa_filial = kavro.pkg_kavro__get_empresa()))"
                   " ORDER BY C.codigo_conta_contabil LIMIT 1");

} // namespace

// The exits and helpers below use this check so that they act only while the row is being edited;
// outside edit they leave the row untouched.
bool TF_Grupo_Icms_Item_BeneficioFiscal::editando() const {
    return DataSource->isOpen() && DataSource->isEditing();
}

// The new value is compared before edit() is called, so an exit that rewrites an unchanged name
// does not put the row into edit. Two nulls count as equal even when their types differ.
void TF_Grupo_Icms_Item_BeneficioFiscal::poe(const QString &field, const QVariant &value) {
    Field &f = DataSource->field(field);
    if (f.value() == value || (f.isNull() && value.isNull()))
        return;
    if (!DataSource->isEditing())
        DataSource->edit();
    f.setValue(value);
}

// The retention lambda reads the flag as an integer: 1 is on, and anything else is off, including
// null because toInt gives 0. Rules that depend on the flag list it as their trigger, so they are
// re-evaluated when it changes.
void TF_Grupo_Icms_Item_BeneficioFiscal::declaraRegras() {
    const QStringList flag{F("GERAR_TITULO_PAGAR_RETENCAO")};
    const auto retencao = [this] { return DataSource->value(F("GERAR_TITULO_PAGAR_RETENCAO")).toInt() == 1; };
    // Benefit and company are fixed once the benefit is stored.
    rule(DBComboBeneficio).insertOnly();
    rule(Empresa.edit).insertOnly().with({Empresa.button});
    // Worked out, never typed.
    rule(DBEditUF).enabledWhen([] { return false; }).readOnlyWhenOff();
    rule(DBMemoFormula).enabledWhen([] { return false; }).readOnlyWhenOff();
    rule(DBEditAliquotaRetencao).enabledWhen(retencao, flag);
    // Each retention code field's edit and its search button are enabled together, and only while
    // the retention flag is on.
    for (const CodeField *c : {&EmpresaLocal, &Especie, &Fornecedor, &Conta})
        rule(c->edit).enabledWhen(retencao, flag).with({c->button});
    // The cost object also needs objetoTravado_ to be false. resolveConta sets that field and then
    // calls applyFieldRules so this lambda is read again.
    rule(ObjetoCusto.edit)
        .enabledWhen([this, retencao] { return retencao() && !objetoTravado_; }, flag)
        .with({ObjetoCusto.button});

    // Nothing is filled when the flag is turned on. When it is turned off, the rate goes to 0 and
    // every column in kRetencao is nulled; poe skips columns that are already null.
    onFieldChange(F("GERAR_TITULO_PAGAR_RETENCAO"), [this, retencao] {
        if (retencao())
            return;
        poe(F("ALIQUOTA_RETENCAO"), 0);
        for (const char *c : kRetencao)
            poe(F(c), QVariant());
    });
    // The drop-down stores the chosen benefit's description.
    onFieldChange(F("BENEFICIO_FISCAL"), [this] {
        const int i = DBComboBeneficio->currentIndex();
        // Index 0 and -1 (no selection) both clear the description; any later index stores the
        // text shown in the combo.
        poe(F("DESCRICAO_BENEFICIO_FISCAL"), i > 0 ? QVariant(DBComboBeneficio->itemText(i)) : QVariant());
    });
}

// Lookup shared by the code-field exits. An empty code clears every fill. Otherwise sql runs with
// :codigo, trimmed when it is a string. The first row's columns are copied into fills by position,
// so the SELECT's column order must follow fills. Example: for the species lookup, column 0
// descricao goes to NOME_ESPECIE and column 1 sequencial_especie_titulo goes to ESPECIE_RETENCAO.
// When no row matches, the fills are cleared, the missing message is shown and focus returns to
// the code's edit.
void TF_Grupo_Icms_Item_BeneficioFiscal::confere(const CodeField &c, const QString &field, const QString &sql,
                                                 const QStringList &fills, const QString &missing) {
    if (!editando())
        return;
    const QVariant codigo = DataSource->value(field);
    if (vazio(codigo)) {
        for (const QString &f : fills)
            poe(f, QVariant());
        return;
    }
    const db::Result r = DataSource->connection().exec(
        sql, {{QStringLiteral("codigo"),
               codigo.typeId() == QMetaType::QString ? QVariant(codigo.toString().trimmed()) : codigo}});
    if (r.rows() == 0) {
        for (const QString &f : fills)
            poe(f, QVariant());
        kernel::Messages::warning(missing);
        c.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    for (int i = 0; i < fills.size(); ++i)
        poe(fills[i], r.value(0, i));
}

// After confere fills the name and UF, the formula is worked out again from the benefit and that
// UF by a database function, with the result trimmed. A null result stores the text from
// formulaAusente(). A duplicate only raises a warning here; the save rules refuse it.
void TF_Grupo_Icms_Item_BeneficioFiscal::EmpresaExit() {
    if (!editando())
        return;
    // These names match the SELECT's columns razao_social and uf, in that order.
    const QStringList nomes{F("RAZAO_SOCIAL"), F("UF")};
    // The companies the user may not see count as unregistered here too.
    confere(Empresa, F("CODIGO_EMPRESA"),
            QStringLiteral("SELECT /*PRG# 4437*/ razao_social, uf FROM kavro_fis.empresa"
                           " WHERE codigo_empresa = CAST(:codigo AS integer)"
                           "   AND kavro.permissao_empresa(codigo_empresa) = 1"),
            nomes, QStringLiteral("Empresa não cadastrada."));
    // The company is read again because confere clears the names but leaves an empty code; in that
    // case the formula is cleared and the duplicate check is skipped.
    if (vazio(DataSource->value(F("CODIGO_EMPRESA")))) {
        poe(F("FORMULA"), QVariant());
        return;
    }
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG# 4437*/ btrim(kavro_ven.pkg_grupo_icms_beneficiofiscal__formula_beneficio("
                       "CAST(:beneficio AS varchar), CAST(:uf AS varchar), 'N'))"),
        {{QStringLiteral("beneficio"), DataSource->value(F("BENEFICIO_FISCAL"))},
         {QStringLiteral("uf"), DataSource->value(F("UF"))}});
    poe(F("FORMULA"), r.isNull(0, 0) ? QVariant(formulaAusente()) : r.value(0, 0));
    avisaDuplicado();
}

// Counts other rows with the same item, benefit, UF and company. With IS DISTINCT FROM, a new row
// whose id is null is compared against every stored row, because each stored non-null id is
// distinct from null.
void TF_Grupo_Icms_Item_BeneficioFiscal::avisaDuplicado() {
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG# 4437*/ count(*) FROM kavro_ven.grupo_icms_beneficio_fiscal"
                       " WHERE sequencial_item_grupo_icms = CAST(:item AS integer)"
                       "   AND beneficio_fiscal = CAST(:beneficio AS varchar) AND uf = CAST(:uf AS varchar)"
                       "   AND codigo_empresa = CAST(:empresa AS integer)"
                       "   AND id_grupo_icms_beneficio_fiscal IS DISTINCT FROM CAST(:id AS integer)"),
        {{QStringLiteral("item"), DataSource->value(F("SEQUENCIAL_ITEM_GRUPO_ICMS"))},
         {QStringLiteral("beneficio"), DataSource->value(F("BENEFICIO_FISCAL"))},
         {QStringLiteral("uf"), DataSource->value(F("UF"))},
         {QStringLiteral("empresa"), DataSource->value(F("CODIGO_EMPRESA"))},
         {QStringLiteral("id"), DataSource->value(F("ID_GRUPO_ICMS_BENEFICIO_FISCAL"))}});
    if (r.value(0, 0).toInt() > 0)
        kernel::Messages::warning(mensagemDuplicado(*item_, *DataSource));
}

void TF_Grupo_Icms_Item_BeneficioFiscal::EmpresaLocalExit() {
    // Unlike EmpresaExit, this lookup has no permission filter, so any registered company is
    // accepted as the local company.
    confere(EmpresaLocal, F("EMPRESA_LOCAL_RETENCAO"),
            QStringLiteral("SELECT /*PRG# 4437*/ razao_social FROM kavro_fis.empresa"
                           " WHERE codigo_empresa = CAST(:codigo AS integer)"),
            {F("NOME_EMPRESA")}, QStringLiteral("Empresa Local não cadastrada."));
}

void TF_Grupo_Icms_Item_BeneficioFiscal::EspecieExit() {
    // The species is looked up by its typed code (a varchar). Both its description and its
    // sequence number are copied into the row.
    confere(Especie, F("CODIGO_ESPECIE"),
            QStringLiteral("SELECT /*PRG# 4437*/ descricao, sequencial_especie_titulo FROM kavro_fin.especie_titulo"
                           " WHERE codigo_especie = CAST(:codigo AS varchar)"),
            {F("NOME_ESPECIE"), F("ESPECIE_RETENCAO")}, QStringLiteral("Espécie não cadastrada."));
}

void TF_Grupo_Icms_Item_BeneficioFiscal::FornecedorExit() {
    confere(Fornecedor, F("FORNECEDOR_RETENCAO"),
            QStringLiteral("SELECT /*PRG# 4437*/ razao_social FROM kavro_mat.fornecedor"
                           " WHERE codigo_fornecedor = CAST(:codigo AS integer)"),
            {F("NOME_FORNECEDOR")}, QStringLiteral("Fornecedor não cadastrado."));
}

void TF_Grupo_Icms_Item_BeneficioFiscal::HistoricoExit() {
    // The history is not controlled by the retention flag; it is checked whenever its code is
    // left, under the same empty and not-found rules as the other exits.
    confere(Historico, F("ID_HISTORICO_ICMS"),
            QStringLiteral("SELECT /*PRG# 4437*/ descricao FROM kavro_fis.historico_icms"
                           " WHERE id_historico_icms = CAST(:codigo AS integer)"),
            {F("HISTORICO_ICMS")}, QStringLiteral("Histórico não cadastrado."));
}

// The account is matched by its trimmed number among the accounts of the current company or of
// companies listed as its branches, taking the lowest code. Under the unified chart, the cost
// object is set as follows: a cost-centre account with exactly one linked object is locked to that
// object; a cost-centre account with 0 or 2+ objects is left open for typing; any other account
// locks the object and clears it. Without the unified chart, objetoTravado_ is left unchanged.
TF_Grupo_Icms_Item_BeneficioFiscal::ContaRetencao TF_Grupo_Icms_Item_BeneficioFiscal::resolveConta() {
    ContaRetencao c;
    const db::Result r = DataSource->connection().exec(
        kConta, {{QStringLiteral("conta"), DataSource->field(F("CONTA")).asString().trimmed()}});
    // applyFieldRules runs on both paths so that the cost object widget follows the new
    // objetoTravado_ value.
    if (r.rows() == 0) {
        // An unknown account rules the cost object out.
        if (unificado_) {
            objetoTravado_ = true;
            if (editando()) {
                poe(F("OBJETO_CUSTO_RETENCAO"), QVariant());
                poe(F("NOME_OBJ_CUSTO"), QVariant());
            }
        }
        applyFieldRules();
        return c;
    }
    c.existe = true;
    c.ativa = r.value(0, 2).toInt() == 1;
    c.visivel = r.value(0, 3).toInt() == 1;
    if (editando()) {
        // Only a positive account code is written, so a zero code leaves the previous
        // CONTA_CONTABIL_RETENCAO in place while the name is still refreshed.
        if (r.value(0, 0).toInt() > 0)
            poe(F("CONTA_CONTABIL_RETENCAO"), r.value(0, 0));
        poe(F("NOME_CONTA_CONTABIL"), r.value(0, 1));
    }
    if (unificado_) {
        const bool centroCusto = r.value(0, 4).toInt() == 1;
        const int objetos = r.value(0, 5).toInt();
        // Example: an account with a cost centre and 1 linked object fills that object and its
        // name and locks them; with 2 objects the branch below leaves whatever the user typed.
        if (centroCusto && objetos == 1) {
            objetoTravado_ = true;
            if (editando()) {
                poe(F("OBJETO_CUSTO_RETENCAO"), r.value(0, 6));
                poe(F("NOME_OBJ_CUSTO"), r.value(0, 7));
            }
        } else if (centroCusto) {
            objetoTravado_ = false;
        } else {
            objetoTravado_ = true;
            if (editando()) {
                poe(F("OBJETO_CUSTO_RETENCAO"), QVariant());
                poe(F("NOME_OBJ_CUSTO"), QVariant());
            }
        }
    }
    applyFieldRules();
    return c;
}

// An empty account number clears the code and name without any lookup. Otherwise the account is
// refused, in this order, when it is unknown, inactive, or not visible to finance. An inactive or
// invisible account keeps the code and name that resolveConta already wrote. Every refusal warns,
// refocuses the account edit and aborts.
void TF_Grupo_Icms_Item_BeneficioFiscal::ContaExit() {
    if (!editando())
        return;
    if (DataSource->field(F("CONTA")).asString().trimmed().isEmpty()) {
        poe(F("CONTA_CONTABIL_RETENCAO"), QVariant());
        poe(F("NOME_CONTA_CONTABIL"), QVariant());
        return;
    }
    const ContaRetencao c = resolveConta();
    QString recusa;
    if (!c.existe) {
        poe(F("CONTA_CONTABIL_RETENCAO"), QVariant());
        poe(F("NOME_CONTA_CONTABIL"), QVariant());
        recusa = contaNaoCadastrada();
    } else if (!c.ativa) {
        recusa = QStringLiteral("Conta Desativada!!");
    } else if (!c.visivel) {
        recusa = QStringLiteral("Conta não permitida para Financeiro!!");
    }
    if (recusa.isEmpty())
        return;
    kernel::Messages::warning(recusa);
    Conta.edit->setFocus(Qt::OtherFocusReason);
    kernel::abortSilently();
}

void TF_Grupo_Icms_Item_BeneficioFiscal::ObjetoCustoExit() {
    if (!editando())
        return;
    // The code is sent as stored, without trimming, and cast to integer in the query.
    const QVariant codigo = DataSource->value(F("OBJETO_CUSTO_RETENCAO"));
    if (vazio(codigo)) {
        poe(F("NOME_OBJ_CUSTO"), QVariant());
        return;
    }
    const db::Result r =
        DataSource->connection().exec(QStringLiteral("SELECT /*PRG# 4437*/ descricao, ativo FROM kavro_ger.objeto_custo"
                                                     " WHERE codigo_objeto_custo = CAST(:codigo AS integer)"),
                                      {{QStringLiteral("codigo"), codigo}});
    QString recusa;
    if (r.rows() == 0) {
        poe(F("NOME_OBJ_CUSTO"), QVariant());
        recusa = QStringLiteral("Objeto de Custo não cadastrado!");
    } else {
        // The name is filled even for an inactive object, so the user can see which object was
        // refused.
        poe(F("NOME_OBJ_CUSTO"), r.value(0, 0));
        if (r.value(0, 1).toInt() != 1)
            recusa = QStringLiteral("Objeto de Custo não está Ativo!");
    }
    if (recusa.isEmpty())
        return;
    kernel::Messages::warning(recusa);
    ObjetoCusto.edit->setFocus(Qt::OtherFocusReason);
    kernel::abortSilently();
}

// The presumed credit is filled only when it is null or ≤ 0 and the rule's ALIQUOTA is positive.
// The value is max(round(a − a·r/100, 2) − t, 0), where a null reduction or retention counts as 0.
// Example: a = 18, r = 20, t = 5 gives 18 − 3.6 = 14.40, then 9.40; with t = 20 the result is held
// at 0.
void TF_Grupo_Icms_Item_BeneficioFiscal::AliquotaRetencaoExit() {
    if (!editando())
        return;
    const QVariant presumido = DataSource->value(F("ALIQUOTA_CREDITO_PRESUMIDO"));
    const QVariant aliquota = item_->value(F("ALIQUOTA"));
    if (!(presumido.isNull() || presumido.toDouble() <= 0) || aliquota.isNull() || aliquota.toDouble() <= 0)
        return;
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG# 4437*/ greatest(round(a - a * coalesce(r, 0) / 100, 2) - coalesce(t, 0), 0)"
                       "  FROM (SELECT CAST(:aliquota AS numeric) AS a, CAST(:reducao AS numeric) AS r,"
                       "               CAST(:retencao AS numeric) AS t) x"),
        {{QStringLiteral("aliquota"), aliquota},
         {QStringLiteral("reducao"), item_->value(F("REDUCAO"))},
         {QStringLiteral("retencao"), DataSource->value(F("ALIQUOTA_RETENCAO"))}});
    poe(F("ALIQUOTA_CREDITO_PRESUMIDO"), r.value(0, 0));
}

void TF_Grupo_Icms_Item_BeneficioFiscal::CamposSubstituicao() {
    if (!editando())
        return;
    // The lookup lists the substitution variables with their meanings, filtered by the typed words
    // against either column. The chosen value is taken from result column 1.
    Lookup campos;
    campos.dialog = Lookup::First;
    campos.select = QStringLiteral("SELECT campo \"Campo\", significado \"Significado\""
                                   "  FROM kavro_ven.pkg_grupo_icms_beneficiofiscal__ppl_variaveis_dados_inf_efd()"
                                   " WHERE upper(campo) LIKE :wordsearch OR upper(significado) LIKE :wordsearch");
    campos.resultField = 1;
    campos.wordSearch = true;
    const QVariant campo = runLookup(campos, *DataSource, DBMemoObservacao);
    if (vazio(campo))
        return;
    // Into the observation at the caret.
    const QString texto = DataSource->field(F("OBSERVACAO")).asString();
    // The caret is bounded to the stored text's length so that left and mid always split it
    // correctly. Example: text "abc", caret 1 and field "X" give "aXbc" with the caret moved to 2.
    const int pos = qBound(0, DBMemoObservacao->textCursor().position(), int(texto.size()));
    poe(F("OBSERVACAO"), texto.left(pos) + campo.toString() + texto.mid(pos));
    QTextCursor cursor = DBMemoObservacao->textCursor();
    // This is bounded again by the memo's own text, because the memo may not yet show exactly what
    // was stored.
    cursor.setPosition(qMin(pos + int(campo.toString().size()), int(DBMemoObservacao->toPlainText().size())));
    DBMemoObservacao->setTextCursor(cursor);
    DBMemoObservacao->setFocus(Qt::OtherFocusReason);
}

void TF_Grupo_Icms_Item_BeneficioFiscal::ObservacoesAnteriores() {
    if (!editando())
        return;
    // Deletion on close is turned off so that the explicit delete after execModal is the only
    // deletion. While it is open, the dialog can write the observation into DataSource.
    auto *janela = new TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais(this, DataSource);
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    kernel::execModal(janela);
    delete janela;
}

// ---------------------------------------------------------------- earlier observations

TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais::TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais(
    QWidget *parent, Dataset *beneficio)
    : QDialog(parent), beneficio_(beneficio) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais"));
    setWindowTitle(QStringLiteral("Detalhes Benefício Fiscal Observações Anteriores"));
    // The query uses the benefit dataset's connection. Its parameters are read once here, so the
    // list shows other rows' non-blank observations for the benefit as it was when the dialog
    // opened.
    Q_Observacoes = new Dataset(this, &beneficio->connection());
    Q_Observacoes->setObjectName(QStringLiteral("Q_Observacoes"));
    Q_Observacoes->setPageSize(0);
    Q_Observacoes->setSql(
        QStringLiteral("SELECT /*PRG# 4438*/ DISTINCT observacao FROM kavro_ven.grupo_icms_beneficio_fiscal"
                       " WHERE beneficio_fiscal = CAST(:beneficio AS varchar)"
                       "   AND id_grupo_icms_beneficio_fiscal IS DISTINCT FROM CAST(:id AS integer)"
                       "   AND btrim(coalesce(observacao, '')) <> ''"
                       " ORDER BY observacao"));
    Q_Observacoes->setParam(QStringLiteral("beneficio"), beneficio->value(QStringLiteral("BENEFICIO_FISCAL")));
    Q_Observacoes->setParam(QStringLiteral("id"), beneficio->value(QStringLiteral("ID_GRUPO_ICMS_BENEFICIO_FISCAL")));
    Q_Observacoes->open();
    auto *layout = new QVBoxLayout(this);
    DBGridObservacoes = datasetGrid(this, QStringLiteral("DBGridObservacoes"), Q_Observacoes,
                                    {{QStringLiteral("OBSERVACAO"), QStringLiteral("Observação EFD"), 700}});
    layout->addWidget(DBGridObservacoes, 1);
    auto *botoes = new QHBoxLayout;
    b_retornar = new QPushButton(QStringLiteral("&Retornar Observação para o Valor Selecionado"), this);
    b_retornar->setObjectName(QStringLiteral("b_retornar"));
    b_retornar->setToolTip(QStringLiteral("Gravar e fechar a tela"));
    botoes->addStretch(1);
    botoes->addWidget(b_retornar);
    layout->addLayout(botoes);
    resize(760, 360);
    // The click runs through kernel::guarded, so an error raised by Retornar is handled there
    // instead of escaping the signal.
    connect(b_retornar, &QPushButton::clicked, this, [this] { kernel::guarded([this] { Retornar(); }); });
}

// Nothing happens when there is no current row. Otherwise the benefit row is put into edit if
// needed and its observation is replaced by the selected one; setValue is called even when the
// value is equal, unlike poe.
void TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais::Retornar() {
    if (Q_Observacoes->isEmpty() || Q_Observacoes->currentRow() < 0)
        return;
    if (!beneficio_->isEditing())
        beneficio_->edit();
    beneficio_->setValue(QStringLiteral("OBSERVACAO"), Q_Observacoes->value(QStringLiteral("OBSERVACAO")));
    accept();
}

} // namespace tax
