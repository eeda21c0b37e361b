/*
 * Describes the fiscal-benefit table of ICMS rules and builds the window that edits one benefit.
 * beneficiosFiscais() defines the table once: a sequence key, defaults for new rows, and read-only
 * names taken from joined registries. The window's constructor lays out three sections through a
 * FormBuilder, then creates GrupoIcmsBeneficioSaveRules over the benefit and rule datasets, giving
 * it a lambda that reads the presumed-credit flag. FormShow reloads the two parameters behind that
 * flag and the cost-object lookup, so both follow the configuration in force each time the window
 * opens.
 */
#include "tax/grupo_icms_beneficio.h"

#include "tax/grupo_icms_beneficio_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/table.h"
#include "kernel/context.h"
#include "kernel/services.h"

#include <QAction>
#include <QToolButton>

namespace tax {

using namespace framework;

namespace {

// Every name passed here is a plain ASCII literal, so Latin-1 decoding keeps it unchanged.
QString F(const char *name) {
    return QString::fromLatin1(name);
}

// The formula column's SQL uses this text as its fallback and formulaAusente() returns it, so the
// two always agree. It sits inside a single-quoted SQL literal, so it must not contain a single
// quote.
const QString kFormulaAusente = QStringLiteral("Fórmula para Cálculo ainda não definida! Realize a parametrização no "
                                               "Cadastro de Fórmulas Benefício Fiscal");

// A first-dialog lookup with word search on `searched`, returning column `result`.
Lookup pesquisa(const QString &select, int result) {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = select;
    // The result column is counted from 1. For example, the account lookup passes 2 and so returns
    // C.conta, while its first column, the description, is only shown.
    l.resultField = result;
    l.wordSearch = true;
    return l;
}

// Only companies listed in kavro.empresas_permitidas are offered, searched by name. Column 1, the
// company code, is returned. Both the benefit's company and the retention's local company use this
// lookup.
Lookup empresaPermitida() {
    return pesquisa(
        QStringLiteral("SELECT e.codigo_empresa \"Código Empresa\", e.razao_social \"Razão Social\""
                       "  FROM kavro_fis.empresa e"
                       " WHERE e.codigo_empresa IN (SELECT p.codigo_empresa FROM kavro.empresas_permitidas p)"
                       "   AND upper(e.razao_social) LIKE :wordsearch"
                       " ORDER BY e.razao_social"),
        1);
}

} // namespace

const Table &beneficiosFiscais() {
    // The function-local static is built on the first call, and every later call returns the same
    // Table. The LEFT JOINs keep benefits whose codes are empty or unknown; their joined names
    // then read as null. New rows start with benefit 'CP' and zero rates and retention flag. The
    // read-only columns are expressions over the aliases E, BF, H, EL, ET, FO, CC and OC declared
    // in the join.
    static const Table t =
        Table(QStringLiteral("kavro_ven.grupo_icms_beneficio_fiscal"))
            .tag(QStringLiteral("/*PRG# 4437*/"))
            .readFrom(QStringLiteral("kavro_ven.grupo_icms_beneficio_fiscal"), QStringLiteral("B"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.empresa E ON E.codigo_empresa = B.codigo_empresa"
                                 " LEFT JOIN kavro_ven.v_beneficio_fiscal BF"
                                 "   ON BF.codigo_beneficio_fiscal = B.beneficio_fiscal"
                                 " LEFT JOIN kavro_fis.historico_icms H ON H.id_historico_icms = B.id_historico_icms"
                                 " LEFT JOIN kavro_fis.empresa EL ON EL.codigo_empresa = B.empresa_local_retencao"
                                 " LEFT JOIN kavro_fin.especie_titulo ET"
                                 "   ON ET.sequencial_especie_titulo = B.especie_retencao"
                                 " LEFT JOIN kavro_mat.fornecedor FO ON FO.codigo_fornecedor = B.fornecedor_retencao"
                                 " LEFT JOIN kavro_fis.conta_contabil CC"
                                 "   ON CC.codigo_conta_contabil = B.conta_contabil_retencao"
                                 " LEFT JOIN kavro_ger.objeto_custo OC"
                                 "   ON OC.codigo_objeto_custo = B.objeto_custo_retencao"))
            .key({QStringLiteral("id_grupo_icms_beneficio_fiscal")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_grupo_icms_beneficio_fiscal"))
            .orderBy(QStringLiteral("E.razao_social, B.uf, B.id_grupo_icms_beneficio_fiscal"))
            .columns(
                {TableColumn("sequencial_item_grupo_icms"),
                 TableColumn("beneficio_fiscal").initial(QStringLiteral("CP")),
                 "codigo_empresa",
                 "uf",
                 TableColumn("aliquota_credito_presumido").initial(0),
                 "decreto",
                 TableColumn("aliquota_custo_icms").initial(0),
                 TableColumn("gerar_titulo_pagar_retencao").initial(0),
                 TableColumn("aliquota_retencao").initial(0),
                 "empresa_local_retencao",
                 "especie_retencao",
                 "fornecedor_retencao",
                 "conta_contabil_retencao",
                 "objeto_custo_retencao",
                 "codigo_ajuste",
                 "codigo_ajuste_apuracao",
                 "id_historico_icms",
                 "observacao",
                 TableColumn("razao_social").readOnly(QStringLiteral("E.razao_social")),
                 TableColumn("descricao_beneficio_fiscal").readOnly(QStringLiteral("BF.descricao_beneficio_fiscal")),
                 TableColumn("formula").readOnly(
                     QStringLiteral("coalesce(kavro_ven.pkg_grupo_icms_beneficiofiscal__formula_beneficio("
                                    "B.beneficio_fiscal, B.uf, 'N'), '") +
                     kFormulaAusente + QStringLiteral("')")),
                 TableColumn("historico_icms").readOnly(QStringLiteral("H.descricao")),
                 TableColumn("nome_empresa").readOnly(QStringLiteral("EL.razao_social")),
                 TableColumn("codigo_especie").readOnly(QStringLiteral("ET.codigo_especie")),
                 TableColumn("nome_especie").readOnly(QStringLiteral("ET.descricao")),
                 TableColumn("nome_fornecedor").readOnly(QStringLiteral("FO.razao_social")),
                 TableColumn("nome_conta_contabil").readOnly(QStringLiteral("CC.descricao")),
                 TableColumn("conta").readOnly(QStringLiteral("CC.conta")),
                 TableColumn("nome_obj_custo").readOnly(QStringLiteral("OC.descricao"))});
    return t;
}

// It relies on the alias B from readFrom, so it only fits queries built from beneficiosFiscais().
QString beneficiosDoItemWhere() {
    return QStringLiteral("B.sequencial_item_grupo_icms = :sequencial_item_grupo_icms");
}

QString formulaAusente() {
    return kFormulaAusente;
}

TF_Grupo_Icms_Item_BeneficioFiscal::TF_Grupo_Icms_Item_BeneficioFiscal(QWidget *parent, Dataset *beneficios,
                                                                       Dataset *item)
    : TF_DetailGrid2(parent, beneficios), item_(item) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal"));
    setWindowTitle(QStringLiteral("Detalhes Benefício Fiscal"));
    setProgramTag(this, QStringLiteral("/*PRG# 4437*/"));
    nomeRegistro = QStringLiteral("o benefício fiscal");
    FormBuilder f(this);
    buildCabecalho(f);
    buildRetencao(f);
    buildApuracao(f);
    f.stretch();
    // The lambda reads utilizaCredito_ when it is called, not when it is created. The save rules
    // therefore see the value FormShow last loaded, not the false the member holds here.
    rules_ = std::make_unique<GrupoIcmsBeneficioSaveRules>(*beneficios, *item, [this] { return utilizaCredito_; });
    declaraRegras();
    // The benefit combo is the first tab stop, and FormShow also gives it the focus.
    FirstTabField = DBComboBeneficio;
}

TF_Grupo_Icms_Item_BeneficioFiscal::~TF_Grupo_Icms_Item_BeneficioFiscal() = default;

void TF_Grupo_Icms_Item_BeneficioFiscal::buildCabecalho(FormBuilder &f) {
    // The first choice is empty with a null value, so the combo can show no benefit; FormShow's
    // check `currentIndex() > 0` skips it. Benefits are read once, when the window is built, so
    // benefits registered later are missing until it is built again.
    QList<Choice> beneficios{{QString(), QVariant()}};
    const db::Result r = kernel::moduleConnection().exec(
        QStringLiteral("SELECT /*PRG# 4437*/ codigo_beneficio_fiscal, descricao_beneficio_fiscal"
                       "  FROM kavro_ven.v_beneficio_fiscal ORDER BY codigo_beneficio_fiscal"));
    for (int i = 0; i < r.rows(); ++i)
        beneficios << Choice{r.value(i, 1).toString(), r.value(i, 0)};
    DBComboBeneficio = f.combo(QStringLiteral("DBComboBeneficio"), F("BENEFICIO_FISCAL"), beneficios);
    f.row(QStringLiteral("Benefício Fiscal"), {DBComboBeneficio});

    CodeOptions empresa;
    empresa.exit = [this] { EmpresaExit(); };
    Empresa = f.code(QStringLiteral("DBEditEmpresa"), F("CODIGO_EMPRESA"), QStringLiteral("b_empresa"),
                     empresaPermitida(), {F("RAZAO_SOCIAL")}, empresa);
    f.row(QStringLiteral("Empresa"), Empresa.widgets());
    DBEditUF = f.edit(QStringLiteral("DBEditUF"), F("UF"), 50);
    f.row(QStringLiteral("UF"), {DBEditUF});
    DBEditAliquota = f.edit(QStringLiteral("DBEditAliquota"), F("ALIQUOTA_CREDITO_PRESUMIDO"), 90);
    f.row(QStringLiteral("Alíquota"), {DBEditAliquota, f.label(QStringLiteral("%"))});
    DBEditDecreto = f.edit(QStringLiteral("DBEditDecreto"), F("DECRETO"));
    f.row(QStringLiteral("Decreto"), {DBEditDecreto});
    DBEditAliquotaCusto = f.edit(QStringLiteral("DBEditAliquotaCusto"), F("ALIQUOTA_CUSTO_ICMS"), 90);
    f.row(QStringLiteral("Alíquota Custo ICMS"),
          {DBEditAliquotaCusto,
           f.label(QStringLiteral("%   (Utilizado para cálculo do Valor do Custo ICMS para o DRV)"))});
    // FORMULA is a read-only column computed by the database from the benefit and UF. The memo
    // shows the registered formula, or the absent-formula message when none exists.
    DBMemoFormula = f.memo(QStringLiteral("DBMemoFormula"), F("FORMULA"));
    DBMemoFormula->setMaximumHeight(60);
    f.row(QStringLiteral("Fórmula para Cálculo"), {DBMemoFormula}, false);
}

void TF_Grupo_Icms_Item_BeneficioFiscal::buildRetencao(FormBuilder &f) {
    f.box(QStringLiteral("GroupBoxRetencao"), QStringLiteral("Retenção"));
    DBCheckRetencao = f.check(QStringLiteral("DBCheckRetencao"), F("GERAR_TITULO_PAGAR_RETENCAO"),
                              QStringLiteral("Gera Título Pagar Retenção"));
    f.row({}, {DBCheckRetencao});
    DBEditAliquotaRetencao = f.edit(QStringLiteral("DBEditAliquotaRetencao"), F("ALIQUOTA_RETENCAO"), 90);
    DBEditAliquotaRetencao->onExit = [this] { AliquotaRetencaoExit(); };
    f.row(QStringLiteral("Alíquota Retenção"), {DBEditAliquotaRetencao, f.label(QStringLiteral("%"))});

    CodeOptions o;
    o.exit = [this] { EmpresaLocalExit(); };
    EmpresaLocal = f.code(QStringLiteral("DBEditEmpresaLocal"), F("EMPRESA_LOCAL_RETENCAO"),
                          QStringLiteral("b_empresa_local"), empresaPermitida(), {F("NOME_EMPRESA")}, o);
    f.row(QStringLiteral("Empresa Local"), EmpresaLocal.widgets());

    o.exit = [this] { EspecieExit(); };
    Especie = f.code(QStringLiteral("DBEditEspecie"), F("CODIGO_ESPECIE"), QStringLiteral("b_especie"),
                     pesquisa(QStringLiteral("SELECT codigo_especie \"Código Espécie\", descricao \"Descrição\""
                                             "  FROM kavro_fin.especie_titulo"
                                             " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
                              1),
                     {F("NOME_ESPECIE")}, o);
    // The field binds to the joined, read-only CODIGO_ESPECIE, not to especie_retencao, which
    // stores the species' sequential key.
    Especie.edit->setCharCase(CharCase::Upper);
    f.row(QStringLiteral("Espécie"), Especie.widgets());

    o.exit = [this] { FornecedorExit(); };
    Fornecedor =
        f.code(QStringLiteral("DBEditFornecedor"), F("FORNECEDOR_RETENCAO"), QStringLiteral("b_fornecedor"),
               pesquisa(QStringLiteral("SELECT codigo_fornecedor \"Código\", razao_social \"Nome do Fornecedor\""
                                       "  FROM kavro_mat.fornecedor"
                                       " WHERE upper(razao_social) LIKE :wordsearch ORDER BY razao_social"),
                        1),
               {F("NOME_FORNECEDOR")}, o);
    f.row(QStringLiteral("Fornecedor"), Fornecedor.widgets());

    o.exit = [this] { ContaExit(); };
    // The field binds to CONTA, the joined account number, while the stored key is
    // conta_contabil_retencao. The lookup offers only accounts that are active, visible to finance
    // and without children, and that belong to the current company or to a company of which it is
    // a branch. Column 2, the account number, is returned.
    Conta = f.code(
        QStringLiteral("DBEditConta"), F("CONTA"), QStringLiteral("b_conta"),
        pesquisa(
            QStringLiteral(
                "SELECT C.descricao \"Descrição\", C.conta \"Conta\" FROM kavro_fis.conta_contabil C"
                " WHERE C.ativa = 1 AND C.visivel_financeiro = 1"
                "   AND kavro_fis.pkg_conta_contabil__possui_filhos(C.codigo_conta_contabil) = 0"
                "   AND (C.codigo_empresa = kavro.pkg_kavro__get_empresa()"
                "        OR C.codigo_empresa IN (SELECT FI.codigo_empresa FROM kavro_fis.filial FI"
                "                                 WHERE FI.codigo_empresa_filial = kavro.pkg_kavro__get_empresa()))"
                "   AND upper(C.descricao) LIKE :wordsearch"
                " ORDER BY C.conta"),
            2),
        {F("NOME_CONTA_CONTABIL")}, o);
    f.row(QStringLiteral("Conta Contábil"), Conta.widgets());

    // With unificado 0, every active cost object is offered. Otherwise, when the account has at
    // most one linked object, all are still offered; when it has more, only the linked ones are.
    // For example, on the unified chart an account linked to 3 objects limits the list to those 3.
    // The parameters are cast because bound values may arrive as text or null.
    Lookup objeto = pesquisa(
        QStringLiteral(
            "SELECT oc.descricao \"Descrição\", oc.codigo_objeto_custo \"Código\" FROM kavro_ger.objeto_custo oc"
            " WHERE oc.ativo = 1 AND upper(oc.descricao) LIKE :wordsearch"
            "   AND (CAST(:unificado AS integer) = 0"
            "        OR (SELECT count(*) FROM kavro_fis.conta_contabil_objeto_custo v"
            "             WHERE v.codigo_conta_contabil = CAST(:conta AS integer)) <= 1"
            "        OR oc.codigo_objeto_custo IN (SELECT v.codigo_objeto_custo"
            "                                        FROM kavro_fis.conta_contabil_objeto_custo v"
            "                                       WHERE v.codigo_conta_contabil = CAST(:conta AS integer)))"
            " ORDER BY oc.descricao"),
        2);
    // unificado_ is read when the lookup runs, so it reflects the last FormShow. The account key
    // comes from the record's CONTA_CONTABIL_RETENCAO.
    objeto.selectParams = {
        LookupParam(QStringLiteral("unificado"), [this](const Dataset &) { return QVariant(unificado_ ? 1 : 0); }),
        LookupParam(QStringLiteral("conta"), F("CONTA_CONTABIL_RETENCAO"))};
    o.exit = [this] { ObjetoCustoExit(); };
    ObjetoCusto = f.code(QStringLiteral("DBEditObjetoCusto"), F("OBJETO_CUSTO_RETENCAO"),
                         QStringLiteral("b_objeto_custo"), objeto, {F("NOME_OBJ_CUSTO")}, o);
    f.row(QStringLiteral("Objeto Custo"), ObjetoCusto.widgets());
    f.end();
}

void TF_Grupo_Icms_Item_BeneficioFiscal::buildApuracao(FormBuilder &f) {
    f.box(QStringLiteral("GroupBoxApuracao"), QStringLiteral("Apuração e EFD"));
    DBEditCodigoAjuste = f.edit(QStringLiteral("DBEditCodigoAjuste"), F("CODIGO_AJUSTE"), 160);
    f.row(QStringLiteral("Código Ajuste Doc. Fiscal"), {DBEditCodigoAjuste});
    DBEditCodigoAjusteApuracao = f.edit(QStringLiteral("DBEditCodigoAjusteApuracao"), F("CODIGO_AJUSTE_APURACAO"), 160);
    f.row(QStringLiteral("Código Ajuste Apuração ICMS"), {DBEditCodigoAjusteApuracao});
    CodeOptions o;
    o.exit = [this] { HistoricoExit(); };
    Historico = f.code(
        QStringLiteral("DBEditHistorico"), F("ID_HISTORICO_ICMS"), QStringLiteral("b_historico"),
        pesquisa(QStringLiteral("SELECT id_historico_icms \"Código Histórico\", descricao \"Descrição\","
                                "       CASE tipo WHEN 'E' THEN 'Dedução' WHEN 'D' THEN 'Débito' ELSE 'Crédito' END"
                                "         \"Tipo\","
                                "       CASE WHEN estorno = 1 THEN 'Sim' ELSE 'Não' END \"Estorno\","
                                "       codigo_subitem \"Código SubItem\", fundamentacao_legal \"Fundamentação Legal\""
                                "  FROM kavro_fis.historico_icms"
                                " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao"),
                 1),
        {F("HISTORICO_ICMS")}, o);
    f.row(QStringLiteral("Histórico"), Historico.widgets());
    DBMemoObservacao = f.memo(QStringLiteral("DBMemoObservacao"), F("OBSERVACAO"));
    DBMemoObservacao->setMaxLength(2000);
    f.row(QStringLiteral("Observação"), {DBMemoObservacao}, false);
    b_campos_substituicao =
        f.button(QStringLiteral("b_campos_substituicao"), QStringLiteral("Campos de Substituição (F3)"));
    b_observacoes_anteriores =
        f.button(QStringLiteral("b_observacoes_anteriores"), QStringLiteral("Incluir Observações Anteriores"));
    f.row({}, {b_campos_substituicao, b_observacoes_anteriores});
    f.end();
    // Both buttons run their handlers through kernel::guarded.
    connect(b_campos_substituicao, &QToolButton::clicked, this,
            [this] { kernel::guarded([this] { CamposSubstituicao(); }); });
    connect(b_observacoes_anteriores, &QToolButton::clicked, this,
            [this] { kernel::guarded([this] { ObservacoesAnteriores(); }); });
    // F3 in the observation offers the substitution fields.
    auto *f3 = new QAction(DBMemoObservacao);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    // With WidgetShortcut, F3 fires only while the observation memo has focus. The memo is the
    // action's parent.
    f3->setShortcutContext(Qt::WidgetShortcut);
    DBMemoObservacao->addAction(f3);
    // F3 clicks the button, so the key and the button reach the observation through the same
    // guarded handler.
    connect(f3, &QAction::triggered, b_campos_substituicao, &QToolButton::click);
}

void TF_Grupo_Icms_Item_BeneficioFiscal::FormShow() {
    // Each parameter counts as on only when it converts to exactly 1; any other value, including
    // one that does not convert, leaves it off.
    unificado_ = RetornaParametro(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    utilizaCredito_ = RetornaParametro(QStringLiteral("utiliza_credito_presumido")).toInt() == 1;
    // The lock is cleared on every show, so a cost-object lock from the previous record does not
    // carry over.
    objetoTravado_ = false;
    // A new benefit shows the description of the benefit it starts with.
    if (DataSource->state() == DatasetState::Insert && DBComboBeneficio->currentIndex() > 0)
        poe(F("DESCRICAO_BENEFICIO_FISCAL"), DBComboBeneficio->currentText());
    // The account is resolved only on the unified chart, for a stored record with a non-blank
    // account number; an inserted record has nothing stored to resolve. resolveConta runs before
    // applyFieldRules, so whatever it sets for the cost object is in place when the rules are
    // applied.
    if (unificado_ && DataSource->state() != DatasetState::Insert &&
        !DataSource->field(F("CONTA")).asString().trimmed().isEmpty())
        resolveConta();
    applyFieldRules();
    DBComboBeneficio->setFocus(Qt::OtherFocusReason);
}

} // namespace tax
