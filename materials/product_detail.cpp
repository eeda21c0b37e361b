// The product detail window: header, tabs and the controls of the "Geral" tab with its sub-tabs.
#include "materials/product_detail.h"

#include "framework/code_field.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "materials/product_save.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace materials {

using namespace framework;

namespace {

CodeOptions regraPropria(std::function<void()> exit) {
    CodeOptions o;
    o.exit = std::move(exit);
    return o;
}

// Technical sheets of finished products, by words of their description; leaving the code fills
// the description and the sheet's document.
Lookup fichaTecnica() {
    Lookup l;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_ficha_tecnica \"Código\""
                              " FROM kavro_pcp.ficha_tecnica WHERE tipo = 'P' AND upper(descricao) LIKE :wordsearch"
                              " ORDER BY descricao, codigo_ficha_tecnica");
    l.wordSearch = true;
    l.check = QStringLiteral("SELECT descricao, caminho_documento FROM kavro_pcp.ficha_tecnica"
                             " WHERE codigo_ficha_tecnica = :codigo");
    return l;
}

// The product's packing (KAVRO_VEN.EMBALAGEM): leaving the code shows its weight and description.
Lookup embalagemProduto() {
    Lookup l;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", id_embalagem \"Código\" FROM kavro_ven.embalagem"
                              " ORDER BY descricao, id_embalagem");
    l.check = QStringLiteral("SELECT CAST(to_char(peso, 'FM999999990.000') || ' (' || descricao || ')' AS varchar(80))"
                             " FROM kavro_ven.embalagem WHERE id_embalagem = :codigo");
    return l;
}

// The fiscal classification's dialog with its description in capitals.
Lookup classificacaoProduto() {
    Lookup l = lookups::classificacaoFiscal();
    l.select = QStringLiteral("SELECT codigo_classificacao \"Código\", codigo_ncm \"Código NCM\","
                              " upper(substr(descricao, 1, 255)) \"Descrição\" FROM kavro_fis.classificacao_fiscal");
    return l;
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
    for (const char *peso : {"PESO_BRUTO", "PESO_LIQUIDO", "PESO_EXPED_MINIMO", "PESO_EXPED_MAXIMO"})
        produto->setDisplayFormat(QString::fromLatin1(peso), QStringLiteral("#0.000"));
    produto->setDisplayFormat(QStringLiteral("VOLUME"), QStringLiteral(",0.00"));
    produto->setDisplayFormat(QStringLiteral("PERCENTUAL_LIMITE_PESO"), QStringLiteral(",0.00"));

    build();
    declaraRegras();
    // A product is added from the material window only.
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    // "Grava" saves with the languages and GTIN rows checked.
    disconnect(B_Grava, &QToolButton::clicked, this, nullptr);
    connect(B_Grava, &QToolButton::clicked, this, kernel::guard([this] { gravaBotao(); }));
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { kernel::guarded([this] { mudouAba(); }); });

    escolheDocumento = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Documento"), QString(),
                                            QStringLiteral("SomentePDF (*.pdf)"));
    };
    abreDocumento = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    if (Rules) {
        Rules->validaIdiomasGtin = [this](Dataset &) { verificaIdiomasGtin(); };
        Rules->barraDigitada = [this](const Dataset &d) {
            return isVisible() && d.value(QStringLiteral("CODIGO_BARRA")).toString().trimmed() != CodigoBarraAbertura;
        };
    }
    FirstTabField = DBEdit1;
}

void TF_Material_Detalhe_Produto::build() {
    FormBuilder f(this);
    buildHeader(f);
    PageControl2 = f.tabs(QStringLiteral("PageControl2"));
    buildGeral(f);
    TabSheetComposicao = f.page(QStringLiteral("TabSheetComposicao"), QStringLiteral("Composição"));
    TabSheetSimilares = f.page(QStringLiteral("TabSheetSimilares"), QStringLiteral("Similares"));
    TabSheetIdiomas = f.page(QStringLiteral("TabSheetIdiomas"), QStringLiteral("Idiomas"));
    TabSheet3 = f.page(QStringLiteral("TabSheet3"), QStringLiteral("Informações Complementares"));
    TabSheetCertificado =
        f.page(QStringLiteral("TabSheetCertificado"), QStringLiteral("Certificado e Guia de Trânsito"));
    TabSheetTabelaNutricional =
        f.page(QStringLiteral("TabSheetTabelaNutricional"), QStringLiteral("Tabela Nutricional "));
    TabSheetGtin = f.page(QStringLiteral("TabSheetGtin"), QStringLiteral("GTIN"));
    TabSheetReceituario = f.page(QStringLiteral("TabSheetReceituario"), QStringLiteral("Receituário"));
    TabSheet11 = f.page(QStringLiteral("TabSheet11"), QStringLiteral("INDEA"));
    TabSheetSimilaresPallet = f.page(QStringLiteral("TabSheetSimilaresPallet"), QStringLiteral("Similares Pallet"));
    TabSheetTemplate = f.page(QStringLiteral("TabSheetTemplate"), QStringLiteral("Template Exportação"));
}

void TF_Material_Detalhe_Produto::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("PanelCabecalho"));
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_PRODUTO"), 140);
    DBEdit1->onExit = [this] { saiCodigoProduto(); };
    f.row(QStringLiteral("Código"), {DBEdit1});
    DBEdit8 = f.edit(QStringLiteral("DBEdit8"), QStringLiteral("DESCRICAO_PRODUTO"));
    DBEdit8->setMinimumWidth(420);
    f.row(QStringLiteral("Descrição"), {DBEdit8});
    DBEdit32 = f.edit(QStringLiteral("DBEdit32"), QStringLiteral("DESCRICAO_FATURAMENTO"));
    DBEdit9 = f.edit(QStringLiteral("DBEdit9"), QStringLiteral("DESCRICAO_EXPORTACAO"));
    for (DbEdit *e : {DBEdit32, DBEdit9}) {
        e->setMaxLength(90);
        e->setMinimumWidth(420);
    }
    f.row(QStringLiteral("Descrição Faturamento"), {DBEdit32});
    f.row(QStringLiteral("Descrição Exportação"), {DBEdit9});
}

void TF_Material_Detalhe_Produto::buildGeral(FormBuilder &f) {
    TabSheet1 = f.page(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));

    CodeField venda =
        f.code(QStringLiteral("DBEdit17"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("b_unidade"),
               lookups::unidade(), {}, regraPropria([this] { saiUnidadeVenda(); }));
    DBEdit17 = venda.edit;
    b_unidade = venda.button;
    b_cad_unidade = f.registry(QStringLiteral("b_cad_unidade"), QStringLiteral("Unidade de Medida"),
                               QStringLiteral("unidade_medida"), DBEdit17);
    f.row(QStringLiteral("Unidade Venda"), venda.widgets() << b_cad_unidade);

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
    for (DbEdit *e : {DBEdit17, DBEdit3})
        e->setCharCase(CharCase::Upper);
    // A unit picked for the sale is followed by the invoice unit (its exit already ran).
    connect(b_unidade, &QToolButton::clicked, this, [this] {
        if (!DBEdit3->isEnabled() || !DBEdit3->isVisible())
            return;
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
    DBRadioGroupNatureza =
        f.radio(QStringLiteral("DBRadioGroupNatureza"), QStringLiteral("NATUREZA"), QStringLiteral("Natureza"),
                {{QStringLiteral("Produto"), QStringLiteral("P")},
                 {QStringLiteral("Serviço"), QStringLiteral("S")},
                 {QStringLiteral("Mercadoria para Revenda"), QStringLiteral("M")}},
                3);
    f.add(DBRadioGroupNatureza);

    CodeField ficha =
        f.code(QStringLiteral("DBEdit46"), QStringLiteral("CODIGO_FICHA_TECNICA"), QStringLiteral("b_ficha_tecnica"),
               fichaTecnica(), {QStringLiteral("DESCRICAO_FICHA_TECNICA"), QStringLiteral("CAMINHO_DOCUMENTO")});
    DBEdit46 = ficha.edit;
    b_ficha_tecnica = ficha.button;
    DBEdit46->onExit = [this, exit = DBEdit46->onExit] {
        exit();
        mostraNomeDocumento();
    };
    f.row(QStringLiteral("Ficha Técnica"), ficha.widgets());
    B_AnexaDocumento = f.button(QStringLiteral("B_AnexaDocumento"), QStringLiteral("+"));
    B_RemoveDocumento = f.button(QStringLiteral("B_RemoveDocumento"), QStringLiteral("-"));
    lblDocumento = f.button(QStringLiteral("lblDocumento"), QStringLiteral("Nenhum"));
    lblDocumento->setAutoRaise(true);
    lblDocumento->setCursor(Qt::PointingHandCursor);
    connect(B_AnexaDocumento, &QToolButton::clicked, this, kernel::guard([this] { anexaDocumento(); }));
    connect(B_RemoveDocumento, &QToolButton::clicked, this, kernel::guard([this] { removeDocumento(); }));
    connect(lblDocumento, &QToolButton::clicked, this, kernel::guard([this] { clicaNomeDocumento(); }));
    f.row(QStringLiteral("Documento"), {B_AnexaDocumento, B_RemoveDocumento, lblDocumento});

    PageControlGeral = f.innerTabs(QStringLiteral("PageControlGeral"));
    buildExpedicao(f);
    buildFiscal(f);
    TabSheetEpdv = f.page(QStringLiteral("TabSheetEpdv"), QStringLiteral("ePDV"));
    DBRadioGroupQuantidadeSecundaria = f.radio(
        QStringLiteral("DBRadioGroupQuantidadeSecundaria"), QStringLiteral("EPDV_QUANTIDADE_SECUNDARIA"),
        QStringLiteral("Quantidade Secundaria Controle de Estoque"),
        {{QStringLiteral("Peso"), QStringLiteral("1")}, {QStringLiteral("Quantidade"), QStringLiteral("2")}}, 2);
    f.add(DBRadioGroupQuantidadeSecundaria);
    f.stretch();
    f.endTabs();
}

void TF_Material_Detalhe_Produto::buildExpedicao(FormBuilder &f) {
    TabSheetExpedicao = f.page(QStringLiteral("TabSheetExpedicao"), QStringLiteral("Expedição"));
    GroupBoxExpedicao = f.box(QStringLiteral("GroupBoxExpedicao"), QString());

    DBEditPesoBruto = f.edit(QStringLiteral("DBEditPesoBruto"), QStringLiteral("PESO_BRUTO"), 100);
    DBEditPesoLiquido = f.edit(QStringLiteral("DBEditPesoLiquido"), QStringLiteral("PESO_LIQUIDO"), 100);
    f.row(QStringLiteral("Peso Bruto"), {DBEditPesoBruto, f.label(QStringLiteral("Peso Líquido")), DBEditPesoLiquido});
    DBEditEspecie = f.edit(QStringLiteral("DBEditEspecie"), QStringLiteral("ESPECIE_VOLUME"), 200);
    DBEditVolume = f.edit(QStringLiteral("DBEditVolume"), QStringLiteral("VOLUME"), 100);
    f.row(QStringLiteral("Espécie"), {DBEditEspecie, f.label(QStringLiteral("Volume")), DBEditVolume,
                                      f.label(QStringLiteral("M")), f.label(QStringLiteral("3"))});

    CodeField embalagem =
        f.code(QStringLiteral("DBEdit7"), QStringLiteral("ID_EMBALAGEM"), QStringLiteral("b_embalagem"),
               embalagemProduto(), {QStringLiteral("DESCRICAO_PESO_EMBALAGEM")});
    DBEdit7 = embalagem.edit;
    b_embalagem = embalagem.button;
    b_cad_embalagem = f.registry(QStringLiteral("b_cad_embalagem"), QStringLiteral("Embalagem"),
                                 QStringLiteral("embalagem"), DBEdit7);
    f.row(QStringLiteral("Peso Embalagem"), embalagem.widgets() << b_cad_embalagem);

    DBEditQtdPallet = f.edit(QStringLiteral("DBEditQtdPallet"), QStringLiteral("QUANTIDADE_CAIXA_PALLET"), 100);
    f.row(QStringLiteral("Qtd Caixa/Pç por Pallet/Gancheira"), {DBEditQtdPallet});
    DBCheckBoxRomaneioComposicao =
        f.check(QStringLiteral("DBCheckBoxRomaneioComposicao"), QStringLiteral("ROMANEIO_COMPOSICAO"),
                QStringLiteral("Por Composição Produto"));
    connect(DBCheckBoxRomaneioComposicao, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            kernel::guarded([this] { verificaComposicao(); });
    });
    DBEditQtdPecas = f.edit(QStringLiteral("DBEditQtdPecas"), QStringLiteral("QUANTIDADE_EMBALAGEM"), 100);
    f.row({}, {DBCheckBoxRomaneioComposicao, f.label(QStringLiteral("Qde Peças Embalagem")), DBEditQtdPecas});

    DBRadioGroupTipoMedida =
        f.radio(QStringLiteral("DBRadioGroupTipoMedida"), QStringLiteral("TIPO_UNIDADE_EXPEDICAO"),
                QStringLiteral("Tipo de Medida Padrão"),
                {{QStringLiteral("Unidade"), QStringLiteral("U")}, {QStringLiteral("Quilos"), QStringLiteral("P")}}, 2);
    DBRadioGroupFormaPadrao =
        f.radio(QStringLiteral("DBRadioGroupFormaPadrao"), QStringLiteral("FORMA_EXPEDICAO_PADRAO"),
                QStringLiteral("Forma Padrão"),
                {{QStringLiteral("Leitor"), QStringLiteral("L")}, {QStringLiteral("Manual"), QStringLiteral("B")}}, 2);
    f.row({}, {DBRadioGroupTipoMedida, DBRadioGroupFormaPadrao});
    DBEditPercentualLimite =
        f.edit(QStringLiteral("DBEditPercentualLimite"), QStringLiteral("PERCENTUAL_LIMITE_PESO"), 80);
    DBEditPercentualLimite->setToolTip(
        QStringLiteral("Liberar a balança para uma nova pesagem ao atingir a porcentagem aqui parametrizada com "
                       "relação ao peso bruto do produto."));
    f.row(QStringLiteral("Liberar pesagem com"), {DBEditPercentualLimite, f.label(QStringLiteral("%"))});

    DBCheckBoxEmitirEtiqueta = f.check(QStringLiteral("DBCheckBoxEmitirEtiqueta"), QStringLiteral("EMITIR_ETIQUETA"),
                                       QStringLiteral("Emitir Etiqueta"));
    DBCheckBoxPedidoManual =
        f.check(QStringLiteral("DBCheckBoxPedidoManual"), QStringLiteral("PERMITE_PEDIDO_SEM_LEITOR"),
                QStringLiteral("Permite Pedido Manual"));
    connect(DBCheckBoxPedidoManual, &QCheckBox::clicked, this,
            [this] { kernel::guarded([this] { clicaPedidoManual(); }); });
    DBCheckBoxProducaoDia =
        f.check(QStringLiteral("DBCheckBoxProducaoDia"), QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA"),
                QStringLiteral("Permite Carregar Produção Dia "));
    DBCheckBoxTodasEtiquetas =
        f.check(QStringLiteral("DBCheckBoxTodasEtiquetas"), QStringLiteral("EXIGE_EXPEDIR_TODAS_ETIQUETAS"),
                QStringLiteral("Exige Leitura de Todas Etiquetas"));
    DBCheckBoxMultiplasEtiquetas =
        f.check(QStringLiteral("DBCheckBoxMultiplasEtiquetas"), QStringLiteral("MULTIPLAS_ETQ_EXPEDICAO"),
                QStringLiteral("Utiliza Leitura de Múltiplas Etiquetas"));
    DBCheckBoxPesoBrutoRomaneio =
        f.check(QStringLiteral("DBCheckBoxPesoBrutoRomaneio"), QStringLiteral("INF_PESO_BRUTO_FECHA_ROMANEIO"),
                QStringLiteral("Informar Peso Bruto no Fechamento do Romaneio"));
    f.row({}, {DBCheckBoxEmitirEtiqueta, DBCheckBoxPedidoManual, DBCheckBoxProducaoDia});
    f.row({}, {DBCheckBoxTodasEtiquetas, DBCheckBoxMultiplasEtiquetas});
    f.row({}, {DBCheckBoxPesoBrutoRomaneio});

    DBCheckBoxValidarFaixa = f.check(QStringLiteral("DBCheckBoxValidarFaixa"), QStringLiteral("VALIDAR_LIMITE_PESO"),
                                     QStringLiteral("Validar Faixa Peso"));
    DBRadioGroupTipoLimite =
        f.radio(QStringLiteral("DBRadioGroupTipoLimite"), QStringLiteral("TIPO_LIMITE_PESO"), QString(),
                {{QStringLiteral("Líquido"), QStringLiteral("L")}, {QStringLiteral("Bruto"), QStringLiteral("B")}}, 2);
    DBEditPesoMinimo = f.edit(QStringLiteral("DBEditPesoMinimo"), QStringLiteral("PESO_EXPED_MINIMO"), 90);
    DBEditPesoMaximo = f.edit(QStringLiteral("DBEditPesoMaximo"), QStringLiteral("PESO_EXPED_MAXIMO"), 90);
    f.row({}, {DBCheckBoxValidarFaixa, DBRadioGroupTipoLimite, f.label(QStringLiteral("Minimo")), DBEditPesoMinimo,
               f.label(QStringLiteral("Máximo")), DBEditPesoMaximo});
    DBCheckBoxPrefixo2 = f.check(QStringLiteral("DBCheckBoxPrefixo2"), QStringLiteral("UTILIZA_ETQ_PESO_PREFIXO2"),
                                 QStringLiteral("Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir"));
    f.row({}, {DBCheckBoxPrefixo2});
    f.end();
    f.stretch();
}

void TF_Material_Detalhe_Produto::buildFiscal(FormBuilder &f) {
    TabSheetFiscal = f.page(QStringLiteral("TabSheetFiscal"), QStringLiteral("Fiscal"));
    GroupBoxFiscal = f.box(QStringLiteral("GroupBoxFiscal"), QString());

    CodeField classificacao =
        f.code(QStringLiteral("DBEdit16"), QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
               QStringLiteral("b_classificacao"), classificacaoProduto(), {QStringLiteral("DESCRICAO_CLASSIFICACAO")},
               regraPropria([this] { saiClassificacao(); }));
    DBEdit16 = classificacao.edit;
    b_classificacao = classificacao.button;
    b_cad_classificacao =
        f.registry(QStringLiteral("b_cad_classificacao"), QStringLiteral("Classificação Fiscal - Tabela TIPI"),
                   QStringLiteral("classificacao_fiscal"), DBEdit16);
    f.row(QStringLiteral("Classificação Fiscal"), classificacao.widgets() << b_cad_classificacao);
    f.row(QStringLiteral("NCM"), {f.text(QStringLiteral("txt_codigo_ncm"), QStringLiteral("CODIGO_NCM"))});
    DBCheckBoxDestacaIPI =
        f.check(QStringLiteral("DBCheckBoxDestacaIPI"), QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"),
                QStringLiteral("Destaca IPI Base de Cálculo Imposto"));
    f.row({}, {DBCheckBoxDestacaIPI});

    CodeField icms =
        f.code(QStringLiteral("dbGrpICMS"), QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("b_grupo_icms"),
               lookups::grupoIcms(), {QStringLiteral("DESCRICAO_GRUPO_ICMS")});
    dbGrpICMS = icms.edit;
    b_grupo_icms = icms.button;
    b_cad_icms =
        f.registry(QStringLiteral("b_cad_icms"), QStringLiteral("Grupo Icms"), QStringLiteral("grupo_icms"), dbGrpICMS);
    f.row(QStringLiteral("Grupo ICMS"), icms.widgets() << b_cad_icms);

    DBCheckBoxPisCofins = f.check(QStringLiteral("DBCheckBoxPisCofins"), QStringLiteral("SUBSTITUICAO_PIS_COFINS"),
                                  QStringLiteral("Sustituição Tributária PIS/COFINS "));
    f.row({}, {DBCheckBoxPisCofins});
    DBCheckBoxRetencao = f.check(QStringLiteral("DBCheckBoxRetencao"), QStringLiteral("SUBSTITUICAO_RETENCAO"),
                                 QStringLiteral("Sustituição Tributária Retenção "));
    f.row({}, {DBCheckBoxRetencao});
    DBEditValorRetencao = f.edit(QStringLiteral("DBEditValorRetencao"), QStringLiteral("VALOR_UNITARIO_RETENCAO"), 100);
    DBEditAliquotaRetencao = f.edit(QStringLiteral("DBEditAliquotaRetencao"), QStringLiteral("ALIQUOTA_RETENCAO"), 80);
    lineRetencao = f.row(QStringLiteral("Valor Unitário"), {DBEditValorRetencao, f.label(QStringLiteral("Alíquota")),
                                                            DBEditAliquotaRetencao, f.label(QStringLiteral("%"))});
    DBCheckBoxDiferencaIcms =
        f.check(QStringLiteral("DBCheckBoxDiferencaIcms"), QStringLiteral("DESCONTA_DIFERENCA_ICMS"),
                QStringLiteral("Permite Desconto Diferença ICMS "));
    f.row({}, {DBCheckBoxDiferencaIcms});
    for (QCheckBox *c :
         {static_cast<QCheckBox *>(DBCheckBoxRetencao), static_cast<QCheckBox *>(DBCheckBoxDiferencaIcms)})
        connect(c, &QCheckBox::clicked, this, [this] { kernel::guarded([this] { aplicaRetencao(); }); });
    f.end();
    f.stretch();
}

} // namespace materials
