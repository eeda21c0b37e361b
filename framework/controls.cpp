/*
 * Implements the data-aware controls. Each control makes a FieldLink child that listens to the
 * dataset and calls the control's refresh closure. User input goes through FieldLink::write, whose
 * updating_ flag keeps the refresh that the write itself sets off from running. DbEdit keeps a
 * pending_ flag for text that could not yet become a field value. That text is written on flush,
 * which the dataset can request before a post, and when the focus leaves the edit for another
 * control, where the exit handler also runs.
 */
#include "framework/controls.h"

#include "framework/dataset.h"
#include "framework/format.h"
#include "kernel/errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>

namespace framework {

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(QWidget *control, Dataset *dataset, QString fieldName, std::function<void()> refresh,
                     std::function<void()> flush)
    : QObject(control), dataset_(dataset), fieldName_(std::move(fieldName)), refresh_(std::move(refresh)),
      flush_(std::move(flush)) {
    // Moving to another record, a state change or a reset always refreshes; row and field changes
    // refresh only when they touch this control's row or field.
    auto again = [this] { this->refresh(); };
    connect(dataset, &Dataset::currentChanged, this, again);
    connect(dataset, &Dataset::stateChanged, this, again);
    connect(dataset, &Dataset::reset, this, again);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // dataset_ is a QPointer, so once the dataset is destroyed this check sees a null pointer.
        if (dataset_ && row == dataset_->currentRow())
            this->refresh();
    });
    connect(dataset, &Dataset::fieldChanged, this, [this](int index) {
        const Field *f = field();
        if (f && f->index() == index)
            this->refresh();
    });
    // The flush signal is connected only when the control supplies a flush; among these controls
    // only DbEdit does.
    if (flush_)
        connect(dataset, &Dataset::flushRequested, this, [this] { flush_(); });
}

Field *FieldLink::field() const {
    // A closed dataset or a missing field gives nullptr, which every control here treats as "show
    // nothing, ignore input".
    if (!dataset_ || !dataset_->isOpen())
        return nullptr;
    return dataset_->findField(fieldName_);
}

void FieldLink::write(const QVariant &value) {
    Field *f = field();
    if (!f)
        return;
    // updating_ is cleared both on return and on an exception, so a refused value does not leave
    // the control deaf to later changes.
    updating_ = true;
    try {
        f->setValue(value);
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void FieldLink::refresh() {
    if (!updating_ && refresh_)
        refresh_();
}

// ---------------------------------------------------------------- colours

QColor editableColor() { return Qt::white; }
// The read-only colour is the window colour of the application's menu palette.
QColor readOnlyColor() { return QApplication::palette("QMenu").color(QPalette::Window); }

// Both Base and Window are set, so edit-like controls (which paint Base) and label-like ones
// (which paint Window) take the colour.
void paintBase(QWidget *control, const QColor &color) {
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    control->setPalette(p);
}

// ---------------------------------------------------------------- DbEdit

namespace {
// Losing the focus because the window was deactivated, or to a popup or a menu bar, is not leaving
// for another control, so the exit handler is not run.
bool leavesForAnotherControl(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

QString editText(const Field &f) {
    const QVariant v = f.value();
    if (v.isNull())
        return {};
    if (f.isNumeric()) {
        // While typing: the format's decimals, no thousands separators.
        QString format = f.displayFormat;
        // Every comma is removed, e.g. "#,##0.00" becomes "###0.00".
        format.remove(u',');
        return formatValue(v, f.type(), format);
    }
    // Date-times are edited without a format; other types use their display format.
    return formatValue(v, f.type(), f.type() == db::FieldType::DateTime ? QString() : f.displayFormat);
}
} // namespace

DbEdit::DbEdit(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &objectName)
    : QLineEdit(parent) {
    setObjectName(objectName.isEmpty() ? fieldName : objectName);
    link_ = new FieldLink(this, dataset, fieldName, [this] { refresh(); }, [this] { flush(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { typed(t); });
    refresh();
}

void DbEdit::refresh() {
    const Field *f = field();
    // A refresh replaces any pending text with the field's value, so pending_ is cleared first.
    pending_ = false;
    if (!f) {
        setText({});
        return;
    }
    // The length limit follows the field's size for strings only.
    if (f->type() == db::FieldType::String && f->size() > 0)
        setMaxLength(f->size());
    // A focused edit shows the editing text. An unfocused one shows displayText for numbers (with
    // separators) and the editing text for everything else.
    const QString t = hasFocus() ? editText(*f) : (f->isNumeric() ? f->displayText() : editText(*f));
    // The text is set only when it differs, which keeps the cursor and selection while the user
    // types.
    if (t != text())
        setText(t);
}

void DbEdit::typed(const QString &raw) {
    QString t = raw;
    if (charCase_ == CharCase::Upper && t != t.toUpper()) {
        // The cursor position is saved and restored because setText moves the cursor to the end.
        const int pos = cursorPosition();
        t = t.toUpper();
        setText(t);
        setCursorPosition(pos);
    } else if (charCase_ == CharCase::Lower && t != t.toLower()) {
        const int pos = cursorPosition();
        t = t.toLower();
        setText(t);
        setCursorPosition(pos);
    }
    // pending_ is set before the write and cleared only when the write succeeds, so refused text
    // stays pending until flush.
    pending_ = true;
    Field *f = field();
    if (!f)
        return;
    try {
        link_->write(QVariant(t));
        pending_ = false;
    } catch (const kernel::UserError &) {
        // Not yet a value of the field (a number half typed): checked when the edit is left.
    }
}

// flush writes the whole text. On failure pending_ is set again, so the next flush or exit tries
// again, and the error goes on to the caller.
void DbEdit::flush() {
    if (!pending_)
        return;
    pending_ = false;
    Field *f = field();
    if (!f)
        return;
    try {
        link_->write(QVariant(text()));
    } catch (...) {
        pending_ = true;
        throw;
    }
}

void DbEdit::runExit() {
    // flush runs first so that onExit sees the typed value in the field.
    flush();
    if (onExit)
        onExit();
}

void DbEdit::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    // On entering, a number switches from displayText to its editing form, unless the edit holds
    // pending text that this would overwrite.
    if (const Field *f = field(); f && f->isNumeric() && !pending_)
        setText(editText(*f));
}

void DbEdit::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    if (!leavesForAnotherControl(e->reason()))
        return;
    // When runExit fails inside the boundary, pending_ stays set, so the refused text remains for
    // correction instead of being reformatted.
    kernel::guarded([this] { runExit(); });
    if (!pending_)
        refresh();
}

void DbEdit::keyPressEvent(QKeyEvent *e) {
    // F3 is used only when a lookup button is set and enabled; otherwise the key goes to the line
    // edit.
    if (e->key() == Qt::Key_F3 && lookupButton_ && lookupButton_->isEnabled()) {
        lookupButton_->click();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void bindLookup(DbEdit *edit, QAbstractButton *button, std::function<void()> lookup) {
    edit->setLookupButton(button);
    // A NoFocus button does not take the focus when clicked, so the edit's exit handler does not
    // run before the lookup.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QAbstractButton::clicked, button, kernel::guard(std::move(lookup)));
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &objectName)
    : QPlainTextEdit(parent) {
    setObjectName(objectName.isEmpty() ? fieldName : objectName);
    link_ = new FieldLink(this, dataset, fieldName, [this] {
        const Field *f = link_->field();
        const QString t = f ? f->asString() : QString();
        if (t != toPlainText())
            setPlainText(t);
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Text set by refresh equals the field's value, so the comparison below stops it from
        // being written back.
        if (link_->updating() || !link_->field() || isReadOnly())
            return;
        QString t = toPlainText();
        // The length limit applies only when maxLength_ is above zero.
        if (maxLength_ > 0 && t.size() > maxLength_) {
            t.truncate(maxLength_);
            setPlainText(t);
            moveCursor(QTextCursor::End);
        }
        const QString current = link_->field()->asString();
        if (t != current)
            kernel::guarded([this, t] { link_->write(QVariant(t)); });
    });
    link_->refresh();
}

void DbMemo::runExit() {
    if (onExit)
        onExit();
}

void DbMemo::focusOutEvent(QFocusEvent *e) {
    QPlainTextEdit::focusOutEvent(e);
    if (leavesForAnotherControl(e->reason()))
        kernel::guarded([this] { runExit(); });
}

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &caption,
                       const QString &objectName, QVariant checkedValue, QVariant uncheckedValue)
    : QCheckBox(caption, parent), valueChecked(std::move(checkedValue)), valueUnchecked(std::move(uncheckedValue)) {
    setObjectName(objectName.isEmpty() ? fieldName : objectName);
    link_ = new FieldLink(this, dataset, fieldName, [this] {
        const Field *f = link_->field();
        // The comparison is done as strings, so a field holding "1" matches the default checked
        // value 1; a null field or any other value shows as unchecked.
        const bool on = f && !f->isNull() && f->asString() == valueChecked.toString();
        // The blocker stops setChecked during a refresh from emitting the box's change signals.
        QSignalBlocker block(this);
        setChecked(on);
    });
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        kernel::guarded([this, on] { link_->write(on ? valueChecked : valueUnchecked); });
    });
    link_->refresh();
}

// ---------------------------------------------------------------- DbComboBox

DbComboBox::DbComboBox(QWidget *parent, Dataset *dataset, const QString &fieldName, const QList<Choice> &choices,
                       const QString &objectName)
    : QComboBox(parent), choices_(choices) {
    setObjectName(objectName.isEmpty() ? fieldName : objectName);
    for (const Choice &c : choices_)
        addItem(c.text);
    link_ = new FieldLink(this, dataset, fieldName, [this] {
        const Field *f = link_->field();
        int at = -1;
        // Values are matched as strings; when several choices share a value the last one wins, and
        // no match leaves index -1 (nothing selected).
        if (f && !f->isNull())
            for (int i = 0; i < choices_.size(); ++i)
                if (choices_[i].value.toString() == f->asString())
                    at = i;
        QSignalBlocker block(this);
        setCurrentIndex(at);
    });
    connect(this, &QComboBox::activated, this, [this](int i) {
        // QList::value gives a default Choice for an index out of range, which writes a null
        // value.
        kernel::guarded([this, i] { link_->write(choices_.value(i).value); });
    });
    link_->refresh();
}

// ---------------------------------------------------------------- DbRadioGroup

DbRadioGroup::DbRadioGroup(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &caption,
                           const QList<Choice> &choices, int columns, const QString &objectName)
    : QGroupBox(caption, parent), choices_(choices), group_(new QButtonGroup(this)) {
    setObjectName(objectName.isEmpty() ? fieldName : objectName);
    auto *grid = new QGridLayout(this);
    // The column count is at least 1. For example, 5 choices in 2 columns fill the rows 0, 0, 1,
    // 1, 2.
    columns = std::max(1, columns);
    for (int i = 0; i < choices_.size(); ++i) {
        auto *b = new QRadioButton(choices_[i].text, this);
        b->setObjectName(objectName + QStringLiteral("_") + QString::number(i));
        // The button's index is also its id in the group, which idClicked reports and refresh uses
        // to find it.
        group_->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    link_ = new FieldLink(this, dataset, fieldName, [this] {
        const Field *f = link_->field();
        // Exclusivity is turned off while clearing, because an exclusive group does not let its
        // checked button be unchecked.
        group_->setExclusive(false);
        for (QAbstractButton *b : group_->buttons())
            b->setChecked(false);
        group_->setExclusive(true);
        if (f && !f->isNull())
            for (int i = 0; i < choices_.size(); ++i)
                if (choices_[i].value.toString() == f->asString())
                    group_->button(i)->setChecked(true);
    });
    connect(group_, &QButtonGroup::idClicked, this, [this](int i) {
        if (readOnly_) {
            // In read-only mode a click writes nothing, and the refresh puts the checks back to
            // the field's value.
            link_->refresh();
            return;
        }
        kernel::guarded([this, i] { link_->write(choices_.value(i).value); });
    });
    link_->refresh();
}

QAbstractButton *DbRadioGroup::button(int i) const { return group_->button(i); }
void DbRadioGroup::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

// ---------------------------------------------------------------- DbText

DbText::DbText(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &objectName)
    : QLabel(parent) {
    setObjectName(objectName.isEmpty() ? fieldName : objectName);
    link_ = new FieldLink(this, dataset, fieldName, [this] {
        const Field *f = link_->field();
        // The label shows displayText, the same form an unfocused numeric edit shows.
        setText(f ? f->displayText() : QString());
    });
    link_->refresh();
}

} // namespace framework
