/*
 * Detail window of one fiscal classification, built by FormBuilder from a header and tab pages for
 * IPI, PIS/COFINS, FCP, IBGE and DIFAL. Five variation lists (IPI by CFOP, PIS/COFINS by CFOP for
 * legal entities and for natural persons, PIS/COFINS by customer, FCP) are satellite grids keyed
 * on ID_CLASSIFICACAO_FISCAL. satelite sets each of them up with its own dataset and row window.
 * The customers with IPI suspension form a sixth satellite, which has no row window. FormShow
 * rereads all six satellites and applies the PIS/COFINS and IPI situation rules. The IPI situation
 * sets tipoIpiLivre_ and ipiAliquotaZero_, which drive the type radio group and the rate line.
 */
#include "tax/classificacao_fiscal_detalhe.h"

#include "tax/classificacao_fiscal_cfop.h"
#include "tax/classificacao_fiscal_cliente.h"
#include "tax/classificacao_fiscal_fcp_page.h"
#include "tax/classificacao_fiscal_regras.h"
#include "tax/classificacao_fiscal_save.h"
#include "tax/classificacao_fiscal_tables.h"

#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace tax {

using namespace framework;

namespace {

// The classification key, shown in the header and linked to every variation list.
const QString kChave = QStringLiteral("ID_CLASSIFICACAO_FISCAL");
// Right alignment, used by the numeric columns of the lists.
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Codes typed with digits and points only (NCM, CEST).
void soDigitosEPontos(QLineEdit *edit) {
    // Any mix of digits and points, of any length, is accepted. Each edit limits its own length.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
}

bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

TF_Classificacao_Fiscal_Detalhe::TF_Classificacao_Fiscal_Detalhe(QWidget *parent, Dataset *classificacoes)
    : TF_DetailGrid2(parent, classificacoes) {
    setObjectName(QStringLiteral("F_Classificacao_Fiscal_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Classificação Fiscal - Tabela TIPI"));
    setProgramTag(this, QStringLiteral("/*PRG #1501*/"));
    nomeRegistro = QStringLiteral("a classificação fiscal");
    FormBuilder f(this);
    // The header is built first, then the pages in tab order, so focus moves through the form in
    // that order.
    buildHeader(f);
    PageControl1 = f.tabs(QStringLiteral("PageControl1"));
    buildIpi(f);
    buildPisCofins(f);
    buildFcp(f);
    buildIbgeDifal(f);
    // Entering the PIS/COFINS page always selects the legal-entity inner tab, whichever tab was
    // chosen before.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheetPisCofins)
            PageControlPisCofins->setCurrentWidget(TabSheetJuridica);
    });
    // Changing the type reruns regraTipoIpi, so the rate line and its value follow at once.
    onFieldChange(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), [this] { regraTipoIpi(); });
    FirstTabField = DBEdit2;
}

TF_Classificacao_Fiscal_Detalhe::~TF_Classificacao_Fiscal_Detalhe() = default;

void TF_Classificacao_Fiscal_Detalhe::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("Panel1"));
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), kChave, 90);
    // The key is shown but cannot be typed.
    DBEdit1->setReadOnly(true);
    f.row(QStringLiteral("Código"), {DBEdit1});
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_CLASSIFICACAO"), 130);
    f.row(QStringLiteral("Classificação"), {DBEdit2});
    DBEditNcm = f.edit(QStringLiteral("DBEditNcm"), QStringLiteral("CODIGO_NCM"), 110);
    soDigitosEPontos(DBEditNcm);
    // Ten characters fit an NCM written with points, such as 2106.90.10.
    DBEditNcm->setMaxLength(10);
    f.row(QStringLiteral("Código NCM"), {DBEditNcm});
    DBMemoDescricao = f.memo(QStringLiteral("DBMemoDescricao"), QStringLiteral("DESCRICAO"));
    DBMemoDescricao->setMaximumHeight(70);
    f.row(QStringLiteral("Descrição"), {DBMemoDescricao}, false);
    CodeOptions cest;
    cest.exit = [] {}; // any CEST may be typed; the save checks its digits
    Cest = f.code(QStringLiteral("DBEditCest"), QStringLiteral("CODIGO_CEST"), QStringLiteral("b_cest"),
                  lookups::cest(), {}, cest);
    Cest.edit->setToolTip(QStringLiteral("Código Especificador da Substituição Tributária"));
    soDigitosEPontos(Cest.edit);
    // Nine characters fit a CEST written with points, such as 28.038.00.
    Cest.edit->setMaxLength(9);
    f.row(QStringLiteral("Código CEST"), Cest.widgets());
    // The first choice is empty, so the unit can be left unset. Every other choice stores the same
    // text it shows.
    QList<Choice> unidades{{QString(), QVariant()}};
    for (const char *u : {"KG", "1000UN", "PARES", "M2", "M3", "QUILAT", "DUZIA", "TON", "G"})
        unidades << Choice{QString::fromLatin1(u), QString::fromLatin1(u)};
    DBComboUnidadeTributavel =
        f.combo(QStringLiteral("DBComboUnidadeTributavel"), QStringLiteral("UNIDADE_TRIBUTAVEL"), unidades);
    f.row(QStringLiteral("Unidade Trib(Exterior)"), {DBComboUnidadeTributavel});
    DBEditInicioVigencia = f.edit(QStringLiteral("DBEditInicioVigencia"), QStringLiteral("INICIO_VIGENCIA"), 100);
    DBEditFimVigencia = f.edit(QStringLiteral("DBEditFimVigencia"), QStringLiteral("FIM_VIGENCIA"), 100);
    f.row(QStringLiteral("Início Vigência"),
          {DBEditInicioVigencia, f.label(QStringLiteral("Fim Vigência")), DBEditFimVigencia});
}

// Sets up the variation lists in one way. Each list is linked by id_classificacao_fiscal to
// kChave, uses ParentSave::Always, modifySavesParent and rereadAfterDetail, and identifies its
// rows by rowKey. The hints go to the add, modify and remove buttons, in that order.
Satellite *TF_Classificacao_Fiscal_Detalhe::satelite(FormBuilder &f, const QString &box, const QString &caption,
                                                     const QString &grid, const QString &name, Dataset *rows,
                                                     TF_DetailBase *detail, const QString &rowKey,
                                                     const QStringList &hints, const QList<Column> &columns) {
    Satellite *s = f.satellite(box, caption, grid,
                               {.name = name,
                                .dataset = rows,
                                .detail = detail,
                                .keys = {{QStringLiteral("id_classificacao_fiscal"), kChave}},
                                .parentSave = ParentSave::Always,
                                .modifySavesParent = true,
                                .rereadAfterDetail = true,
                                .rowKey = rowKey},
                               columns, 1);
    // A hint with no matching button is ignored, and a button that is absent is skipped.
    const QList<QToolButton *> buttons{s->B_Adiciona, s->B_Modifica, s->B_Exclui};
    for (int i = 0; i < hints.size() && i < buttons.size(); ++i)
        if (buttons[i])
            buttons[i]->setToolTip(hints[i]);
    return s;
}

void TF_Classificacao_Fiscal_Detalhe::buildIpi(FormBuilder &f) {
    TabSheetIPI = f.page(QStringLiteral("TabSheetIPI"), QStringLiteral("IPI"));
    CodeOptions sit;
    sit.exit = [this] { saiSituacaoIpi(); };
    sit.descriptionName = QStringLiteral("txtSituacaoIpi");
    SituacaoIpi = f.code(QStringLiteral("DBEditSituacaoIpi"), QStringLiteral("CODIGO_SITUACAO_IPI"),
                         QStringLiteral("b_situacao_ipi"), lookups::situacaoIpi(),
                         {QStringLiteral("DESCRICAO_SITUACAO_IPI")}, sit);
    f.row(QStringLiteral("Situação Tributária"), SituacaoIpi.widgets());
    rgTipoTributacao = f.radio(
        QStringLiteral("rgTipoTributacao"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), QStringLiteral("Tipo Tributação"),
        {{QStringLiteral("Tributado"), 1}, {QStringLiteral("Isento"), 2}, {QStringLiteral("Outros"), 3}}, 3);
    f.row({}, {rgTipoTributacao});
    DBEditAliquotaIpi = f.edit(QStringLiteral("DBEditAliquotaIpi"), QStringLiteral("ALIQUOTA_IPI"), 90);
    linhaAliquotaIpi = f.row(QStringLiteral("Alíquota"), {DBEditAliquotaIpi, f.label(QStringLiteral("%"))});
    rule(rgTipoTributacao).enabledWhen([this] { return tipoIpiLivre_; });

    // The suspension list has no row window. It uses add and remove buttons with their own names
    // and captions, and links to clientesSuspensaoIpi; no modify hint is set.
    Q_Suspensao_Ipi = clientesSuspensaoIpi().query(this, QStringLiteral("Q_Suspensao_Ipi"));
    SatSuspensaoIpi = f.satellite(QStringLiteral("GroupBoxSuspensaoIpi"), QStringLiteral("Clientes com Suspensão IPI"),
                                  QStringLiteral("DBGridSuspensaoIpi"),
                                  {.name = QStringLiteral("SuspensaoIpi"),
                                   .dataset = Q_Suspensao_Ipi,
                                   .parentSave = ParentSave::Always,
                                   .addButton = {QStringLiteral("b_inclui_suspensao"), QStringLiteral("&Inclui")},
                                   .removeButton = {QStringLiteral("b_exclui_suspensao"), QStringLiteral("E&xclui")},
                                   .link = &clientesSuspensaoIpi()},
                                  {{QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 80},
                                   {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 300}},
                                  1);
    SatSuspensaoIpi->B_Adiciona->setToolTip(QStringLiteral("Inclui Clientes com Suspensão IPI"));
    SatSuspensaoIpi->B_Exclui->setToolTip(QStringLiteral("Exclui Clientes com Suspensão IPI"));

    // The IPI list is filtered with daClassificacao("C"), while the PIS/COFINS lists use "P" and
    // FCP uses "F".
    Q_Ipi_Cfop = ipiPorCfop().query(this, QStringLiteral("Q_Ipi_Cfop"), daClassificacao(QStringLiteral("C")));
    Q_Ipi_Cfop->setPageSize(0);
    Q_Ipi_Cfop->setDisplayFormat(QStringLiteral("ALIQUOTA_IPI"), QStringLiteral("##0.00"));
    instalaRegrasIpiCfop(*Q_Ipi_Cfop);
    // The row window edits the same dataset the satellite grid shows.
    F_Ipi_Cfop = new TF_Classificacao_Fiscal_Detalhe_IPI_CFOP(this, Q_Ipi_Cfop);
    SatIpiCfop = satelite(
        f, QStringLiteral("GroupBoxIpiCfop"), QStringLiteral("Variações IPI por CFOP"), QStringLiteral("DBGridIpiCfop"),
        QStringLiteral("IpiCfop"), Q_Ipi_Cfop, F_Ipi_Cfop, QStringLiteral("ID_CLASSIFICACAO_FISCAL_CFOP"),
        {QStringLiteral("Inclui Variação IPI por CFOP"), QStringLiteral("Altera Variação IPI por CFOP"),
         QStringLiteral("Exclui Variação IPI por CFOP")},
        {{QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CFOP"), 70},
         {QStringLiteral("CODIGO_SITUACAO_IPI"), QStringLiteral("Situação Tributária"), 110},
         {QStringLiteral("DESCRICAO_TIPO_TRIBUTACAO_IPI"), QStringLiteral("Tipo Tributação"), 110},
         {QStringLiteral("ALIQUOTA_IPI"), QStringLiteral("% Alíquota"), 80, kDireita},
         {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 300}});
}

void TF_Classificacao_Fiscal_Detalhe::buildPisCofins(FormBuilder &f) {
    TabSheetPisCofins = f.page(QStringLiteral("TabSheetPisCofins"), QStringLiteral("PIS/COFINS "));
    PageControlPisCofins = f.innerTabs(QStringLiteral("PageControlPisCofins"));
    // Both CFOP lists share these hints and columns.
    const QStringList hints{QStringLiteral("Inclui Variação PIS/Cofins por CFOP"),
                            QStringLiteral("Altera Variação PIS/Cofins por CFOP"),
                            QStringLiteral("Exclui Variação PIS/Cofins por CFOP")};
    const QList<Column> colunasCfop{
        {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CFOP"), 70},
        {QStringLiteral("CONCAT_SITUACAO"), QStringLiteral("Situação Tributária"), 220},
        {QStringLiteral("ALIQUOTA_PIS"), QStringLiteral("Alíquota PIS"), 80, kDireita},
        {QStringLiteral("ALIQUOTA_COFINS"), QStringLiteral("Alíquota COFINS"), 90, kDireita},
        {QStringLiteral("CONCAT_NATUREZA_RECEITA_PC"), QStringLiteral("Natureza Receita  Não Tributada"), 260}};

    TabSheetJuridica = f.page(QStringLiteral("TabSheetJuridica"), QStringLiteral("Pessoa Jurídica"));
    CamposPisCofins juridica;
    juridica.descricaoSituacao = QStringLiteral("DESCRICAO_PIS_COFINS");
    juridica.descricaoNatureza = QStringLiteral("DESC_NATUREZA_RECEITA_PC");
    juridica.descricaoObservacao = QStringLiteral("DESC_OBSERVACAO_PIS_COFINS");
    // The suffix keeps the two blocks on this page apart.
    juridica.sufixo = QStringLiteral("Juridica");
    PisCofinsJuridica = new BlocoPisCofins(this, juridica);
    PisCofinsJuridica->build(f);
    Q_PisCofins_Cfop =
        pisCofinsPorCfop().query(this, QStringLiteral("Q_PisCofins_Cfop"), daClassificacao(QStringLiteral("P")));
    Q_PisCofins_Cfop->setPageSize(0);
    // The rules receive the legal-entity table and key. The natural-person list receives its own
    // pair and is otherwise set up the same way.
    instalaRegrasPisCofinsCfop(*Q_PisCofins_Cfop, QStringLiteral("kavro_fis.classificacao_fiscal_pc"),
                               QStringLiteral("ID_CLASSIFICACAO_PC"));
    F_PisCofins_Cfop = new TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(this, Q_PisCofins_Cfop);
    SatPisCofinsCfop =
        satelite(f, QStringLiteral("GroupBoxPisCofinsCfop"), QStringLiteral("Variação PIS/COFINS por CFOP"),
                 QStringLiteral("DBGridPisCofinsCfop"), QStringLiteral("PisCofinsCfop"), Q_PisCofins_Cfop,
                 F_PisCofins_Cfop, QStringLiteral("ID_CLASSIFICACAO_PC"), hints, colunasCfop);

    TabSheetFisica = f.page(QStringLiteral("TabSheetFisica"), QStringLiteral("Consumidor Final/Pessoa Física"));
    CamposPisCofins fisica;
    // The natural-person block sets every field name to its _FISICA column. The legal-entity block
    // keeps the starting values for situation, rates, nature and note ids.
    fisica.situacao = QStringLiteral("CODIGO_SITUACAO_PC_FISICA");
    fisica.descricaoSituacao = QStringLiteral("DESCRICAO_PIS_COFINS_FISICA");
    fisica.aliquotaPis = QStringLiteral("ALIQUOTA_PIS_FISICA");
    fisica.aliquotaCofins = QStringLiteral("ALIQUOTA_COFINS_FISICA");
    fisica.idNatureza = QStringLiteral("ID_NATUREZA_RECEITA_PC_FISICA");
    fisica.codigoNatureza = QStringLiteral("CODIGO_NATUREZA_RECEITA_FISICA");
    fisica.descricaoNatureza = QStringLiteral("DESC_NAT_RECEITA_PC_FISICA");
    fisica.idObservacao = QStringLiteral("ID_OBSERVACAO_PC_FISICA");
    fisica.descricaoObservacao = QStringLiteral("DESC_OBSERVACAO_PC_FISICA");
    fisica.sufixo = QStringLiteral("Fisica");
    PisCofinsFisica = new BlocoPisCofins(this, fisica);
    PisCofinsFisica->build(f);
    Q_PisCofins_Cfop_Fisica = pisCofinsPorCfopFisica().query(this, QStringLiteral("Q_PisCofins_Cfop_Fisica"),
                                                             daClassificacao(QStringLiteral("P")));
    Q_PisCofins_Cfop_Fisica->setPageSize(0);
    instalaRegrasPisCofinsCfop(*Q_PisCofins_Cfop_Fisica, QStringLiteral("kavro_fis.classificacao_fiscal_pc_fisica"),
                               QStringLiteral("ID_CLASSIFICACAO_PC_FISICA"));
    F_PisCofins_Cfop_Fisica = new TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica(this, Q_PisCofins_Cfop_Fisica);
    SatPisCofinsCfopFisica = satelite(
        f, QStringLiteral("GroupBoxPisCofinsCfopFisica"), QStringLiteral("Variação PIS/COFINS por CFOP"),
        QStringLiteral("DBGridPisCofinsCfopFisica"), QStringLiteral("PisCofinsCfopFisica"), Q_PisCofins_Cfop_Fisica,
        F_PisCofins_Cfop_Fisica, QStringLiteral("ID_CLASSIFICACAO_PC_FISICA"), hints, colunasCfop);

    // No rules are installed here: the customer row window installs its own rules on this dataset
    // in its constructor.
    TabSheetClientes = f.page(QStringLiteral("TabSheetClientes"), QStringLiteral("Clientes"));
    Q_PisCofins_Cliente =
        pisCofinsPorCliente().query(this, QStringLiteral("Q_PisCofins_Cliente"), daClassificacao(QStringLiteral("P")));
    Q_PisCofins_Cliente->setPageSize(0);
    F_PisCofins_Cliente = new TF_ClassificacaoFiscalDetalheCliente(this, Q_PisCofins_Cliente);
    SatPisCofinsCliente =
        satelite(f, QStringLiteral("GroupBoxPisCofinsCliente"), QStringLiteral("Variação PIS/COFINS por Cliente"),
                 QStringLiteral("DBGridPisCofinsCliente"), QStringLiteral("PisCofinsCliente"), Q_PisCofins_Cliente,
                 F_PisCofins_Cliente, QStringLiteral("ID_CF_CLIENTE"),
                 {QStringLiteral("Inclui Variação PIS/Cofins por Cliente"),
                  QStringLiteral("Altera Variação PIS/Cofins por Cliente"),
                  QStringLiteral("Exclui Variação PIS/Cofins por Cliente")},
                 {{QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código Cliente"), 90},
                  {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 220},
                  {QStringLiteral("DESC_SITUACAO_TRIBUTARIA"), QStringLiteral("Situação Tributária"), 180},
                  {QStringLiteral("ALIQUOTA_PIS"), QStringLiteral("Alíquota PIS"), 80, kDireita},
                  {QStringLiteral("ALIQUOTA_COFINS"), QStringLiteral("Alíquota COFINS"), 90, kDireita},
                  {QStringLiteral("OBS_NATUREZA_RECEITA"), QStringLiteral("Natureza Receita Não Tributada"), 200},
                  {QStringLiteral("DESC_OBSERVACAO"), QStringLiteral("Observação"), 200}});

    TabSheetApuracao = f.page(QStringLiteral("TabSheetApuracao"), QStringLiteral("Apuração Pis/Cofins"));
    const QString hint = QStringLiteral("Método que será calculado o ajuste");
    cbMetodoA = f.check(QStringLiteral("cbMetodoA"), QStringLiteral("METODO_AJUSTE_PIS_COFINS_A"),
                        QStringLiteral("Método de Calculo para Ajuste de PIS/COFINS - A"));
    cbMetodoB = f.check(QStringLiteral("cbMetodoB"), QStringLiteral("METODO_AJUSTE_PIS_COFINS_B"),
                        QStringLiteral("Método de Calculo para Ajuste de PIS/COFINS - B"));
    cbMetodoC = f.check(QStringLiteral("cbMetodoC"), QStringLiteral("METODO_AJUSTE_PIS_COFINS_C"),
                        QStringLiteral("Método de Calculo para Ajuste de PIS/COFINS - C"));
    // The three method boxes share one hint, and each takes a row of its own.
    for (DbCheckBox *c : {cbMetodoA, cbMetodoB, cbMetodoC}) {
        c->setToolTip(hint);
        f.row({}, {c});
    }
    f.stretch();
    // Closes the inner PIS/COFINS tabs opened by innerTabs, so the FCP page that follows joins the
    // outer pages.
    f.endTabs();
}

void TF_Classificacao_Fiscal_Detalhe::buildFcp(FormBuilder &f) {
    TabSheetFCP = f.page(QStringLiteral("TabSheetFCP"), QStringLiteral("FCP - Fundo Combate Pobreza"));
    Q_Fcp = fcpDaClassificacao().query(this, QStringLiteral("Q_Fcp"), daClassificacao(QStringLiteral("F")));
    Q_Fcp->setPageSize(0);
    Q_Fcp->setDisplayFormat(QStringLiteral("ALIQUOTA_FCP"), QStringLiteral("##0.00"));
    Q_Fcp->setDisplayFormat(QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("##0.00"));
    // Besides its rows, the FCP row window also receives the classification dataset, DataSource.
    F_Fcp = new TF_ClassificacaoFiscalDetalheFCP(this, Q_Fcp, DataSource);
    SatFcp = satelite(
        f, QStringLiteral("GroupBoxFcp"), QString(), QStringLiteral("DBGridFcp"), QStringLiteral("Fcp"), Q_Fcp, F_Fcp,
        QStringLiteral("ID_CLASSIFICACAO_FISCAL_FCP"),
        {QStringLiteral("Inclui Variação Fundo de Combate a Pobreza"),
         QStringLiteral("Altera Variação Fundo de Combate a Pobreza"),
         QStringLiteral("Exclui Variação Fundo de Combate a Pobreza")},
        {{QStringLiteral("UF"), QStringLiteral("Estado"), 60},
         {QStringLiteral("ALIQUOTA_FCP"), QStringLiteral("% Alíquota"), 90, kDireita},
         {QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("Somente se Alíquota ICMS igual (%)"), 200, kDireita}});
}

void TF_Classificacao_Fiscal_Detalhe::buildIbgeDifal(FormBuilder &f) {
    TabSheetIBGE = f.page(QStringLiteral("TabSheetIBGE"), QStringLiteral("IBGE"));
    DBEditCodigoIbge = f.edit(QStringLiteral("DBEditCodigoIbge"), QStringLiteral("CODIGO_IBGE"), 130);
    f.row(QStringLiteral("Código IBGE"), {DBEditCodigoIbge});
    DBEditDescricaoIbge =
        f.edit(QStringLiteral("DBEditDescricaoIbge"), QStringLiteral("DESCRICAO_IBGE"), 0, CharCase::Upper);
    f.row(QStringLiteral("Descrição IBGE"), {DBEditDescricaoIbge}, false);
    DBEditUnidadeIbge =
        f.edit(QStringLiteral("DBEditUnidadeIbge"), QStringLiteral("UNIDADE_MEDIDA_IBGE"), 130, CharCase::Upper);
    f.row(QStringLiteral("Unidade Medida IBGE"), {DBEditUnidadeIbge});
    f.stretch();

    TabSheetDIFAL = f.page(QStringLiteral("TabSheetDIFAL"), QStringLiteral("DIFAL"));
    cbExcecaoDifal = f.check(QStringLiteral("cbExcecaoDifal"), QStringLiteral("POSSUI_EXCECAO_REGRA_DIFAL"),
                             QStringLiteral("Possui exceção para a regra de Cálculo do DIFAL"));
    f.row({}, {cbExcecaoDifal});
    rgFormaDifal = f.radio(QStringLiteral("rgFormaDifal"), QStringLiteral("FORMA_CALCULO_DIFAL"),
                           QStringLiteral("Forma Cálculo Difal"),
                           {{QStringLiteral("Base Única (Por Fora)"), QStringLiteral("U")},
                            {QStringLiteral("Base Dupla (Por Dentro)"), QStringLiteral("D")}},
                           2);
    f.row({}, {rgFormaDifal});
    f.add(f.label(QStringLiteral("* Marcar esse campo quando o NCM possuir exceção para regra de cálculo geral do "
                                 "DIFAL que fica no Cadastro de Fornecedor."),
                  QStringLiteral("lblNotaDifal")));
    f.stretch();
    // The DIFAL method radio group is enabled only while POSSUI_EXCECAO_REGRA_DIFAL is 1. Listing
    // that field makes the rule recheck whenever it changes, so ticking the box enables the group
    // at once.
    rule(rgFormaDifal)
        .enabledWhen([this] { return DataSource->value(QStringLiteral("POSSUI_EXCECAO_REGRA_DIFAL")).toInt() == 1; },
                     {QStringLiteral("POSSUI_EXCECAO_REGRA_DIFAL")});
}

void TF_Classificacao_Fiscal_Detalhe::FormShow() {
    // Each opening starts on the IPI page.
    PageControl1->setCurrentWidget(TabSheetIPI);
    // All six lists are reread for the classification being shown.
    for (Satellite *s :
         {SatIpiCfop, SatSuspensaoIpi, SatPisCofinsCfop, SatPisCofinsCfopFisica, SatPisCofinsCliente, SatFcp})
        s->reread();
    DBEdit2->setFocus(Qt::OtherFocusReason);
    // A new classification has no situations yet: its rates stay free and no nature is asked.
    PisCofinsJuridica->aplicaSituacao();
    PisCofinsFisica->aplicaSituacao();
    // Without messages, an empty or unknown IPI situation is not refused. Only the flags and the
    // rate line are set.
    aplicaSituacaoIpi(false);
}

// Returns true only when the situation exists and was applied. Empty or unknown situations return
// false, or, when comMensagens is set, refuse the exit instead.
bool TF_Classificacao_Fiscal_Detalhe::aplicaSituacaoIpi(bool comMensagens) {
    const QVariant codigo = DataSource->value(QStringLiteral("CODIGO_SITUACAO_IPI"));
    // With no situation the type is free and the rate is not forced to zero. The rules run before
    // any refusal.
    if (vazio(codigo)) {
        tipoIpiLivre_ = true;
        ipiAliquotaZero_ = false;
        regraTipoIpi();
        applyFieldRules();
        if (comMensagens) {
            SituacaoIpi.edit->setFocus(Qt::OtherFocusReason);
            kernel::abortSilently(); // a classification names its IPI situation
        }
        return false;
    }
    const tax::SituacaoIpi s = leSituacaoIpi(this, codigo);
    // An unknown situation leaves both flags as they were.
    if (!s.existe) {
        if (comMensagens) {
            kernel::Messages::error(QStringLiteral("Situação Tributária não cadastrada!"));
            SituacaoIpi.edit->setFocus(Qt::OtherFocusReason);
            kernel::abortSilently();
        }
        return false;
    }
    if (DataSource->isEditing()) {
        // The description is compared first, so it is written only when it differs.
        if (DataSource->value(QStringLiteral("DESCRICAO_SITUACAO_IPI")).toString() != s.descricao)
            DataSource->setValue(QStringLiteral("DESCRICAO_SITUACAO_IPI"), s.descricao);
        // Example: a situation with tipoFixo 3 turns a row typed 1 into 3. regraTipoIpi below then
        // hides the rate line and sets the rate to 0.
        if (s.tipoFixo != 0 && DataSource->value(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).toInt() != s.tipoFixo)
            DataSource->setValue(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), s.tipoFixo);
    }
    // tipoFixo 0 frees the type radio group, and any other value locks it once applyFieldRules
    // runs.
    tipoIpiLivre_ = s.tipoFixo == 0;
    ipiAliquotaZero_ = s.aliquotaZero;
    regraTipoIpi();
    applyFieldRules();
    return true;
}

void TF_Classificacao_Fiscal_Detalhe::saiSituacaoIpi() {
    aplicaSituacaoIpi(true);
}

void TF_Classificacao_Fiscal_Detalhe::regraTipoIpi() {
    const int tipo = DataSource->value(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).toInt();
    // Example: type 1 with ipiAliquotaZero_ false shows the rate. Type 1 with a zero-rated
    // situation, or type 2 or 3, hides it, and while editing it sets a rate such as 10.00 to 0.
    const bool tributado = tipo == 1 && !ipiAliquotaZero_;
    linhaAliquotaIpi->setVisible(tributado);
    if (!tributado && DataSource->isEditing() && DataSource->value(QStringLiteral("ALIQUOTA_IPI")).toDouble() != 0)
        DataSource->setValue(QStringLiteral("ALIQUOTA_IPI"), 0);
}

} // namespace tax
