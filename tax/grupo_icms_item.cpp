/*
 * Builds the ICMS rule editor together with its two detail windows: one for aggregated taxes and
 * one for price-list products. The rule window is assembled by FormBuilder: a header, a tab per
 * topic, satellite grids for the two child datasets, and a footer. declaraRegras then registers
 * the enable rules and the field-change reactions. Many of those rules depend on three cached sets
 * of CST attributes, cst_, cstSimples_ and cstConsumidor_. AtributosCst::le fills them, and each
 * Exit handler that refreshes a cache calls applyFieldRules afterwards. FormShow must run on each
 * show before the rules mean anything: it reloads the configuration through the stored callback,
 * reads the caches, applies the layout for the company's country and rereads the satellites.
 */
#include "tax/grupo_icms_item.h"

#include "tax/grupo_icms_beneficio_page.h"
#include "tax/grupo_icms_config.h"
#include "tax/grupo_icms_item_save.h"
#include "tax/grupo_icms_tables.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tax {

using namespace framework;

namespace {

// Field names are plain Latin-1 literals; the dataset names its fields in upper case throughout.
QString F(const char *name) {
    return QString::fromLatin1(name);
}

// AtributosCst::le reads this row by position: 1 substitution, 2 reduction type, 3 taxation type,
// 4 deferral. Reordering the columns changes those indexes.
const QString kCst = QStringLiteral("SELECT /*PRG# 4434*/ descricao, substituicao_tributaria, codigo_tipo_reducao,"
                                    " codigo_tipo_tributacao, diferimento FROM kavro_fis.situacao_tributaria"
                                    " WHERE codigo_situacao_tributaria = :codigo");

// Products of the rule's group, by their code.
const Table &produtosPauta() {
    // Built once, on the first call. The two sequencial_ columns are written only on insert, and
    // the product's code and description come read-only from the join. With the LEFT JOIN, a row
    // whose product is gone still appears, with a null code.
    static const Table t =
        Table(QStringLiteral("kavro_ven.item_grupo_icms_produto_pauta"))
            .tag(QStringLiteral("/*PRG# 4436*/"))
            .readFrom(QStringLiteral("kavro_ven.item_grupo_icms_produto_pauta"), QStringLiteral("PP"))
            .join(QStringLiteral("LEFT JOIN kavro_ven.produto P ON P.sequencial_produto = PP.sequencial_produto"))
            .key({QStringLiteral("id_item_grupo_icms_prod_pauta")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_item_grupo_icms_prod_pauta"))
            .orderBy(QStringLiteral("P.codigo_produto, PP.id_item_grupo_icms_prod_pauta"))
            .columns({TableColumn("sequencial_item_grupo_icms").insertOnly(),
                      TableColumn("sequencial_produto").insertOnly(),
                      TableColumn("codigo_produto").readOnly(QStringLiteral("P.codigo_produto")),
                      TableColumn("descricao_produto").readOnly(QStringLiteral("P.descricao"))});
    return t;
}

// A code checked on exit against its table; an unknown one keeps the focus.
Lookup verificado(const QString &select, const QString &check, const QString &message, kernel::MsgIcon icon) {
    // resultField counts columns of `select` from 1, and 2 matches the lists below whose second
    // column is "Código". The species and supplier lists override it to the position of their own
    // "Código" column.
    Lookup l;
    l.dialog = Lookup::First;
    l.select = select;
    l.resultField = 2;
    l.check = check;
    l.missingMessage = message;
    l.missingIcon = icon;
    l.missingStops = true;
    return l;
}

} // namespace

// An empty code, or one with no row, returns existe false with no other field set here. A null
// taxation type becomes -1, which SituacaoExit reads as "do not write CODIGO_TIPO_TRIBUTACAO".
AtributosCst AtributosCst::le(const QString &codigo) {
    AtributosCst a;
    a.codigo = codigo.trimmed();
    if (a.codigo.isEmpty())
        return a;
    const db::Result r = kernel::moduleConnection().exec(kCst, {{QStringLiteral("codigo"), a.codigo}});
    if (r.rows() == 0)
        return a;
    a.existe = true;
    a.substituicao = r.value(0, 1).toInt();
    a.tipoReducao = r.value(0, 2).toInt();
    a.tipoTributacao = r.isNull(0, 3) ? -1 : r.value(0, 3).toInt();
    a.diferimento = r.value(0, 4).toInt();
    return a;
}

// ---------------------------------------------------------------- aggregated tax window

TF_Grupo_Icms_Item_Imposto::TF_Grupo_Icms_Item_Imposto(QWidget *parent, Dataset *impostos)
    : TF_DetailGrid2(parent, impostos) {
    // Edits one aggregated-tax row of the rule's Q_Imposto dataset; a new row's order and rate are
    // set by the afterInsert handler that buildSatelites installs.
    setObjectName(QStringLiteral("F_Grupo_Icms_Item_Imposto"));
    setWindowTitle(QStringLiteral("Detalhes Impostos Agregados"));
    setProgramTag(this, QStringLiteral("/*PRG# 4435*/"));
    FormBuilder f(this);
    DBEditOrdem = f.edit(QStringLiteral("DBEditOrdem"), F("ORDEM"), 80);
    f.row(QStringLiteral("Ordem"), {DBEditOrdem});
    CodeOptions tipo;
    tipo.descriptionName = QStringLiteral("txt_descricao_tipo_imposto");
    const CodeField t =
        f.code(QStringLiteral("DBEditTipoImposto"), F("CODIGO_TIPO_IMPOSTO"), QStringLiteral("b_tipo_imposto"),
               lookups::tipoImposto(), {F("DESCRICAO_TIPO_IMPOSTO")}, tipo);
    DBEditTipoImposto = t.edit;
    b_tipo_imposto = t.button;
    f.row(QStringLiteral("Tipo Imposto"), t.widgets());
    // F3 in the order edit looks the tax type up too.
    DBEditOrdem->setLookupButton(b_tipo_imposto);
    DBEditAliquota = f.edit(QStringLiteral("DBEditAliquota"), F("ALIQUOTA"), 90);
    f.row(QStringLiteral("Alíquota"), {DBEditAliquota, f.label(QStringLiteral("%"))});
    DBMemoFormula = f.memo(QStringLiteral("DBMemoFormula"), F("FORMULA"));
    f.row(QStringLiteral("Fórmula Venda"), {DBMemoFormula}, false);
    DBMemoFormulaDevolucao = f.memo(QStringLiteral("DBMemoFormulaDevolucao"), F("FORMULA_DEVOLUCAO"));
    f.row(QStringLiteral("Fórmula Devolução"), {DBMemoFormulaDevolucao}, false);
    // Both formulas are editable only for administrators. administrador_ is set in FormShow, so
    // these rules hold their real value only after it has run.
    rule(DBMemoFormula).enabledWhen([this] { return administrador_; }).readOnlyWhenOff();
    rule(DBMemoFormulaDevolucao).enabledWhen([this] { return administrador_; }).readOnlyWhenOff();
    FirstTabField = DBEditOrdem;
}

// The role is read again on each show, and then the rules are applied, so they see the fresh flag;
// swapping the two lines would apply the previous flag.
void TF_Grupo_Icms_Item_Imposto::FormShow() {
    administrador_ = PossuiRole(QStringLiteral("KAVRO_ADMIN"));
    applyFieldRules();
    DBEditOrdem->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- price-list product window

TF_GrupoIcmsItemProdutoPauta::TF_GrupoIcmsItemProdutoPauta(QWidget *parent, Dataset *produtos, Dataset *item)
    : TF_DetailGrid2(parent, produtos), item_(item) {
    // Edits one price-list product row. The product lookup and the check before posting both read
    // the group from `item`, the rule's current row, at the moment they run.
    setObjectName(QStringLiteral("F_GrupoIcmsItemProdutoPauta"));
    setWindowTitle(QStringLiteral("Detalhes Produtos que não incide sobre a Pauta"));
    setProgramTag(this, QStringLiteral("/*PRG# 4436*/"));
    FormBuilder f(this);
    Lookup produto;
    // The list offers only products of the rule's group. resultField 2 stores codigo_produto; the
    // search works on column 1, the description.
    produto.dialog = Lookup::Fifth;
    produto.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_produto \"Código\""
                                    " FROM kavro_ven.produto WHERE sequencial_grupo_icms = :grupo"
                                    " ORDER BY descricao");
    produto.resultField = 2;
    produto.searchField = 1;
    produto.orderField = QStringLiteral("Descrição");
    produto.selectParams = {LookupParam(QStringLiteral("grupo"), [this](const Dataset &) {
        return item_->value(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"));
    })};
    produto.check = QStringLiteral("SELECT descricao FROM kavro_ven.produto WHERE codigo_produto = :codigo"
                                   " AND sequencial_grupo_icms = :grupo");
    produto.checkParams = produto.selectParams;
    // An unknown code does not hold the focus here; the product is enforced by beforePost below.
    produto.missingStops = false;
    const CodeField p = f.code(QStringLiteral("DBEditProduto"), F("CODIGO_PRODUTO"), QStringLiteral("b_produto"),
                               produto, {F("DESCRICAO_PRODUTO")});
    DBEditProduto = p.edit;
    b_produto = p.button;
    f.row(QStringLiteral("Produto"), p.widgets());
    f.stretch();
    FirstTabField = DBEditProduto;
    // The product must be of the rule's group; its key is what the row stores.
    produtos->beforePost = [this](Dataset &d) {
        const QVariant codigo = d.value(F("CODIGO_PRODUTO"));
        if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
            kernel::Messages::show(QStringLiteral("Por favor informe um produto!"), kernel::MsgIcon::Error,
                                   kernel::MB_Ok, QStringLiteral(".:: Advertência ::."));
            kernel::abortSilently();
        }
        const db::Result r = d.connection().exec(
            QStringLiteral("SELECT /*PRG# 4436*/ sequencial_produto FROM kavro_ven.produto"
                           " WHERE codigo_produto = CAST(:codigo AS varchar) AND sequencial_grupo_icms = :grupo"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("grupo"), item_->value(F("SEQUENCIAL_GRUPO_ICMS"))}});
        if (r.rows() == 0) {
            kernel::Messages::show(QStringLiteral("O produto informado não pertence a este Grupo de Icms!"),
                                   kernel::MsgIcon::Error, kernel::MB_Ok, QStringLiteral(".:: Advertência ::."));
            kernel::abortSilently();
        }
        d.setValue(F("SEQUENCIAL_PRODUTO"), r.value(0, 0));
    };
}

// ---------------------------------------------------------------- rule window

TF_Grupo_Icms_Item::TF_Grupo_Icms_Item(QWidget *parent, Dataset *itens, std::function<ConfiguracaoIcms()> configuracao)
    : TF_DetailGrid2(parent, itens), configuracaoDe_(std::move(configuracao)),
      configuracao_(std::make_unique<ConfiguracaoIcms>()) {
    // Builds the rule window on the rules dataset. The configuration callback is kept and called
    // on each show; until then configuracao_ holds a default-built ConfiguracaoIcms.
    setObjectName(QStringLiteral("F_Grupo_Icms_Item"));
    setWindowTitle(QStringLiteral("Item Grupo Icms "));
    setProgramTag(this, QStringLiteral("/*PRG# 4434*/"));
    nomeRegistro = QStringLiteral("o item do grupo de ICMS");
    FormBuilder f(this);
    // The build order fixes the page order of PageControl1, and so also the order of the page
    // buttons created below. The benefits part is built after the DIEF page and before the footer.
    buildHeader(f);
    PanelPaginas = new QWidget(this);
    PanelPaginas->setObjectName(QStringLiteral("PanelPaginas"));
    new QHBoxLayout(PanelPaginas);
    f.add(PanelPaginas);
    PageControl1 = f.tabs(QStringLiteral("PageControl1"));
    buildGeral(f);
    buildSatelites(f);
    buildSTAntecipada(f);
    buildDifal(f);
    buildSimples(f);
    buildConsumidor(f);
    buildFundersul(f);
    buildDief(f);
    Beneficios = new BeneficiosFiscaisItem(*this);
    Beneficios->build(f);
    buildRodape(f);
    // The pages as buttons, for the layout of other countries.
    for (int i = 0; i < PageControl1->count(); ++i) {
        QWidget *page = PageControl1->widget(i);
        auto *b = new QToolButton(PanelPaginas);
        b->setObjectName(QStringLiteral("b_") + page->objectName());
        b->setText(PageControl1->tabText(i));
        PanelPaginas->layout()->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, page] { PageControl1->setCurrentWidget(page); });
    }
    // The stretch keeps the page buttons packed to the left.
    static_cast<QHBoxLayout *>(PanelPaginas->layout())->addStretch(1);
    // The save rules get a callback that returns a copy of *configuracao_ when called, so they see
    // whatever configuration the latest FormShow loaded.
    rules_ = std::make_unique<GrupoIcmsItemSaveRules>(*itens, [this] { return *configuracao_; });
    // The rules refer to widgets from every page, so they are declared only after all build steps.
    declaraRegras();
    FirstTabField = Destino.edit;
}

// Defaulted here, where ConfiguracaoIcms and GrupoIcmsItemSaveRules are complete types, so the
// unique_ptr members can delete them.
TF_Grupo_Icms_Item::~TF_Grupo_Icms_Item() = default;

// Exit handlers on nature, state and situation keep the pages and the CST cache in step with the
// header. lblSituacao and LinhaInciso are kept because aplicaLayout relabels the one and shows or
// hides the other.
void TF_Grupo_Icms_Item::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("PanelCabecalho"));
    CodeOptions natureza;
    natureza.exit = [this] { NaturezaExit(); };
    Natureza = f.code(QStringLiteral("DBEditNatureza"), F("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("b_natureza"),
                      lookups::naturezaOperacao(), {F("NOME")}, natureza);
    f.row(QStringLiteral("Natureza Operação"), Natureza.widgets());
    CodeOptions destino;
    destino.exit = [this] { DestinoExit(); };
    Destino = f.code(QStringLiteral("DBEditDestino"), F("DESTINO"), QStringLiteral("b_destino"), lookups::regiaoUf(),
                     {F("DESCRICAO_DESTINO")}, destino);
    // States are stored in upper case; DestinoExit also trims and uppercases whatever reaches the
    // field.
    Destino.edit->setCharCase(CharCase::Upper);
    f.row(QStringLiteral("Destino"), Destino.widgets());
    Categoria = f.code(QStringLiteral("DBEditCategoria"), F("SEQUENCIAL_CATEGORIA_PEDIDO"),
                       QStringLiteral("b_categoria"), lookups::categoriaPedido(), {F("DESCRICAO_CATEGORIA")});
    f.row(QStringLiteral("Categoria Pedido"), Categoria.widgets());
    CodeOptions situacao;
    situacao.exit = [this] { SituacaoExit(); };
    Situacao = f.code(QStringLiteral("DBEditSituacao"), F("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("b_situacao"),
                      lookups::situacaoTributaria(), {F("DESCRICAO_SITUACAO_TRIBUTARIA")}, situacao);
    lblSituacao = f.row(QStringLiteral("Situação Tributária"), Situacao.widgets()).label;
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    DBEditAliquota = f.edit(QStringLiteral("DBEditAliquota"), F("ALIQUOTA"), 90);
    f.row(QStringLiteral("Alíquota"), {DBEditAliquota, f.label(QStringLiteral("%"))});
    DBEditInciso = f.edit(QStringLiteral("DBEditInciso"), F("IVA_INCISO"), 200);
    LinhaInciso = f.row(QStringLiteral("Inciso"), {DBEditInciso});
}

void TF_Grupo_Icms_Item::buildGeral(FormBuilder &f) {
    TabGeral = f.page(QStringLiteral("TabGeral"), QStringLiteral("Geral"));
    DBEditReducao = f.edit(QStringLiteral("DBEditReducao"), F("REDUCAO"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducao, f.label(QStringLiteral("%"))});
    // Rows added between box and end go inside this group box; declaraRegras enables its four
    // edits together.
    f.box(QStringLiteral("GroupBoxST"), QStringLiteral("Parâmetros Substituição Tributária"));
    DBEditMargem = f.edit(QStringLiteral("DBEditMargem"), F("MARGEM_LUCRO"), 90);
    f.row(QStringLiteral("Margem Lucro"), {DBEditMargem});
    DBEditReducaoST = f.edit(QStringLiteral("DBEditReducaoST"), F("REDUCAO_SUBSTITUICAO"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducaoST});
    DBEditAnulacao = f.edit(QStringLiteral("DBEditAnulacao"), F("ANULACAO_PROPORCIONAL"), 90);
    f.row(QStringLiteral("Anulação Proporcional"), {DBEditAnulacao});
    DBEditIcmsInterno = f.edit(QStringLiteral("DBEditIcmsInterno"), F("ICMS_INTERNO"), 90);
    f.row(QStringLiteral("ICMS Interno do Destino"), {DBEditIcmsInterno});
    f.end();
    // The enabled state of these checks and edits is set by declaraRegras from the cached CST and
    // from the exception check box.
    DBCheckRetidoAnt = f.check(QStringLiteral("DBCheckRetidoAnt"), F("CALCULA_ICMSST_RETIDO_ANT"),
                               QStringLiteral("Calcula ICMS ST Retido Anteriormente"));
    f.row({}, {DBCheckRetidoAnt});
    DBCheckIcmsIsento = f.check(QStringLiteral("DBCheckIcmsIsento"), F("DESCONTA_ICMS_ISENTO"),
                                QStringLiteral("Descontar Valor ICMS Isento "));
    DBEditAliqDescIsento = f.edit(QStringLiteral("DBEditAliqDescIsento"), F("ALIQUOTA_DESCONTO_ICMS_ISENTO"), 90);
    f.row({}, {DBCheckIcmsIsento, f.label(QStringLiteral("Alíquota  de Desconto ")), DBEditAliqDescIsento});
    DBCheckAgregarIpi = f.check(QStringLiteral("DBCheckAgregarIpi"), F("AGREGAR_IPI_ICMS"),
                                QStringLiteral("Agregar IPI no ICMS Próprio"));
    f.row({}, {DBCheckAgregarIpi});
    DBCheckRegimeRicms = f.check(QStringLiteral("DBCheckRegimeRicms"), F("REGIME_RICMS_DECRETO_49113"),
                                 QStringLiteral("Regime RCMS - Decreto 49113"));
    f.row({}, {DBCheckRegimeRicms});
    DBEditDiferido = f.edit(QStringLiteral("DBEditDiferido"), F("ICMS_DIFERIDO"), 90);
    f.row(QStringLiteral("ICMS Diferido"), {DBEditDiferido, f.label(QStringLiteral("%"))});
    DBEditFundeinfra = f.edit(QStringLiteral("DBEditFundeinfra"), F("ALIQUOTA_FUNDEINFRA"), 90);
    f.row(QStringLiteral("Fundeinfra"), {DBEditFundeinfra, f.label(QStringLiteral("%"))});
    DBEditDesoneracao = f.edit(QStringLiteral("DBEditDesoneracao"), F("ALIQUOTA_DESONERACAO_BENEFICIO"), 90);
    DBEditDesoneracao->setToolTip(QStringLiteral("Informar a Aliquota que será desonerado, o percentual de Beneficio"));
    f.row(QStringLiteral("Alíquota para  Desoneração"), {DBEditDesoneracao, f.label(QStringLiteral("%"))});
    DBCheckExcecaoPisCofins = f.check(QStringLiteral("DBCheckExcecaoPisCofins"), F("POSSUI_EXCECAO_BASE_PIS_COFINS"),
                                      QStringLiteral("Possui exceção para a Base de Cálculo PIS / COFINS"));
    f.row({}, {DBCheckExcecaoPisCofins});
    DBCheckDeduzIcmsPis = f.check(QStringLiteral("DBCheckDeduzIcmsPis"), F("DEDUZ_ICMS_BASE_PIS"),
                                  QStringLiteral("Deduz ICMS da Base de Cálculo do PIS"));
    DBCheckDeduzFecpPis = f.check(QStringLiteral("DBCheckDeduzFecpPis"), F("DEDUZ_FECP_BASE_PIS"),
                                  QStringLiteral("Deduz FECP da Base de Cálculo do PIS"));
    f.row({}, {DBCheckDeduzIcmsPis, DBCheckDeduzFecpPis});
    DBCheckDeduzIcmsCofins = f.check(QStringLiteral("DBCheckDeduzIcmsCofins"), F("DEDUZ_ICMS_BASE_COFINS"),
                                     QStringLiteral("Deduz ICMS da Base de Cálculo do COFINS"));
    DBCheckDeduzFecpCofins = f.check(QStringLiteral("DBCheckDeduzFecpCofins"), F("DEDUZ_FECP_BASE_COFINS"),
                                     QStringLiteral("Deduz FECP da Base de Cálculo do COFINS"));
    f.row({}, {DBCheckDeduzIcmsCofins, DBCheckDeduzFecpCofins});
    f.stretch();
}

// Both grids filter on the rule's key: the `keys` entry feeds :sequencial_item_grupo_icms from the
// rule's SEQUENCIAL_ITEM_GRUPO_ICMS.
void TF_Grupo_Icms_Item::buildSatelites(FormBuilder &f) {
    TabImpostos = f.page(QStringLiteral("TabImpostos"), QStringLiteral("Impostos Agregados"));
    Q_Imposto = impostosItem().query(this, QStringLiteral("Q_Imposto"),
                                     QStringLiteral("II.sequencial_item_grupo_icms = :sequencial_item_grupo_icms"));
    Q_Imposto->setPageSize(0);
    // Rates in the grid show two decimals with group separators.
    Q_Imposto->setDisplayFormat(F("ALIQUOTA"), QStringLiteral(",0.00"));
    F_Imposto = new TF_Grupo_Icms_Item_Imposto(this, Q_Imposto);
    SatImpostos =
        f.satellite(QStringLiteral("GroupBoxImpostos"), QString(), QStringLiteral("DBGridImpostos"),
                    {.name = QStringLiteral("Imposto"),
                     .dataset = Q_Imposto,
                     .detail = F_Imposto,
                     .keys = {{QStringLiteral("sequencial_item_grupo_icms"), F("SEQUENCIAL_ITEM_GRUPO_ICMS")}},
                     .parentSave = ParentSave::WhenNew,
                     .rereadAfterDetail = true,
                     .rowKey = F("ID_ITEM_GRUPO_ICMS_IMPOSTO"),
                     .addButton = {QStringLiteral("b_adiciona_imposto"), QStringLiteral("Adiciona")},
                     .modifyButton = {QStringLiteral("b_modifica_imposto"), QStringLiteral("Modifica")},
                     .removeButton = {QStringLiteral("b_exclui_imposto"), QStringLiteral("Exclui")}},
                    {{F("ORDEM"), QStringLiteral("Ordem"), 60},
                     {F("CODIGO_TIPO_IMPOSTO"), QStringLiteral("Tipo Imposto"), 90},
                     {F("DESCRICAO_TIPO_IMPOSTO"), QStringLiteral("Nome"), 260},
                     {F("ALIQUOTA"), QStringLiteral("Alíquota (%)"), 90, Qt::AlignRight | Qt::AlignVCenter}},
                    1);
    // A new tax follows the rule's last one.
    const auto defaults = Q_Imposto->afterInsert;
    Q_Imposto->afterInsert = [this, defaults](Dataset &d) {
        if (defaults)
            defaults(d);
        // The next order is read from the rows saved in the database for this rule: orders 1, 2
        // and 5 give 6, and a rule with no taxes gives 1.
        const db::Result r = d.connection().exec(
            QStringLiteral("SELECT /*PRG# 4435*/ coalesce(max(ordem), 0) + 1 FROM kavro_ven.item_grupo_icms_imposto"
                           " WHERE sequencial_item_grupo_icms = :item"),
            {{QStringLiteral("item"), DataSource->value(F("SEQUENCIAL_ITEM_GRUPO_ICMS"))}});
        d.setValue(F("ORDEM"), r.value(0, 0));
        d.setValue(F("ALIQUOTA"), 0);
    };

    TabPauta = f.page(QStringLiteral("TabPauta"), QStringLiteral("Produtos que não incide sobre a Pauta"));
    Q_Produto_Pauta =
        produtosPauta().query(this, QStringLiteral("Q_Produto_Pauta"),
                              QStringLiteral("PP.sequencial_item_grupo_icms = :sequencial_item_grupo_icms"));
    Q_Produto_Pauta->setPageSize(0);
    // The product window gets the rule dataset, so its lookup and its check before posting read
    // the rule's group.
    F_Produto_Pauta = new TF_GrupoIcmsItemProdutoPauta(this, Q_Produto_Pauta, DataSource);
    // This grid has only add and remove buttons; an existing product row is not modified.
    SatProdutos =
        f.satellite(QStringLiteral("GroupBoxProdutos"), QString(), QStringLiteral("DBGridProdutos"),
                    {.name = QStringLiteral("Produto"),
                     .dataset = Q_Produto_Pauta,
                     .detail = F_Produto_Pauta,
                     .keys = {{QStringLiteral("sequencial_item_grupo_icms"), F("SEQUENCIAL_ITEM_GRUPO_ICMS")}},
                     .parentSave = ParentSave::WhenNew,
                     .rereadAfterDetail = true,
                     .addButton = {QStringLiteral("b_adiciona_produto"), QStringLiteral("Adiciona")},
                     .removeButton = {QStringLiteral("b_exclui_produto"), QStringLiteral("Exclui")}},
                    {{F("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90},
                     {F("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 300}},
                    1);
}

void TF_Grupo_Icms_Item::buildSTAntecipada(FormBuilder &f) {
    TabSTAntecipada = f.page(QStringLiteral("TabSTAntecipada"), QStringLiteral("Substituição Tributária Antecipada "));
    DBEditIva = f.edit(QStringLiteral("DBEditIva"), F("IVA"), 90);
    f.row(QStringLiteral("IVA"), {DBEditIva});
    DBEditIcmsInternoDestino = f.edit(QStringLiteral("DBEditIcmsInternoDestino"), F("ICMS_INTERNO_DESTINO"), 90);
    // Leaving the internal destination rate can fill the operation rate; see
    // IcmsInternoDestinoExit.
    DBEditIcmsInternoDestino->onExit = [this] { IcmsInternoDestinoExit(); };
    f.row(QStringLiteral("ICMS Interno do Destino"), {DBEditIcmsInternoDestino});
    DBEditIcmsOperacao = f.edit(QStringLiteral("DBEditIcmsOperacao"), F("ICMS_OPERACAO"), 90);
    f.row(QStringLiteral("ICMS Sobre Operação"), {DBEditIcmsOperacao});
    DBEditReducaoSTAnt = f.edit(QStringLiteral("DBEditReducaoSTAnt"), F("REDUCAO_ST_ANTECIPADO"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducaoSTAnt});
    DBCheckTituloSTAnt = f.check(QStringLiteral("DBCheckTituloSTAnt"), F("GERAR_TITULO_PAGAR_ICMSST_ANT"),
                                 QStringLiteral("Gerar Título Pagar"));
    f.row({}, {DBCheckTituloSTAnt});
    // The document type is stored as "G" or "D"; declaraRegras enables the DAE code only for "D".
    DBRadioTipoDocumento = f.radio(
        QStringLiteral("DBRadioTipoDocumento"), F("TIPO_DOCUMENTO_ICMSST_ANTEC"), QStringLiteral("Tipo Documento"),
        {{QStringLiteral("GNRE"), QStringLiteral("G")}, {QStringLiteral("DAE"), QStringLiteral("D")}}, 2);
    f.row({}, {DBRadioTipoDocumento});
    DBEditCodigoDae = f.edit(QStringLiteral("DBEditCodigoDae"), F("CODIGO_DAE"), 160);
    f.row(QStringLiteral("Código DAE"), {DBEditCodigoDae});
    f.stretch();
}

void TF_Grupo_Icms_Item::buildDifal(FormBuilder &f) {
    TabDifal = f.page(QStringLiteral("TabDifal"), QStringLiteral("DIFAL"));
    DBEditAliqInternaDifal = f.edit(QStringLiteral("DBEditAliqInternaDifal"), F("ALIQUOTA_INTERNA_DEST_DIFAL"), 90);
    f.row(QStringLiteral("Alíquota Interna Destino"), {DBEditAliqInternaDifal, f.label(QStringLiteral("%"))});
    DBEditReducaoDifal = f.edit(QStringLiteral("DBEditReducaoDifal"), F("ALIQ_INT_REDUCAO_DEST_DIFAL"), 90);
    f.row(QStringLiteral("Alíquota Interna Redução Destino"), {DBEditReducaoDifal, f.label(QStringLiteral("%"))});
    DBRadioTipoFundoPobreza = f.radio(
        QStringLiteral("DBRadioTipoFundoPobreza"), F("TIPO_FUNDO_POBREZA_DIFAL"), QStringLiteral("Fundo Pobreza"),
        {{QStringLiteral("Geral"), QStringLiteral("G")}, {QStringLiteral("por NCM"), QStringLiteral("P")}}, 2);
    f.row({}, {DBRadioTipoFundoPobreza});
    DBEditFundoPobreza = f.edit(QStringLiteral("DBEditFundoPobreza"), F("ALIQUOTA_FUNDO_POBREZA_DIFAL"), 90);
    // The row is kept so that the fund-type change and FormShow can hide it when the type is not
    // "G".
    LinhaFundoPobreza =
        f.row(QStringLiteral("Alíquota Fundo Pobreza"), {DBEditFundoPobreza, f.label(QStringLiteral("%"))});
    DBRadioFormaConsumidor = f.radio(QStringLiteral("DBRadioFormaConsumidor"), F("FORMA_DIFAL_CONSUMIDOR_FINAL"),
                                     QStringLiteral("Consumidor Final Contribuinte do ICMS"),
                                     {{QStringLiteral("Não Calcular"), QStringLiteral("N")},
                                      {QStringLiteral("Base Única (Por Fora)"), QStringLiteral("U")},
                                      {QStringLiteral("Base Dupla (Por Dentro)"), QStringLiteral("D")}},
                                     3);
    f.row({}, {DBRadioFormaConsumidor});
    DBRadioFormaNaoContribuinte = f.radio(QStringLiteral("DBRadioFormaNaoContribuinte"),
                                          F("FORMA_DIFAL_NAO_CONTRIBUINTE"), QStringLiteral("Não Contribuinte do ICMS"),
                                          {{QStringLiteral("Base Única (Por Fora)"), QStringLiteral("U")}});
    f.row({}, {DBRadioFormaNaoContribuinte});
    f.stretch();
}

void TF_Grupo_Icms_Item::buildSimples(FormBuilder &f) {
    TabSimples = f.page(QStringLiteral("TabSimples"), QStringLiteral("Simples Nacional"));
    DBCheckSimples = f.check(QStringLiteral("DBCheckSimples"), F("POSSUI_EXCEC_SIMPLES_NACIONAL"),
                             QStringLiteral("Possui Exceção para Simples Nacional"));
    f.row({}, {DBCheckSimples});
    CodeOptions cst;
    cst.exit = [this] { SituacaoSimplesExit(); };
    SituacaoSimples =
        f.code(QStringLiteral("DBEditCstSimples"), F("CST_SIMPLES_NACIONAL"), QStringLiteral("b_cst_simples"),
               lookups::situacaoTributaria(), {F("DESCRICAO_CST_SIMPLES_NACIONAL")}, cst);
    f.row(QStringLiteral("Situação Tributária"), SituacaoSimples.widgets());
    DBEditAliqSimples = f.edit(QStringLiteral("DBEditAliqSimples"), F("ALIQUOTA_SIMPLES_NACIONAL"), 90);
    f.row(QStringLiteral("Alíquota"), {DBEditAliqSimples, f.label(QStringLiteral("%"))});
    DBEditReducaoSimples = f.edit(QStringLiteral("DBEditReducaoSimples"), F("REDUCAO_SIMPLES_NACIONAL"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducaoSimples, f.label(QStringLiteral("%"))});
    DBMemoSimples = f.memo(QStringLiteral("DBMemoSimples"), F("OBSERVACAO_SIMPLES_NACIONAL"));
    // The note is capped at 350 characters.
    DBMemoSimples->setMaxLength(350);
    f.row(QStringLiteral("Observação"), {DBMemoSimples}, false);
    DBEditRetencaoSimples = f.edit(QStringLiteral("DBEditRetencaoSimples"), F("RETENCAO_SIMPLES_NACIONAL"), 90);
    // Leaving the retention may compute the presumed credit; see RetencaoSimplesExit.
    DBEditRetencaoSimples->onExit = [this] { RetencaoSimplesExit(); };
    f.row(QStringLiteral("Retenção"), {DBEditRetencaoSimples, f.label(QStringLiteral("%"))});
    DBEditPresumidoSimples = f.edit(QStringLiteral("DBEditPresumidoSimples"), F("PRESUMIDO_SIMPLES_NACIONAL"), 90);
    f.row(QStringLiteral("Crédito Presumido"), {DBEditPresumidoSimples, f.label(QStringLiteral("%"))});
    f.box(QStringLiteral("GroupBoxSTSimples"), QStringLiteral("Parâmetros Substituição Tributária"));
    DBEditMargemSsn = f.edit(QStringLiteral("DBEditMargemSsn"), F("MARGEM_LUCRO_SSN"), 90);
    f.row(QStringLiteral("Margem Lucro"), {DBEditMargemSsn});
    DBEditReducaoSTSsn = f.edit(QStringLiteral("DBEditReducaoSTSsn"), F("REDUCAO_SUBSTITUICAO_SSN"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducaoSTSsn});
    DBEditAnulacaoSsn = f.edit(QStringLiteral("DBEditAnulacaoSsn"), F("ANULACAO_PROPORCIONAL_SSN"), 90);
    f.row(QStringLiteral("Anulação Proporcional"), {DBEditAnulacaoSsn});
    DBEditIcmsInternoSsn = f.edit(QStringLiteral("DBEditIcmsInternoSsn"), F("ICMS_INTERNO_SSN"), 90);
    f.row(QStringLiteral("ICMS Interno do Destino"), {DBEditIcmsInternoSsn});
    f.end();
    DBCheckRetidoSsn = f.check(QStringLiteral("DBCheckRetidoSsn"), F("CALCULA_ICMSST_RETIDO_SSN"),
                               QStringLiteral("Calcula ICMS ST Retido Anteriormente"));
    f.row({}, {DBCheckRetidoSsn});
    DBEditDiferidoSimples = f.edit(QStringLiteral("DBEditDiferidoSimples"), F("ICMS_DIFERIDO_SIMPLES_NACIONAL"), 90);
    f.row(QStringLiteral("ICMS Diferido"), {DBEditDiferidoSimples, f.label(QStringLiteral("%"))});
    f.stretch();
}

void TF_Grupo_Icms_Item::buildConsumidor(FormBuilder &f) {
    TabConsumidor = f.page(QStringLiteral("TabConsumidor"), QStringLiteral("Consumidor Final"));
    CodeOptions cst;
    cst.exit = [this] { SituacaoConsumidorExit(); };
    SituacaoConsumidor =
        f.code(QStringLiteral("DBEditCstConsumidor"), F("CST_CONSUMIDOR_FINAL"), QStringLiteral("b_cst_consumidor"),
               lookups::situacaoTributaria(), {F("DESCRICAO_CST_CONSUMIDOR_FINAL")}, cst);
    f.row(QStringLiteral("Situação Tributária"), SituacaoConsumidor.widgets());
    DBEditAliqConsumidor = f.edit(QStringLiteral("DBEditAliqConsumidor"), F("ALIQUOTA_CONSUMIDOR_FINAL"), 90);
    f.row(QStringLiteral("Alíquota"), {DBEditAliqConsumidor, f.label(QStringLiteral("%"))});
    DBEditReducaoConsumidor = f.edit(QStringLiteral("DBEditReducaoConsumidor"), F("REDUCAO_CONSUMIDOR_FINAL"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducaoConsumidor, f.label(QStringLiteral("%"))});
    DBMemoConsumidor = f.memo(QStringLiteral("DBMemoConsumidor"), F("OBSERVACAO_CONSUMIDOR_FINAL"));
    // The note is capped at 350 characters, as on the Simples Nacional page.
    DBMemoConsumidor->setMaxLength(350);
    f.row(QStringLiteral("Observação"), {DBMemoConsumidor}, false);
    f.box(QStringLiteral("GroupBoxSTConsumidor"), QStringLiteral("Parâmetros Substituição Tributária"));
    DBEditMargemSsc = f.edit(QStringLiteral("DBEditMargemSsc"), F("MARGEM_LUCRO_SSC"), 90);
    f.row(QStringLiteral("Margem Lucro"), {DBEditMargemSsc});
    DBEditReducaoSTSsc = f.edit(QStringLiteral("DBEditReducaoSTSsc"), F("REDUCAO_SUBSTITUICAO_SSC"), 90);
    f.row(QStringLiteral("Redução"), {DBEditReducaoSTSsc});
    DBEditAnulacaoSsc = f.edit(QStringLiteral("DBEditAnulacaoSsc"), F("ANULACAO_PROPORCIONAL_SSC"), 90);
    f.row(QStringLiteral("Anulação Proporcional"), {DBEditAnulacaoSsc});
    DBEditIcmsInternoSsc = f.edit(QStringLiteral("DBEditIcmsInternoSsc"), F("ICMS_INTERNO_SSC"), 90);
    f.row(QStringLiteral("ICMS Interno do Destino"), {DBEditIcmsInternoSsc});
    f.end();
    DBCheckRetidoSsc = f.check(QStringLiteral("DBCheckRetidoSsc"), F("CALCULA_ICMSST_RETIDO_SSC"),
                               QStringLiteral("Calcula ICMS ST Retido Anteriormente"));
    f.row({}, {DBCheckRetidoSsc});
    DBEditDiferidoConsumidor =
        f.edit(QStringLiteral("DBEditDiferidoConsumidor"), F("ICMS_DIFERIDO_CONSUMIDOR_FINAL"), 90);
    f.row(QStringLiteral("ICMS Diferido"), {DBEditDiferidoConsumidor, f.label(QStringLiteral("%"))});
    f.stretch();
}

void TF_Grupo_Icms_Item::buildFundersul(FormBuilder &f) {
    TabFundersul = f.page(QStringLiteral("TabFundersul"), QStringLiteral("Fundersul"));
    DBEditAliqFundersul = f.edit(QStringLiteral("DBEditAliqFundersul"), F("ALIQUOTA_FUNDERSUL"), 90);
    // A negative rate shows an error, puts the focus back and aborts the exit; 0 and above pass.
    DBEditAliqFundersul->onExit = [this] {
        if (DataSource->value(F("ALIQUOTA_FUNDERSUL")).toDouble() < 0) {
            kernel::Messages::error(QStringLiteral("A Porcentagem da Aliquota não pode ser negativa. Verifique!"));
            DBEditAliqFundersul->setFocus(Qt::OtherFocusReason);
            kernel::abortSilently();
        }
    };
    f.row(QStringLiteral("Alíquota"), {DBEditAliqFundersul, f.label(QStringLiteral("%"))});
    DBCheckTituloFundersul = f.check(QStringLiteral("DBCheckTituloFundersul"), F("GERAR_TITULO_PAGAR_FUNDERSUL"),
                                     QStringLiteral("Gerar Titulo Pagar"));
    f.row({}, {DBCheckTituloFundersul});
    using kernel::MsgIcon;
    // The descriptions live only on the labels: the view names the retention's, not these.
    CodeOptions o;
    // `o` is reused for all five codes: its descriptionName is set again before each f.code call,
    // so each code gets its own label name.
    o.descriptionName = QStringLiteral("lbl_empresa_fundersul");
    EmpresaFundersul = f.code(
        QStringLiteral("DBEditEmpresaFundersul"), F("EMPRESA_LOCAL_FUNDERSUL"), QStringLiteral("b_empresa_fundersul"),
        verificado(
            QStringLiteral("SELECT razao_social \"Razão Social\", codigo_empresa \"Código\" FROM kavro_fis.empresa"
                           " ORDER BY razao_social"),
            QStringLiteral("SELECT razao_social FROM kavro_fis.empresa WHERE codigo_empresa = :codigo"),
            QStringLiteral("Empresa não encontrada. Verifique!"), MsgIcon::Error),
        {F("NOME_EMPRESA_FUNDERSUL")}, o);
    f.row(QStringLiteral("Empresa Local"), EmpresaFundersul.widgets());
    o.descriptionName = QStringLiteral("lbl_especie_fundersul");
    Lookup especie = verificado(
        QStringLiteral("SELECT codigo_especie \"Cód\", descricao \"Descrição\", sequencial_especie_titulo \"Código\""
                       " FROM kavro_fin.especie_titulo ORDER BY descricao"),
        QStringLiteral("SELECT codigo_especie || ' - ' || descricao FROM kavro_fin.especie_titulo"
                       " WHERE sequencial_especie_titulo = :codigo"),
        QStringLiteral("Espécie não encontrada, por favor, verifique!"), MsgIcon::Warning);
    // For species, the stored value is the third column, sequencial_especie_titulo, and the
    // description shows "code - description".
    especie.resultField = 3;
    EspecieFundersul = f.code(QStringLiteral("DBEditEspecieFundersul"), F("ESPECIE_FUNDERSUL"),
                              QStringLiteral("b_especie_fundersul"), especie, {F("NOME_ESPECIE_FUNDERSUL")}, o);
    f.row(QStringLiteral("Espécie"), EspecieFundersul.widgets());
    o.descriptionName = QStringLiteral("lbl_fornecedor_fundersul");
    Lookup fornecedor =
        verificado(QStringLiteral("SELECT codigo_fornecedor \"Código\", razao_social \"Nome do Fornecedor\""
                                  " FROM kavro_mat.fornecedor ORDER BY razao_social"),
                   QStringLiteral("SELECT razao_social FROM kavro_mat.fornecedor WHERE codigo_fornecedor = :codigo"),
                   QStringLiteral("Fornecedor não encontrado. por favor, verifique!"), MsgIcon::Warning);
    // For suppliers, the stored value is the first column, codigo_fornecedor.
    fornecedor.resultField = 1;
    FornecedorFundersul =
        f.code(QStringLiteral("DBEditFornecedorFundersul"), F("FORNECEDOR_FUNDERSUL"),
               QStringLiteral("b_fornecedor_fundersul"), fornecedor, {F("NOME_FORNECEDOR_FUNDERSUL")}, o);
    f.row(QStringLiteral("Fornecedor"), FornecedorFundersul.widgets());
    o.descriptionName = QStringLiteral("lbl_conta_fundersul");
    // The list offers only active, finance-visible, leaf accounts of the current company or of
    // companies whose filial row points to it. The check matches by account number within the same
    // companies and keeps the row with the lowest codigo_conta_contabil when several share the
    // number.
    ContaFundersul = f.code(
        QStringLiteral("DBEditContaFundersul"), F("CONTA_CONTABIL_FUNDERSUL"), QStringLiteral("b_conta_fundersul"),
        verificado(
            QStringLiteral(
                "SELECT C.descricao \"Descrição\", C.conta \"Conta\" FROM kavro_fis.conta_contabil C"
                " WHERE C.ativa = 1 AND C.visivel_financeiro = 1"
                "   AND kavro_fis.pkg_conta_contabil__possui_filhos(C.codigo_conta_contabil) = 0"
                "   AND (C.codigo_empresa = kavro.pkg_kavro__get_empresa()"
                "        OR C.codigo_empresa IN (SELECT F.codigo_empresa FROM kavro_fis.filial F"
                "                                 WHERE F.codigo_empresa_filial = kavro.pkg_kavro__get_empresa()))"
                " ORDER BY C.descricao"),
            QStringLiteral(
                "SELECT C.descricao FROM kavro_fis.conta_contabil C WHERE C.conta = CAST(:codigo AS varchar)"
                "   AND (C.codigo_empresa = kavro.pkg_kavro__get_empresa()"
                "        OR C.codigo_empresa IN (SELECT F.codigo_empresa FROM kavro_fis.filial F"
                "                                 WHERE F.codigo_empresa_filial = kavro.pkg_kavro__get_empresa()))"
                " ORDER BY C.codigo_conta_contabil LIMIT 1"),
            QStringLiteral("Conta Contábil não encontrada, por favor, verifique"), MsgIcon::Warning),
        {F("NOME_CONTA_FUNDERSUL")}, o);
    f.row(QStringLiteral("Conta Contábil"), ContaFundersul.widgets());
    o.descriptionName = QStringLiteral("lbl_objeto_fundersul");
    ObjetoFundersul = f.code(
        QStringLiteral("DBEditObjetoFundersul"), F("OBJETO_CUSTO_FUNDERSUL"), QStringLiteral("b_objeto_fundersul"),
        verificado(QStringLiteral("SELECT descricao \"Descrição\", codigo_objeto_custo \"Código\""
                                  " FROM kavro_ger.objeto_custo WHERE ativo = 1 ORDER BY descricao"),
                   QStringLiteral("SELECT descricao FROM kavro_ger.objeto_custo WHERE codigo_objeto_custo = :codigo"),
                   QStringLiteral("Objeto Custo não encontrado, por favor, verifique!"), MsgIcon::Warning),
        {F("NOME_OBJETO_FUNDERSUL")}, o);
    f.row(QStringLiteral("Objeto Custo"), ObjetoFundersul.widgets());
    f.stretch();
    // A code not found keeps the focus in its edit.
    for (const CodeField *c :
         {&EmpresaFundersul, &EspecieFundersul, &FornecedorFundersul, &ContaFundersul, &ObjetoFundersul}) {
        // The init capture copies the existing exit check before onExit is replaced, so the new
        // handler calls the old one instead of itself. Any exception puts the focus back in the
        // edit and is thrown on, so the abort still reaches the caller.
        DbEdit *edit = c->edit;
        edit->onExit = [edit, check = edit->onExit] {
            try {
                check();
            } catch (...) {
                edit->setFocus(Qt::OtherFocusReason);
                throw;
            }
        };
    }
}

void TF_Grupo_Icms_Item::buildDief(FormBuilder &f) {
    TabDief = f.page(QStringLiteral("TabDief"), QStringLiteral("DIEF"));
    // Both lists start with a choice that has blank text and a null value, so the operation can be
    // left unset.
    QList<Choice> com{{QString(), QVariant()}}, sem{{QString(), QVariant()}};
    const db::Result r = kernel::moduleConnection().exec(
        QStringLiteral("SELECT /*PRG# 4434*/ codigo, descricao FROM kavro_fis.v_op_st_dief_saida ORDER BY codigo"));
    // 1: ST shown on the invoice; 2 to 4: not shown. Any other code belongs to neither list.
    for (int i = 0; i < r.rows(); ++i) {
        // For example, rows with codes 1, 2, 3, 4 and 5 give the first combo code 1 and the second
        // codes 2, 3 and 4.
        const int codigo = r.value(i, 0).toInt();
        if (codigo == 1)
            com << Choice{r.value(i, 1).toString(), r.value(i, 0)};
        else if (codigo >= 2 && codigo <= 4)
            sem << Choice{r.value(i, 1).toString(), r.value(i, 0)};
    }
    DBComboDief = f.combo(QStringLiteral("DBComboDief"), F("OPERACAO_ST_DIEF"), com);
    f.row(QStringLiteral("Com ICMS ST Destacado na Nota Fiscal"), {DBComboDief});
    DBComboDiefSem = f.combo(QStringLiteral("DBComboDiefSem"), F("OPERACAO_ST_DIEF_SEM"), sem);
    f.row(QStringLiteral("Sem ICMS ST Destacado na Nota Fiscal"), {DBComboDiefSem});
    f.stretch();
}

void TF_Grupo_Icms_Item::buildRodape(FormBuilder &f) {
    // The Suframa panel is hidden by aplicaLayout in the "Rubro" layout.
    PanelSuframa = f.panel(QStringLiteral("PanelSuframa"));
    DBEditSuframa = f.edit(QStringLiteral("DBEditSuframa"), F("DESCONTO_SUFRAMA"), 90);
    f.row(QStringLiteral("Desconto Suframa"), {DBEditSuframa, f.label(QStringLiteral("%"))});
    f.panel(QStringLiteral("PanelRodape"));
    DBMemoObservacao = f.memo(QStringLiteral("DBMemoObservacao"), F("OBSERVACAO"));
    f.row(QStringLiteral("Observação"), {DBMemoObservacao}, false);
    DBCheckComissao = f.check(QStringLiteral("DBCheckComissao"), F("GERA_COMISSAO"), QStringLiteral("Gera Comissão"));
    DBCheckContasReceber = f.check(QStringLiteral("DBCheckContasReceber"), F("GERA_CONTAS_RECEBER"),
                                   QStringLiteral("Gera Contas a Receber"));
    DBCheckSaidaEstoque = f.check(QStringLiteral("DBCheckSaidaEstoque"), F("GERA_SAIDA_ESTOQUE"),
                                  QStringLiteral("Gera Saida do Estoque"));
    f.row({}, {DBCheckComissao, DBCheckContasReceber, DBCheckSaidaEstoque});
}

// ---------------------------------------------------------------- rules

bool TF_Grupo_Icms_Item::editando() const {
    // True only while the rule dataset is open and being inserted or edited; several handlers only
    // change values under this condition.
    return DataSource->isOpen() && DataSource->isEditing();
}

// Writes a field only when the value changes, with two nulls counting as equal. A write that would
// change nothing neither switches the dataset to edit nor touches the field. A real change on a
// browsing dataset first puts the current row into edit.
void TF_Grupo_Icms_Item::poe(const QString &field, const QVariant &value) {
    Field &f = DataSource->field(field);
    if (f.value() == value || (f.isNull() && value.isNull()))
        return;
    if (!DataSource->isEditing())
        DataSource->edit();
    f.setValue(value);
}

bool TF_Grupo_Icms_Item::descontoIsentoHabilitado() const {
    // For example, taxation type 2 or reduction type 2 or 3 enables the discount; reduction 1 with
    // taxation 0 does not, and an unknown CST never does.
    return cst_.existe && (cst_.tipoTributacao == 2 || cst_.tipoReducao == 2 || cst_.tipoReducao == 3);
}

// Rules that name fields are tied to those fields. Rules without a field list depend only on the
// cached CST attributes or on the configuration, which is why every Exit handler that refreshes a
// cache ends with applyFieldRules.
void TF_Grupo_Icms_Item::declaraRegras() {
    const auto valor = [this](const char *field) { return DataSource->value(F(field)); };
    const auto marcado = [this](const char *field) { return DataSource->value(F(field)).toInt() == 1; };

    // The rate and its reduction follow the tax situation.
    rule(DBEditAliquota).enabledWhen([this] { return !(cst_.existe && cst_.tipoTributacao == 2); });
    rule(DBEditReducao).enabledWhen([this] { return !cst_.existe || cst_.tipoReducao != 0; });
    rule(DBCheckIcmsIsento).enabledWhen([this] { return descontoIsentoHabilitado(); });
    rule(DBEditAliqDescIsento)
        .enabledWhen([this, marcado] { return descontoIsentoHabilitado() && marcado("DESCONTA_ICMS_ISENTO"); },
                     {F("DESCONTA_ICMS_ISENTO")});
    // Deferral is open only for a CST with deferral 1; SituacaoExit zeroes it otherwise.
    rule(DBEditDiferido).enabledWhen([this] { return cst_.existe && cst_.diferimento == 1; });
    for (QWidget *w : {static_cast<QWidget *>(DBEditMargem), static_cast<QWidget *>(DBEditReducaoST),
                       static_cast<QWidget *>(DBEditAnulacao), static_cast<QWidget *>(DBEditIcmsInterno)})
        rule(w).enabledWhen([this] { return cst_.substituicaoOu060(); });
    rule(DBCheckRetidoAnt).enabledWhen([this] { return cst_.e060(); });
    const QStringList excecao{F("POSSUI_EXCECAO_BASE_PIS_COFINS")};
    for (QWidget *w : {static_cast<QWidget *>(DBCheckDeduzIcmsPis), static_cast<QWidget *>(DBCheckDeduzFecpPis),
                       static_cast<QWidget *>(DBCheckDeduzIcmsCofins), static_cast<QWidget *>(DBCheckDeduzFecpCofins)})
        rule(w).enabledWhen([marcado] { return marcado("POSSUI_EXCECAO_BASE_PIS_COFINS"); }, excecao);
    // The flags of the sale are fixed once the rule exists.
    for (QWidget *w : {static_cast<QWidget *>(DBCheckComissao), static_cast<QWidget *>(DBCheckContasReceber),
                       static_cast<QWidget *>(DBCheckSaidaEstoque), static_cast<QWidget *>(DBCheckRegimeRicms)})
        rule(w).insertOnly();
    // Enabled only for configured country 5860; aplicaLayout also shows the line only then.
    rule(LinhaInciso).enabledWhen([this] { return configuracao_->codigoPaisEmpresa == 5860; });

    // ST in advance: the DAE code only for the DAE document.
    rule(DBEditCodigoDae)
        .enabledWhen([valor] { return valor("TIPO_DOCUMENTO_ICMSST_ANTEC").toString() == QLatin1String("D"); },
                     {F("TIPO_DOCUMENTO_ICMSST_ANTEC")});
    // Switching to GNRE ("G") empties the DAE code; switching to "D" keeps whatever is there.
    onFieldChange(F("TIPO_DOCUMENTO_ICMSST_ANTEC"), [this, valor] {
        if (valor("TIPO_DOCUMENTO_ICMSST_ANTEC").toString() == QLatin1String("G"))
            poe(F("CODIGO_DAE"), QVariant());
    });

    // DIFAL: the poverty-fund rate only for the general type.
    onFieldChange(F("TIPO_FUNDO_POBREZA_DIFAL"), [this, valor] {
        // Any type other than "G", null included, hides the rate row and empties the rate.
        const bool geral = valor("TIPO_FUNDO_POBREZA_DIFAL").toString() == QLatin1String("G");
        LinhaFundoPobreza->setVisible(geral);
        if (!geral)
            poe(F("ALIQUOTA_FUNDO_POBREZA_DIFAL"), QVariant());
    });

    // PIS/COFINS exception: ticked, the company's own deductions; cleared, none.
    onFieldChange(F("POSSUI_EXCECAO_BASE_PIS_COFINS"), [this, marcado] {
        // Ticking the exception copies the company's own deductions only while an existing rule is
        // edited, not on insert. Clearing the exception zeroes all four deductions.
        if (marcado("POSSUI_EXCECAO_BASE_PIS_COFINS")) {
            if (DataSource->state() == DatasetState::Edit)
                presetDeducoes();
            return;
        }
        for (const char *c :
             {"DEDUZ_ICMS_BASE_PIS", "DEDUZ_FECP_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS", "DEDUZ_FECP_BASE_COFINS"})
            poe(F(c), 0);
    });

    // Simples Nacional: the page follows its check box and its CST.
    const QStringList simples{F("POSSUI_EXCEC_SIMPLES_NACIONAL")};
    const auto comSimples = [marcado] { return marcado("POSSUI_EXCEC_SIMPLES_NACIONAL"); };
    for (QWidget *w : {static_cast<QWidget *>(SituacaoSimples.edit), static_cast<QWidget *>(DBEditAliqSimples),
                       static_cast<QWidget *>(DBEditReducaoSimples), static_cast<QWidget *>(DBMemoSimples),
                       static_cast<QWidget *>(DBEditRetencaoSimples), static_cast<QWidget *>(DBEditPresumidoSimples)})
        rule(w).enabledWhen(comSimples, simples);
    // The CST lookup button is enabled and disabled together with its edit.
    rule(SituacaoSimples.edit).with({SituacaoSimples.button});
    for (QWidget *w : {static_cast<QWidget *>(DBEditMargemSsn), static_cast<QWidget *>(DBEditReducaoSTSsn),
                       static_cast<QWidget *>(DBEditAnulacaoSsn), static_cast<QWidget *>(DBEditIcmsInternoSsn)})
        rule(w).enabledWhen(
            [this, comSimples] { return comSimples() && cstSimples_.existe && cstSimples_.substituicao == 1; },
            simples);
    rule(DBCheckRetidoSsn).enabledWhen([this, comSimples] { return comSimples() && cstSimples_.e060(); }, simples);
    rule(DBEditDiferidoSimples)
        .enabledWhen([this, comSimples] { return comSimples() && cstSimples_.existe && cstSimples_.diferimento == 1; },
                     simples);
    // Ticking re-reads and checks the Simples CST through SituacaoSimplesExit, which can abort on
    // an unknown code. Clearing the box zeroes the Simples deferral.
    onFieldChange(F("POSSUI_EXCEC_SIMPLES_NACIONAL"), [this] {
        if (DataSource->value(F("POSSUI_EXCEC_SIMPLES_NACIONAL")).toInt() == 1)
            SituacaoSimplesExit();
        else
            poe(F("ICMS_DIFERIDO_SIMPLES_NACIONAL"), 0);
    });

    // Final consumer: the ST parameters and the deferral follow its CST.
    for (QWidget *w : {static_cast<QWidget *>(DBEditMargemSsc), static_cast<QWidget *>(DBEditReducaoSTSsc),
                       static_cast<QWidget *>(DBEditAnulacaoSsc), static_cast<QWidget *>(DBEditIcmsInternoSsc)})
        rule(w).enabledWhen([this] { return cstConsumidor_.existe && cstConsumidor_.substituicao == 1; });
    rule(DBCheckRetidoSsc).enabledWhen([this] { return cstConsumidor_.e060(); });
    rule(DBEditDiferidoConsumidor).enabledWhen([this] {
        return cstConsumidor_.existe && cstConsumidor_.diferimento == 1;
    });

    // Fundersul: the payable's codes only when a payable is raised.
    const QStringList titulo{F("GERAR_TITULO_PAGAR_FUNDERSUL")};
    // Each code and its lookup button are open only while a payable is raised.
    for (const CodeField *c :
         {&EmpresaFundersul, &EspecieFundersul, &FornecedorFundersul, &ContaFundersul, &ObjetoFundersul})
        rule(c->edit)
            .enabledWhen([marcado] { return marcado("GERAR_TITULO_PAGAR_FUNDERSUL"); }, titulo)
            .with({c->button});
    // Unticking empties the five codes and their five names; ticking changes nothing.
    onFieldChange(F("GERAR_TITULO_PAGAR_FUNDERSUL"), [this, marcado] {
        if (marcado("GERAR_TITULO_PAGAR_FUNDERSUL"))
            return;
        for (const char *c :
             {"EMPRESA_LOCAL_FUNDERSUL", "ESPECIE_FUNDERSUL", "FORNECEDOR_FUNDERSUL", "CONTA_CONTABIL_FUNDERSUL",
              "OBJETO_CUSTO_FUNDERSUL", "NOME_EMPRESA_FUNDERSUL", "NOME_ESPECIE_FUNDERSUL", "NOME_FORNECEDOR_FUNDERSUL",
              "NOME_CONTA_FUNDERSUL", "NOME_OBJETO_FUNDERSUL"})
            poe(F(c), QVariant());
    });

    // Tab changes act only while editing. Opening the Simples page with the exception ticked
    // rechecks its CST. Opening the final-consumer page zeroes the ST values and the retained flag
    // that its cached CST does not allow.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        kernel::guarded([this] {
            if (!editando())
                return;
            QWidget *page = PageControl1->currentWidget();
            if (page == TabSimples && DataSource->value(F("POSSUI_EXCEC_SIMPLES_NACIONAL")).toInt() == 1)
                SituacaoSimplesExit();
            if (page == TabConsumidor) {
                // Values the final consumer's CST does not take are cleared when the page opens.
                if (!(cstConsumidor_.existe && cstConsumidor_.substituicao == 1))
                    for (const char *c : {"MARGEM_LUCRO_SSC", "REDUCAO_SUBSTITUICAO_SSC", "ANULACAO_PROPORCIONAL_SSC",
                                          "ICMS_INTERNO_SSC"})
                        poe(F(c), 0);
                if (!cstConsumidor_.e060())
                    poe(F("CALCULA_ICMSST_RETIDO_SSC"), 0);
            }
        });
    });
}

// Reads the current company's four deduction flags, with null read as 0. When no company row is
// found, nothing changes.
void TF_Grupo_Icms_Item::presetDeducoes() {
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG# 4434*/ coalesce(deduz_icms_pis, 0), coalesce(deduz_fecp_base_pis, 0),"
                       " coalesce(deduz_icms_cofins, 0), coalesce(deduz_fecp_base_cofins, 0)"
                       " FROM kavro_fis.empresa WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"));
    if (r.rows() == 0)
        return;
    poe(F("DEDUZ_ICMS_BASE_PIS"), r.value(0, 0).toInt());
    poe(F("DEDUZ_FECP_BASE_PIS"), r.value(0, 1).toInt());
    poe(F("DEDUZ_ICMS_BASE_COFINS"), r.value(0, 2).toInt());
    poe(F("DEDUZ_FECP_BASE_COFINS"), r.value(0, 3).toInt());
}

void TF_Grupo_Icms_Item::SituacaoExit() {
    // The cache is refreshed before any branch, so the rules applied below always see this code's
    // attributes.
    const QString codigo = DataSource->field(F("CODIGO_SITUACAO_TRIBUTARIA")).asString().trimmed();
    cst_ = AtributosCst::le(codigo);
    // With the situation cleared, the cache holds existe false, and the rules open the rate and
    // the reduction again.
    if (codigo.isEmpty()) {
        // No situation: no deferral, free rate and reduction, no exempt-ICMS discount.
        poe(F("DESCRICAO_SITUACAO_TRIBUTARIA"), QVariant());
        poe(F("ICMS_DIFERIDO"), 0);
        poe(F("DESCONTA_ICMS_ISENTO"), 0);
        applyFieldRules();
        return;
    }
    // An unknown code empties the description and reapplies the rules with existe false. It then
    // shows the error, sends the focus back to the situation edit and aborts the exit through
    // kernel::abortSilently.
    if (!cst_.existe) {
        poe(F("DESCRICAO_SITUACAO_TRIBUTARIA"), QVariant());
        applyFieldRules();
        kernel::Messages::error(QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
        Situacao.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    poe(F("DESCRICAO_SITUACAO_TRIBUTARIA"),
        RetornaCampo(QStringLiteral("kavro_fis.situacao_tributaria"), QStringLiteral("descricao"),
                     QStringLiteral("codigo_situacao_tributaria"), codigo));
    // Null reductions become 0 first; the CST-driven zeroing below can then still force REDUCAO to
    // 0.
    if (DataSource->value(F("REDUCAO")).isNull())
        poe(F("REDUCAO"), 0);
    if (DataSource->value(F("REDUCAO_CONSUMIDOR_FINAL")).isNull())
        poe(F("REDUCAO_CONSUMIDOR_FINAL"), 0);
    // For example, a CST with taxation 2, reduction 0 and deferral 0 sets CODIGO_TIPO_TRIBUTACAO
    // to 2 and zeroes ALIQUOTA, REDUCAO, DESCONTA_ICMS_ISENTO and ICMS_DIFERIDO.
    if (cst_.tipoTributacao >= 0)
        poe(F("CODIGO_TIPO_TRIBUTACAO"), cst_.tipoTributacao);
    if (cst_.tipoTributacao == 2)
        poe(F("ALIQUOTA"), 0);
    if (cst_.tipoReducao == 0)
        poe(F("REDUCAO"), 0);
    if (!descontoIsentoHabilitado())
        poe(F("DESCONTA_ICMS_ISENTO"), 0);
    if (cst_.diferimento != 1)
        poe(F("ICMS_DIFERIDO"), 0);
    applyFieldRules();
}

// State "DE" hides the DIFAL page. With `limpa`, it also zeroes the three DIFAL rates and resets
// the fund type to "G". With `primeiraPagina` as well, the first visible tab is selected, so a
// hidden current page is not left selected.
void TF_Grupo_Icms_Item::aplicaDestino(bool limpa, bool primeiraPagina) {
    const bool dentro = DataSource->field(F("DESTINO")).asString().trimmed().toUpper() == QLatin1String("DE");
    mostraPagina(TabDifal, !dentro);
    if (dentro && limpa) {
        poe(F("ALIQUOTA_INTERNA_DEST_DIFAL"), 0);
        poe(F("ALIQ_INT_REDUCAO_DEST_DIFAL"), 0);
        poe(F("ALIQUOTA_FUNDO_POBREZA_DIFAL"), 0);
        poe(F("TIPO_FUNDO_POBREZA_DIFAL"), QStringLiteral("G"));
    }
    if (dentro && limpa && primeiraPagina) {
        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageControl1->isTabVisible(i)) {
                PageControl1->setCurrentIndex(i);
                break;
            }
    }
}

void TF_Grupo_Icms_Item::DestinoExit() {
    // While editing, " sp" is written back as "SP", and a blank state becomes null.
    const QString uf = DataSource->field(F("DESTINO")).asString().trimmed().toUpper();
    if (editando() && uf != DataSource->field(F("DESTINO")).asString())
        poe(F("DESTINO"), uf.isEmpty() ? QVariant() : QVariant(uf));
    // The description is looked up by the normalized state; a blank state empties it without a
    // query.
    poe(F("DESCRICAO_DESTINO"), uf.isEmpty()
                                    ? QVariant()
                                    : RetornaCampo(QStringLiteral("kavro_fis.regiao_uf"), QStringLiteral("descricao"),
                                                   QStringLiteral("codigo_regiao_uf"), uf));
    // Only a destination that changed turns to the first page: leaving an unchanged one for an edit
    // of another page (the focus moving there) must leave that page shown.
    const bool mudou = uf != destinoAplicado_;
    destinoAplicado_ = uf;
    // DIFAL values are cleared only while editing; outside edit, only the page visibility follows
    // the state.
    aplicaDestino(editando(), mudou);
}

void TF_Grupo_Icms_Item::aplicaNatureza() {
    // The DIEF page is shown only for a nature with operacao 'S' and tipo_natureza 'DE'; a null
    // nature hides it without a query.
    const QVariant codigo = DataSource->value(F("CODIGO_NATUREZA_OPERACAO"));
    bool dief = false;
    if (!codigo.isNull())
        dief = DataSource->connection()
                   .exec(QStringLiteral("SELECT /*PRG# 4434*/ 1 FROM kavro_mat.natureza_operacao"
                                        " WHERE codigo_natureza_operacao = :codigo AND operacao = 'S'"
                                        "   AND tipo_natureza = 'DE'"),
                         {{QStringLiteral("codigo"), codigo}})
                   .rows() > 0;
    mostraPagina(TabDief, dief);
}

// When the lookup gives a null name, the name field is emptied and the DIEF page keeps its current
// visibility.
void TF_Grupo_Icms_Item::NaturezaExit() {
    const QVariant codigo = DataSource->value(F("CODIGO_NATUREZA_OPERACAO"));
    const QVariant nome = codigo.isNull()
                              ? QVariant()
                              : RetornaCampo(QStringLiteral("kavro_mat.natureza_operacao"), QStringLiteral("nome"),
                                             QStringLiteral("codigo_natureza_operacao"), codigo);
    poe(F("NOME"), nome);
    if (!nome.isNull())
        aplicaNatureza();
}

void TF_Grupo_Icms_Item::SituacaoSimplesExit() {
    // A code of only spaces is turned into null, so an empty CST is stored as NULL.
    Field &cst = DataSource->field(F("CST_SIMPLES_NACIONAL"));
    const QString codigo = cst.asString().trimmed();
    if (codigo.isEmpty() && !cst.isNull())
        poe(F("CST_SIMPLES_NACIONAL"), QVariant());
    cstSimples_ = AtributosCst::le(codigo);
    // An unknown code clears the description, reapplies the rules, shows the error, returns the
    // focus and aborts the exit, as SituacaoExit does.
    if (!codigo.isEmpty() && !cstSimples_.existe) {
        poe(F("DESCRICAO_CST_SIMPLES_NACIONAL"), QVariant());
        applyFieldRules();
        kernel::Messages::error(QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
        SituacaoSimples.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    poe(F("DESCRICAO_CST_SIMPLES_NACIONAL"),
        codigo.isEmpty() ? QVariant()
                         : RetornaCampo(QStringLiteral("kavro_fis.situacao_tributaria"), QStringLiteral("descricao"),
                                        QStringLiteral("codigo_situacao_tributaria"), codigo));
    // A null reduction becomes 0 only while editing. The deferral is zeroed unless the CST has
    // deferral 1.
    if (DataSource->value(F("REDUCAO_SIMPLES_NACIONAL")).isNull() && editando())
        poe(F("REDUCAO_SIMPLES_NACIONAL"), 0);
    if (!(cstSimples_.existe && cstSimples_.diferimento == 1))
        poe(F("ICMS_DIFERIDO_SIMPLES_NACIONAL"), 0);
    applyFieldRules();
}

void TF_Grupo_Icms_Item::SituacaoConsumidorExit() {
    // This follows SituacaoSimplesExit for the final-consumer CST, except that a blank code is
    // left as it is.
    const QString codigo = DataSource->field(F("CST_CONSUMIDOR_FINAL")).asString().trimmed();
    cstConsumidor_ = AtributosCst::le(codigo);
    if (!codigo.isEmpty() && !cstConsumidor_.existe) {
        poe(F("DESCRICAO_CST_CONSUMIDOR_FINAL"), QVariant());
        applyFieldRules();
        kernel::Messages::error(QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
        SituacaoConsumidor.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    poe(F("DESCRICAO_CST_CONSUMIDOR_FINAL"),
        codigo.isEmpty() ? QVariant()
                         : RetornaCampo(QStringLiteral("kavro_fis.situacao_tributaria"), QStringLiteral("descricao"),
                                        QStringLiteral("codigo_situacao_tributaria"), codigo));
    // A null reduction becomes 0 only while editing; the deferral is zeroed unless the CST has
    // deferral 1.
    if (DataSource->value(F("REDUCAO_CONSUMIDOR_FINAL")).isNull() && editando())
        poe(F("REDUCAO_CONSUMIDOR_FINAL"), 0);
    if (!(cstConsumidor_.existe && cstConsumidor_.diferimento == 1))
        poe(F("ICMS_DIFERIDO_CONSUMIDOR_FINAL"), 0);
    applyFieldRules();
}

// Fills the presumed credit only when it is empty or not above 0 and the rate is above 0, so a
// presumed credit already above 0 is never recomputed.
void TF_Grupo_Icms_Item::RetencaoSimplesExit() {
    if (!editando())
        return;
    const QVariant presumido = DataSource->value(F("PRESUMIDO_SIMPLES_NACIONAL"));
    const QVariant aliquota = DataSource->value(F("ALIQUOTA"));
    if (!(presumido.isNull() || presumido.toDouble() <= 0) || aliquota.isNull() || aliquota.toDouble() <= 0)
        return;
    // The database computes greatest(round(a - a·r/100, 2) - t, 0), with r and t null read as 0.
    // For example, rate 18, reduction 10 and retention 3 give 18 - 1.8 - 3 = 13.2; retention 20
    // gives 0.
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT /*PRG# 4434*/ greatest(round(a - a * coalesce(r, 0) / 100, 2) - coalesce(t, 0), 0)"
                       "  FROM (SELECT CAST(:aliquota AS numeric) AS a, CAST(:reducao AS numeric) AS r,"
                       "               CAST(:retencao AS numeric) AS t) x"),
        {{QStringLiteral("aliquota"), aliquota},
         {QStringLiteral("reducao"), DataSource->value(F("REDUCAO"))},
         {QStringLiteral("retencao"), DataSource->value(F("RETENCAO_SIMPLES_NACIONAL"))}});
    poe(F("PRESUMIDO_SIMPLES_NACIONAL"), r.value(0, 0));
}

// While editing, an empty or non-positive operation rate takes the ICMS rate, for example rate 12
// fills 12. An operation rate already above 0 is kept.
void TF_Grupo_Icms_Item::IcmsInternoDestinoExit() {
    if (!editando())
        return;
    const QVariant operacao = DataSource->value(F("ICMS_OPERACAO"));
    const QVariant aliquota = DataSource->value(F("ALIQUOTA"));
    if ((operacao.isNull() || operacao.toDouble() <= 0) && aliquota.toDouble() > 0)
        poe(F("ICMS_OPERACAO"), aliquota);
}

// Hides or shows both the tab and its "b_" button. A page that is not in the tab widget only has
// its button changed.
void TF_Grupo_Icms_Item::mostraPagina(QWidget *page, bool visible) {
    const int i = PageControl1->indexOf(page);
    if (i >= 0)
        PageControl1->setTabVisible(i, visible);
    if (auto *b = PanelPaginas->findChild<QToolButton *>(QStringLiteral("b_") + page->objectName()))
        b->setVisible(visible);
}

// Applied on each show, after the configuration is loaded. The "Rubro" block comes last and
// overrides the panel visibility set first, so PanelPaginas ends up shown only outside Brazil and
// outside "Rubro".
void TF_Grupo_Icms_Item::aplicaLayout() {
    const ConfiguracaoIcms &c = *configuracao_;
    // The company's country: tabs in Brazil, buttons elsewhere (the taxes page first).
    const bool brasil = c.paisEmpresa == QLatin1String("55");
    PageControl1->tabBar()->setVisible(brasil);
    PanelPaginas->setVisible(!brasil);
    // The price-list page only for activity "FRIG"; the advance-ST and Fundersul pages only when
    // the configuration flag is 1.
    mostraPagina(TabPauta, c.ramoAtividade == QLatin1String("FRIG"));
    mostraPagina(TabSTAntecipada, c.utilizaIcmsStAntecipado == 1);
    mostraPagina(TabFundersul, c.utilizaFundersul == 1);
    // At show time the state only sets the DIFAL page's visibility; no value is cleared.
    aplicaDestino(false);
    aplicaNatureza();
    PageControl1->setCurrentWidget(brasil ? TabGeral : TabImpostos);
    // The configured country 5860 names the situation "Rubro" and keeps only the header.
    const bool rubro = c.codigoPaisEmpresa == 5860;
    lblSituacao->setText(rubro ? QStringLiteral("Rubro") : QStringLiteral("Situação Tributária"));
    PageControl1->setVisible(!rubro);
    PanelPaginas->setVisible(!rubro && !brasil);
    PanelSuframa->setVisible(!rubro);
    LinhaInciso->setVisible(rubro);
    // The full layout gets a fixed height; "Rubro" keeps only the header, so the window shrinks to
    // its minimum.
    if (!rubro)
        resize(width(), 666);
    else
        resize(width(), minimumSizeHint().height());
}

// Calls the configuration callback first, then reads all three CST caches, so aplicaLayout and
// applyFieldRules see current values.
void TF_Grupo_Icms_Item::FormShow() {
    *configuracao_ = configuracaoDe_();
    cst_ = AtributosCst::le(DataSource->field(F("CODIGO_SITUACAO_TRIBUTARIA")).asString());
    cstSimples_ = AtributosCst::le(DataSource->field(F("CST_SIMPLES_NACIONAL")).asString());
    cstConsumidor_ = AtributosCst::le(DataSource->field(F("CST_CONSUMIDOR_FINAL")).asString());
    // While editing, a CST with reduction type 0 zeroes both reductions. An existing rule with no
    // fund type and no fund rate gets type "G".
    if (editando()) {
        if (cst_.existe && cst_.tipoReducao == 0) {
            poe(F("REDUCAO"), 0);
            poe(F("REDUCAO_CONSUMIDOR_FINAL"), 0);
        }
        if (DataSource->state() == DatasetState::Edit && DataSource->value(F("TIPO_FUNDO_POBREZA_DIFAL")).isNull() &&
            DataSource->value(F("ALIQUOTA_FUNDO_POBREZA_DIFAL")).isNull())
            poe(F("TIPO_FUNDO_POBREZA_DIFAL"), QStringLiteral("G"));
    }
    LinhaFundoPobreza->setVisible(DataSource->value(F("TIPO_FUNDO_POBREZA_DIFAL")).toString() == QLatin1String("G"));
    // Set before the layout, so that leaving the state edit unchanged later does not count as a
    // change of state.
    destinoAplicado_ = DataSource->field(F("DESTINO")).asString().trimmed().toUpper();
    aplicaLayout();
    applyFieldRules();
    // The satellites are reread for the current rule on every show.
    SatImpostos->reread();
    SatProdutos->reread();
    Beneficios->reread();
    // The Fundersul labels of a rule that raises a payable.
    if (configuracao_->utilizaFundersul == 1 && DataSource->value(F("GERAR_TITULO_PAGAR_FUNDERSUL")).toInt() == 1)
        for (const CodeField *c :
             {&EmpresaFundersul, &EspecieFundersul, &FornecedorFundersul, &ContaFundersul, &ObjetoFundersul})
            c->edit->runExit();
    Destino.edit->setFocus(Qt::OtherFocusReason);
}

} // namespace tax
