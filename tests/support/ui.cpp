/*
 * Finds a window's children by name and type, simulates typing, focus changes and clicks, reads
 * back recorded message boxes, and scripts answers to them. Dialogs installs itself as the modal
 * driver when built and clears the driver when destroyed. While installed, it runs every modal
 * dialog through the handler registered under the dialog's objectName.
 */
#include "support/ui.h"

#include "framework/lookup.h"
#include "kernel/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

namespace testing {

QObject *childObject(const QObject *parent, const QString &name, const QMetaObject &type) {
    // Gives the first child, in findChildren's order, whose type matches. With none, the run stops
    // with qFatal, so callers never receive null.
    for (QObject *c : parent->findChildren<QObject *>(name))
        if (type.cast(c))
            return c;
    qFatal("no %s %s in %s", type.className(), qPrintable(name), qPrintable(parent->objectName()));
}

QToolButton *button(const QObject *parent, const QString &name) {
    return child<QToolButton>(parent, name);
}

void keyIn(QLineEdit *e, const QString &text) {
    e->setFocus(Qt::OtherFocusReason);
    // Selecting all makes the typed text replace the old text. Empty text sends Delete instead,
    // which clears the selection.
    e->selectAll();
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, text);
}

void keyIn(const QObject *window, const QString &name, const QString &text) {
    keyIn(child<QLineEdit>(window, name), text);
}

void type(QLineEdit *e, const QString &text) {
    keyIn(e, text);
    // Dropping the focus after typing lets the checks that run when a field is left take place.
    e->clearFocus();
}

void type(const QObject *window, const QString &name, const QString &text) {
    type(child<QLineEdit>(window, name), text);
}

void leave(const QObject *window, const QString &nextControl) {
    child<QWidget>(window, nextControl)->setFocus(Qt::TabFocusReason);
}

void click(const QObject *window, const QString &name) {
    child<QAbstractButton>(window, name)->click();
}

QStringList messages() {
    QStringList texts;
    for (const auto &s : kernel::Messages::history())
        if (!s.input)
            texts << s.text;
    return texts;
}

QStringList messages(kernel::MsgIcon icon) {
    QStringList texts;
    for (const auto &s : kernel::Messages::history())
        if (!s.input && s.icon == icon)
            texts << s.text;
    return texts;
}

QString lastMessage() {
    const auto &shown = kernel::Messages::history();
    return shown.isEmpty() ? QString() : shown.last().text;
}

// A box with only Ok is always answered Ok without using the queue. Any other box takes the next
// queued button, then otherwise once the queue is empty. For example, {MB_Yes, MB_No} answers the
// first question Yes and the second No.
void answer(QList<int> buttons, int otherwise) {
    kernel::Messages::setResponder([buttons, otherwise](const kernel::Messages::Shown &s) mutable {
        if (s.buttons == kernel::MB_Ok)
            return int(kernel::MB_Ok);
        return buttons.isEmpty() ? otherwise : buttons.takeFirst();
    });
}

Dialogs::Dialogs() {
    install();
}

void Dialogs::install() {
    kernel::setModalDriver([this](QDialog *d) { return run(d); });
}

Dialogs::~Dialogs() {
    kernel::setModalDriver({});
}

// F_Erro dialogs are never shown; only their Memo1 text is collected into errors. A lookup dialog
// with no handler under its own name falls back to "lookup", and the "*" handler applies only to
// dialogs that are not lookups. With no handler, a lookup is cancelled and any other dialog is
// closed. Every path returns 0.
int Dialogs::run(QDialog *d) {
    QString name = d->objectName();
    if (name == QLatin1String("F_Erro")) {
        if (auto *memo = d->findChild<QPlainTextEdit *>(QStringLiteral("Memo1")))
            errors << memo->toPlainText();
        return 0;
    }
    auto *lookup = qobject_cast<framework::LookupDialog *>(d);
    if (lookup && !handlers_.contains(name))
        name = QStringLiteral("lookup");
    d->show();
    Handler handler = handlers_.value(name);
    if (!handler && !lookup)
        handler = handlers_.value(QStringLiteral("*"));
    if (!handler) {
        if (lookup)
            lookup->B_Cancela->click();
        if (d->isVisible())
            d->close();
        return 0;
    }
    if (!lookup) {
        // The exit checks run when the focus moves between the window's controls.
        d->activateWindow();
        QApplication::setActiveWindow(d);
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the window %s did not become active", qPrintable(name));
    }
    handler(d);
    if (d->isVisible()) {
        // With declineOnClose, the question the close raises is answered No, and the responder is
        // then reset to an empty queue.
        if (declineOnClose) {
            answer({kernel::MB_No});
            d->close();
            answer({});
        } else {
            d->close();
        }
    }
    return 0;
}

} // namespace testing
