#pragma once

#include "db/params.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QTableView;
class QToolButton;

namespace framework {

class Dataset;
class PickedLink;
class TF_DetailBase;

// When a satellite's "Adiciona" first saves the record its rows belong to.
enum class ParentSave {
    WhenNew,          // a record never stored (the rows need its key)
    WhenNewOrChanged, // also a stored record with changes typed since it was read
    Always,           // every time, even an untouched stored record
    // A new or changed record is posted into its pending changes, not written, and put back in
    // edit, before "Adiciona" and "Modifica": its save writes it later.
    PostWhenNewOrChanged,
    // Never: the rows belong to stored records only, and nothing is offered while the record is
    // new (a product's quotas while the product is not stored yet).
    Never
};

// Where a satellite's buttons stand in its box.
enum class ButtonLayout {
    Beside, // a column at the right of the grid
    Below   // a row under the grid
};

// A button of a satellite's box: its objectName and caption.
struct SatelliteButton {
    QString objectName;
    QString caption;
};

// A child grid of a record (a "satellite"): a read-only grid over a child dataset, the detail
// window that edits one of its rows, and the parent's key fields that the child dataset's
// parameters take. It owns the "Adiciona" / "Modifica" / "Exclui" buttons and the grid's pop-up
// menu ("&Adiciona" Insert, "&Modifica" Enter, "&Exclui" Ctrl+Del; each presses its button only
// when the button is enabled); a double click modifies. Insert, Enter and Ctrl+Del in the focused
// grid belong to the grid, never to the window's own shortcuts ("&Novo" is Insert too).
//
// "Adiciona" saves the parent first (ParentSave), re-reads the grid by the parent's key and opens
// the detail window on a new row, whose parent key columns (the `keys`) take the parent's values. The grid is re-read
// by the parent's key when the parent window asks (opening) and, when declared, after each committed save of the
// parent: never inside the parent's transaction, so rows of a rolled-back save are never shown as saved.
// The parent may also be the current row of another child grid (`parentRows`): the grid then follows
// that row, as a product's quotas follow the current product.
class Satellite : public QObject {
    Q_OBJECT
public:
    struct Declaration {
        QString name = {};               // "Conversao": B_AdicionaConversao, ...
        Dataset *dataset = nullptr;      // the child rows
        TF_DetailBase *detail = nullptr; // edits one row; none: the grid is read-only
        // Child column <- parent field: the child dataset's parameter of that name, and the column
        // of a new child row that takes the parent's value (when the child dataset has it).
        QList<QPair<QString, QString>> keys = {};
        ParentSave parentSave = ParentSave::WhenNew;
        bool rereadAfterParentSave = false; // the parent's save writes rows of this grid
        bool modifySavesParent = false;     // "Modifica" saves the parent first too (Always)
        bool rereadAfterDetail = false;     // re-read when the detail window closes
        // Rows picked in a lookup and written at once, without a detail window: "Adiciona" runs
        // `pick` and, on a choice, `insert` (parameters: the keys above and :codigo, the choice);
        // "Exclui" asks "Deseja excluir registro?" and runs `remove` with :id, the current row's
        // field `rowKey` (also the field that finds the row again after modifySavesParent). Each
        // write is committed on its own and the grid re-read.
        std::function<QVariant()> pick = {};
        QString insert = {};
        QString remove = {};
        QString rowKey = {};
        // The buttons' objectNames and captions; empty: "B_Adiciona" + name and "&Adiciona" (and
        // so on). Further buttons stand after them in the grid's box; the window connects them.
        SatelliteButton addButton = {}, modifyButton = {}, removeButton = {};
        QList<SatelliteButton> extraButtons = {};
        ButtonLayout layout = ButtonLayout::Beside;
        // A check box above the grid, checked exactly when the grid lists no rows and never
        // clicked by the user ("none listed means all"); none when it has no objectName.
        SatelliteButton noneMeansAll = {};
        // Rows picked in a lookup and linked at once, declared with their link table: gives
        // `pick`, `insert`, `remove`, `rowKey` and the keys (the parent column <- the parent's
        // field of the same name) unless they are given.
        const PickedLink *link = nullptr;
        // Rows of another child grid's current row (a product's quotas under the material's
        // products): the keys are that row's fields, and the grid is read again whenever that row
        // moves or its rows are read again. Nothing is offered without such a row; "Adiciona"
        // first stores a new or changed one by `parentSave` (posted into its pending changes for
        // PostWhenNewOrChanged, else written at once through the window's saveRow).
        Dataset *parentRows = nullptr;
        // Opens the row's own window in place of `detail`'s protocol (a window a test replaces):
        // `novo` on the new row "Adiciona" started (its keys copied), else on the current row. A row
        // left in edit afterwards is cancelled, and the grid is read again.
        std::function<void(bool novo)> openRow = {};
        // When the buttons are offered, beyond the rules above: every button, "Adiciona" (asked
        // again once the parent is stored: false then stops it), "Modifica" and "Exclui".
        // Re-evaluated whenever the rows or the parent's row move or are read again.
        std::function<bool()> offeredWhen = {}, addWhen = {}, rowWhen = {};
    };

    // The parent is the window whose record (its DataSource) the rows belong to; the grid is
    // created by the caller (a form builder, usually) and wired here.
    Satellite(TF_DetailBase *parent, QTableView *grid, const Declaration &declaration);

    QTableView *grid() const { return grid_; }
    Dataset *dataset() const { return declaration_.dataset; }
    TF_DetailBase *detail() const { return declaration_.detail; }
    const QString &name() const { return declaration_.name; }

    QToolButton *B_Adiciona = nullptr;
    QToolButton *B_Modifica = nullptr;
    QToolButton *B_Exclui = nullptr;
    QList<QToolButton *> Extra; // the declared extra buttons, in their order
    QCheckBox *NoneMeansAll = nullptr;
    QGroupBox *Box = nullptr; // set by the form builder that placed the grid
    QMenu *Popup = nullptr;
    QAction *Adiciona1 = nullptr, *Modifica1 = nullptr, *Exclui1 = nullptr;

    // The extra button of that objectName; nullptr when none.
    QToolButton *extraButton(const QString &objectName) const;
    // The buttons in their order: the three that exist, then the extra ones.
    QList<QToolButton *> buttons() const;
    ButtonLayout layout() const { return declaration_.layout; }

    // How the parent is saved before a new row: the default posts the parent's record with the
    // window's save and puts it back in edit. A window with its own flavour of that save (the
    // material's save for a unit conversion) replaces it.
    std::function<void()> saveParent;
    // Runs before the detail window opens on a new row, after the parent is stored and the grid
    // re-read (rarely needed: the child dataset's after-insert handler sets the defaults).
    std::function<void()> beforeAdd;

    // Closes the child dataset, sets its parameters from the parent's key fields, opens it.
    void reread();
    // The three actions (what the buttons, the menu and the keys do).
    void add();
    void modify();
    void remove();

    // Whether the parent record must be saved before a new row, by the declared rule.
    bool parentNeedsSave() const;
    // Enables the buttons by the declared rules (a satellite that declares none leaves them be).
    void offerButtons();

Q_SIGNALS:
    // The grid was read again (opening, a row added or removed): what follows its rows (a "none
    // listed means all" box) updates here.
    void rowsRead();
    // The grid's current row moved (-1: none), also when the grid is read again: what follows
    // the current row (a block button's caption) updates here.
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The record or row the keys come from: parentRows, else the window's record.
    const Dataset *parentRecord() const;
    bool hasParentRow() const;
    // The record "Adiciona" stores first: parentRows, else the window's record as it saves it.
    const Dataset *savedRecord() const;
    bool managesButtons() const;
    void openRow(bool novo);
    db::Params parentKeys() const;
    void copyParentKeys(Dataset &row) const;
    static void writeAtOnce(const QString &sql, const db::Params &params);
    QToolButton *button(const SatelliteButton &declared, const QString &prefix, const QString &caption);
    void press(QToolButton *button);

    TF_DetailBase *parent_;
    QTableView *grid_;
    Declaration declaration_;
};

// Saves the record of a detail window so that a child row can refer to it, and puts it back in
// edit (the default of Satellite::saveParent; a child grid's row is written with saveRow).
void saveRecordForChild(TF_DetailBase *window);
// Posts the record of a detail window into its pending changes without writing it, and puts it
// back in edit (the default of Satellite::saveParent for ParentSave::PostWhenNewOrChanged).
void postRecordForChild(TF_DetailBase *window);

} // namespace framework
