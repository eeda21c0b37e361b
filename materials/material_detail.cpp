// The material detail window: header, tabs and the controls of each tab.
#include "materials/material_detail.h"

#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/entry_grid.h"
#include "materials/material_detail_query.h"
#include "materials/material_list.h"
#include "materials/material_save.h"
#include "materials/unit_conversion.h"
#include "registries/identificacao.h"
#include "registries/marca.h"
#include "registries/unidade_medida.h"
#include "shell/errors.h"
#include "shell/modal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace materials {

using namespace framework;

namespace {
const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");
} // namespace

// ---------------------------------------------------------------- building blocks

QWidget *TF_Material_Detalhe::line(QVBoxLayout *column, const QString &label, const QList<QWidget *> &controls,
                                   bool stretch) {
    auto *row = new QWidget(column->parentWidget());
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, row);
        l->setMinimumWidth(150);
        h->addWidget(l);
        if (!controls.isEmpty())
            l->setBuddy(controls.first());
    }
    for (QWidget *w : controls) {
        w->setParent(row);
        h->addWidget(w);
    }
    if (stretch)
        h->addStretch(1);
    column->addWidget(row);
    return row;
}

TF_Material_Detalhe::Code TF_Material_Detalhe::code(const QString &editName, const QString &field,
                                                    const QString &buttonName, std::function<void()> lookup,
                                                    const QString &descriptionField, std::function<void()> onExit) {
    Code c;
    c.edit = new DbEdit(this, DataSource, field, editName);
    c.edit->setMaximumWidth(110);
    c.button = new QToolButton(this);
    c.button->setObjectName(buttonName);
    c.button->setText(QStringLiteral("..."));
    bindLookup(c.edit, c.button, std::move(lookup));
    c.edit->onExit = std::move(onExit);
    if (!descriptionField.isEmpty()) {
        c.description =
            new DbText(this, DataSource, descriptionField, QStringLiteral("txt_") + descriptionField.toLower());
        c.description->setMinimumWidth(260);
        QFont f = c.description->font();
        f.setBold(true);
        c.description->setFont(f);
        QPalette p = c.description->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        c.description->setPalette(p);
    }
    return c;
}

QList<QWidget *> TF_Material_Detalhe::Code::widgets() const {
    QList<QWidget *> w{edit, button};
    if (description)
        w << description;
    return w;
}

QTableView *TF_Material_Detalhe::childGrid(const QString &objectName, Dataset *dataset, const QList<Column> &columns) {
    QTableView *grid = datasetGrid(this, objectName, dataset, columns);
    for (int i = 0; i < columns.size(); ++i)
        grid->setColumnHidden(i, !columns[i].visible);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [grid](int section) { shell::guarded([grid, section] { OrdenaPorColuna(grid, section); }); });
    return grid;
}

QToolButton *TF_Material_Detalhe::smallButton(const QString &objectName, const QString &caption) {
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A registry button opens the full list window of that registry, modally, after focusing the
// code edit; nothing comes back: the user picks the code with the edit's lookup afterwards.
template <class List>
QToolButton *TF_Material_Detalhe::registryButton(const QString &objectName, const QString &caption, QWidget *edit) {
    QToolButton *b = smallButton(objectName, caption);
    connect(b, &QToolButton::clicked, this, shell::guard([this, edit] {
                edit->setFocus(Qt::OtherFocusReason);
                List window(this);
                shell::execModal(&window);
            }));
    return b;
}

// ---------------------------------------------------------------- the window

TF_Material_Detalhe::TF_Material_Detalhe(QWidget *parent, Dataset *source) : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Material_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Suprimento"));
    resize(900, 640);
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
    for (const auto &[field, label] : labels)
        source->setDisplayLabel(QString::fromLatin1(field), QString::fromUtf8(label));

    buildChildDatasets();
    buildHeader();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Body->addWidget(PageControl1, 1);
    buildGeral();
    buildEstoque();
    buildCompra();
    TabSheet4 = page(QStringLiteral("TabSheet4"), QStringLiteral("Produtos"));
    TabSheet2 = page(QStringLiteral("TabSheet2"), QStringLiteral("Etiqueta"));
    TabSheet8 = page(QStringLiteral("TabSheet8"), QStringLiteral("Observação"));
    buildFaturamento();
    buildEfd();
    buildHistorico();
    buildBloqueio();
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { shell::guarded([this, index] { mudouAba(index); }); });

    F_Conversao = new TF_Material_Detalhe_Conversao_Unidade(this, Q_Conversao_Unidade, source);
    F_Equivalente = new TF_Material_Detalhe_Unidade_Equivalente(this, Q_Unidade_Equivalente, source);
    ligaConversoes();

    rules_ = std::make_unique<MaterialSaveRules>(*source, this);
    instalaCommit();
    FirstTabField = DBEditDesc;
}

TF_Material_Detalhe::~TF_Material_Detalhe() = default;

QWidget *TF_Material_Detalhe::page(const QString &objectName, const QString &caption) {
    auto *w = new QWidget(PageControl1);
    w->setObjectName(objectName);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(8, 8, 8, 8);
    PageControl1->addTab(w, caption);
    return w;
}

void TF_Material_Detalhe::buildHeader() {
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelCabecalho"));
    auto *v = new QVBoxLayout(header);
    v->setContentsMargins(0, 0, 0, 0);
    Body->addWidget(header);

    DBEdit1 = new DbEdit(this, DataSource, QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("DBEdit1"));
    DBEdit1->setMaximumWidth(110);
    DBEdit1->onExit = [this] { saiCodigoMaterial(); };
    DBEditDesc = new DbEdit(this, DataSource, QStringLiteral("NOME"), QStringLiteral("DBEditDesc"));
    DBEditDesc->setCharCase(CharCase::Upper);
    DBEditDesc->setMinimumWidth(420);
    line(v, QStringLiteral("Material"), {DBEdit1});
    line(v, QStringLiteral("Descrição"), {DBEditDesc});

    Code familia = code(
        QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("b_familia"),
        [this] { lookupFamilia(); }, QStringLiteral("FAMILIA"), [this] { saiFamilia(); });
    DBEdit4 = familia.edit;
    b_familia = familia.button;
    line(v, QStringLiteral("Família"), familia.widgets());
    Code grupo = code(
        QStringLiteral("DBEdit5"), QStringLiteral("CODIGO_GRUPO"), QStringLiteral("b_grupo"), [this] { lookupGrupo(); },
        QStringLiteral("GRUPO"), [this] { saiGrupo(); });
    DBEdit5 = grupo.edit;
    b_grupo = grupo.button;
    line(v, QStringLiteral("Grupo"), grupo.widgets());

    AdrockDBRadioGroup1 = new DbRadioGroup(this, DataSource, QStringLiteral("TIPO_MATERIAL"), QStringLiteral("Tipo"),
                                           {{QStringLiteral("Material"), QStringLiteral("M")},
                                            {QStringLiteral("Produto"), QStringLiteral("P")},
                                            {QStringLiteral("Serviço"), QStringLiteral("S")}},
                                           3, QStringLiteral("AdrockDBRadioGroup1"));
    v->addWidget(AdrockDBRadioGroup1);
    connect(DataSource, &Dataset::fieldChanged, this, [this](int index) {
        const Field *f = DataSource->findField(QStringLiteral("TIPO_MATERIAL"));
        if (f && f->index() == index && isVisible() && MaterialSaveRules::registroNovo(*DataSource))
            shell::guarded([this] { aplicaLayoutTipo(); });
    });
}

void TF_Material_Detalhe::buildGeral() {
    TabSheet1 = page(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));
    auto *v = static_cast<QVBoxLayout *>(TabSheet1->layout());

    Code ident = code(
        QStringLiteral("DBEdit3"), QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("b_identificacao"),
        [this] { lookupIdentificacao(); }, QStringLiteral("DESCRICAO_IDENTIFICACAO"), [this] { saiIdentificacao(); });
    DBEdit3 = ident.edit;
    b_cad_identificacao = registryButton<registries::TF_Identificacao>(QStringLiteral("b_cad_identificacao"),
                                                                       QStringLiteral("Identificação"), DBEdit3);
    line(v, QStringLiteral("Identificação"), ident.widgets() << b_cad_identificacao);

    Code marca = code(
        QStringLiteral("DBEdit15"), QStringLiteral("CODIGO_MARCA"), QStringLiteral("b_marca"),
        [this] { lookupMarca(); }, QStringLiteral("DESCRICAO_MARCA"), [this] { saiMarca(); });
    DBEdit15 = marca.edit;
    b_cad_marca =
        registryButton<registries::TF_Marca>(QStringLiteral("b_cad_marca"), QStringLiteral("Marcas"), DBEdit15);
    line(v, QStringLiteral("Marca"), marca.widgets() << b_cad_marca);

    DBComboBoxXYZ = new DbComboBox(this, DataSource, QStringLiteral("XYZ"),
                                   {{QStringLiteral("X"), QStringLiteral("X")},
                                    {QStringLiteral("Y"), QStringLiteral("Y")},
                                    {QStringLiteral("Z"), QStringLiteral("Z")}},
                                   QStringLiteral("DBComboBoxXYZ"));
    line(v, QStringLiteral("Classificação"), {DBComboBoxXYZ});

    Code unidade = code(
        QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("b_unidade"),
        [this] { lookupUnidade(); }, QStringLiteral("UNIDADE_MEDIDA"), [this] { saiUnidade(); });
    DBEdit11 = unidade.edit;
    DBEdit11->setCharCase(CharCase::Upper);
    b_cad_unidade = registryButton<registries::TF_Unidade_Medida>(QStringLiteral("b_cad_unidade"),
                                                                  QStringLiteral("Unidade de Medida"), DBEdit11);
    line(v, QStringLiteral("Unidade Principal"), unidade.widgets() << b_cad_unidade);

    DBCheckBoxAplicacaoDireta =
        new DbCheckBox(this, DataSource, QStringLiteral("APLICACAO_DIRETA"), QStringLiteral("Aplicação Direta"),
                       QStringLiteral("DBCheckBoxAplicacaoDireta"));
    line(v, {}, {DBCheckBoxAplicacaoDireta});

    DBEditPesoBruto = new DbEdit(this, DataSource, QStringLiteral("PESO_BRUTO"), QStringLiteral("DBEditPesoBruto"));
    DBEditPesoLiquido =
        new DbEdit(this, DataSource, QStringLiteral("PESO_LIQUIDO"), QStringLiteral("DBEditPesoLiquido"));
    for (DbEdit *e : {DBEditPesoBruto, DBEditPesoLiquido}) {
        e->setMaximumWidth(110);
        e->onExit = [this, e] { verificaPeso(e); };
    }
    auto *lblLiquido = new QLabel(QStringLiteral("Peso Líquido"), this);
    linePesos_ = line(v, QStringLiteral("Peso Bruto"), {DBEditPesoBruto, lblLiquido, DBEditPesoLiquido});

    DBEditCodigoBarra =
        new DbEdit(this, DataSource, QStringLiteral("CODIGO_BARRA"), QStringLiteral("DBEditCodigoBarra"));
    DBEditCodigoBarra->setMaximumWidth(200);
    DBEditCodigoBarra->onExit = [this] { saiCodigoBarra(); };
    DBComboBoxPadraoCodigoBarra = new DbComboBox(this, DataSource, QStringLiteral("PADRAO_CODIGO_BARRA"),
                                                 {{QStringLiteral("Uso Interno"), QStringLiteral("UI")},
                                                  {QStringLiteral("GTIN-8"), QStringLiteral("8")},
                                                  {QStringLiteral("GTIN-12"), QStringLiteral("12")},
                                                  {QStringLiteral("GTIN-13"), QStringLiteral("13")},
                                                  {QStringLiteral("GTIN-14"), QStringLiteral("14")}},
                                                 QStringLiteral("DBComboBoxPadraoCodigoBarra"));
    lineCodigoBarra_ = line(v, QStringLiteral("Código Barra"), {DBEditCodigoBarra, DBComboBoxPadraoCodigoBarra});

    Code classificacao = code(
        QStringLiteral("DBEdit10"), QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
        QStringLiteral("b_classificacao_fiscal"), [this] { lookupClassificacaoFiscal(); },
        QStringLiteral("DESCRICAO_CLASSIFICACAO_FISCAL"), [this] { saiClassificacaoFiscal(); });
    DBEdit10 = classificacao.edit;
    auto *ncm = new DbText(this, DataSource, QStringLiteral("CODIGO_NCM"), QStringLiteral("txt_codigo_ncm"));
    lineClassificacao_ = line(v, QStringLiteral("Classificação Fiscal"),
                              classificacao.widgets() << new QLabel(QStringLiteral("NCM"), this) << ncm);

    DBCheckBoxDestacaIPI =
        new DbCheckBox(this, DataSource, QStringLiteral("DESTACA_IPI_BASE_CALCULO_ICMS"),
                       QStringLiteral("Destaca IPI Base de Cálculo Imposto"), QStringLiteral("DBCheckBoxDestacaIPI"));
    lineDestacaIPI_ = line(v, {}, {DBCheckBoxDestacaIPI});

    Code layout = code(
        QStringLiteral("DBEdit18"), QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("b_layout"),
        [this] { lookupLayout(); }, QStringLiteral("DESCRICAO_LAYOUT_EXP"), [this] { saiLayout(); });
    DBEdit18 = layout.edit;
    lineLayout_ = line(v, QStringLiteral("Tipo Etiqueta"), layout.widgets());
    DBCheckBoxLoteValidade = new DbCheckBox(this, DataSource, QStringLiteral("UTILIZA_LOTE_VALIDADE"),
                                            QStringLiteral("Utiliza Controle de Lote de Validade"),
                                            QStringLiteral("DBCheckBoxLoteValidade"), S, N);
    lineLoteValidade_ = line(v, {}, {DBCheckBoxLoteValidade});

    GroupBoxEquivalentes = new QGroupBox(QStringLiteral("Un&idades Equivalentes"), TabSheet1);
    GroupBoxEquivalentes->setObjectName(QStringLiteral("GroupBoxEquivalentes"));
    auto *eq = new QHBoxLayout(GroupBoxEquivalentes);
    DBGridEquivalente = childGrid(QStringLiteral("DBGridEquivalente"), Q_Unidade_Equivalente,
                                  {{QStringLiteral("DESCRICAO_UNIDADE_MEDIDA"), QStringLiteral("Unidade Medida"), 200},
                                   {QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("Fator Conversão"), 120,
                                    Qt::AlignRight | Qt::AlignVCenter}});
    DBGridEquivalente->setMaximumHeight(110);
    eq->addWidget(DBGridEquivalente, 1);
    auto *eqButtons = new QVBoxLayout;
    B_AdicionaEquivalente = smallButton(QStringLiteral("B_AdicionaEquivalente"), QStringLiteral("&Adiciona"));
    B_ModificaEquivalente = smallButton(QStringLiteral("B_ModificaEquivalente"), QStringLiteral("&Modifica"));
    B_ExcluiEquivalente = smallButton(QStringLiteral("B_ExcluiEquivalente"), QStringLiteral("&Exclui"));
    for (QToolButton *b : {B_AdicionaEquivalente, B_ModificaEquivalente, B_ExcluiEquivalente})
        eqButtons->addWidget(b);
    eqButtons->addStretch(1);
    eq->addLayout(eqButtons);
    v->addWidget(GroupBoxEquivalentes);

    DBMemoObservacao =
        new DbMemo(TabSheet1, DataSource, QStringLiteral("OBSERVACAO"), QStringLiteral("DBMemoObservacao"));
    DBMemoObservacao->setMaximumHeight(90);
    v->addWidget(new QLabel(QStringLiteral("Observações"), TabSheet1));
    v->addWidget(DBMemoObservacao);
    v->addStretch(1);
}

void TF_Material_Detalhe::buildEstoque() {
    TabSheet3 = page(QStringLiteral("TabSheet3"), QStringLiteral("Estoque"));
    auto *v = static_cast<QVBoxLayout *>(TabSheet3->layout());

    Code almox = code(
        QStringLiteral("DBEdit13"), QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("b_almoxarifado"),
        [this] { lookupAlmoxarifado(); }, QStringLiteral("NOME_ALMOXARIFADO"), [this] { saiAlmoxarifado(); });
    DBEdit13 = almox.edit;
    line(v, QStringLiteral("Almoxarifado Padrão"), almox.widgets());

    Code picking = code(
        QStringLiteral("edtGrupoSeparacao"), QStringLiteral("ID_GRUPO_PICKING"), QStringLiteral("b_grupo_separacao"),
        [this] { lookupGrupoSeparacao(); }, QStringLiteral("DESCRICAO_GRUPO_PICKING"), [this] { saiGrupoSeparacao(); });
    edtGrupoSeparacao = picking.edit;
    line(v, QStringLiteral("Grupo de Separação"), picking.widgets());

    DBEditDurabilidadeEPI =
        new DbEdit(this, DataSource, QStringLiteral("DURABILIDADE_EPI"), QStringLiteral("DBEditDurabilidadeEPI"));
    DBEditDurabilidadeEPI->setMaximumWidth(110);
    DBComboBoxValidacaoDurabilidade = new DbComboBox(
        this, DataSource, QStringLiteral("TIPO_VALIDACAO_DURABILIDADE"),
        {{QStringLiteral("Material"), QStringLiteral("M")}, {QStringLiteral("Grupo"), QStringLiteral("G")}},
        QStringLiteral("DBComboBoxValidacaoDurabilidade"));
    lineEPI_ = line(v, QStringLiteral("Durabilidade EPI"),
                    {DBEditDurabilidadeEPI, new QLabel(QStringLiteral("Validação Durabilidade"), this),
                     DBComboBoxValidacaoDurabilidade});
    Code devolucao = code(
        QStringLiteral("DBEdit37"), QStringLiteral("CODIGO_TIPO_DEVOLUCAO"), QStringLiteral("b_tipo_devolucao"),
        [this] { lookupTipoDevolucao(); }, QStringLiteral("DESCRICAO_TIPO_DEVOLUCAO"), [this] { saiTipoDevolucao(); });
    DBEdit37 = devolucao.edit;
    lineDevolucao_ = line(v, QStringLiteral("Tipo de Devolução"), devolucao.widgets());

    GroupBoxTransferencia = new QGroupBox(QStringLiteral("Transferência"), TabSheet3);
    GroupBoxTransferencia->setObjectName(QStringLiteral("GroupBoxTransferencia"));
    auto *t = new QVBoxLayout(GroupBoxTransferencia);
    Code icms = code(
        QStringLiteral("DBEdit24"), QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("b_grupo_icms"),
        [this] { lookupGrupoIcms(); }, QStringLiteral("DESCRICAO"), [this] { saiGrupoIcms(); });
    DBEdit24 = icms.edit;
    line(t, QStringLiteral("Grupo ICMS"), icms.widgets());
    v->addWidget(GroupBoxTransferencia);

    v->addWidget(new QLabel(QStringLiteral("Estoque por Almoxarifado"), TabSheet3));
    DBGridEstoque = childGrid(
        QStringLiteral("DBGridEstoque"), Q_Estoque_Almoxarifado,
        {{QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 90},
         {QStringLiteral("NOME"), QStringLiteral("Nome"), 220},
         {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 70},
         {QStringLiteral("CUSTO_MEDIO"), QStringLiteral("Custo Médio"), 110, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 110, Qt::AlignRight | Qt::AlignVCenter}});
    v->addWidget(DBGridEstoque, 1);
    lblUltimaEntrada = new QLabel(this);
    lblUltimaEntrada->setObjectName(QStringLiteral("lblUltimaEntrada"));
    lblUltimaSaida = new QLabel(this);
    lblUltimaSaida->setObjectName(QStringLiteral("lblUltimaSaida"));
    lblEstoqueAtual = new QLabel(this);
    lblEstoqueAtual->setObjectName(QStringLiteral("lblEstoqueAtual"));
    line(v, QStringLiteral("Última Entrada"),
         {lblUltimaEntrada, new QLabel(QStringLiteral("Ultima Saída"), this), lblUltimaSaida,
          new QLabel(QStringLiteral("Estoque Atual "), this), lblEstoqueAtual});
    DBEditCustoMercado =
        new DbEdit(this, DataSource, QStringLiteral("CUSTO_MERCADO"), QStringLiteral("DBEditCustoMercado"));
    DBEditCustoMercado->setMaximumWidth(140);
    line(v, QStringLiteral("Valor Última Compra"), {DBEditCustoMercado});
}

void TF_Material_Detalhe::buildCompra() {
    TabSheet5 = page(QStringLiteral("TabSheet5"), QStringLiteral("Compra"));
    auto *v = static_cast<QVBoxLayout *>(TabSheet5->layout());
    DBEditLeadTime = new DbEdit(this, DataSource, QStringLiteral("LEAD_TIME"), QStringLiteral("DBEditLeadTime"));
    DBEditLeadTime->setMaximumWidth(110);
    DBEditLeadTime->onExit = [this] { saiLeadTime(); };
    line(v, QStringLiteral("Lead Time"), {DBEditLeadTime});
    DBComboBoxFormaCompra = new DbComboBox(this, DataSource, QStringLiteral("FORMA_COMPRA"),
                                           {{QStringLiteral("Processo de Compra"), QStringLiteral("PC")},
                                            {QStringLiteral("Compra Direta"), QStringLiteral("DI")},
                                            {QStringLiteral("Ambos"), QStringLiteral("AM")}},
                                           QStringLiteral("DBComboBoxFormaCompra"));
    line(v, QStringLiteral("Forma Compra "), {DBComboBoxFormaCompra});
    DBEditLoteEconomico =
        new DbEdit(this, DataSource, QStringLiteral("LOTE_ECONOMICO"), QStringLiteral("DBEditLoteEconomico"));
    DBEditLoteEconomico->setMaximumWidth(110);
    line(v, QStringLiteral("Lote Econômico"), {DBEditLoteEconomico});

    auto *box = new QGroupBox(QStringLiteral("Conversão de Unidades"), TabSheet5);
    box->setObjectName(QStringLiteral("GroupBoxConversao"));
    auto *h = new QHBoxLayout(box);
    DBGridConversao = childGrid(
        QStringLiteral("DBGridConversao"), Q_Conversao_Unidade,
        {{QStringLiteral("UNIDADE_MEDIDA"), QStringLiteral("Unidade Compra"), 200},
         {QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("Fator Conversão"), 120, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DESCRICAO_DEFAULT"), QStringLiteral("Padrão"), 60}});
    h->addWidget(DBGridConversao, 1);
    auto *buttons = new QVBoxLayout;
    B_AdicionaConversao = smallButton(QStringLiteral("B_AdicionaConversao"), QStringLiteral("&Adiciona"));
    B_ModificaConversao = smallButton(QStringLiteral("B_ModificaConversao"), QStringLiteral("&Modifica"));
    B_ExcluiConversao = smallButton(QStringLiteral("B_ExcluiConversao"), QStringLiteral("&Exclui"));
    for (QToolButton *b : {B_AdicionaConversao, B_ModificaConversao, B_ExcluiConversao})
        buttons->addWidget(b);
    buttons->addStretch(1);
    h->addLayout(buttons);
    v->addWidget(box, 1);
}

void TF_Material_Detalhe::buildFaturamento() {
    TabSheet7 = page(QStringLiteral("TabSheet7"), QStringLiteral("Faturamento"));
    auto *v = static_cast<QVBoxLayout *>(TabSheet7->layout());
    GroupBoxServicos = new QGroupBox(QStringLiteral("Faturamento de Serviços"), TabSheet7);
    GroupBoxServicos->setObjectName(QStringLiteral("GroupBoxServicos"));
    auto *s = new QVBoxLayout(GroupBoxServicos);
    DBComboBox1 = new DbComboBox(this, DataSource, QStringLiteral("TIPO_SERVICO"),
                                 {{QStringLiteral("Mensalidade"), QStringLiteral("M")},
                                  {QStringLiteral("Valor Total"), QStringLiteral("V")},
                                  {QStringLiteral("Horas"), QStringLiteral("H")},
                                  {QStringLiteral("Km"), QStringLiteral("K")}},
                                 QStringLiteral("DBComboBox1"));
    line(s, QStringLiteral("Tipo Serviço"), {DBComboBox1});
    DBComboBox2 = new DbComboBox(this, DataSource, QStringLiteral("QUANTIDADE_SERVICO"),
                                 {{QStringLiteral("Usuarios"), QStringLiteral("U")},
                                  {QStringLiteral("Sob demanda"), QStringLiteral("D")},
                                  {QStringLiteral("Horas"), QStringLiteral("H")}},
                                 QStringLiteral("DBComboBox2"));
    line(s, QStringLiteral("Apontamento"), {DBComboBox2});
    Code atividade = code(
        QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_ATIVIDADE"), QStringLiteral("b_codigo_atividade"),
        [this] { lookupCodigoAtividade(); }, QStringLiteral("DESCRICAO_ATIVIDADE"), [this] { saiCodigoAtividade(); });
    DBEdit2 = atividade.edit;
    line(s, QStringLiteral("Código Atividade"), atividade.widgets());
    v->addWidget(GroupBoxServicos);
    v->addStretch(1);
}

void TF_Material_Detalhe::buildEfd() {
    TabSheet9 = page(QStringLiteral("TabSheet9"), QStringLiteral("EFD"));
    auto *v = static_cast<QVBoxLayout *>(TabSheet9->layout());
    Code tipo = code(
        QStringLiteral("DBEdit25"), QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("b_tipo_efd"),
        [this] { lookupTipoEfd(); }, QStringLiteral("DESC_TIPO_EFD"), [this] { saiTipoEfd(); });
    DBEdit25 = tipo.edit;
    line(v, QStringLiteral("Tipo"), tipo.widgets());
    Code genero = code(
        QStringLiteral("DBEdit40"), QStringLiteral("CODIGO_GENERO"), QStringLiteral("b_genero"),
        [this] { lookupGenero(); }, QStringLiteral("DESC_GENERO"), [this] { saiGenero(); });
    DBEdit40 = genero.edit;
    line(v, QStringLiteral("Gênero"), genero.widgets());
    Code item = code(
        QStringLiteral("DBEdit41"), QStringLiteral("CODIGO_CLASSIFICACAO"), QStringLiteral("b_classificacao_item"),
        [this] { lookupClassificacaoItem(); }, QStringLiteral("DESC_CLASSIFICACAO"),
        [this] { saiClassificacaoItem(); });
    DBEdit41 = item.edit;
    line(v, QStringLiteral("Classificação"), item.widgets());

    auto edit = [this](const QString &field, const QString &name, int width) {
        auto *e = new DbEdit(this, DataSource, field, name);
        e->setMaximumWidth(width);
        return e;
    };
    DBEditCodigoEX = edit(QStringLiteral("CODIGO_EX_IPI"), QStringLiteral("DBEditCodigoEX"), 80);
    line(v, QStringLiteral("Código EX"), {DBEditCodigoEX});
    DBEditCodigoLST = edit(QStringLiteral("CODIGO_LST"), QStringLiteral("DBEditCodigoLST"), 110);
    line(v, QStringLiteral("Código do Serviço"), {DBEditCodigoLST});
    DBEditAliquotaICMS = edit(QStringLiteral("ALIQUOTA_ICMS_INTERNO"), QStringLiteral("DBEditAliquotaICMS"), 90);
    line(v, QStringLiteral("Alíquota ICMS"), {DBEditAliquotaICMS, new QLabel(QStringLiteral("%"), this)});
    DBEditANP = edit(QStringLiteral("CODIGO_PRODUTO_ANP"), QStringLiteral("DBEditANP"), 110);
    DBEditANP->onExit = [this] { aplicaRegraANP(true); };
    line(v, QStringLiteral("Código ANP"), {DBEditANP});
    DBEditPercentualGLP = edit(QStringLiteral("ANP_PERCENTUAL_MIXGN"), QStringLiteral("DBEditPercentualGLP"), 90);
    line(v, QStringLiteral("Percentual de Gás Natural p/ GLP"), {DBEditPercentualGLP});
    DBEditRECOPI = edit(QStringLiteral("NUMERO_RECOPI"), QStringLiteral("DBEditRECOPI"), 200);
    line(v, QStringLiteral("Número RECOPI"), {DBEditRECOPI});
    DBCheckBoxPapelImune = new DbCheckBox(this, DataSource, QStringLiteral("PAPEL_IMUNE"),
                                          QStringLiteral("Papel Imune"), QStringLiteral("DBCheckBoxPapelImune"));
    connect(DBCheckBoxPapelImune, &QCheckBox::clicked, this, [this] {
        if (isVisible())
            shell::guarded([this] { aplicaRegraPapelImune(); });
    });
    line(v, {}, {DBCheckBoxPapelImune});
    DBEditDescricaoANP = edit(QStringLiteral("DESCRICAO_PRODUTO_ANP"), QStringLiteral("DBEditDescricaoANP"), 420);
    line(v, QStringLiteral("Descrição ANP"), {DBEditDescricaoANP});
    v->addStretch(1);
}

void TF_Material_Detalhe::buildHistorico() {
    tabHistorico = page(QStringLiteral("tabHistorico"), QStringLiteral("Histórico Alteração"));
    auto *v = static_cast<QVBoxLayout *>(tabHistorico->layout());
    edtDataInicial = new QLineEdit(this);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataInicial->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDataFinal = new QLineEdit(this);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    edtDataFinal->setInputMask(QStringLiteral("99/99/9999;_"));
    for (QLineEdit *e : {edtDataInicial, edtDataFinal})
        e->setMaximumWidth(100);
    cbTabela = new QComboBox(this);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    cbTabela->addItems({QStringLiteral("<<TODAS>>"), QStringLiteral("MATERIAL"), QStringLiteral("PRODUTO")});
    B_PesquisarHistorico = smallButton(QStringLiteral("B_PesquisarHistorico"), QStringLiteral("Pesquisar"));
    connect(B_PesquisarHistorico, &QToolButton::clicked, this, shell::guard([this] { pesquisaHistorico(); }));
    line(v, QStringLiteral("Data Inicial"),
         {edtDataInicial, new QLabel(QStringLiteral("Data Final"), this), edtDataFinal,
          new QLabel(QStringLiteral("Tabela"), this), cbTabela, B_PesquisarHistorico});
    DBGridHistorico =
        childGrid(QStringLiteral("DBGridHistorico"), Q_Historico,
                  {{QStringLiteral("DATA_ALTERACAO"), QStringLiteral("Data"), 130},
                   {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90},
                   {QStringLiteral("TABELA"), QStringLiteral("Tabela"), 80},
                   {QStringLiteral("CODIGO"), QStringLiteral("Código"), 70, Qt::AlignLeft | Qt::AlignVCenter, false},
                   {QStringLiteral("CAMPO"), QStringLiteral("Campo"), 170},
                   {QStringLiteral("VALOR_ANTERIOR"), QStringLiteral("Valor Anterior"), 170},
                   {QStringLiteral("VALOR_NOVO"), QStringLiteral("Valor Novo"), 170}});
    v->addWidget(DBGridHistorico, 1);
}

void TF_Material_Detalhe::buildBloqueio() {
    TS_Bloqueio = page(QStringLiteral("TS_Bloqueio"), QStringLiteral("Histórico de Bloqueio "));
    DBGridBloqueio = childGrid(QStringLiteral("DBGridBloqueio"), Q_Historico_Bloqueio,
                               {{QStringLiteral("DATA"), QStringLiteral("Data"), 130},
                                {QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 300},
                                {QStringLiteral("ACAO"), QStringLiteral("Ação"), 100},
                                {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100}});
    TS_Bloqueio->layout()->addWidget(DBGridBloqueio);
}

void instalaDetalheMaterial() {
    TF_Material::setDetailFactory([](TF_Material &list) {
        list.Q_Material->setUpdateSql(materialInsertSql(), materialModifySql(), materialDeleteSql());
        auto *window = new TF_Material_Detalhe(&list, list.Q_Material);
        return TF_Material::DetailWindow{window, &window->Tipo_Operacao, &window->EnviaWebHooks};
    });
}

} // namespace materials
