/*
 * Implements the modal detail window that inserts, edits or deletes one row of a caller's Dataset,
 * in two generations that differ in tooltips, text language and when a focused control's exit
 * handler runs. NovoRegistro and AlteraRegistro set MainTable, clear any earlier read-only state
 * and show the window modally. The toolbar and menu lead to Grava, which checks the declared field
 * rules and saves through saveRow in a transaction. Closing goes through done and canClose, which
 * may ask to save. committed_ is set by Grava and consumed by reReadAfterCommit; savedStates_ is
 * filled by readOnly and emptied by undoReadOnly; rules_ and reactions_ are driven by DataSource's
 * fieldChanged signal.
 */
#include "framework/detail_grid.h"
#include "framework/record_history.h"

#include "db/error.h"
#include "db/transaction.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/enable.h"
#include "framework/forms.h"
#include "framework/keyboard.h"
#include "framework/refusal.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/restrictions.h"
#include "kernel/services.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace framework {

namespace {

// Texts of the detail windows' translation table; Spanish and English come from the module's
// Qt translation files (translations/), chosen by the active language.
const char *const kContext = "TF_DetailBase";
// Each id is looked up by translated; QT_TRANSLATE_NOOP only marks the text for the translation
// tools under the same context as kContext, so the runtime lookup finds it.
const struct {
    const char *id;
    const char *text;
} kTexts[] = {
    {"IDS_0", QT_TRANSLATE_NOOP("TF_DetailBase", "Deseja excluir registro?")},
    {"IDS_1", QT_TRANSLATE_NOOP("TF_DetailBase", "Dados alterados. Deseja gravar o registro?")},
    {"B_Novo", QT_TRANSLATE_NOOP("TF_DetailBase", "&Novo")},
    {"B_Sair", QT_TRANSLATE_NOOP("TF_DetailBase", "&Sair")},
};

// Linear search by id. Language 1 returns the source text untranslated; any other language goes
// through QCoreApplication::translate. An id missing from the table comes back as itself, so
// "B_Grava" yields "B_Grava".
QString translated(const char *id, int language) {
    for (const auto &t : kTexts)
        if (qstrcmp(t.id, id) == 0)
            return language == 1 ? QString::fromUtf8(t.text) : QCoreApplication::translate(kContext, t.text);
    return QString::fromUtf8(id);
}

int activeLanguage() {
    return kernel::language();
}

// What a save or a delete says when the module connection went in the middle of it.
[[noreturn]] void connectionLostWhile(bool deleting, bool commitSent, const QString &nomeRegistro) {
    // commitSent means the commit had already been issued, so the outcome cannot be known and the
    // message asks the user to check the record; the function is [[noreturn]], so kernel::fail
    // must not return.
    if (commitSent)
        kernel::fail(deleting ? QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a exclusão: "
                                               "não é possível saber se ela foi concluída. Verifique a conexão e "
                                               "confira %1 antes de excluir de novo.")
                                    .arg(nomeRegistro)
                              : QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a gravação: "
                                               "não é possível saber se ela foi concluída. Os dados digitados "
                                               "continuam na tela. Verifique a conexão e confira %1 antes de gravar "
                                               "de novo.")
                                    .arg(nomeRegistro));
    // Before the commit nothing reached the database, so the message can say nothing was saved or
    // deleted.
    kernel::fail(deleting ? QStringLiteral("A conexão com o banco de dados foi perdida durante a exclusão. Nada foi "
                                           "excluído. Verifique a conexão e tente novamente.")
                          : QStringLiteral("A conexão com o banco de dados foi perdida durante a gravação. Nada foi "
                                           "gravado: os dados digitados continuam na tela. Verifique a conexão e "
                                           "tente novamente."));
}

// The list re-read after a committed write; a connection lost there must not pass for a failed write.
void reReadWritten(Dataset *table, bool deleting) {
    // Only a lost connection during the refresh is reworded, to say the write itself went through;
    // any other db::Error is rethrown unchanged.
    try {
        table->refresh();
    } catch (const db::Error &e) {
        if (!e.connectionLost())
            throw;
        kernel::fail(QStringLiteral("O registro foi %1, mas a conexão com o banco de dados foi perdida ao ler a lista "
                                    "de novo.")
                         .arg(deleting ? QStringLiteral("excluído") : QStringLiteral("gravado")));
    }
}

} // namespace

// OnCommit starts as a no-op, so saveRow and excluiRegistro can call it without checking.
// secondGeneration_ is fixed for the window's life.
TF_DetailBase::TF_DetailBase(QWidget *parent, Dataset *source, bool secondGeneration)
    : QDialog(parent), DataSource(source), OnCommit([](bool) {}), secondGeneration_(secondGeneration) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    outer->addWidget(ToolBar1);
    // The language is read once, so the button and menu captions keep the language active at
    // construction.
    const int lang = activeLanguage();
    B_Novo = addToolButton(ToolBar1, QStringLiteral("B_Novo"), translated("B_Novo", lang),
                           secondGeneration ? QStringLiteral("Gravar e inserir um registro")
                                            : QStringLiteral("Grava e insere um novo registro"));
    B_Grava = addToolButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                            secondGeneration ? QStringLiteral("Gravar e fechar a tela")
                                             : QStringLiteral("Grava e fecha a tela"));
    B_Sair = addToolButton(ToolBar1, QStringLiteral("B_Sair"), translated("B_Sair", lang),
                           secondGeneration ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu item is given its toolbar button and a shortcut: Insert, Ctrl+S and Escape.
    Novo1 = addMenuItem(this, PopupMenu1, QStringLiteral("Novo1"), translated("B_Novo", lang),
                        QKeySequence(Qt::Key_Insert), B_Novo);
    Grava1 = addMenuItem(this, PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
    Sair1 = addMenuItem(this, PopupMenu1, QStringLiteral("Sair1"), translated("B_Sair", lang),
                        QKeySequence(Qt::Key_Escape), B_Sair);
    // The record's change history, in every detail window.
    QAction *historico = addMenuItem(this, PopupMenu1, QStringLiteral("Historico1"), QStringLiteral("Histórico"),
                                     QKeySequence(Qt::CTRL | Qt::Key_H), nullptr);
    // The history is opened for DataSource when the window has one, otherwise for the current
    // MainTable.
    connect(historico, &QAction::triggered, this,
            kernel::guard([this] { abreHistorico(this, DataSource ? DataSource : MainTable); }));

    // Body is the layout derived windows fill; the toolbar sits above it with no margins.
    auto *bodyWidget = new QWidget(this);
    Body = new QVBoxLayout(bodyWidget);
    Body->setContentsMargins(8, 8, 8, 8);
    outer->addWidget(bodyWidget, 1);

    // New saves, inserts a fresh row and prepares the window again, which refocuses the first
    // field and reapplies the rules. If Grava throws, the guard stops the sequence, so no new row
    // is inserted after a failed save.
    connect(B_Novo, &QToolButton::clicked, this, kernel::guard([this] {
                if (secondGeneration_)
                    ExecutaOnExit();
                Grava();
                Novo();
                prepareForShow();
            }));
    // close() on a dialog ends in done(), so canClose still runs. After a successful save it
    // normally finds nothing pending and closes without asking.
    connect(B_Grava, &QToolButton::clicked, this, kernel::guard([this] {
                if (secondGeneration_)
                    ExecutaOnExit();
                Grava();
                close();
            }));
    // Exit asks nothing here; any question about unsaved data comes from canClose through done.
    connect(B_Sair, &QToolButton::clicked, this, &QWidget::close);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });
    installEnterHandling(this, EnterMode::GridNextColumnMemoOwn);
}

TF_DetailBase::~TF_DetailBase() = default;

// A first-generation window always uses language 1, the source texts; only a second-generation
// window follows the active language.
QString TF_DetailBase::text(const char *id) const {
    return translated(id, secondGeneration_ ? activeLanguage() : 1);
}

// ---------------------------------------------------------------- the protocol

void TF_DetailBase::NovoRegistro(Dataset *MTable) {
    // The restrictions are read on every call, so a change in the user's rights is seen at the
    // next record.
    kernel::readRestrictions(NO_Insert, NO_Update, NO_Delete);
    undoReadOnly();
    // SaveObjectsNow false keeps a new record from opening in the read-only view.
    SaveObjectsNow = false;
    committed_ = false;
    MainTable = MTable;
    // If Novo throws, its partly filled insert is cancelled before the exception leaves.
    try {
        Novo();
    } catch (...) {
        // Defaults that failed (a missing sequence, say) leave no half-made record behind.
        if (MainTable->isEditing())
            MainTable->cancel();
        throw;
    }
    // After the modal loop, an edit still open (the user left without saving) is cancelled, and
    // the list is re-read only if something was committed.
    showModal();
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
    reReadAfterCommit();
}

void TF_DetailBase::AlteraRegistro(Dataset *MTable) {
    MainTable = MTable;
    kernel::readRestrictions(NO_Insert, NO_Update, NO_Delete);
    // The previous view's read-only states go first, or this view would remember them as its own.
    undoReadOnly();
    committed_ = false;
    // A user barred from updating gets the read-only view: showEvent calls readOnly when
    // SaveObjectsNow is true.
    SaveObjectsNow = NO_Update;
    // The row is put in edit before the window shows, so the controls edit it directly.
    MainTable->edit();
    showModal();
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
    reReadAfterCommit();
}

// Skipped unless a commit happened and the table is open with no edit and no pending updates, so
// the refresh never runs over unsaved work. committed_ is cleared first, so a second call does not
// re-read again.
void TF_DetailBase::reReadAfterCommit() {
    // The list shows exactly the rows its statement returns once the window has closed.
    if (!committed_ || !MainTable || !MainTable->isOpen() || MainTable->isEditing() || MainTable->updatesPending())
        return;
    committed_ = false;
    reReadWritten(MainTable, false);
}

// If the window is still visible after the modal run, the base QDialog::done closes it, bypassing
// canClose and its questions.
int TF_DetailBase::showModal() {
    const int r = kernel::execModal(this);
    if (isVisible()) // a test driver that returned without closing
        QDialog::done(r);
    return r;
}

// Default record creation; a derived window may fill defaults here, and NovoRegistro cancels the
// insert if it throws.
void TF_DetailBase::Novo() {
    MainTable->insert();
}

void TF_DetailBase::Cancela() {
    if (MainTable)
        MainTable->cancelUpdates();
}

// Runs the focused control's exit handler before a save or close, only for focus inside this
// window. For a control without ExitHandled, a second-generation window takes the focus away and
// back, so its focus-out processing happens.
void TF_DetailBase::ExecutaOnExit() {
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != this)
        return;
    auto *handled = dynamic_cast<ExitHandled *>(focused);
    if (!handled) {
        if (secondGeneration_) {
            focused->clearFocus();
            if (focused->isEnabled() && focused->focusPolicy() != Qt::NoFocus)
                focused->setFocus();
        }
        return;
    }
    // Clear the focus without the handler firing by itself, run it once, then give the focus back.
    auto *edit = qobject_cast<DbEdit *>(focused);
    // Typed text that is not a value of the field stops the save here, once, with the focus left in
    // the edit (otherwise both the focus change and the direct run would refuse it).
    if (edit)
        edit->flush();
    // The edit's onExit is swapped out around clearFocus, so the focus change does not fire it,
    // then swapped back. runExit then runs it exactly once before the focus returns.
    std::function<void()> saved;
    if (edit)
        std::swap(saved, edit->onExit);
    focused->clearFocus();
    if (edit)
        std::swap(saved, edit->onExit);
    handled->runExit();
    if (focused->isEnabled() && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
}

// First-generation windows run the exit handler here; second-generation ones run it before calling
// Grava, in the button handlers and canClose. A missing required field shows its refusal and hands
// off to kernel::abortSilently.
void TF_DetailBase::Grava() {
    if (!secondGeneration_)
        ExecutaOnExit();
    try {
        checkRequired();
    } catch (const Refusal &refusal) {
        showRefusal(refusal);
        kernel::abortSilently();
    }
    // OnCommit(false) runs inside the transaction before the commit, so any writes it makes commit
    // or roll back together with the row.
    saveRow(MainTable, [this] { OnCommit(false); });
    // After the commit: the signal is emitted, the close-time re-read is armed, and the rules are
    // reapplied, since an insert-only control turns off once the row is no longer new.
    Q_EMIT committed(false);
    committed_ = true;
    applyFieldRules();
    // Shown or not, a window that saved re-reads its list when it closes; one that is not shown
    // (a save for a child row before the window opens, say) re-reads now.
    if (!isVisible())
        reReadAfterCommit();
}

// what overrides nomeRegistro in the connection-lost messages. commitSent is set just before
// commit(), so a connection lost from then on is reported as an unknown outcome. On any failure
// the transaction is rolled back and the row is put back in edit, keeping the typed values.
void TF_DetailBase::saveRow(Dataset *table, const std::function<void()> &inside, const QString &what) {
    const QString &nome = what.isEmpty() ? nomeRegistro : what;
    bool commitSent = false;
    try {
        db::Transaction transaction(table->connection(), kSaveLockTimeoutMs);
        try {
            table->post();
            table->applyUpdates();
            if (inside)
                inside();
            commitSent = true;
            transaction.commit();
        } catch (...) {
            // Undo this save's work, and keep the user's values in an edit.
            transaction.rollback();
            if (table->isOpen() && !table->isEditing() && table->currentRow() >= 0)
                table->edit();
            throw;
        }
    } catch (const Refusal &refusal) {
        showRefusal(refusal);
        kernel::abortSilently();
    } catch (const RowChanged &changed) {
        offerReread(changed.message(), table);
        kernel::abortSilently();
    } catch (const db::CommitOutcomeUnknown &) {
        connectionLostWhile(false, true, nome);
    } catch (const db::Error &e) {
        if (e.connectionLost())
            connectionLostWhile(false, commitSent, nome);
        throw;
    }
    // Pending updates are marked as done only after a successful commit; every failure path above
    // leaves by an exception.
    table->commitUpdates();
}

// Makes sure the row is in edit so Grava has something to post, then re-enters edit so the window
// keeps editing after the save.
void TF_DetailBase::saveNow() {
    if (!MainTable)
        return;
    if (!MainTable->isEditing())
        MainTable->edit();
    Grava();
    MainTable->edit();
}

// ---------------------------------------------------------------- declared field rules

FieldRule &FieldRule::required(const QString &message) {
    // Builder methods return *this, so rules chain, e.g. rule(edit).required(msg).insertOnly().
    requiredMessage_ = message;
    return *this;
}

FieldRule &FieldRule::insertOnly() {
    insertOnly_ = true;
    return *this;
}

FieldRule &FieldRule::enabledWhen(std::function<bool()> when, const QStringList &fields) {
    when_ = std::move(when);
    fields_ = fields;
    return *this;
}

FieldRule &FieldRule::readOnlyWhenOff() {
    readOnlyWhenOff_ = true;
    return *this;
}

// Null widgets and widgets already following are skipped, so repeated calls add no duplicates.
FieldRule &FieldRule::with(const QList<QWidget *> &followers) {
    for (QWidget *w : followers)
        if (w && !followers_.contains(w))
            followers_ << w;
    return *this;
}

// Field names compare case-insensitively, as fieldChanged passes the dataset's own spelling.
bool FieldRule::dependsOn(const QString &field) const {
    return fields_.contains(field, Qt::CaseInsensitive);
}

// Both conditions must hold: an insertOnly rule on an existing row gives false whatever when_
// says, and with no when_ the second part is true.
bool FieldRule::editable(bool inserting) const {
    return (!insertOnly_ || inserting) && (!when_ || when_());
}

namespace {
// The field binding is a FieldLink that is a direct child of the control.
FieldLink *linkOf(QWidget *control) {
    return control ? control->findChild<FieldLink *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

// Without a message the rule does not require anything. With no link, no open dataset or no
// current row it checks nothing. A Null or whitespace-only value such as "  " is refused, naming
// the field so showRefusal can focus it.
void FieldRule::check() const {
    if (requiredMessage_.isEmpty())
        return;
    FieldLink *link = linkOf(control_);
    if (!link || !link->dataset() || !link->dataset()->isOpen() || link->dataset()->currentRow() < 0)
        return;
    const QVariant v = link->dataset()->value(link->fieldName());
    if (v.isNull() || v.toString().trimmed().isEmpty())
        throw Refusal(requiredMessage_, kernel::MsgIcon::Warning, link->fieldName());
}

// An insert-only radio group becomes read-only; a line edit marked readOnlyWhenOff becomes
// read-only; anything else is enabled or disabled. Line and plain-text edits also get the base
// colour for their state, and followers are enabled or disabled alongside.
void FieldRule::apply(bool inserting) const {
    const bool on = editable(inserting);
    // A radio group fixed once stored turns read-only: its choice still reads clearly.
    if (auto *radio = insertOnly_ ? qobject_cast<DbRadioGroup *>(control_) : nullptr) {
        radio->setReadOnly(!on);
    } else {
        if (auto *edit = readOnlyWhenOff_ ? qobject_cast<QLineEdit *>(control_) : nullptr)
            edit->setReadOnly(!on);
        else
            control_->setEnabled(on);
        // Painted only when the colour changes: a palette change reaches every child and repaints.
        if (qobject_cast<QLineEdit *>(control_) || qobject_cast<QPlainTextEdit *>(control_)) {
            const QColor color = on ? editableColor() : readOnlyColor();
            if (control_->palette().color(QPalette::Base) != color)
                paintBase(control_, color);
        }
    }
    for (QWidget *w : followers_)
        w->setEnabled(on);
}

// One rule per control: the first call creates it and later calls return the same rule. Field
// watching starts with the first rule.
FieldRule &TF_DetailBase::rule(QWidget *control) {
    for (const auto &r : rules_)
        if (r->control() == control)
            return *r;
    rules_.push_back(std::make_unique<FieldRule>(control));
    watchFields();
    return *rules_.back();
}

// The insert state is taken from DataSource, not MainTable, so a window without DataSource never
// counts as inserting.
bool TF_DetailBase::recordIsNew() const {
    return DataSource && DataSource->isOpen() && DataSource->state() == DatasetState::Insert;
}

// Nothing is applied when readOnlyView() reports the read-only view.
void TF_DetailBase::applyFieldRules() {
    // The read-only view keeps every control as the view left it.
    if (rules_.empty() || readOnlyView())
        return;
    const bool inserting = recordIsNew();
    for (const auto &r : rules_)
        r->apply(inserting);
}

void TF_DetailBase::checkRequired() const {
    for (const auto &r : rules_)
        r->check();
}

// Reactions are keyed by the upper-cased field name, matching the lookup in fieldChanged.
void TF_DetailBase::onFieldChange(const QString &field, std::function<void()> reaction) {
    reactions_.insert(field.toUpper(), std::move(reaction));
    watchFields();
}

// The connection is made at most once; an unset QMetaObject::Connection tests false.
void TF_DetailBase::watchFields() {
    if (fieldWatch_ || !DataSource)
        return;
    fieldWatch_ = connect(DataSource, &Dataset::fieldChanged, this, [this](int index) { fieldChanged(index); });
}

// Rules that depend on the changed field are reapplied, except in the read-only view. Reactions
// run only while the window is visible and the source is editing, so values loaded before showing
// trigger none; kernel::guarded handles a failing reaction.
void TF_DetailBase::fieldChanged(int index) {
    if (index < 0 || index >= int(DataSource->fields().size()))
        return;
    const QString &name = DataSource->fields().at(size_t(index))->name();
    if (!readOnlyView()) {
        const bool inserting = recordIsNew();
        for (const auto &r : rules_)
            if (r->dependsOn(name))
                r->apply(inserting);
    }
    if (reactions_.isEmpty() || !isVisible() || !DataSource->isEditing())
        return;
    const auto reaction = reactions_.constFind(name.toUpper());
    if (reaction != reactions_.constEnd())
        kernel::guarded(*reaction);
}

// Deletes the current row in its own transaction; onCommit(true) runs before the commit and shares
// it. On failure the transaction is rolled back and pending updates are cancelled before the
// exception goes on.
void excluiRegistro(Dataset *table, const std::function<void(bool)> &onCommit, const QString &nomeRegistro) {
    bool commitSent = false;
    try {
        db::Transaction transaction(table->connection(), kSaveLockTimeoutMs);
        try {
            table->deleteRecord();
            table->applyUpdates();
            if (onCommit)
                onCommit(true);
            commitSent = true;
            transaction.commit();
        } catch (...) {
            transaction.rollback();
            table->cancelUpdates();
            throw;
        }
    } catch (const db::CommitOutcomeUnknown &) {
        connectionLostWhile(true, true, nomeRegistro);
    } catch (const db::Error &e) {
        if (e.connectionLost())
            connectionLostWhile(true, commitSent, nomeRegistro);
        throw;
    }
    table->commitUpdates();
    // The list shows exactly what its statement returns: the row that went, and nothing else.
    reReadWritten(table, true);
}

void TF_DetailBase::offerReread(const QString &message) {
    offerReread(message, MainTable);
}

// On Yes the typed values are dropped, the row is refreshed and, if a current row remains, put
// back in edit; on No nothing changes.
void TF_DetailBase::offerReread(const QString &message, Dataset *table) {
    const int answer = kernel::Messages::question(
        message + QStringLiteral("\n\nDeseja ler o registro novamente? Os valores digitados serão descartados."),
        kernel::MB_Yes | kernel::MB_No, QStringLiteral(".:: Advertência ::."));
    if (answer != kernel::MB_Yes)
        return;
    // What was typed goes; the record is read as it is now and stays in edit.
    table->cancelUpdates();
    table->refresh();
    if (table->currentRow() >= 0)
        table->edit();
}

// The field is focused only while the window is visible.
void TF_DetailBase::showRefusal(const Refusal &refusal) {
    kernel::Messages::show(refusal.message(), refusal.icon(), kernel::MB_Ok, refusal.caption());
    if (!refusal.field().isEmpty() && isVisible())
        focusField(refusal.field());
}

// Looks for the first binding with that name on DataSource or MainTable. It returns true even when
// the control cannot take the focus, and false only when no such binding exists.
bool TF_DetailBase::focusField(const QString &fieldName) {
    for (FieldLink *link : findChildren<FieldLink *>()) {
        if (link->fieldName().compare(fieldName, Qt::CaseInsensitive) != 0 ||
            (link->dataset() != DataSource && link->dataset() != MainTable))
            continue;
        auto *control = qobject_cast<QWidget *>(link->parent());
        if (!control)
            continue;
        // Its tab pages come to the front, the outermost first.
        QList<QPair<QTabWidget *, QWidget *>> pages;
        // A tab page's parent is the QTabWidget's internal stack, whose parent is the tab widget.
        // Prepending while walking up puts the outermost tabs first, so outer pages switch before
        // inner ones.
        for (QWidget *w = control; w && w != this; w = w->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
                if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                    pages.prepend({tabs, w});
        for (const auto &[tabs, page] : pages)
            tabs->setCurrentWidget(page);
        if (control->isVisible() && control->isEnabled())
            control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- showing, closing, read-only view

void TF_DetailBase::prepareForShow() {
    // After readOnly the show preparation is skipped until undoReadOnly clears the flag.
    if (showHandlerRemoved_)
        return;
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus(Qt::OtherFocusReason);
    FormShow();
    applyFieldRules();
}

void TF_DetailBase::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Show events coming from the window system, such as a restore from minimised, are ignored;
    // only the application's own show prepares the window.
    if (e->spontaneous())
        return;
    kernel::guarded([this] { prepareForShow(); });
    // readOnly runs after FormShow, so the states FormShow set are the ones saved and later
    // restored.
    if (SaveObjectsNow)
        readOnly();
}

// Saves each state, then disables all tool buttons except B_Sair and all plain actions except
// Sair1, so the window can still close. Item views stay enabled but lose their edit triggers.
// SaveObjectsNow is cleared so a later show does not repeat this.
void TF_DetailBase::readOnly() {
    showHandlerRemoved_ = true;
    savedStates_.clear();
    for (QToolButton *b : findChildren<QToolButton *>()) {
        if (b == B_Sair)
            continue;
        savedStates_ << SavedState{b, b->isEnabled(), 0};
        b->setEnabled(false);
    }
    for (QAction *a : findChildren<QAction *>()) {
        if (a == Sair1 || a->isSeparator() || qobject_cast<QWidgetAction *>(a))
            continue;
        savedStates_ << SavedState{a, a->isEnabled(), 0};
        a->setEnabled(false);
    }
    for (QAbstractItemView *g : findChildren<QAbstractItemView *>()) {
        savedStates_ << SavedState{g, g->isEnabled(), int(g->editTriggers())};
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    SaveObjectsNow = false;
}

// QAbstractItemView is tested before QWidget because views are widgets; for them only the edit
// triggers are restored.
void TF_DetailBase::undoReadOnly() {
    showHandlerRemoved_ = false;
    for (const SavedState &s : savedStates_) {
        if (auto *g = qobject_cast<QAbstractItemView *>(s.object))
            g->setEditTriggers(QAbstractItemView::EditTriggers(s.editTriggers));
        else if (auto *a = qobject_cast<QAction *>(s.object))
            a->setEnabled(s.enabled);
        else if (auto *w = qobject_cast<QWidget *>(s.object))
            w->setEnabled(s.enabled);
    }
    savedStates_.clear();
}

// FormCloseQuery may veto first. The read-only view, or a window with no open table, closes
// without asking.
bool TF_DetailBase::canClose() {
    if (!FormCloseQuery())
        return false;
    // The read-only view asks nothing (whatever was typed there is cancelled); a new record of a
    // user who may add but not change is asked about like any other.
    if (!MainTable || readOnlyView() || !MainTable->isOpen())
        return true;
    // If the exit handler throws, guarded catches it and ok stays false, so the window stays open.
    if (secondGeneration_ && MainTable->isEditing()) {
        bool ok = true;
        kernel::guarded([&] {
            ok = false;
            ExecutaOnExit();
            ok = true;
        });
        if (!ok)
            return false;
    }
    if (!MainTable->updatesPending() && !RegistroAlterado(MainTable))
        return true;
    // Yes saves and closes only if Grava succeeds; No cancels the pending updates and closes;
    // Cancel keeps the window open.
    const int answer = kernel::Messages::question(text("IDS_1"), kernel::MB_Yes | kernel::MB_No | kernel::MB_Cancel);
    if (answer == kernel::MB_Yes) {
        bool saved = false;
        kernel::guarded([&] {
            Grava();
            saved = true;
        });
        return saved;
    }
    if (answer == kernel::MB_No) {
        Cancela();
        return true;
    }
    return false;
}

// closing_ ignores a nested done while canClose is running, for example one reached from the
// dialogs or the save it starts.
void TF_DetailBase::done(int r) {
    if (closing_)
        return;
    closing_ = true;
    const bool ok = canClose();
    closing_ = false;
    if (ok)
        QDialog::done(r);
}

// ---------------------------------------------------------------- the two generations

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent, Dataset *source) : TF_DetailBase(parent, source, false) {}

void TF_DetailGrid2::ExcluiRegistro(Dataset *MTable) {
    // This generation always asks with a fixed text.
    if (kernel::Messages::question(QStringLiteral("Deseja excluir registro?")) != kernel::MB_Yes)
        return;
    MainTable = MTable;
    excluiRegistro(MainTable, OnCommit, nomeRegistro);
    Q_EMIT committed(true);
}

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent, Dataset *source) : TF_DetailBase(parent, source, true) {}

// With Pergunta false no question is asked and Retorno stands for the answer, so Retorno == MB_Yes
// deletes directly and any other value does nothing.
void TF_DetailGrid5::ExcluiRegistro(Dataset *MTable, bool Pergunta, int Retorno) {
    const int answer = Pergunta ? kernel::Messages::question(text("IDS_0")) : Retorno;
    if (answer != kernel::MB_Yes)
        return;
    MainTable = MTable;
    excluiRegistro(MainTable, OnCommit, nomeRegistro);
    Q_EMIT committed(true);
}

} // namespace framework
