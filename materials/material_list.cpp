/*
 * Lists materials, products or services in a grid over Q_Material, whose parameters tipo_material
 * ("M", "P" or "S") and SITUACAO ("D" active, "B" blocked) choose the rows, with a search panel
 * above it. The constructor stops early when the parameter ATIVA_CAD_PRODUTO_SUPRIMENTO is 1;
 * otherwise it opens the units, builds the controls and takes its detail window and copy action
 * from two process-wide hooks, hiding the matching buttons when a hook is empty. A kind change
 * swaps grid column 0 and the search fields, then reopens the list. A search checks its value on
 * the server, sends it as a statement parameter and can be cancelled. Blocking records a reason's
 * history row and re-reads the list.
 */
#include "materials/material_list.h"

#include "db/error.h"
#include "db/result.h"
#include "db/waiter.h"
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "framework/forms.h"
#include "framework/long_statement.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/integracao_log_window.h"
#include "materials/material_list_search.h"
#include "materials/material_list_sql.h"
#include "materials/motivo_bloqueio.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace materials {

using framework::Column;
using framework::Dataset;

namespace {

// Hook read once by each list's constructor, so setDetailFactory must run before the list is
// built; an empty function leaves the list without a detail window.
TF_Material::DetailFactory &detailFactory() {
    static TF_Material::DetailFactory factory;
    return factory;
}

// Copy hook, read when the list is built and on each Copy click; an empty function hides and
// disables Copy in the toolbar and the menu.
TF_Material::CopyWindow &copyWindow() {
    static TF_Material::CopyWindow window;
    return window;
}

const QString kConfigRefusal =
    QStringLiteral("É necessário configurar o sistema para ativar a utilização deste cadastro! Desative o parâmetro "
                   "\"Ativa Cadastro Produto/Suprimento\" nas Configurações do Sistema!\" ");
const QString kWorkflowInfo = QStringLiteral(
    "Está ativo o Workflow para aprovação de desbloqueio. Esse processo deverá ser efetivado no Workflow.");
const QString kBloquear = QStringLiteral("&Bloquear");
const QString kDesbloquear = QStringLiteral("Des&bloquear");
const QString kKey = QStringLiteral("CODIGO_MATERIAL");

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

// The grid's columns for a kind: column 0 follows the kind (and the numeric product code of a
// meat-packing company); 9 to 12 are the material's audit columns, 13 to 16 the product's. The
// registries' descriptions are shown from the item's copies, which a title click reads in order
// from their indexes.
QList<Column> gridColumns(const QString &kind, bool numericProductCode) {
    // Column 0 starts as the material code; for kind "P" with numericProductCode it becomes
    // CODIGO_PRODUTO_NUMERO, 90 wide and right-aligned, and for "S" it keeps the material code
    // under the title "Serviço".
    Column first{kKey, QStringLiteral("Material"), 70, kRight};
    if (kind == QLatin1String("P"))
        first = {numericProductCode ? QStringLiteral("CODIGO_PRODUTO_NUMERO") : QStringLiteral("CODIGO_PRODUTO"),
                 QStringLiteral("Produto"), 90, numericProductCode ? kRight : kLeft};
    else if (kind == QLatin1String("S"))
        first.title = QStringLiteral("Serviço");
    // The last argument of each audit column is its visibility: for kind "S" both flags are false,
    // so columns 9 to 16 are all hidden.
    const bool material = kind == QLatin1String("M");
    const bool product = kind == QLatin1String("P");
    return {first,
            {QStringLiteral("NOME"), QStringLiteral("Nome"), 320, kLeft},
            {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und"), 40, kLeft},
            {QStringLiteral("LISTA_IDENTIFICACAO"), QStringLiteral("Identificação"), 110, kLeft},
            {QStringLiteral("LISTA_FAMILIA"), QStringLiteral("Família"), 170, kLeft},
            {QStringLiteral("LISTA_GRUPO"), QStringLiteral("Grupo"), 170, kLeft},
            {QStringLiteral("LISTA_NCM"), QStringLiteral("NCM"), 80, kLeft},
            {QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Depósito"), 60, kRight},
            {QStringLiteral("LISTA_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 160, kLeft},
            {QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data Criação"), 120, kLeft, material},
            {QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("Usuário Criação"), 100, kLeft, material},
            {QStringLiteral("DATA_ALTERACAO"), QStringLiteral("Data Alteração"), 120, kLeft, material},
            {QStringLiteral("USUARIO_ALTERACAO"), QStringLiteral("Usuário Alteração"), 100, kLeft, material},
            {QStringLiteral("DATA_CRIACAO_PRODUTO"), QStringLiteral("Data Criação"), 120, kLeft, product},
            {QStringLiteral("USUARIO_CRIACAO_PRODUTO"), QStringLiteral("Usuário Criação"), 100, kLeft, product},
            {QStringLiteral("DATA_ALTERACAO_PRODUTO"), QStringLiteral("Data Alteração"), 120, kLeft, product},
            {QStringLiteral("USUARIO_ALTERACAO_PRODUTO"), QStringLiteral("Usuário Alteração"), 100, kLeft, product}};
}

// A null field (list closed, or no such column) is searched as text. Numeric is tested before the
// two date types, and any other type is text.
quicksearch::ColumnType columnType(const framework::Field *f) {
    if (!f)
        return quicksearch::ColumnType::Text;
    if (f->isNumeric())
        return quicksearch::ColumnType::Number;
    if (f->type() == db::FieldType::Date)
        return quicksearch::ColumnType::Date;
    if (f->type() == db::FieldType::DateTime)
        return quicksearch::ColumnType::DateTime;
    return quicksearch::ColumnType::Text;
}

} // namespace

// Replaces the hook for lists built afterwards; a list already built keeps the detail window it
// took.
void TF_Material::setDetailFactory(DetailFactory factory) {
    detailFactory() = std::move(factory);
}
void TF_Material::setCopyWindow(CopyWindow window) {
    copyWindow() = std::move(window);
}

TF_Material::TF_Material(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Material"));
    setWindowTitle(QStringLiteral("Suprimentos"));
    resize(1000, 600);

    // The other registry of products and supplies is active: this one refuses to open.
    const QVariant ativa = RetornaParametro(QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO"));
    // Only a non-null value equal to 1 refuses. The cleared flag makes showEvent close the window
    // and FormShow do nothing; because construction stops here, Q_Material and the controls stay
    // null, which the handlers that test Q_Material rely on.
    if (!ativa.isNull() && ativa.toDouble() == 1) {
        kernel::Messages::error(kConfigRefusal);
        vAtivaCadProdutoSuprimento = false;
        return;
    }

    // Units of measure are read once, when the list is built.
    TB_Unidade_Medida = new Dataset(this);
    TB_Unidade_Medida->setObjectName(QStringLiteral("TB_Unidade_Medida"));
    TB_Unidade_Medida->setSql(sql::kUnidadesMedida);
    TB_Unidade_Medida->open();

    Q_Material = new Dataset(this);
    Q_Material->setObjectName(QStringLiteral("Q_Material"));
    Q_Material->setSql(sql::kLista);
    // A material is listed once per product: the two codes tell the rows apart.
    Q_Material->setKeyFields({kKey, QStringLiteral("CODIGO_PRODUTO")});
    // The list starts on materials and active rows, matching RadioButton1 and rbAtivos, which
    // buildControls checks.
    Q_Material->setParam(QStringLiteral("tipo_material"), QStringLiteral("M"));
    Q_Material->setParam(QStringLiteral("SITUACAO"), QStringLiteral("D"));
    for (const QString &f : {QStringLiteral("estoque_minimo"), QStringLiteral("estoque_maximo")})
        Q_Material->setDisplayFormat(f, QStringLiteral("##,###,##0.00"));
    Q_Material->setDisplayFormat(QStringLiteral("reducao_icms"), QStringLiteral("##0.00 %"));
    for (const QString &f : {QStringLiteral("preco_vista"), QStringLiteral("preco_prazo"),
                             QStringLiteral("preco_atacado"), QStringLiteral("largura")})
        Q_Material->setDisplayFormat(f, QStringLiteral(",0.00"));
    Q_Material->setDisplayFormat(QStringLiteral("custo_mercado"), QStringLiteral(",0.00000"));
    for (const QString &f : {QStringLiteral("peso_bruto"), QStringLiteral("peso_liquido")})
        Q_Material->setDisplayFormat(f, QStringLiteral("#0.000"));
    // A new row gets its defaults from setDefaults, and each scroll updates the block button's
    // caption for the new current row.
    Q_Material->afterInsert = [this](Dataset &d) { setDefaults(d); };
    Q_Material->afterScroll = [this](Dataset &) { AtualizaBotaoBloqueio(); };
    MainTable = Q_Material;

    // Must follow the dataset's setup: the grid built here is bound to Q_Material and its columns.
    buildControls();

    // The factory is called once with this list. detailAlive_ keeps track of the window so that
    // the destructor can tell whether it still exists.
    if (detailFactory()) {
        MaterialDetail = detailFactory()(*this);
        Detail = MaterialDetail.window;
        detailAlive_ = Detail;
    }
    // Without a detail window, New, Alter and Delete are hidden in both the toolbar and the popup
    // menu.
    setToolButtonShown(B_Novo, Detail != nullptr);
    setToolButtonShown(B_Altera, Detail != nullptr);
    setToolButtonShown(B_Exclui, Detail != nullptr);
    Novo1->setVisible(Detail != nullptr);
    Altera1->setVisible(Detail != nullptr);
    Exclui1->setVisible(Detail != nullptr);
    setToolButtonShown(SpeedButton1, bool(copyWindow()));
    Copiar1->setVisible(bool(copyWindow()));
    SpeedButton1->setEnabled(bool(copyWindow()));
}

TF_Material::~TF_Material() {
    // The detail window is a window of its own: the module's exit frees every window, and may
    // have freed it before this list.
    if (!detailAlive_)
        Detail = nullptr;
}

// A toolbar button is shown or hidden through the ToolBar1 action that holds it; a button that is
// not on ToolBar1 is left as it is.
void TF_Material::setToolButtonShown(QToolButton *button, bool shown) {
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == button)
            a->setVisible(shown);
}

// Builds the top panel (kind, search, situation), then the grid, the extra tool buttons and menu
// items, and last the signal connections and the search text's event filter.
void TF_Material::buildControls() {
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_Pesquisa"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);

    gbTipo = new QGroupBox(top);
    gbTipo->setObjectName(QStringLiteral("gbTipo"));
    auto *tipo = new QVBoxLayout(gbTipo);
    RadioButton1 = new QRadioButton(QStringLiteral("Materiais"), gbTipo);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Produtos"), gbTipo);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("Serviços"), gbTipo);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->setChecked(true);
    for (QRadioButton *b : {RadioButton1, RadioButton2, RadioButton3})
        tipo->addWidget(b);
    row->addWidget(gbTipo);

    gbPesquisa = new QGroupBox(top);
    gbPesquisa->setObjectName(QStringLiteral("gbPesquisa"));
    auto *search = new QGridLayout(gbPesquisa);
    ComboBox1 = new QComboBox(gbPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(170);
    ComboBox2 = new QComboBox(gbPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(quicksearch::operators());
    Word_Search = new QLineEdit(gbPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(220);
    // The buddy lets each label's & shortcut move the focus to its control.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, gbPesquisa);
        l->setBuddy(buddy);
        return l;
    };
    search->addWidget(label(QStringLiteral("&Campo"), ComboBox1), 0, 0);
    search->addWidget(label(QStringLiteral("&Operador"), ComboBox2), 0, 1);
    search->addWidget(label(QStringLiteral("Co&nteúdo"), Word_Search), 0, 2);
    search->addWidget(ComboBox1, 1, 0);
    search->addWidget(ComboBox2, 1, 1);
    search->addWidget(Word_Search, 1, 2);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), gbPesquisa);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), gbPesquisa);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), gbPesquisa);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioMaiuscula->setChecked(true);
    auto *caseRow = new QHBoxLayout;
    for (QRadioButton *b : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        caseRow->addWidget(b);
    // The case choice spans columns 0 and 1 of row 2. The search button and the "searching" label
    // share cell (2,2), one aligned right and the other left.
    search->addLayout(caseRow, 2, 0, 1, 2);
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), gbPesquisa);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Clicking it leaves the focus in the search text, so that leaving the text does not search twice.
    B_Pesquisa->setFocusPolicy(Qt::NoFocus);
    search->addWidget(B_Pesquisa, 2, 2, Qt::AlignRight);
    // Shown while a search runs longer than half a second; Esc cancels it then.
    lblPesquisando = new QLabel(QStringLiteral("Pesquisando... (Esc cancela)"), gbPesquisa);
    lblPesquisando->setObjectName(QStringLiteral("lblPesquisando"));
    lblPesquisando->hide();
    search->addWidget(lblPesquisando, 2, 2, Qt::AlignLeft);
    row->addWidget(gbPesquisa, 1);

    rgAtivosBloqueados = new QGroupBox(top);
    rgAtivosBloqueados->setObjectName(QStringLiteral("rgAtivosBloqueados"));
    auto *situacao = new QHBoxLayout(rgAtivosBloqueados);
    rbAtivos = new QRadioButton(QStringLiteral("Ativos"), rgAtivosBloqueados);
    rbAtivos->setObjectName(QStringLiteral("rbAtivos"));
    rbBloqueados = new QRadioButton(QStringLiteral("Bloqueados"), rgAtivosBloqueados);
    rbBloqueados->setObjectName(QStringLiteral("rbBloqueados"));
    rbAtivos->setChecked(true);
    situacao->addWidget(rbAtivos);
    situacao->addWidget(rbBloqueados);
    row->addWidget(rgAtivosBloqueados, 0, Qt::AlignBottom);
    Body->addWidget(top);
    // Search fields are filled for materials, the kind the list opens with.
    fillSearchFields(QStringLiteral("M"));

    // Built with the non-numeric product column, because v_RamoAtividade is only read in FormShow;
    // applyColumns then hides the audit columns that do not belong to materials.
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Material, gridColumns(QStringLiteral("M"), false));
    applyColumns(QStringLiteral("M"));
    enablePrint(DBGrid1);
    // Blocked items in red.
    markInactiveRows(DBGrid1, framework::InactiveRows::when(QStringLiteral("TIPO"), QStringLiteral("B")));
    // A title click sorts ascending by that column, always.
    disconnect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
    // The handler runs inside kernel::guarded, as the other click handlers here run inside
    // kernel::guard.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { kernel::guarded([this, section] { TituloClick(section); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates, so it is mapped from the viewport to place the
    // popup under the cursor.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    b_bloquear = framework::addToolButton(ToolBar1, QStringLiteral("b_bloquear"), kBloquear,
                                          QStringLiteral("Bloquear /Desbloquear Materiais"));
    SpeedButton1 = framework::addToolButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Copiar"),
                                            QStringLiteral("Copiar Materiais"));
    Permisses1->setVisible(false);
    PopupMenu1->addSeparator();
    // Ctrl+B and Ctrl+C items are tied to the block and copy buttons passed to addMenuItem.
    Bloquear1 = framework::addMenuItem(this, PopupMenu1, QStringLiteral("Bloquear1"), QStringLiteral("&Bloquear"),
                                       QKeySequence(Qt::CTRL | Qt::Key_B), b_bloquear);
    Copiar1 = framework::addMenuItem(this, PopupMenu1, QStringLiteral("Copiar1"), QStringLiteral("&Copiar"),
                                     QKeySequence(Qt::CTRL | Qt::Key_C), SpeedButton1);
    AlterarFoco1 =
        framework::addMenuItem(this, PopupMenu1, QStringLiteral("AlterarFoco1"), QStringLiteral("Alterar Foco"),
                               QKeySequence(Qt::CTRL | Qt::Key_Tab), nullptr);
    // Not shown in the menu, yet its shortcut works: a hidden action would take the shortcut away.
    PopupMenu1->removeAction(AlterarFoco1);
    PopupMenu1->addSeparator();
    QAction *log = framework::addMenuItem(this, PopupMenu1, QStringLiteral("LogdeIntegrao1"),
                                          QStringLiteral("Log de Integração"), {}, nullptr);
    // The integration log is a modal dialog that lives on the stack only while it is shown.
    connect(log, &QAction::triggered, this, kernel::guard([this] {
                TF_IntegracaoLog janela(this);
                kernel::execModal(&janela);
            }));
    connect(AlterarFoco1, &QAction::triggered, this, [this] { focusNextChild(); });

    connect(b_bloquear, &QToolButton::clicked, this, kernel::guard([this] { b_bloquearClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, kernel::guard([this] { SpeedButton1Click(); }));
    connect(B_Pesquisa, &QPushButton::clicked, this, kernel::guard([this] { B_PesquisaClick(); }));
    connect(RadioButton1, &QRadioButton::clicked, this, kernel::guard([this] { TipoClick(QStringLiteral("M")); }));
    connect(RadioButton2, &QRadioButton::clicked, this, kernel::guard([this] { TipoClick(QStringLiteral("P")); }));
    connect(RadioButton3, &QRadioButton::clicked, this, kernel::guard([this] { TipoClick(QStringLiteral("S")); }));
    connect(rbAtivos, &QRadioButton::clicked, this, kernel::guard([this] { rgAtivosBloqueadosClick(); }));
    connect(rbBloqueados, &QRadioButton::clicked, this, kernel::guard([this] { rgAtivosBloqueadosClick(); }));
    // eventFilter uses this filter to select the search text on entry and to search when the focus
    // leaves it.
    Word_Search->installEventFilter(this);
}

// Reads the kind from the statement's parameter; with no dataset or an empty parameter the kind is
// "M".
QString TF_Material::tipoMaterial() const {
    const QString kind =
        Q_Material ? Q_Material->params().value(QStringLiteral("tipo_material")).toString() : QString();
    return kind.isEmpty() ? QStringLiteral("M") : kind;
}

// "B" only when the Bloqueados option exists and is checked, otherwise "D".
QString TF_Material::situacaoSelecionada() const {
    return rbBloqueados && rbBloqueados->isChecked() ? QStringLiteral("B") : QStringLiteral("D");
}

// The kind's display name, which is passed to the copy action.
QString TF_Material::nomeTipo() const {
    const QString kind = tipoMaterial();
    if (kind == QLatin1String("P"))
        return QStringLiteral("Produto");
    if (kind == QLatin1String("S"))
        return QStringLiteral("Serviço");
    return QStringLiteral("Material");
}

// The close is queued with a zero timer, so it runs after the show has finished.
void TF_Material::showEvent(QShowEvent *e) {
    TF_EntryGrid2::showEvent(e);
    if (!vAtivaCadProdutoSuprimento)
        QTimer::singleShot(0, this, &QWidget::close);
}

// Resets the search choices and reopens the list on materials with the chosen situation. The wait
// cursor's scope ends before the base class's FormShow runs.
void TF_Material::FormShow() {
    if (!vAtivaCadProdutoSuprimento)
        return;
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(0);
    {
        framework::WaitCursor wait;
        Q_Material->close();
        Q_Material->setParam(QStringLiteral("tipo_material"), QStringLiteral("M"));
        Q_Material->setParam(QStringLiteral("SITUACAO"), situacaoSelecionada());
        Q_Material->open();
    }
    AtualizaBotaoBloqueio();
    TF_EntryGrid2::FormShow();
    // First column of the first row. The grid only uses it when applyColumns next runs on a kind
    // change.
    v_RamoAtividade = kernel::moduleConnection().exec(sql::kRamoAtividade).value(0, 0).toString();
}

// Index 1 selects the kind's second search field, and operator 0 the first operator.
void TF_Material::fillSearchFields(const QString &kind) {
    ComboBox1->clear();
    for (const auto &f : quicksearch::fieldsOf(kind))
        ComboBox1->addItem(f.caption);
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(0);
}

// The column set is replaced only when column 0's field or title differs. For example, going from
// "M" to "S" keeps CODIGO_MATERIAL but changes the title to "Serviço", so the columns are set
// again. Each column's hidden state then follows its visible flag.
void TF_Material::applyColumns(const QString &kind) {
    const QList<Column> columns = gridColumns(kind, v_RamoAtividade == QLatin1String("FRIG"));
    auto *model = qobject_cast<framework::DatasetModel *>(DBGrid1->model());
    if (model->declaredColumns().value(0).field != columns[0].field ||
        model->declaredColumns().value(0).title != columns[0].title)
        model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        DBGrid1->setColumnHidden(i, !columns[i].visible);
}

// Both parameters are set while the list is closed, and the following open reads them; the wait
// cursor stays until the open returns.
void TF_Material::reopen(const QString &kind) {
    framework::WaitCursor wait;
    Q_Material->close();
    Q_Material->setParam(QStringLiteral("tipo_material"), kind);
    Q_Material->setParam(QStringLiteral("SITUACAO"), situacaoSelecionada());
    Q_Material->open();
}

// Order: column 0, then the reopen, then the search fields, then column visibility.
void TF_Material::TipoClick(const QString &kind) {
    if (!Q_Material)
        return;
    // Column 0 first, so that the re-opened list shows it at once.
    auto *model = qobject_cast<framework::DatasetModel *>(DBGrid1->model());
    QList<Column> columns = model->declaredColumns();
    // Only column 0 is replaced; the other declared columns keep their current settings.
    columns[0] = gridColumns(kind, v_RamoAtividade == QLatin1String("FRIG"))[0];
    model->setColumns(columns);
    reopen(kind);
    fillSearchFields(kind);
    applyColumns(kind);
}

// Reopens only when the chosen situation differs from the one in the open statement, so clicking
// an option that is already checked reads nothing.
void TF_Material::rgAtivosBloqueadosClick() {
    if (!Q_Material)
        return;
    if (situacaoSelecionada() != Q_Material->params().value(QStringLiteral("SITUACAO")).toString())
        reopen(tipoMaterial());
}

void TF_Material::TituloClick(int column) {
    framework::OrdenaPorColuna(DBGrid1, column);
}

// Shows "Desbloquear" only when the list is open, has a current row and that row's TIPO is "B"; an
// empty or closed list shows "Bloquear".
void TF_Material::AtualizaBotaoBloqueio() {
    if (!b_bloquear)
        return;
    const framework::Field *tipo = Q_Material->isOpen() ? Q_Material->findField(QStringLiteral("TIPO")) : nullptr;
    const bool bloqueado = tipo && Q_Material->currentRow() >= 0 && tipo->asString() == QLatin1String("B");
    b_bloquear->setText(bloqueado ? kDesbloquear : kBloquear);
}

// The key comes from a sequence. aplicacao_direta is 1 only for services, and the bar code pattern
// is set only for materials. The detail's webhook flag is written only when the detail bundle
// provides it.
void TF_Material::setDefaults(Dataset &d) {
    const QString kind = tipoMaterial();
    d.setValue(kKey, RetornaSequencial(QStringLiteral("KAVRO_MAT.SQ_CODIGO_MATERIAL")));
    d.setValue(QStringLiteral("periodo_utilizacao"), QStringLiteral("C"));
    d.setValue(QStringLiteral("xyz"), QStringLiteral("X"));
    d.setValue(QStringLiteral("tipo_material"), kind);
    d.setValue(QStringLiteral("aplicacao_direta"), kind == QLatin1String("S") ? 1 : 0);
    d.setValue(QStringLiteral("permitir_alteracao_Compra"), QStringLiteral("N"));
    d.setValue(QStringLiteral("forma_compra"), QStringLiteral("PC"));
    d.setValue(QStringLiteral("minimo_participante"), 3);
    for (const char *zero :
         {"estoque_minimo", "estoque_maximo", "preco_vista", "preco_prazo", "preco_atacado", "custo_mercado",
          "durabilidade_epi", "HABILITA_FATURAMENTO", "DESTACA_IPI_BASE_CALCULO_ICMS", "PAPEL_IMUNE"})
        d.setValue(QLatin1String(zero), 0);
    d.setValue(QStringLiteral("utiliza_lote_validade"), QStringLiteral("N"));
    d.setValue(QStringLiteral("tipo_validacao_durabilidade"), QStringLiteral("M"));
    d.setValue(QStringLiteral("lote_economico"), 1);
    if (kind == QLatin1String("M"))
        d.setValue(QStringLiteral("padrao_codigo_barra"), QStringLiteral("UI"));
    if (MaterialDetail.EnviaWebHooks)
        *MaterialDetail.EnviaWebHooks = QStringLiteral("N");
}

// The operation code "I" is set before the base class opens the detail window; with no detail
// window nothing happens.
void TF_Material::B_NovoClick() {
    if (!Detail)
        return;
    if (MaterialDetail.Tipo_Operacao)
        *MaterialDetail.Tipo_Operacao = QStringLiteral("I");
    TF_EntryGrid2::B_NovoClick();
}

// With no current row the click does nothing; otherwise the detail window gets the operation code
// "U".
void TF_Material::B_AlteraClick() {
    if (!Detail || Q_Material->currentRow() < 0)
        return;
    if (MaterialDetail.Tipo_Operacao)
        *MaterialDetail.Tipo_Operacao = QStringLiteral("U");
    TF_EntryGrid2::B_AlteraClick();
}

// For example, a material in three products has three rows. The base deletion removes one, leaving
// 2 < 3, so the refresh drops the other two. If the count did not fall, the list is not re-read.
void TF_Material::B_ExcluiClick() {
    // A material is listed once per product: its other rows go with it, so the list is read again
    // after a deletion, keeping the position.
    const int antes = Q_Material->isOpen() ? Q_Material->recordCount() : 0;
    TF_EntryGrid2::B_ExcluiClick();
    if (Q_Material->isOpen() && Q_Material->recordCount() < antes) {
        framework::WaitCursor wait;
        Q_Material->refresh(kKey);
    }
}

// Tells the base class's print which grid to print.
void TF_Material::B_PrintClick() {
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

void TF_Material::SpeedButton1Click() {
    if (copyWindow())
        copyWindow()(*this, nomeTipo());
}

// Builds the condition from the chosen field, operator, text and letter case; the type comes from
// the list's field, so an unknown column is treated as text.
void TF_Material::B_PesquisaClick() {
    if (!Q_Material)
        return;
    framework::WaitCursor wait;
    const QString kind = tipoMaterial();
    const QString column = quicksearch::columnFor(kind, ComboBox1->currentText());
    const quicksearch::Case letterCase = RadioMinuscula->isChecked()  ? quicksearch::Case::Lower
                                         : RadioIdentico->isChecked() ? quicksearch::Case::AsTyped
                                                                      : quicksearch::Case::Upper;
    const quicksearch::ColumnType type = columnType(Q_Material->isOpen() ? Q_Material->findField(column) : nullptr);
    quicksearch::Condition condicao =
        quicksearch::condition(column, type, ComboBox2->currentText(), Word_Search->text(), letterCase);
    // A condition with no text removes the filter instead of searching.
    if (condicao.text.isEmpty()) {
        AplicaFiltro({});
        return;
    }
    // A number or a date the server cannot read is refused before the list changes.
    const QString cast = quicksearch::valueCast(type, ComboBox2->currentText());
    // An empty cast means the value needs no check. Otherwise the server casts the bound value;
    // any error other than a lost connection is shown as a criterion error, and
    // kernel::abortSilently ends the click.
    if (!cast.isEmpty()) {
        try {
            kernel::moduleConnection().exec(
                QStringLiteral("SELECT /*PRG# 1731*/ CAST(:%1 AS %2)").arg(quicksearch::kParametro, cast),
                {{quicksearch::kParametro, condicao.value}});
        } catch (const db::Error &e) {
            if (e.connectionLost()) // not the user's criterion: said as it is
                throw;
            kernel::Messages::error(
                QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                e.message());
            kernel::abortSilently();
        }
    }
    // A registry's description: its matching keys are read first and written into the condition.
    condicao = quicksearch::resolveKeys(Q_Material->connection(), condicao);
    // The value travels as a parameter of the list's statement, which keeps it for re-reads, sorts
    // and the filter dialog; a refused search leaves the list with its former value.
    const QVariant anterior = Q_Material->params().value(quicksearch::kParametro);
    const QString antes = Q_Material->sql();
    Q_Material->setParam(quicksearch::kParametro, condicao.value);
    // A search that reads the whole registry (a word of one or two letters, say) shows that it is
    // searching after half a second and can be cancelled with Esc; a cancelled search leaves the
    // list as it was.
    framework::LongStatementWatch watch(Q_Material->connection(), lblPesquisando);
    try {
        AplicaFiltro(condicao.text);
        // The same condition with another value leaves the statement as it was: read it again.
        if (Q_Material->sql() == antes && anterior != QVariant(condicao.value)) {
            Q_Material->setSql(antes); // the rows shown stay at hand should the reading fail
            // Read as the filter reads it: the global filter's criterion is part of the statement.
            db::ReadOnlyStatements readOnly(Q_Material->connection());
            Q_Material->open();
        }
    } catch (const db::Error &e) {
        // The parameter is restored for every error. Only a cancel (Esc) is kept here: it reopens
        // a list left closed and sets pesquisaCancelada. Any other error is rethrown.
        Q_Material->setParam(quicksearch::kParametro, anterior);
        if (!db::isCancelled(e))
            throw;
        if (!Q_Material->isOpen())
            Q_Material->open();
        pesquisaCancelada = true;
        return;
    } catch (...) {
        Q_Material->setParam(quicksearch::kParametro, anterior);
        throw;
    }
    // A search that completes clears the cancelled flag.
    pesquisaCancelada = false;
}

// Active only when the statement returns a row whose first value is 1; no rows means not active.
bool TF_Material::workflowProdutosAtivo() const {
    const db::Result r = kernel::moduleConnection().exec(sql::kWorkflowProdutos);
    return r.rows() > 0 && r.value(0, 0).toInt() == 1;
}

// The row's TIPO picks the direction: a blocked row ("B") asks for an unblock reason ("D"), and
// any other row asks for a block reason ("B"). The dialog is scoped so that it is gone before the
// list is re-read.
void TF_Material::b_bloquearClick() {
    if (!Q_Material || !Q_Material->isOpen() || Q_Material->currentRow() < 0)
        return;
    const QString kind = tipoMaterial();
    const QVariant codigo = Q_Material->value(kKey);
    const QString tipoMotivo = Q_Material->field(QStringLiteral("TIPO")).asString() == QLatin1String("B")
                                   ? QStringLiteral("D")
                                   : QStringLiteral("B");
    bool confirmado = false;
    {
        TF_Motivo_Bloqueio dialog(this);
        dialog.tipoMotivo = tipoMotivo;
        if (kernel::execModal(&dialog) == QDialog::Accepted) {
            confirmado = true;
            // The first value returned is the count of history rows written; 0 means the chosen
            // reason no longer exists, and kernel::fail reports that.
            const db::Result r = kernel::moduleConnection().exec(
                sql::kRegistraHistorico, {{QStringLiteral("CODIGO_MATERIAL"), codigo},
                                          {QStringLiteral("ID_MOTIVO_BLOQUEIO_MATERIAL"), dialog.motivo()}});
            // The history row is read from the reason: one removed since it was chosen writes nothing.
            if (r.value(0, 0).toInt() == 0)
                kernel::fail(QStringLiteral("O motivo informado não existe mais. Por favor, verifique!"));
            // AtualizaBotaoBloqueio below sets the caption again from whatever row is current
            // after the re-read.
            b_bloquear->setText(kDesbloquear);
            // Re-read keeping the position; a row that left the list gives way to the first one.
            framework::WaitCursor wait;
            Q_Material->refresh(kKey);
            // If the material left the list (blocked while active rows are shown, say), the
            // refresh lands on another item, and the list then moves to its first row.
            if (Q_Material->currentRow() >= 0 && Q_Material->value(kKey) != codigo)
                Q_Material->first();
        }
    }
    // Also runs when the dialog is cancelled, so the caption always matches the current row.
    AtualizaBotaoBloqueio();
    // Only a confirmed unblock announces the workflow.
    if (confirmado && kind == QLatin1String("P") && tipoMotivo == QLatin1String("D") && workflowProdutosAtivo())
        kernel::Messages::information(kWorkflowInfo);
}

// Only the search text is handled, and every event except a double click still reaches the base
// class.
bool TF_Material::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Word_Search) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Queued with a zero timer, so the selection is made after the focus change and any
            // click that caused it have been handled.
            QTimer::singleShot(0, Word_Search, &QLineEdit::selectAll);
            break;
        case QEvent::MouseButtonDblClick:
            Word_Search->selectAll();
            // Returning true stops the line edit's own double-click word selection, so the whole
            // text stays selected.
            return true;
        case QEvent::FocusOut: {
            // Leaving the search text for another control searches; the window losing the focus does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // B_Pesquisa takes no focus, so a click on it does not trigger this search as well,
            // and the search does not run twice.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                kernel::guarded([this] { B_PesquisaClick(); });
            break;
        }
        default:
            break;
        }
    }
    return TF_EntryGrid2::eventFilter(watched, event);
}

} // namespace materials
