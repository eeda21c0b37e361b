#pragma once

// Driving the module's windows as a user does, by objectName, under the offscreen platform: finding
// controls, typing and clicking, reading the messages shown and answering the questions asked
// through the module's message service, and working the modal windows it opens.
#include "kernel/messages.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace testing {

// The control named `name` inside `parent`; a missing one ends the run with its name.
QObject *childObject(const QObject *parent, const QString &name, const QMetaObject &type);
template <class T = QWidget> T *child(const QObject *parent, const QString &name) {
    return static_cast<T *>(childObject(parent, name, T::staticMetaObject));
}
template <class T = QWidget> T *child(const QObject *parent, const char *name) {
    return child<T>(parent, QString::fromLatin1(name));
}
QToolButton *button(const QObject *parent, const QString &name);
inline QToolButton *button(const QObject *parent, const char *name) {
    return button(parent, QString::fromLatin1(name));
}

// Types into an edit as a user does (focus, replace what is there; an empty text deletes it) and
// leaves it, so that its exit check runs.
void type(QLineEdit *edit, const QString &text);
void type(const QObject *window, const QString &name, const QString &text);
// The same, keeping the focus in the edit: its exit check runs when the focus moves on.
void keyIn(QLineEdit *edit, const QString &text);
void keyIn(const QObject *window, const QString &name, const QString &text);
// Moves the focus to another control, so that the one that had it runs its exit check.
void leave(const QObject *window, const QString &nextControl);
// Clicks a button (tool or push button) by its objectName.
void click(const QObject *window, const QString &name);

// The texts of the message boxes and questions shown so far (error window included; input boxes
// are not), all or of one icon.
QStringList messages();
QStringList messages(kernel::MsgIcon icon);
// The text of the last box shown (empty when none was).
QString lastMessage();

// Questions get the given buttons in turn and then `otherwise`; boxes without a choice get OK.
void answer(QList<int> buttons, int otherwise = kernel::MB_No);

// While it lives, every modal window the module opens goes to the handler registered under its
// objectName; a lookup dialog without a handler of its own goes to the one under "lookup", and one
// without either is cancelled; any other window without one goes to the one under "*". The error window is not shown:
// its text is kept in `errors` (the message service recorded it too). A window a handler left open is closed; with
// `declineOnClose` its closing question is answered "No" (nothing typed is stored), otherwise as
// the message service's responder answers it.
class Dialogs {
public:
    using Handler = std::function<void(QDialog *)>;
    Dialogs();
    ~Dialogs();
    // Drives the modal windows again (after something else did).
    void install();
    Dialogs(const Dialogs &) = delete;
    Dialogs &operator=(const Dialogs &) = delete;

    Handler &operator[](const QString &name) { return handlers_[name]; }
    Handler &operator[](const char *name) { return handlers_[QString::fromLatin1(name)]; }
    Handler value(const QString &name) const { return handlers_.value(name); }
    void clear() { handlers_.clear(); }

    bool declineOnClose = false;
    QStringList errors;

private:
    int run(QDialog *d);
    QMap<QString, Handler> handlers_;
};

} // namespace testing
