// The product detail window: header, tabs and the controls of the "Geral" tab; its technical sheet
// and the sub-tabs "Expedição" and "Fiscal" are parts of their own.
#include "materials/product_detail.h"

#include "framework/code_field.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/satellite.h"
#include "kernel/errors.h"
#include "materials/material_detail_template.h"
#include "materials/material_prescription.h"
#include "materials/product_detail_certificate.h"
#include "materials/product_detail_complement.h"
#include "materials/product_detail_composition.h"
#include "materials/product_detail_document.h"
#include "materials/product_detail_fiscal.h"
#include "materials/product_detail_gtin.h"
#include "materials/product_detail_language.h"
#include "materials/product_detail_nutrition.h"
#include "materials/product_detail_shipping.h"
#include "materials/product_detail_similar.h"
#include "materials/product_save.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// Code options with only the exit handler set, so a code field runs the given rule of this window
// when focus leaves it (the sales and invoice units use it).
CodeOptions regraPropria(std::function<void()> exit) {
    CodeOptions o;
    o.exit = std::move(exit);
    return o;
}

} // namespace

// ---------------------------------------------------------------- the window

TF_Material_Detalhe_Produto::TF_Material_Detalhe_Produto(QWidget *parent, Dataset *produto, Dataset *material,
                                                         ProductSaveRules *rules)
    : TF_DetailGrid2(parent, produto), Material(material), Rules(rules) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Produto"));
    setWindowTitle(QStringLiteral("Detalhes Produto"));
    resize(860, 640);
    nomeRegistro = QStringLiteral("o produto");
    // The four weights show three decimals; volume and the weight-limit percentage use their own
    // two-decimal format.
    for (const char *peso : {"PESO_BRUTO", "PESO_LIQUIDO", "PESO_EXPED_MINIMO", "PESO_EXPED_MAXIMO"})
        produto->setDisplayFormat(QString::fromLatin1(peso), QStringLiteral("#0.000"));
    produto->setDisplayFormat(QStringLiteral("VOLUME"), QStringLiteral(",0.00"));
    produto->setDisplayFormat(QStringLiteral("PERCENTUAL_LIMITE_PESO"), QStringLiteral(",0.00"));

    // The parts must exist before build(), which calls their build methods and reads their pages
    // and satellites; creating any of them after it would leave build() dereferencing a null
    // pointer.
    Documento = new DocumentoProduto(*this);
    Expedicao = new ExpedicaoProduto(*this);
    Fiscal = new FiscalProduto(*this);
    Composicao = new ComposicaoProduto(*this);
    Similares = new SimilaresProduto(*this);
    Complemento = new ComplementoProduto(*this);
    Idiomas = new IdiomasProduto(*this);
    Certificado = new CertificadoProduto(*this);
    Nutricional = new TabelaNutricionalProduto(*this);
    Gtin = new GtinProduto(*this);
    Template = new TemplateProduto(*this);
    Receituario = new ReceituarioProduto(*this);
    // build() also comes before everything below, since the hooks, the rules and the parts' liga()
    // refer to the widgets and satellites it creates.
    build();
    // The rows are asked of the product this window shows and saves; products stored while it is
    // closed (made from the family's sizes, the billing product) are not its saves.
    contaIdiomas = [this] { return isVisible() ? Idiomas->conta() : 1; };
    contaGtin = [this] { return isVisible() ? Gtin->conta() : 1; };
    // The hook holding a value set before this line is captured as `antes` and still runs first;
    // then each listed satellite re-reads its rows for the product now shown.
    abreAbas = [this, antes = abreAbas] {
        if (antes)
            antes();
        for (Satellite *s : {Idiomas->SatIdioma, Certificado->SatCertificado, Nutricional->SatNutricional,
                             Gtin->SatGtin, Template->SatTemplate, Receituario->SatReceituario})
            s->reread();
    };
    // The window's own field rules are declared first, then those of the shipping and
    // complementary tabs, whose widgets build() has already made.
    declaraRegras();
    Expedicao->liga();
    Complemento->liga();
    // A product has either a composition or similar products.
    Composicao->temSimilares = [this] { return Similares->temSimilares(); };
    Similares->temComposicao = [this] { return Composicao->temComposicao(); };
    // Whenever one grid reads its rows, the other grid offers its buttons again, because its
    // answer to temComposicao or temSimilares may have changed with those rows.
    connect(Composicao->SatComposicao, &Satellite::rowsRead, Similares->SatSimilar, &Satellite::offerButtons);
    connect(Similares->SatSimilar, &Satellite::rowsRead, Composicao->SatComposicao, &Satellite::offerButtons);
    // A product is added from the material window only.
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    // "Grava" saves with the languages and GTIN rows checked.
    disconnect(B_Grava, &QToolButton::clicked, this, nullptr);
    connect(B_Grava, &QToolButton::clicked, this, kernel::guard([this] { gravaBotao(); }));
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { kernel::guarded([this] { mudouAba(); }); });

    // The rules object may be absent; without it no language, GTIN or typed bar code check is
    // hooked in.
    if (Rules) {
        Rules->validaIdiomasGtin = [this](Dataset &) { verificaIdiomasGtin(); };
        // True only while the window is shown and the trimmed bar code differs from the one at
        // opening: opened with 7891 and saved with 7892 gives true, while a product saved with the
        // window closed always gives false.
        Rules->barraDigitada = [this](const Dataset &d) {
            return isVisible() && d.value(QStringLiteral("CODIGO_BARRA")).toString().trimmed() != CodigoBarraAbertura;
        };
    }
    FirstTabField = DBEdit1;
}

// The pages appear in the order of these calls; each page is either made here just before its part
// fills it, or made and returned by the part's own build.
void TF_Material_Detalhe_Produto::build() {
    FormBuilder f(this);
    buildHeader(f);
    PageControl2 = f.tabs(QStringLiteral("PageControl2"));
    buildGeral(f);
    TabSheetComposicao = f.page(QStringLiteral("TabSheetComposicao"), QStringLiteral("Composição"));
    Composicao->build(f);
    TabSheetSimilares = f.page(QStringLiteral("TabSheetSimilares"), QStringLiteral("Similares"));
    Similares->buildSimilares(f);
    TabSheetIdiomas = Idiomas->build(f);
    TabSheet3 = f.page(QStringLiteral("TabSheet3"), QStringLiteral("Informações Complementares"));
    Complemento->build(f);
    TabSheetCertificado = Certificado->build(f);
    TabSheetTabelaNutricional = Nutricional->build(f);
    TabSheetGtin = Gtin->build(f);
    TabSheetReceituario = Receituario->build(f);
    TabSheet11 = f.page(QStringLiteral("TabSheet11"), QStringLiteral("INDEA"));
    Complemento->buildIndea(f);
    TabSheetSimilaresPallet = f.page(QStringLiteral("TabSheetSimilaresPallet"), QStringLiteral("Similares Pallet"));
    Similares->buildPallet(f);
    TabSheetTemplate = Template->build(f);
}

void TF_Material_Detalhe_Produto::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("PanelCabecalho"));
    // Leaving the product code runs saiCodigoProduto, which can put back CodigoProdutoAbertura
    // when a duplicate is rejected.
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_PRODUTO"), 140);
    DBEdit1->onExit = [this] { saiCodigoProduto(); };
    f.row(QStringLiteral("Código"), {DBEdit1});
    DBEdit8 = f.edit(QStringLiteral("DBEdit8"), QStringLiteral("DESCRICAO_PRODUTO"));
    DBEdit8->setMinimumWidth(420);
    f.row(QStringLiteral("Descrição"), {DBEdit8});
    DBEdit32 = f.edit(QStringLiteral("DBEdit32"), QStringLiteral("DESCRICAO_FATURAMENTO"));
    DBEdit9 = f.edit(QStringLiteral("DBEdit9"), QStringLiteral("DESCRICAO_EXPORTACAO"));
    // The billing and export descriptions accept at most 90 characters.
    for (DbEdit *e : {DBEdit32, DBEdit9}) {
        e->setMaxLength(90);
        e->setMinimumWidth(420);
    }
    f.row(QStringLiteral("Descrição Faturamento"), {DBEdit32});
    f.row(QStringLiteral("Descrição Exportação"), {DBEdit9});
}

void TF_Material_Detalhe_Produto::buildGeral(FormBuilder &f) {
    TabSheet1 = f.page(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));

    // No companion fields are filled from the unit lookup; leaving the edit runs saiUnidadeVenda
    // instead of a plain lookup check.
    CodeField venda =
        f.code(QStringLiteral("DBEdit17"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("b_unidade"),
               lookups::unidade(), {}, regraPropria([this] { saiUnidadeVenda(); }));
    DBEdit17 = venda.edit;
    b_unidade = venda.button;
    b_cad_unidade = f.registry(QStringLiteral("b_cad_unidade"), QStringLiteral("Unidade de Medida"),
                               QStringLiteral("unidade_medida"), DBEdit17);
    f.row(QStringLiteral("Unidade Venda"), venda.widgets() << b_cad_unidade);

    // The line's lookup also names DESCRICAO_LINHA and SEQUENCIAL_LINHA as companion fields of the
    // code.
    CodeField linha = f.code(QStringLiteral("DBEdit23"), QStringLiteral("CODIGO_LINHA"), QStringLiteral("b_linha"),
                             lookups::linha(), {QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("SEQUENCIAL_LINHA")});
    DBEdit23 = linha.edit;
    b_linha = linha.button;
    b_cad_linha =
        f.registry(QStringLiteral("b_cad_linha"), QStringLiteral("Linhas"), QStringLiteral("linha"), DBEdit23);
    f.row(QStringLiteral("Linha"), linha.widgets() << b_cad_linha);

    DBEditCodigoBarra = f.edit(QStringLiteral("DBEditCodigoBarra"), QStringLiteral("CODIGO_BARRA"), 200);
    f.row(QStringLiteral("Código Barras"), {DBEditCodigoBarra});

    CodeField impressao =
        f.code(QStringLiteral("DBEdit3"), QStringLiteral("CODIGO_UNIDADE_PESO"), QStringLiteral("b_unidade_peso"),
               lookups::unidade(), {}, regraPropria([this] { saiUnidadeImpressao(); }));
    DBEdit3 = impressao.edit;
    b_unidade_peso = impressao.button;
    b_cad_unidade_peso = f.registry(QStringLiteral("b_cad_unidade_peso"), QStringLiteral("Unidade de Medida"),
                                    QStringLiteral("unidade_medida"), DBEdit3);
    f.row(QStringLiteral("Unidade Impressão Nota"), impressao.widgets() << b_cad_unidade_peso);
    // Both unit codes are typed in upper case, matching the unit registry's codes.
    for (DbEdit *e : {DBEdit17, DBEdit3})
        e->setCharCase(CharCase::Upper);
    // A unit picked for the sale is followed by the invoice unit (its exit already ran).
    connect(b_unidade, &QToolButton::clicked, this, [this] {
        if (!DBEdit3->isEnabled() || !DBEdit3->isVisible())
            return;
        // The sales unit's exit handler is taken out while focus leaves it and swapped back
        // straight after, so that exit does not run a second time.
        std::function<void()> exit;
        std::swap(exit, DBEdit17->onExit);
        DBEdit3->setFocus(Qt::OtherFocusReason);
        std::swap(exit, DBEdit17->onExit);
    });

    DBEditEmbalagem = f.edit(QStringLiteral("DBEditEmbalagem"), QStringLiteral("EMBALAGEM"), 300);
    f.row(QStringLiteral("Embalagem"), {DBEditEmbalagem});
    DBMemoObservacao = f.memo(QStringLiteral("DBMemoObservacao"), QStringLiteral("OBSERVACAO"));
    DBMemoObservacao->setMaximumHeight(60);
    f.row(QStringLiteral("Observação"), {DBMemoObservacao}, false);
    // Nature is stored as P, S or M, shown in three columns.
    DBRadioGroupNatureza =
        f.radio(QStringLiteral("DBRadioGroupNatureza"), QStringLiteral("NATUREZA"), QStringLiteral("Natureza"),
                {{QStringLiteral("Produto"), QStringLiteral("P")},
                 {QStringLiteral("Serviço"), QStringLiteral("S")},
                 {QStringLiteral("Mercadoria para Revenda"), QStringLiteral("M")}},
                3);
    f.add(DBRadioGroupNatureza);

    // The technical sheet's controls sit on "Geral" above the inner tabs.
    Documento->build(f);

    // The inner tabs hold "Expedição" and "Fiscal", added by their parts, and "ePDV"; endTabs
    // closes them before "Geral" ends.
    PageControlGeral = f.innerTabs(QStringLiteral("PageControlGeral"));
    Expedicao->build(f);
    Fiscal->build(f);
    TabSheetEpdv = f.page(QStringLiteral("TabSheetEpdv"), QStringLiteral("ePDV"));
    // The secondary stock quantity is stored as "1" for weight and "2" for quantity.
    DBRadioGroupQuantidadeSecundaria = f.radio(
        QStringLiteral("DBRadioGroupQuantidadeSecundaria"), QStringLiteral("EPDV_QUANTIDADE_SECUNDARIA"),
        QStringLiteral("Quantidade Secundaria Controle de Estoque"),
        {{QStringLiteral("Peso"), QStringLiteral("1")}, {QStringLiteral("Quantidade"), QStringLiteral("2")}}, 2);
    f.add(DBRadioGroupQuantidadeSecundaria);
    f.stretch();
    f.endTabs();
}

} // namespace materials
