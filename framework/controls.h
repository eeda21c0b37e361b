#pragma once

// Data-aware controls: each shows one field of a dataset's current record and writes what the user
// types back into it. A control bound to a closed dataset, or to a field the statement lacks, shows
// nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QButtonGroup;

namespace framework {

class Dataset;
class Field;

// The tie between a control and a field; refreshes the control when the record, the state or the
// field's value changes, and asks it to flush pending text before a post.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *control, Dataset *dataset, QString fieldName, std::function<void()> refresh,
              std::function<void()> flush = {});
    Dataset *dataset() const { return dataset_; }
    const QString &fieldName() const { return fieldName_; }
    Field *field() const; // nullptr when closed or absent
    // Writes a value into the field, putting the dataset in edit state when needed.
    void write(const QVariant &value);
    bool updating() const { return updating_; }
    void refresh();

private:
    QPointer<Dataset> dataset_;
    QString fieldName_;
    std::function<void()> refresh_;
    std::function<void()> flush_;
    bool updating_ = false;
};

// Something the window can run before a save: the exit handler of the focused edit.
class ExitHandled {
public:
    virtual ~ExitHandled() = default;
    // Flushes pending text and runs the exit handler; errors travel to the caller.
    virtual void runExit() = 0;
};

enum class CharCase { Normal, Upper, Lower };

// Line edit bound to a field (text, number, date "dd/mm/yyyy"). The exit handler runs when the
// focus leaves it for another control of the window; F3 clicks the lookup button when one is set.
class DbEdit : public QLineEdit, public ExitHandled {
    Q_OBJECT
public:
    DbEdit(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &objectName = {});

    FieldLink *link() const { return link_; }
    Field *field() const { return link_->field(); }
    void setCharCase(CharCase c) { charCase_ = c; }
    CharCase charCase() const { return charCase_; }
    void setLookupButton(QAbstractButton *button) { lookupButton_ = button; }
    QAbstractButton *lookupButton() const { return lookupButton_; }

    std::function<void()> onExit;
    void runExit() override;
    // Writes the typed text into the field; refuses text that is not a value of the field's type.
    void flush();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void refresh();
    void typed(const QString &text);
    FieldLink *link_;
    CharCase charCase_ = CharCase::Normal;
    QPointer<QAbstractButton> lookupButton_;
    bool pending_ = false;
};

class DbMemo : public QPlainTextEdit, public ExitHandled {
    Q_OBJECT
public:
    DbMemo(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &objectName = {});
    FieldLink *link() const { return link_; }
    std::function<void()> onExit;
    void runExit() override;
    void setMaxLength(int n) { maxLength_ = n; }

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    FieldLink *link_;
    int maxLength_ = 0;
};

// Check box storing one value when checked and another when not (1/0 or "S"/"N").
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &caption,
               const QString &objectName = {}, QVariant checkedValue = 1, QVariant uncheckedValue = 0);
    FieldLink *link() const { return link_; }
    QVariant valueChecked, valueUnchecked;

private:
    FieldLink *link_;
};

struct Choice {
    QString text;
    QVariant value;
};

// Combo box whose items stand for stored values.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(QWidget *parent, Dataset *dataset, const QString &fieldName, const QList<Choice> &choices,
               const QString &objectName = {});
    FieldLink *link() const { return link_; }
    const QList<Choice> &choices() const { return choices_; }

private:
    FieldLink *link_;
    QList<Choice> choices_;
};

// Radio group: one button per stored value, in the given number of columns.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DbRadioGroup(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &caption,
                 const QList<Choice> &choices, int columns = 1, const QString &objectName = {});
    FieldLink *link() const { return link_; }
    QAbstractButton *button(int i) const;
    void setReadOnly(bool readOnly);

private:
    FieldLink *link_;
    QList<Choice> choices_;
    QButtonGroup *group_;
    bool readOnly_ = false;
};

// Label showing a field (a description beside a code).
class DbText : public QLabel {
    Q_OBJECT
public:
    DbText(QWidget *parent, Dataset *dataset, const QString &fieldName, const QString &objectName = {});
    FieldLink *link() const { return link_; }

private:
    FieldLink *link_;
};

// Pairs a code edit with its lookup button: F3 in the edit clicks the button, and the button's
// action runs inside the error boundary.
void bindLookup(DbEdit *edit, QAbstractButton *button, std::function<void()> lookup);

// Window colour for an editable control, menu colour for a read-only one.
QColor editableColor();
QColor readOnlyColor();
void paintBase(QWidget *control, const QColor &color);

} // namespace framework
