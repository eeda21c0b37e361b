// The material detail window: header, tabs and the controls of each tab.
#include "materials/material_detail.h"

#include "materials/product_detail.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/record_history.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "materials/material_detail_history.h"
#include "materials/material_detail_observation.h"
#include "materials/material_detail_products.h"
#include "materials/material_detail_query.h"
#include "materials/material_detail_storage.h"
#include "materials/material_detail_supply.h"
#include "materials/material_list.h"
#include "materials/material_price_table.h"
#include "materials/material_save.h"
#include "materials/product_save.h"
#include "materials/unit_conversion.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {
// The stored values for checked and unchecked; only the lot-validity check uses them.
const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");
// A code field whose exit rule is the material window's own.
CodeOptions regraPropria(std::function<void()> exit) {
    // Apart from the exit callback, the options keep their defaults; only family and group use
    // this.
    CodeOptions o;
    o.exit = std::move(exit);
    return o;
}
} // namespace

// ---------------------------------------------------------------- the window

TF_Material_Detalhe::TF_Material_Detalhe(QWidget *parent, Dataset *source) : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Material_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Suprimento"));
    resize(900, 640);
    // Weights show three decimals, so 2.5 displays as 2.500.
    source->setDisplayFormat(QStringLiteral("PESO_BRUTO"), QStringLiteral("#0.000"));
    source->setDisplayFormat(QStringLiteral("PESO_LIQUIDO"), QStringLiteral("#0.000"));
    // What a refused value names.
    const QList<QPair<const char *, const char *>> labels{{"CODIGO_MATERIAL", "Material"},
                                                          {"PESO_BRUTO", "Peso Bruto"},
                                                          {"PESO_LIQUIDO", "Peso Líquido"},
                                                          {"LEAD_TIME", "Lead Time"},
                                                          {"LOTE_ECONOMICO", "Lote Econômico"},
                                                          {"CUSTO_MERCADO", "Valor Última Compra"},
                                                          {"DURABILIDADE_EPI", "Durabilidade EPI"},
                                                          {"ALIQUOTA_ICMS_INTERNO", "Alíquota ICMS"},
                                                          {"ANP_PERCENTUAL_MIXGN", "Percentual de Gás Natural p/ GLP"},
                                                          {"CODIGO_FAMILIA", "Família"},
                                                          {"CODIGO_GRUPO", "Grupo"}};
    // Field names are plain ASCII, while the labels carry accents and so are read as UTF-8.
    for (const auto &[field, label] : labels)
        source->setDisplayLabel(QString::fromLatin1(field), QString::fromUtf8(label));

    // This must run before the conversion and equivalence windows below are made from
    // Q_Conversao_Unidade and Q_Unidade_Equivalente.
    buildChildDatasets();
    Produtos = new ProdutosMaterial(*this);
    // Faturamento takes Produtos, so Produtos must be built first.
    Faturamento = new FaturamentoMaterial(*this, *Produtos);
    // Both datasets come from Produtos; Q_Produto must be set before productRules_ and F_Produto
    // are made from it.
    Q_Produto = Produtos->Q_Produto;
    Q_Cota_Produto = Produtos->Q_Cota_Produto;
    Estoque = new EstoqueMaterial(*this);
    // No member keeps this helper; buildEstoque finds it again as a direct child of the window.
    auto *armazenagem = new ArmazenagemMaterial(*this); // the storage rows of "Estoque"
    Historico = new HistoricoMaterial(*this);
    Fornecedores = new FornecedoresMaterial(*this);
    Observacoes = new ObservacoesMaterial(*this);
    F_Conversao = new TF_Material_Detalhe_Conversao_Unidade(this, Q_Conversao_Unidade, source);
    F_Equivalente = new TF_Material_Detalhe_Unidade_Equivalente(this, Q_Unidade_Equivalente, source);
    // The product window, made once with the material window and reused (the products' grid opens
    // it); "Adiciona" has started the new row already, so the window opens on it.
    productRules_ = std::make_unique<ProductSaveRules>(*Q_Produto, source);
    // The product window gets a raw pointer to the rules, which the material window owns through
    // productRules_.
    F_Produto = new TF_Material_Detalhe_Produto(this, Q_Produto, source, productRules_.get());
    // true starts a new product row in the window; false edits the current row.
    abreJanelaProduto = [this](bool novo) {
        if (novo)
            F_Produto->NovoRegistro(Q_Produto);
        else
            F_Produto->AlteraRegistro(Q_Produto);
    };
    // The helpers and both satellite windows must exist by now, since the build calls their build
    // methods and hands F_Equivalente and F_Conversao to the grids.
    build();
    // Changing tab runs mudouAba through kernel::guarded, with the new page index.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { kernel::guarded([this, index] { mudouAba(index); }); });
    ligaConversoes();
    // After a save that is not a delete, reabreAposGravar runs; deletes skip it.
    connect(this, &TF_DetailBase::committed, this, [this](bool deleting) {
        if (!deleting)
            kernel::guarded([this] { reabreAposGravar(); });
    });

    rules_ = std::make_unique<MaterialSaveRules>(*source, this);
    // Each helper is connected here only after build has run its build method.
    Produtos->liga();
    Faturamento->liga();
    armazenagem->liga();
    Fornecedores->liga();
    Observacoes->liga();
    (new TabelaPrecoMaterial(*this, *Produtos))->liga(); // the products grid's "Tabela Preços"
    declaraRegras();
    instalaCommit();
    // DBEditDesc, the description, is named as the first field of the tab sequence rather than the
    // code.
    FirstTabField = DBEditDesc;
}

TF_Material_Detalhe::~TF_Material_Detalhe() = default;

void TF_Material_Detalhe::build() {
    // Pages are made in the order of the calls below, starting after the header.
    FormBuilder f(this);
    buildHeader(f);
    PageControl1 = f.tabs(QStringLiteral("PageControl1"));
    buildGeral(f);
    buildEstoque(f);
    buildCompra(f);
    Produtos->build(f);
    TabSheet4 = Produtos->TabSheet4;
    // The Etiqueta page is made here without controls of its own in this method; Observacoes fills
    // the Observação page made next.
    TabSheet2 = f.page(QStringLiteral("TabSheet2"), QStringLiteral("Etiqueta"));
    TabSheet8 = f.page(QStringLiteral("TabSheet8"), QStringLiteral("Observação"));
    Observacoes->build(f);
    buildFaturamento(f);
    buildEfd(f);
    Historico->build(f);
}

void TF_Material_Detalhe::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("PanelCabecalho"));
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MATERIAL"), 110);
    // Leaving the code runs saiCodigoMaterial.
    DBEdit1->onExit = [this] { saiCodigoMaterial(); };
    // The description is forced to upper case and widened to 420 pixels.
    DBEditDesc = f.edit(QStringLiteral("DBEditDesc"), QStringLiteral("NOME"), 0, CharCase::Upper);
    DBEditDesc->setMinimumWidth(420);
    f.row(QStringLiteral("Material"), {DBEdit1});
    f.row(QStringLiteral("Descrição"), {DBEditDesc});

    // The arguments are the edit, its field, the lookup button, the lookup and the fields shown
    // beside the code. Leaving the code runs saiFamilia.
    CodeField familia = f.code(QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("b_familia"),
                               lookups::familia(), {QStringLiteral("FAMILIA")}, regraPropria([this] { saiFamilia(); }));
    DBEdit4 = familia.edit;
    b_familia = familia.button;
    // The registry button is tied to DBEdit4 and appended to the family's row along with the code
    // widgets.
    b_cad_familia =
        f.registry(QStringLiteral("b_cad_familia"), QStringLiteral("Famílias"), QStringLiteral("familia"), DBEdit4);
    f.row(QStringLiteral("Família"), familia.widgets() << b_cad_familia);
    CodeField grupo = f.code(QStringLiteral("DBEdit5"), QStringLiteral("CODIGO_GRUPO"), QStringLiteral("b_grupo"),
                             lookups::grupo(), {QStringLiteral("GRUPO")}, regraPropria([this] { saiGrupo(); }));
    DBEdit5 = grupo.edit;
    b_grupo = grupo.button;
    b_cad_grupo = f.registry(QStringLiteral("b_cad_grupo"), QStringLiteral("Grupos"), QStringLiteral("grupo"), DBEdit5);
    f.row(QStringLiteral("Grupo"), grupo.widgets() << b_cad_grupo);

    // The stored letters M, P and S are the same ones the copy window's origin lookup filters
    // tipo_material by.
    AdrockDBRadioGroup1 =
        f.radio(QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("TIPO_MATERIAL"), QStringLiteral("Tipo"),
                {{QStringLiteral("Material"), QStringLiteral("M")},
                 {QStringLiteral("Produto"), QStringLiteral("P")},
                 {QStringLiteral("Serviço"), QStringLiteral("S")}},
                3);
    f.add(AdrockDBRadioGroup1);
}

void TF_Material_Detalhe::buildGeral(FormBuilder &f) {
    TabSheet1 = f.page(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));

    CodeField ident =
        f.code(QStringLiteral("DBEdit3"), QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("b_identificacao"),
               lookups::identificacao(), {QStringLiteral("DESCRICAO_IDENTIFICACAO")});
    // Only the edit is kept; the lookup button of this field has no member.
    DBEdit3 = ident.edit;
    b_cad_identificacao = f.registry(QStringLiteral("b_cad_identificacao"), QStringLiteral("Identificação"),
                                     QStringLiteral("identificacao"), DBEdit3);
    f.row(QStringLiteral("Identificação"), ident.widgets() << b_cad_identificacao);

    CodeField marca = f.code(QStringLiteral("DBEdit15"), QStringLiteral("CODIGO_MARCA"), QStringLiteral("b_marca"),
                             lookups::marca(), {QStringLiteral("DESCRICAO_MARCA")});
    DBEdit15 = marca.edit;
    b_cad_marca =
        f.registry(QStringLiteral("b_cad_marca"), QStringLiteral("Marcas"), QStringLiteral("marca"), DBEdit15);
    f.row(QStringLiteral("Marca"), marca.widgets() << b_cad_marca);

    DBComboBoxXYZ = f.combo(QStringLiteral("DBComboBoxXYZ"), QStringLiteral("XYZ"),
                            {{QStringLiteral("X"), QStringLiteral("X")},
                             {QStringLiteral("Y"), QStringLiteral("Y")},
                             {QStringLiteral("Z"), QStringLiteral("Z")}});
    f.row(QStringLiteral("Classificação"), {DBComboBoxXYZ});

    CodeField unidade = f.code(QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                               QStringLiteral("b_unidade"), lookups::unidade(), {QStringLiteral("UNIDADE_MEDIDA")});
    DBEdit11 = unidade.edit;
    // Unit codes are forced to upper case.
    DBEdit11->setCharCase(CharCase::Upper);
    b_cad_unidade = f.registry(QStringLiteral("b_cad_unidade"), QStringLiteral("Unidade de Medida"),
                               QStringLiteral("unidade_medida"), DBEdit11);
    f.row(QStringLiteral("Unidade Principal"), unidade.widgets() << b_cad_unidade);

    DBCheckBoxAplicacaoDireta = f.check(QStringLiteral("DBCheckBoxAplicacaoDireta"), QStringLiteral("APLICACAO_DIRETA"),
                                        QStringLiteral("Aplicação Direta"));
    f.row({}, {DBCheckBoxAplicacaoDireta});

    DBEditPesoBruto = f.edit(QStringLiteral("DBEditPesoBruto"), QStringLiteral("PESO_BRUTO"), 110);
    DBEditPesoLiquido = f.edit(QStringLiteral("DBEditPesoLiquido"), QStringLiteral("PESO_LIQUIDO"), 110);
    // Both weight edits share verificaPeso, each passing itself so the check knows which weight
    // was left.
    for (DbEdit *e : {DBEditPesoBruto, DBEditPesoLiquido})
        e->onExit = [this, e] { verificaPeso(e); };
    // Unlike the rows around it, this row is kept in linePesos_, like the other line*_ members
    // below.
    linePesos_ = f.row(QStringLiteral("Peso Bruto"),
                       {DBEditPesoBruto, f.label(QStringLiteral("Peso Líquido")), DBEditPesoLiquido});

    DBEditCodigoBarra = f.edit(QStringLiteral("DBEditCodigoBarra"), QStringLiteral("CODIGO_BARRA"), 200);
    // Leaving the barcode runs saiCodigoBarra; its standard is stored as UI, 8, 12, 13 or 14.
    DBEditCodigoBarra->onExit = [this] { saiCodigoBarra(); };
    DBComboBoxPadraoCodigoBarra =
        f.combo(QStringLiteral("DBComboBoxPadraoCodigoBarra"), QStringLiteral("PADRAO_CODIGO_BARRA"),
                {{QStringLiteral("Uso Interno"), QStringLiteral("UI")},
                 {QStringLiteral("GTIN-8"), QStringLiteral("8")},
                 {QStringLiteral("GTIN-12"), QStringLiteral("12")},
                 {QStringLiteral("GTIN-13"), QStringLiteral("13")},
                 {QStringLiteral("GTIN-14"), QStringLiteral("14")}});
    lineCodigoBarra_ = f.row(QStringLiteral("Código Barra"), {DBEditCodigoBarra, DBComboBoxPadraoCodigoBarra});

    // The lookup fills the description, the ID and the NCM. The NCM is shown beside the code as
    // text bound to CODIGO_NCM.
    CodeField classificacao = f.code(QStringLiteral("DBEdit10"), QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
                                     QStringLiteral("b_classificacao_fiscal"), lookups::classificacaoFiscal(),
                                     {QStringLiteral("DESCRICAO_CLASSIFICACAO_FISCAL"),
                                      QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QStringLiteral("CODIGO_NCM")});
    DBEdit10 = classificacao.edit;
    lineClassificacao_ =
        f.row(QStringLiteral("Classificação Fiscal"),
              classificacao.widgets() << f.label(QStringLiteral("NCM"))
                                      << f.text(QStringLiteral("txt_codigo_ncm"), QStringLiteral("CODIGO_NCM")));

    DBCheckBoxDestacaIPI =
        f.check(QStringLiteral("DBCheckBoxDestacaIPI"), QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"),
                QStringLiteral("Destaca IPI Base de Cálculo Imposto"));
    lineDestacaIPI_ = f.row({}, {DBCheckBoxDestacaIPI});

    CodeField layout = f.code(QStringLiteral("DBEdit18"), QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("b_layout"),
                              lookups::layoutExportacao(), {QStringLiteral("DESCRICAO_LAYOUT_EXP")});
    DBEdit18 = layout.edit;
    lineLayout_ = f.row(QStringLiteral("Tipo Etiqueta"), layout.widgets());
    // This check stores S or N rather than the builder's default values.
    DBCheckBoxLoteValidade = f.check(QStringLiteral("DBCheckBoxLoteValidade"), QStringLiteral("UTILIZA_LOTE_VALIDADE"),
                                     QStringLiteral("Utiliza Controle de Lote de Validade"), S, N);
    lineLoteValidade_ = f.row({}, {DBCheckBoxLoteValidade});

    // A grid of equivalent units over Q_Unidade_Equivalente, edited in F_Equivalente. Each row is
    // linked to the material by codigo_material taken from CODIGO_MATERIAL.
    SatEquivalente = f.satellite(QStringLiteral("GroupBoxEquivalentes"), QStringLiteral("Un&idades Equivalentes"),
                                 QStringLiteral("DBGridEquivalente"),
                                 {QStringLiteral("Equivalente"),
                                  Q_Unidade_Equivalente,
                                  F_Equivalente,
                                  {{QStringLiteral("codigo_material"), QStringLiteral("CODIGO_MATERIAL")}},
                                  ParentSave::Always,
                                  false},
                                 {{QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"), QStringLiteral("Unidade Medida"), 200},
                                  {QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("Fator Conversão"), 120,
                                   Qt::AlignRight | Qt::AlignVCenter}});
    // The cast relies on the satellite placing its grid directly in the group box.
    GroupBoxEquivalentes = static_cast<QGroupBox *>(SatEquivalente->grid()->parentWidget());
    DBGridEquivalente = SatEquivalente->grid();
    DBGridEquivalente->setMaximumHeight(110);
    // The satellite's add, modify and delete buttons are exposed under the window's own names.
    B_AdicionaEquivalente = SatEquivalente->B_Adiciona;
    B_ModificaEquivalente = SatEquivalente->B_Modifica;
    B_ExcluiEquivalente = SatEquivalente->B_Exclui;

    DBMemoObservacao = f.memo(QStringLiteral("DBMemoObservacao"), QStringLiteral("OBSERVACAO"));
    DBMemoObservacao->setMaximumHeight(90);
    f.add(f.label(QStringLiteral("Observações")));
    f.add(DBMemoObservacao);
    f.stretch();
}

void TF_Material_Detalhe::buildEstoque(FormBuilder &f) {
    TabSheet3 = f.page(QStringLiteral("TabSheet3"), QStringLiteral("Estoque"));

    CodeField almox =
        f.code(QStringLiteral("DBEdit13"), QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("b_almoxarifado"),
               lookups::almoxarifado(), {QStringLiteral("NOME_ALMOXARIFADO")});
    DBEdit13 = almox.edit;
    b_cad_almoxarifado = f.registry(QStringLiteral("b_cad_almoxarifado"), QStringLiteral("Almoxarifados"),
                                    QStringLiteral("almoxarifado"), DBEdit13);
    f.row(QStringLiteral("Almoxarifado Padrão"), almox.widgets() << b_cad_almoxarifado);

    CodeField picking = f.code(QStringLiteral("edtGrupoSeparacao"), QStringLiteral("ID_GRUPO_PICKING"),
                               QStringLiteral("b_grupo_separacao"), lookups::grupoSeparacao(),
                               {QStringLiteral("DESCRICAO_GRUPO_PICKING")});
    edtGrupoSeparacao = picking.edit;
    f.row(QStringLiteral("Grupo de Separação"), picking.widgets());

    DBEditDurabilidadeEPI = f.edit(QStringLiteral("DBEditDurabilidadeEPI"), QStringLiteral("DURABILIDADE_EPI"), 110);
    DBComboBoxValidacaoDurabilidade =
        f.combo(QStringLiteral("DBComboBoxValidacaoDurabilidade"), QStringLiteral("TIPO_VALIDACAO_DURABILIDADE"),
                {{QStringLiteral("Material"), QStringLiteral("M")}, {QStringLiteral("Grupo"), QStringLiteral("G")}});
    lineEPI_ = f.row(
        QStringLiteral("Durabilidade EPI"),
        {DBEditDurabilidadeEPI, f.label(QStringLiteral("Validação Durabilidade")), DBComboBoxValidacaoDurabilidade});
    CodeField devolucao =
        f.code(QStringLiteral("DBEdit37"), QStringLiteral("CODIGO_TIPO_DEVOLUCAO"), QStringLiteral("b_tipo_devolucao"),
               lookups::tipoDevolucao(), {QStringLiteral("DESCRICAO_TIPO_DEVOLUCAO")});
    DBEdit37 = devolucao.edit;
    lineDevolucao_ = f.row(QStringLiteral("Tipo de Devolução"), devolucao.widgets());

    // The transfer group holds only the ICMS group row; f.end closes it before the stock helper
    // adds its controls.
    GroupBoxTransferencia = f.box(QStringLiteral("GroupBoxTransferencia"), QStringLiteral("Transferência"));
    CodeField icms = f.code(QStringLiteral("DBEdit24"), QStringLiteral("CODIGO_GRUPO_ICMS"),
                            QStringLiteral("b_grupo_icms"), lookups::grupoIcms(), {QStringLiteral("DESCRICAO")});
    DBEdit24 = icms.edit;
    b_cad_icms =
        f.registry(QStringLiteral("b_cad_icms"), QStringLiteral("Grupo Icms"), QStringLiteral("grupo_icms"), DBEdit24);
    f.row(QStringLiteral("Grupo ICMS"), icms.widgets() << b_cad_icms);
    f.end();

    Estoque->build(f);
    // This is the storage helper created without a member in the constructor. Its controls follow
    // the stock helper's on this page.
    findChild<ArmazenagemMaterial *>(QString(), Qt::FindDirectChildrenOnly)->build(f);
    // The last-purchase value comes after both helpers' controls, at the end of the page.
    DBEditCustoMercado = f.edit(QStringLiteral("DBEditCustoMercado"), QStringLiteral("CUSTO_MERCADO"), 140);
    f.row(QStringLiteral("Valor Última Compra"), {DBEditCustoMercado});
}

void TF_Material_Detalhe::buildCompra(FormBuilder &f) {
    TabSheet5 = f.page(QStringLiteral("TabSheet5"), QStringLiteral("Compra"));
    DBEditLeadTime = f.edit(QStringLiteral("DBEditLeadTime"), QStringLiteral("LEAD_TIME"), 110);
    // Leaving the lead time runs saiLeadTime.
    DBEditLeadTime->onExit = [this] { saiLeadTime(); };
    f.row(QStringLiteral("Lead Time"), {DBEditLeadTime});
    // The purchase form is stored as PC, DI or AM.
    DBComboBoxFormaCompra = f.combo(QStringLiteral("DBComboBoxFormaCompra"), QStringLiteral("FORMA_COMPRA"),
                                    {{QStringLiteral("Processo de Compra"), QStringLiteral("PC")},
                                     {QStringLiteral("Compra Direta"), QStringLiteral("DI")},
                                     {QStringLiteral("Ambos"), QStringLiteral("AM")}});
    f.row(QStringLiteral("Forma Compra "), {DBComboBoxFormaCompra});
    DBEditLoteEconomico = f.edit(QStringLiteral("DBEditLoteEconomico"), QStringLiteral("LOTE_ECONOMICO"), 110);
    f.row(QStringLiteral("Lote Econômico"), {DBEditLoteEconomico});

    // The conversion grid over Q_Conversao_Unidade is edited in F_Conversao and linked the same
    // way as the equivalents grid.
    SatConversao = f.satellite(
        QStringLiteral("GroupBoxConversao"), QStringLiteral("Conversão de Unidades"), QStringLiteral("DBGridConversao"),
        {QStringLiteral("Conversao"),
         Q_Conversao_Unidade,
         F_Conversao,
         {{QStringLiteral("codigo_material"), QStringLiteral("CODIGO_MATERIAL")}},
         ParentSave::Always,
         false},
        {{QStringLiteral("UNIDADE_MEDIDA"), QStringLiteral("Unidade Compra"), 200},
         {QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("Fator Conversão"), 120, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DESCRICAO_DEFAULT"), QStringLiteral("Padrão"), 60}},
        1);
    DBGridConversao = SatConversao->grid();
    B_AdicionaConversao = SatConversao->B_Adiciona;
    B_ModificaConversao = SatConversao->B_Modifica;
    B_ExcluiConversao = SatConversao->B_Exclui;
    // Suppliers are added on the Compra page, after the conversion grid.
    Fornecedores->build(f);
}

void TF_Material_Detalhe::buildFaturamento(FormBuilder &f) {
    TabSheet7 = f.page(QStringLiteral("TabSheet7"), QStringLiteral("Faturamento"));
    // The helper's controls come first on the page, above the services group.
    Faturamento->build(f);
    GroupBoxServicos = f.box(QStringLiteral("GroupBoxServicos"), QStringLiteral("Faturamento de Serviços"));
    // The service type is stored as M, V, H or K, and its count below as U, D or H.
    DBComboBox1 = f.combo(QStringLiteral("DBComboBox1"), QStringLiteral("TIPO_SERVICO"),
                          {{QStringLiteral("Mensalidade"), QStringLiteral("M")},
                           {QStringLiteral("Valor Total"), QStringLiteral("V")},
                           {QStringLiteral("Horas"), QStringLiteral("H")},
                           {QStringLiteral("Km"), QStringLiteral("K")}});
    f.row(QStringLiteral("Tipo Serviço"), {DBComboBox1});
    DBComboBox2 = f.combo(QStringLiteral("DBComboBox2"), QStringLiteral("QUANTIDADE_SERVICO"),
                          {{QStringLiteral("Usuarios"), QStringLiteral("U")},
                           {QStringLiteral("Sob demanda"), QStringLiteral("D")},
                           {QStringLiteral("Horas"), QStringLiteral("H")}});
    f.row(QStringLiteral("Apontamento"), {DBComboBox2});
    CodeField atividade = f.code(QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_ATIVIDADE"),
                                 QStringLiteral("b_codigo_atividade"), lookups::codigoAtividade(),
                                 {QStringLiteral("DESCRICAO_ATIVIDADE"), QStringLiteral("ID_CODIGO_ATIVIDADE")});
    DBEdit2 = atividade.edit;
    f.row(QStringLiteral("Código Atividade"), atividade.widgets());
    // The services group is closed and the page stretched, so the rows stay at the top.
    f.end();
    f.stretch();
}

void TF_Material_Detalhe::buildEfd(FormBuilder &f) {
    TabSheet9 = f.page(QStringLiteral("TabSheet9"), QStringLiteral("EFD"));
    // Each EFD lookup fills both a description and an ID field beside its code.
    CodeField tipo =
        f.code(QStringLiteral("DBEdit25"), QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("b_tipo_efd"),
               lookups::tipoItemEfd(), {QStringLiteral("DESC_TIPO_EFD"), QStringLiteral("ID_TIPO_ITEM_EFD")});
    DBEdit25 = tipo.edit;
    f.row(QStringLiteral("Tipo"), tipo.widgets());
    CodeField genero = f.code(QStringLiteral("DBEdit40"), QStringLiteral("CODIGO_GENERO"), QStringLiteral("b_genero"),
                              lookups::generoItem(), {QStringLiteral("DESC_GENERO"), QStringLiteral("ID_GENERO_ITEM")});
    DBEdit40 = genero.edit;
    f.row(QStringLiteral("Gênero"), genero.widgets());
    CodeField item = f.code(QStringLiteral("DBEdit41"), QStringLiteral("CODIGO_CLASSIFICACAO"),
                            QStringLiteral("b_classificacao_item"), lookups::classificacaoItemNfe(),
                            {QStringLiteral("DESC_CLASSIFICACAO"), QStringLiteral("ID_CLASSIFICACAO_ITEM_NFE")});
    DBEdit41 = item.edit;
    f.row(QStringLiteral("Classificação"), item.widgets());

    DBEditCodigoEX = f.edit(QStringLiteral("DBEditCodigoEX"), QStringLiteral("CODIGO_EX_IPI"), 80);
    f.row(QStringLiteral("Código EX"), {DBEditCodigoEX});
    DBEditCodigoLST = f.edit(QStringLiteral("DBEditCodigoLST"), QStringLiteral("CODIGO_LST"), 110);
    f.row(QStringLiteral("Código do Serviço"), {DBEditCodigoLST});
    DBEditAliquotaICMS = f.edit(QStringLiteral("DBEditAliquotaICMS"), QStringLiteral("ALIQUOTA_ICMS_INTERNO"), 90);
    f.row(QStringLiteral("Alíquota ICMS"), {DBEditAliquotaICMS, f.label(QStringLiteral("%"))});
    DBEditANP = f.edit(QStringLiteral("DBEditANP"), QStringLiteral("CODIGO_PRODUTO_ANP"), 110);
    // Leaving the ANP code runs aplicaRegraANP with true.
    DBEditANP->onExit = [this] { aplicaRegraANP(true); };
    f.row(QStringLiteral("Código ANP"), {DBEditANP});
    DBEditPercentualGLP = f.edit(QStringLiteral("DBEditPercentualGLP"), QStringLiteral("ANP_PERCENTUAL_MIXGN"), 90);
    f.row(QStringLiteral("Percentual de Gás Natural p/ GLP"), {DBEditPercentualGLP});
    DBEditRECOPI = f.edit(QStringLiteral("DBEditRECOPI"), QStringLiteral("NUMERO_RECOPI"), 200);
    f.row(QStringLiteral("Número RECOPI"), {DBEditRECOPI});
    DBCheckBoxPapelImune =
        f.check(QStringLiteral("DBCheckBoxPapelImune"), QStringLiteral("PAPEL_IMUNE"), QStringLiteral("Papel Imune"));
    f.row({}, {DBCheckBoxPapelImune});
    DBEditDescricaoANP = f.edit(QStringLiteral("DBEditDescricaoANP"), QStringLiteral("DESCRICAO_PRODUTO_ANP"), 420);
    f.row(QStringLiteral("Descrição ANP"), {DBEditDescricaoANP});
    // The stretch keeps the EFD rows packed at the top of the page.
    f.stretch();
}

void instalaDetalheMaterial() {
    // Each detail request configures the list's Q_Material first: update, insert and delete SQL,
    // the versao_registro version column and the audited table name. Only then is the window
    // built, since the window's constructor sets formats and labels on that same dataset.
    TF_Material::setDetailFactory([](TF_Material &list) {
        list.Q_Material->setUpdateSql(materialInsertSql(), materialModifySql(), materialDeleteSql());
        list.Q_Material->setRowVersion(QStringLiteral("versao_registro"), materialTable().versionSql());
        setAuditedTable(list.Q_Material, materialTable().name());
        auto *window = new TF_Material_Detalhe(&list, list.Q_Material);
        // The window goes back with pointers to its Tipo_Operacao and EnviaWebHooks fields.
        return TF_Material::DetailWindow{window, &window->Tipo_Operacao, &window->EnviaWebHooks};
    });
}

} // namespace materials
