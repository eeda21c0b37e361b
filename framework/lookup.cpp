/*
 * Implements the frame shared by the lookup dialogs. The constructor builds the tool bar, the
 * search panel, the grid over the dialog's own Dataset through a DatasetModel, and a pop-up menu
 * whose shortcuts work across the window; subclasses supply searching, Enter handling, title
 * clicks and focus through the pure virtuals. run shows the dialog modally and reads the chosen
 * value from the query, closing the query on every exit. reopen swaps the statement only after a
 * trial run succeeds, and showRows resets columns and the current row after each opening. An event
 * filter sends Enter in the search widgets to enterInSearch before the OK shortcut can take it,
 * and three module-wide dialog pointers are kept here.
 */
#include "framework/lookup.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/list_export.h"
#include "kernel/errors.h"
#include "kernel/modal.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace framework {

namespace {

// The record indicator: a blank row header with a triangle at the current row.
class RecordIndicator : public QHeaderView {
public:
    // A narrow fixed column with fixed rows 20 pixels high.
    explicit RecordIndicator(QTableView *grid) : QHeaderView(Qt::Vertical, grid), grid_(grid) {
        setObjectName(QStringLiteral("Indicator"));
        setFixedWidth(14);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(20);
    }

protected:
    // Draws the styled blank section first, then a filled triangle on the grid's current row only;
    // the currentRowChanged handler repaints the header so the mark follows the row.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        if (logicalIndex != grid_->currentIndex().row())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->setPen(Qt::NoPen);
        const QPointF c = QRectF(rect).center();
        // Triangle pointing right: its back edge is 2.5 left of centre, spanning 4.5 above to 4.5
        // below, and its tip is 3 right of centre.
        painter->drawPolygon(QPolygonF{{c.x() - 2.5, c.y() - 4.5}, {c.x() + 3.0, c.y()}, {c.x() - 2.5, c.y() + 4.5}});
        painter->restore();
    }

private:
    QTableView *grid_;
};

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption) {
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(72, 26);
    bar->addWidget(b);
    return b;
}

// The action is also added to owner so its shortcuts work while the menu is closed, within the
// owner's window.
QAction *menuItem(QMenu *menu, QWidget *owner, const QString &name, const QString &caption,
                  const QList<QKeySequence> &keys) {
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}

// Return or keypad Enter with the keypad modifier ignored; Shift, Ctrl or any other modifier means
// it is not Enter.
bool isEnter(const QKeyEvent *k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

LookupDialog::LookupDialog(QWidget *parent, const QString &name, const QString &searchName,
                           const QString &searchCaption)
    : QDialog(parent), Query(new Dataset(this)) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Tabela = toolButton(ToolBar1, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    // A tool bar hides its widgets through their actions.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Tabela)
            a->setVisible(false);
    layout->addWidget(ToolBar1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    Edit_Pesquisa = new QLineEdit(Panel1);
    Edit_Pesquisa->setObjectName(QStringLiteral("Edit_Pesquisa"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Model = new DatasetModel(Query, this);
    DBGrid1->setModel(Model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setVerticalHeader(new RecordIndicator(DBGrid1));
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The search item's name and caption come from the subclass, and F3 always triggers it.
    SearchAction = menuItem(PopupMenu1, this, searchName, searchCaption, {QKeySequence(Qt::Key_F3)});
    OK1 = menuItem(PopupMenu1, this, QStringLiteral("OK1"), QStringLiteral("OK"),
                   {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = menuItem(PopupMenu1, this, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                        {QKeySequence(Qt::Key_Escape)});
    addExportItem(this, PopupMenu1, [this] { return DBGrid1; });

    connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    // Menu items and their shortcuts click the buttons, so every way of choosing or cancelling
    // ends in accept or reject.
    connect(OK1, &QAction::triggered, B_OK, &QToolButton::click);
    connect(Cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);
    connect(SearchAction, &QAction::triggered, this, kernel::guard([this] { search(); }));
    connect(DBGrid1, &QTableView::doubleClicked, B_OK, &QToolButton::click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // Columns with no field name do nothing when their title is clicked.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = Model->fieldNameOfColumn(column);
        if (!field.isEmpty())
            kernel::guarded([&] { titleClicked(field); });
    });
    // The dataset's current row is set only when it differs from the grid's row, and only on an
    // open query.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                DBGrid1->verticalHeader()->viewport()->update();
                if (current.isValid() && Query->isOpen() && current.row() != Query->currentRow())
                    kernel::guarded([&] { Query->setCurrentRow(current.row()); });
            });
}

LookupDialog::~LookupDialog() {
    // The grid lets go of the model before the query it reads goes.
    DBGrid1->setModel(nullptr);
}

// Doubles inner quotes and wraps the result: a"b becomes "a""b".
QString LookupDialog::quoted(const QString &identifier) {
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Records the code so run can tell a close by accept or reject from whatever execModal returns.
void LookupDialog::done(int r) {
    closedWith_ = r;
    QDialog::done(r);
}

// resultField counts from 1: with 3 fields, 0 and 4 fail and 1 to 3 pass.
void LookupDialog::checkResultField(int resultField) const {
    if (resultField < 1 || resultField > Query->fieldCount())
        kernel::fail(QStringLiteral("A pesquisa não tem a coluna %1 para devolver.").arg(resultField));
}

// CloseQuery closes the query on every exit, a throw from checkResultField included. The result is
// cleared first, so any false leaves it Null.
bool LookupDialog::run(int resultField, QVariant &result) {
    struct CloseQuery {
        Dataset *query;
        ~CloseQuery() { query->close(); }
    } closeQuery{Query};
    result = QVariant();
    checkResultField(resultField);
    showRows();
    // The reset marker and the Rejected result make a window closed in any other way read as
    // cancelled.
    closedWith_ = -1;
    setResult(QDialog::Rejected);
    const int returned = kernel::execModal(this);
    // A window closed by its buttons (or accept/reject) tells how; otherwise the loop's result.
    const int outcome = closedWith_ >= 0 ? closedWith_ : returned;
    if (isVisible())
        hide();
    // Cancelled, closed or empty gives false with a Null result.
    if (outcome != QDialog::Accepted || !Query->isOpen() || Query->isEmpty())
        return false;
    // With no current row, the first row is returned.
    int row = Query->currentRow();
    if (row < 0)
        row = 0;
    // rowValue counts columns from 0, hence resultField - 1.
    result = Query->rowValue(row, resultField - 1);
    return true;
}

// The trial wraps the statement in LIMIT 0, so the server checks it without returning rows; if it
// is refused, this throws before the query is touched.
void LookupDialog::reopen(const QString &sql, const db::Params &params) {
    Query->connection().execGuarded(QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral("\n) kavro_try LIMIT 0"),
                                    params);
    const QString oldSql = Query->sql();
    const db::Params oldParams = Query->params();
    Query->setSql(sql);
    Query->params() = params;
    try {
        Query->open();
    } catch (...) {
        // Failed while reading rows: back to what was shown.
        Query->setSql(oldSql);
        Query->params() = oldParams;
        // Errors while restoring the old statement are swallowed so that the original error is the
        // one rethrown.
        try {
            Query->open();
            showRows();
        } catch (...) {
        }
        throw;
    }
    showRows();
}

bool LookupDialog::hiddenField(const QString &) const {
    return false;
}

// Each column is hidden or shown by hiddenField, and shown columns are sized to their contents
// within 40 to 400: content of 520 gives 400, and 12 gives 40.
void LookupDialog::showRows() {
    int firstShown = -1;
    for (int c = 0; c < Model->columnCount(); ++c) {
        const bool hidden = hiddenField(Model->fieldNameOfColumn(c));
        DBGrid1->setColumnHidden(c, hidden);
        if (hidden)
            continue;
        if (firstShown < 0)
            firstShown = c;
        DBGrid1->resizeColumnToContents(c);
        DBGrid1->setColumnWidth(c, std::clamp(DBGrid1->columnWidth(c), 40, 400));
    }
    // A closed or empty query stops after the column setup, with no current row.
    if (!Query->isOpen() || Query->isEmpty())
        return;
    Query->setCurrentRow(0);
    // The current cell goes to the first shown column, or to column 0 when every column is hidden.
    DBGrid1->setCurrentIndex(Model->index(0, std::max(firstShown, 0)));
}

// By default every watched widget handles Enter.
bool LookupDialog::handlesEnter(QWidget *) const {
    return true;
}

void LookupDialog::watchEnter(QWidget *widget) {
    widget->installEventFilter(this);
}

void LookupDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    focusOnShow();
}

// Accepting the ShortcutOverride makes Qt deliver Enter as a key press rather than fire the OK
// shortcut, and enterInSearch runs on the KeyPress only, so once per press. This happens only
// while Panel1 is shown.
bool LookupDialog::eventFilter(QObject *watched, QEvent *event) {
    // Enter in the search widgets searches instead of choosing the row: claim the key before the
    // "OK" shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget && isEnter(key) && handlesEnter(widget) && !Panel1->isHidden()) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                kernel::guarded([&] { enterInSearch(widget); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// Not owned here; setPesquisasGlobais only stores what the module passes.
TF_PesquisaGlobal *g_pesquisa = nullptr;
TF_PesquisaGlobal2 *g_pesquisa2 = nullptr;
TF_PesquisaGlobal5 *g_pesquisa5 = nullptr;
} // namespace

TF_PesquisaGlobal *pesquisaGlobal() { return g_pesquisa; }
TF_PesquisaGlobal2 *pesquisaGlobal2() { return g_pesquisa2; }
TF_PesquisaGlobal5 *pesquisaGlobal5() { return g_pesquisa5; }

// Replaces all three at once; passing null clears a slot.
void setPesquisasGlobais(TF_PesquisaGlobal *first, TF_PesquisaGlobal2 *second, TF_PesquisaGlobal5 *fifth) {
    g_pesquisa = first;
    g_pesquisa2 = second;
    g_pesquisa5 = fifth;
}

} // namespace framework
