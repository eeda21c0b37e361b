/*
 * Ties a child grid to the record its rows belong to. The constructor turns the declaration into a
 * parent-save callback, fills link defaults, creates the buttons, pop-up menu and key handling,
 * and hooks the child dataset's after-insert and current-row signals. The three actions, add,
 * modify and remove, check the child dataset's state and save the parent when the declared rule
 * asks. Each then either opens a detail window or the openRow callback, or writes a statement at
 * once in its own transaction, and reads the grid again. reread rebinds the child parameters from
 * parentRecord's fields and emits rowsRead, which drives offerButtons and the none-means-all box.
 */
#include "framework/satellite.h"

#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "framework/picked_link.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

namespace framework {

namespace {
// KeypadModifier is masked out so the keypad's Insert and Delete match the main keys. Every other
// modifier must match exactly, so Ctrl+Shift+Delete is not Ctrl+Delete.
bool isKey(const QKeyEvent *e, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return e->key() == key && (e->modifiers() & ~Qt::KeypadModifier) == modifiers;
}
} // namespace

void saveRecordForChild(TF_DetailBase *window) {
    window->saveNow();
}

void postRecordForChild(TF_DetailBase *window) {
    // MainTable is preferred over DataSource, the same choice savedRecord makes, so the record
    // posted is the one parentNeedsSave inspected.
    Dataset *record = window->MainTable ? window->MainTable : window->DataSource;
    // No record, or one not in edit, has nothing to post, so this returns silently.
    if (!record || !record->isEditing())
        return;
    // The record is posted and then put straight back in edit, so the parent window stays editable
    // after the child's action.
    record->post();
    record->edit();
}

// The satellite is a child of the grid, so Qt deletes it with the grid. The declaration is copied
// and completed below, so later code reads only declaration_.
Satellite::Satellite(TF_DetailBase *parent, QTableView *grid, const Declaration &declaration)
    : QObject(grid), parent_(parent), grid_(grid), declaration_(declaration) {
    setObjectName(grid->objectName() + QStringLiteral("_Satellite"));
    if (Dataset *rows = declaration_.parentRows) {
        // The parent is a row of another child grid: posted, or written at once on its own.
        if (declaration_.parentSave == ParentSave::PostWhenNewOrChanged)
            saveParent = [rows] {
                // A row not in edit has nothing pending to post.
                if (rows->isEditing())
                    rows->post();
            };
        else
            saveParent = [parent, rows] {
                // The row is put in edit even when nothing was typed, so saveRow always receives
                // an editing row, for example under ParentSave::Always.
                if (!rows->isEditing())
                    rows->edit();
                parent->saveRow(rows);
            };
    } else if (declaration_.parentSave == ParentSave::PostWhenNewOrChanged) {
        saveParent = [parent] { postRecordForChild(parent); };
    } else {
        saveParent = [parent] { saveRecordForChild(parent); };
    }

    // Only members left empty are filled from the link, so anything declared explicitly wins.
    if (const PickedLink *link = declaration_.link) {
        // A parentColumn of "material" gives the single pair ("material", "MATERIAL"): the child
        // parameter and column keep the name, and the parent field is read upper-cased.
        if (declaration_.keys.isEmpty())
            declaration_.keys = {{link->parentColumn(), link->parentColumn().toUpper()}};
        if (!declaration_.pick)
            declaration_.pick = [this, link] { return runLookup(link->lookup(), *parentRecord(), parent_); };
        if (declaration_.insert.isEmpty())
            declaration_.insert = link->insertSql();
        if (declaration_.remove.isEmpty())
            declaration_.remove = link->deleteSql();
        if (declaration_.rowKey.isEmpty())
            declaration_.rowKey = link->idField();
    }

    // A new child row refers to its parent.
    if (Dataset *d = declaration_.dataset)
        d->afterInsert = [self = QPointer<Satellite>(this), previous = d->afterInsert](Dataset &row) {
            if (previous)
                previous(row);
            if (self)
                self->copyParentKeys(row);
        };
    if (Dataset *d = declaration_.dataset)
        connect(d, &Dataset::currentChanged, this, [this](int row) {
            offerButtons();
            Q_EMIT currentRowChanged(row);
        });
    // Rows of another grid's row follow that row.
    if (Dataset *rows = declaration_.parentRows) {
        connect(rows, &Dataset::currentChanged, this, [this] { kernel::guarded([this] { reread(); }); });
        connect(rows, &Dataset::stateChanged, this, [this] { offerButtons(); });
    } else if (managesButtons() && parent->DataSource) {
        connect(parent->DataSource, &Dataset::stateChanged, this, [this] { offerButtons(); });
    }

    if (!declaration_.noneMeansAll.objectName.isEmpty()) {
        NoneMeansAll = new QCheckBox(declaration_.noneMeansAll.caption, parent);
        NoneMeansAll->setObjectName(declaration_.noneMeansAll.objectName);
        // Mouse events pass through and the box never takes focus, so only rowsRead changes its
        // check. It is checked only for an open dataset with no rows.
        NoneMeansAll->setAttribute(Qt::WA_TransparentForMouseEvents);
        NoneMeansAll->setFocusPolicy(Qt::NoFocus);
        connect(this, &Satellite::rowsRead, NoneMeansAll, [this] {
            const Dataset *d = declaration_.dataset;
            NoneMeansAll->setChecked(d && d->isOpen() && d->isEmpty());
        });
    }

    // Extra buttons are created before the standard ones, in declaration order. Their prefix is
    // empty, so an extra without an objectName is named just declaration_.name.
    for (const SatelliteButton &extra : declaration_.extraButtons)
        Extra << button(extra, {}, {});

    // Modifica exists only with a window to open. A pick-only satellite gets Adiciona and Exclui,
    // with B_Modifica and Modifica1 left null.
    const bool ownWindow = declaration_.detail || declaration_.openRow;
    if (ownWindow || declaration_.pick) {
        B_Adiciona = button(declaration_.addButton, QStringLiteral("B_Adiciona"), QStringLiteral("&Adiciona"));
        if (ownWindow)
            B_Modifica = button(declaration_.modifyButton, QStringLiteral("B_Modifica"), QStringLiteral("&Modifica"));
        B_Exclui = button(declaration_.removeButton, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"));
        connect(B_Adiciona, &QToolButton::clicked, this, kernel::guard([this] { add(); }));
        if (B_Modifica)
            connect(B_Modifica, &QToolButton::clicked, this, kernel::guard([this] { modify(); }));
        connect(B_Exclui, &QToolButton::clicked, this, kernel::guard([this] { remove(); }));

        Popup = new QMenu(grid);
        Popup->setObjectName(grid->objectName() + QStringLiteral("_Popup"));
        const struct {
            const char *name;
            const char *caption;
            QKeySequence key;
            QToolButton *button;
            QAction **action;
        } items[] = {{"Adiciona", "&Adiciona", QKeySequence(Qt::Key_Insert), B_Adiciona, &Adiciona1},
                     {"Modifica", "&Modifica", QKeySequence(Qt::Key_Return), B_Modifica, &Modifica1},
                     {"Exclui", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui, &Exclui1}};
        for (const auto &item : items) {
            // A missing button (B_Modifica for pick-only) gets no menu entry, so its action
            // pointer stays null.
            if (!item.button)
                continue;
            QAction *a = Popup->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(grid->objectName() + QString::fromLatin1(item.name));
            // Shown in the menu; the keys themselves are taken by the grid (eventFilter).
            if (item.button == B_Modifica)
                a->setShortcuts({item.key, QKeySequence(Qt::Key_Enter)});
            else
                a->setShortcut(item.key);
            // WidgetShortcut makes the keys live only while the grid has focus.
            a->setShortcutContext(Qt::WidgetShortcut);
            grid->addAction(a);
            QToolButton *b = item.button;
            // Every route goes through press, which ignores disabled buttons, so the menu and the
            // shortcuts follow the buttons' enabled state.
            connect(a, &QAction::triggered, this, [this, b] { press(b); });
            *item.action = a;
        }
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, Popup,
                [this](const QPoint &p) { Popup->popup(grid_->viewport()->mapToGlobal(p)); });
        // press accepts a null button, so a double click does nothing when there is no Modifica.
        connect(grid, &QTableView::doubleClicked, this, [this] { press(B_Modifica); });
        grid->installEventFilter(this);
    }

    connect(this, &Satellite::rowsRead, this, &Satellite::offerButtons);
    if (declaration_.rereadAfterParentSave)
        connect(parent, &TF_DetailBase::committed, this, [this](bool deleting) {
            if (!deleting)
                kernel::guarded([this] { reread(); });
        });
}

QToolButton *Satellite::button(const SatelliteButton &declared, const QString &prefix, const QString &caption) {
    auto *b = new QToolButton(parent_);
    // With name "Conversao" and prefix "B_Adiciona", an undeclared objectName becomes
    // "B_AdicionaConversao".
    b->setObjectName(declared.objectName.isEmpty() ? prefix + declaration_.name : declared.objectName);
    b->setText(declared.caption.isEmpty() ? caption : declared.caption);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// This is a linear search; the first button with that name wins.
QToolButton *Satellite::extraButton(const QString &objectName) const {
    for (QToolButton *b : Extra)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

QList<QToolButton *> Satellite::buttons() const {
    QList<QToolButton *> list;
    for (QToolButton *b : {B_Adiciona, B_Modifica, B_Exclui})
        if (b)
            list << b;
    return list + Extra;
}

// A null or disabled button is ignored.
void Satellite::press(QToolButton *button) {
    if (button && button->isEnabled())
        button->click();
}

// Only Insert and Ctrl+Delete are intercepted. Return and Enter reach Modifica through the menu
// action's widget shortcuts.
bool Satellite::eventFilter(QObject *watched, QEvent *event) {
    if (watched != grid_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    QToolButton *target = nullptr;
    if (isKey(key, Qt::Key_Insert, Qt::NoModifier))
        target = B_Adiciona;
    else if (isKey(key, Qt::Key_Delete, Qt::ControlModifier))
        target = B_Exclui;
    if (!target)
        return QObject::eventFilter(watched, event);
    // The key belongs to the focused grid: accepting the override keeps it from the window's own
    // shortcuts (the window's "&Novo" is Insert as well, and two owners of one key fire neither).
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the ShortcutOverride makes Qt deliver the key to the grid as a KeyPress
        // instead of firing a window shortcut. That KeyPress is handled below.
        event->accept();
        return true;
    }
    // Auto-repeat is consumed but not pressed, so holding Insert adds a single row.
    if (!key->isAutoRepeat())
        press(target);
    return true;
}

const Dataset *Satellite::parentRecord() const {
    return declaration_.parentRows ? declaration_.parentRows : parent_->DataSource;
}

bool Satellite::hasParentRow() const {
    const Dataset *record = parentRecord();
    // An open record with no current row (currentRow -1) counts as no parent row.
    return record && record->isOpen() && record->currentRow() >= 0;
}

// This differs from parentRecord only for a window record: the keys come from DataSource, but the
// save targets MainTable when present.
const Dataset *Satellite::savedRecord() const {
    if (declaration_.parentRows)
        return declaration_.parentRows;
    return parent_->MainTable ? parent_->MainTable : parent_->DataSource;
}

bool Satellite::parentNeedsSave() const {
    const Dataset *record = savedRecord();
    // Without a current row nothing can be saved, whatever the rule says.
    if (!record || !record->isOpen() || record->currentRow() < 0)
        return false;
    switch (declaration_.parentSave) {
    case ParentSave::Never:
        return false;
    case ParentSave::Always:
        return true;
    case ParentSave::WhenNewOrChanged:
    case ParentSave::PostWhenNewOrChanged:
        if (record->currentRecordChanged() || record->updatesPending())
            return true;
        // An unchanged record falls through to the WhenNew test. A stored record in browse gives
        // false; a new one in Insert gives true.
        [[fallthrough]];
    case ParentSave::WhenNew:
        return record->state() == DatasetState::Insert;
    }
    return false;
}

bool Satellite::managesButtons() const {
    // When none of these is declared, offerButtons leaves the buttons exactly as created: always
    // enabled.
    return declaration_.parentRows || declaration_.parentSave == ParentSave::Never || declaration_.offeredWhen ||
           declaration_.addWhen || declaration_.rowWhen;
}

void Satellite::offerButtons() {
    // A read-only view keeps every button as the view left it.
    if (!managesButtons() || parent_->readOnlyView())
        return;
    bool offered = hasParentRow();
    // Under Never, a parent still being inserted offers nothing. For a window record, the window's
    // recordIsNew must also be false.
    if (offered && declaration_.parentSave == ParentSave::Never) {
        const Dataset *record = savedRecord();
        offered = record->state() != DatasetState::Insert && (declaration_.parentRows || !parent_->recordIsNew());
    }
    offered = offered && (!declaration_.offeredWhen || declaration_.offeredWhen());
    // rowWhen and addWhen are only evaluated once the offer stands, so they may assume a parent
    // row.
    const bool onRow = offered && (!declaration_.rowWhen || declaration_.rowWhen());
    if (B_Adiciona)
        B_Adiciona->setEnabled(offered && (!declaration_.addWhen || declaration_.addWhen()));
    for (QToolButton *b : {B_Modifica, B_Exclui})
        if (b)
            b->setEnabled(onRow);
}

void Satellite::reread() {
    Dataset *d = declaration_.dataset;
    const bool parentRow = hasParentRow();
    const Dataset *record = parentRecord();
    // The current row stays current when it is still there.
    const QVariant current = !declaration_.rowKey.isEmpty() && d->isOpen() && d->currentRow() >= 0
                                 ? d->value(declaration_.rowKey)
                                 : QVariant();
    d->close();
    for (const auto &[param, field] : declaration_.keys)
        d->setParam(param, parentRow ? record->value(field) : QVariant());
    d->open();
    if (!current.isNull())
        d->locate(declaration_.rowKey, current);
    Q_EMIT rowsRead();
}

void Satellite::copyParentKeys(Dataset &row) const {
    if (!hasParentRow())
        return;
    const Dataset *record = parentRecord();
    for (const auto &[column, field] : declaration_.keys)
        if (row.findField(column))
            row.setValue(column, record->value(field));
}

db::Params Satellite::parentKeys() const {
    db::Params p;
    const bool parentRow = hasParentRow();
    const Dataset *record = parentRecord();
    for (const auto &[param, field] : declaration_.keys)
        p.set(param, parentRow ? record->value(field) : QVariant());
    return p;
}

// The commit is reached only after exec returns.
void Satellite::writeAtOnce(const QString &sql, const db::Params &params) {
    db::Connection &conn = kernel::moduleConnection();
    db::Transaction t(conn);
    conn.exec(sql, params);
    t.commit();
}

void Satellite::openRow(bool novo) {
    Dataset *d = declaration_.dataset;
    try {
        if (novo)
            d->append();
        declaration_.openRow(novo);
    } catch (...) {
        if (d->isEditing())
            d->cancel();
        reread();
        throw;
    }
    // The window stored what it kept; a row it left unsaved goes.
    if (d->isEditing())
        d->cancel();
    reread();
}

void Satellite::add() {
    if (!declaration_.detail && !declaration_.openRow && !declaration_.pick)
        return;
    if (declaration_.parentRows && !hasParentRow())
        return;
    // The order matters: the parent is stored first so the new row can take its key, then the grid
    // is read with that key before addWhen is asked again.
    if (parentNeedsSave() && saveParent)
        saveParent();
    reread();
    // What the parent's save changed may withdraw the offer (a record that has its row now).
    if (declaration_.addWhen && !declaration_.addWhen())
        return;
    if (beforeAdd)
        beforeAdd();
    // openRow takes precedence over detail, and detail over pick.
    if (declaration_.openRow) {
        openRow(true);
        return;
    }
    if (declaration_.detail) {
        declaration_.detail->NovoRegistro(declaration_.dataset);
        if (declaration_.rereadAfterDetail)
            reread();
        return;
    }
    const QVariant chosen = declaration_.pick();
    // A cancelled lookup returns null and writes nothing.
    if (chosen.isNull())
        return;
    db::Params p = parentKeys();
    p.set(QStringLiteral("codigo"), chosen);
    writeAtOnce(declaration_.insert, p);
    reread();
}

void Satellite::modify() {
    Dataset *d = declaration_.dataset;
    if ((!declaration_.detail && !declaration_.openRow) || !d->isOpen() || d->isEmpty())
        return;
    // Here the parent is saved without asking parentNeedsSave. The current row is found again by
    // rowKey after the re-read, when rowKey is declared.
    if (declaration_.modifySavesParent && saveParent) {
        const QVariant row = declaration_.rowKey.isEmpty() ? QVariant() : d->value(declaration_.rowKey);
        saveParent();
        reread();
        if (!row.isNull())
            d->locate(declaration_.rowKey, row);
    } else if (declaration_.parentSave == ParentSave::PostWhenNewOrChanged && saveParent && parentNeedsSave()) {
        saveParent(); // nothing is written: the rows shown stay as they are
    }
    if (declaration_.openRow) {
        openRow(false);
        return;
    }
    declaration_.detail->AlteraRegistro(d);
    if (declaration_.rereadAfterDetail)
        reread();
}

void Satellite::remove() {
    Dataset *d = declaration_.dataset;
    // Nothing is removed while a child row is still in edit.
    if (!d->isOpen() || d->isEmpty() || d->isEditing())
        return;
    if (declaration_.detail) {
        declaration_.detail->ExcluiRegistro(d);
        // After a detail window's delete, the grid is read again only when openRow is declared
        // too.
        if (declaration_.openRow)
            reread();
        return;
    }
    if (!declaration_.pick)
        return;
    if (kernel::Messages::question(QStringLiteral("Deseja excluir registro?")) != kernel::MB_Yes)
        return;
    // Without a link, only :id is bound.
    db::Params p = declaration_.link ? parentKeys() : db::Params();
    p.set(QStringLiteral("id"), d->value(declaration_.rowKey));
    writeAtOnce(declaration_.remove, p);
    reread();
}

} // namespace framework
