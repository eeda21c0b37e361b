#pragma once

#include "framework/controls.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace framework {

class Dataset;
class Refusal;

// The declared rules of one control of a detail window (and of the controls that go with it: its
// lookup and registry buttons). The window applies them when it is shown, after each committed
// save, and whenever a field a rule names changes; a control is switched between editable and
// read-only (its colour follows), an insert-only radio group between read-only and not.
class FieldRule {
public:
    explicit FieldRule(QWidget *control) : control_(control) {}

    // The save refuses the record while the control's field is empty, with this message (a
    // warning), focusing the control.
    FieldRule &required(const QString &message);
    // Editable only while the record was never stored (its code, its type).
    FieldRule &insertOnly();
    // Editable only while `when` holds; re-applied when one of `fields` of the window's record
    // changes (other conditions: the window calls applyFieldRules() when they change).
    FieldRule &enabledWhen(std::function<bool()> when, const QStringList &fields = {});
    // While the rule is off the edit stays enabled and turns read-only (its text can still be
    // selected and copied) instead of being disabled.
    FieldRule &readOnlyWhenOff();
    // Controls enabled and disabled with this one.
    FieldRule &with(const QList<QWidget *> &followers);

    QWidget *control() const { return control_; }
    bool dependsOn(const QString &field) const;
    // Whether the control is editable now (`inserting`: the record was never stored).
    bool editable(bool inserting) const;
    // The required check: throws the rule's refusal when the control's field is empty.
    void check() const;
    void apply(bool inserting) const;

private:
    QWidget *control_;
    QList<QWidget *> followers_;
    QString requiredMessage_;
    bool insertOnly_ = false;
    bool readOnlyWhenOff_ = false;
    std::function<bool()> when_;
    QStringList fields_;
};

// The protocol every detail window shares: the list hands its dataset over (NovoRegistro,
// AlteraRegistro, ExcluiRegistro); a save posts into the cache, applies it, runs the commit hook and
// commits, all in one transaction; closing with unsaved changes asks; a user who may not change
// records gets a read-only view.
class TF_DetailBase : public QDialog {
    Q_OBJECT
public:
    // Controls declared by the window show the fields of `source`, the dataset its opener browses.
    TF_DetailBase(QWidget *parent, Dataset *source, bool secondGeneration);
    ~TF_DetailBase() override;

    Dataset *MainTable = nullptr;
    Dataset *DataSource; // the dataset the declared controls are bound to
    QWidget *FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    bool SaveObjectsNow = false;
    // The commit hook: runs inside the save's transaction after the dataset's statements
    // (true for a deletion). The base hook does nothing.
    std::function<void(bool)> OnCommit;
    // How the messages of a lost connection name the record the user should check ("o material").
    QString nomeRegistro = QStringLiteral("o registro");

    QToolBar *ToolBar1;
    QToolButton *B_Novo, *B_Grava, *B_Sair;
    QMenu *PopupMenu1;
    QAction *Novo1, *Grava1, *Sair1;
    QVBoxLayout *Body;

    void NovoRegistro(Dataset *MTable);
    void AlteraRegistro(Dataset *MTable);
    virtual void ExcluiRegistro(Dataset *MTable) = 0;
    virtual void Novo();
    virtual void Grava();
    void Cancela();
    void ExecutaOnExit();

    // The window's own preparation when it is shown, after the base show (focus FirstTabField).
    virtual void FormShow() {}
    // Checks a descendant runs before the base close question; returning false keeps it open.
    virtual bool FormCloseQuery() { return true; }

    // Shows a save rule's refusal and focuses the control bound to its field (its tab page first).
    void showRefusal(const Refusal &refusal);
    // Another user's change refused the save: says so and offers to read the record again (the
    // values typed stay when the answer is No).
    void offerReread(const QString &message);
    void offerReread(const QString &message, Dataset *table);
    bool focusField(const QString &fieldName);

    // --- declared field rules and reactions to a field's change
    // The rules of `control` (made on first use): `rule(DBEdit1).insertOnly()`.
    FieldRule &rule(QWidget *control);
    // Applies every rule now (the record's state or a condition outside the record changed).
    void applyFieldRules();
    // Runs `reaction` when the field of the window's record changes while the window is shown and
    // the record is in edit (a value the user typed or a rule wrote, never a move or a re-read),
    // inside the error boundary. One declaration per field and window.
    void onFieldChange(const QString &field, std::function<void()> reaction);
    // Whether the window's record was never stored; the rules' "while inserting". By default a
    // record in insert; a window whose first save can fail after the row was posted says more.
    virtual bool recordIsNew() const;

    // --- one save path
    // Writes `table`'s pending row at once in one transaction of its own: the row is posted and
    // applied, `inside` runs before the commit, and the cache is cleared once committed. A save
    // rule's refusal is shown (its field focused), another user's change is offered for
    // re-reading, a connection lost on the way is told (saying whether the commit may have
    // happened); each of these stops the action. On failure the row stays in edit with what was
    // typed. `what` names the record in the lost-connection messages (the window's own by default).
    void saveRow(Dataset *table, const std::function<void()> &inside = {}, const QString &what = {});
    // Saves the window's record so that a child row can refer to it, and puts it back in edit:
    // "save the parent first" of child grids and of the rows a window writes by itself.
    virtual void saveNow();

    bool secondGeneration() const { return secondGeneration_; }
    bool readOnlyView() const { return !savedStates_.isEmpty(); }

Q_SIGNALS:
    // A save (false) or a deletion (true) of the window's record was committed: what shows rows
    // the save wrote re-reads them now, never inside the transaction.
    void committed(bool deleting);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    // The close question; true when the window may close.
    bool canClose();
    // Translated texts of the second generation.
    QString text(const char *id) const;

private:
    void readOnly();
    void undoReadOnly();
    void prepareForShow();
    int showModal();
    // Re-reads MainTable after a modal run in which a save was committed.
    void reReadAfterCommit();

    struct SavedState {
        QObject *object;
        bool enabled;
        int editTriggers;
    };
    QList<SavedState> savedStates_;
    bool showHandlerRemoved_ = false;
    bool secondGeneration_;
    bool closing_ = false;
    bool committed_ = false; // a save was committed since the window was last shown
    std::vector<std::unique_ptr<FieldRule>> rules_;
    QHash<QString, std::function<void()>> reactions_; // by upper-case field name
    QMetaObject::Connection fieldWatch_;
    void watchFields();
    void fieldChanged(int index);
    void checkRequired() const;
};

class TF_DetailGrid2 : public TF_DetailBase {
    Q_OBJECT
public:
    TF_DetailGrid2(QWidget *parent, Dataset *source);
    void ExcluiRegistro(Dataset *MTable) override;
};

class TF_DetailGrid5 : public TF_DetailBase {
    Q_OBJECT
public:
    TF_DetailGrid5(QWidget *parent, Dataset *source);
    void ExcluiRegistro(Dataset *MTable) override { ExcluiRegistro(MTable, true, 0); }
    // Asks only when Pergunta is set; otherwise Retorno stands for the answer (kernel::MB_Yes deletes).
    void ExcluiRegistro(Dataset *MTable, bool Pergunta, int Retorno);
};

// Deletes the current record in one transaction: delete into the cache, apply, commit hook,
// commit, then the dataset is read again; a failure rolls back and brings the record back.
void excluiRegistro(Dataset *table, const std::function<void(bool)> &onCommit,
                    const QString &nomeRegistro = QStringLiteral("o registro"));

// How long a save or a delete waits for a row another session holds, at most (milliseconds).
constexpr int kSaveLockTimeoutMs = 3000;

} // namespace framework
