/*
 * Routes every message box and input box through one place. Each call is first appended to a
 * process-wide history. It is then answered either by an installed responder, with no window, or
 * by a real QMessageBox or QInputDialog over the active window. MsgButton bit flags are translated
 * into Qt standard buttons and back.
 */
#include "kernel/messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kernel {

namespace {

Messages::Responder g_responder;
Messages::InputResponder g_inputResponder;
QList<Messages::Shown> g_history;

// An empty caption given to show() is replaced by this icon default; Warning, for instance, gets
// "Aviso".
QString defaultCaption(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Warning:
        return QStringLiteral("Aviso");
    case MsgIcon::Error:
        return QStringLiteral("Erro");
    case MsgIcon::Confirmation:
        return QStringLiteral("Confirmação");
    default:
        return QStringLiteral("Informação");
    }
}

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Confirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

} // namespace

// The topmost modal dialog is preferred, so a box opened from inside a dialog stacks over it; the
// result can be nullptr when no window is active.
QWidget *Messages::activeParent() {
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

int Messages::show(const QString &text, MsgIcon icon, int buttons, const QString &caption) {
    // Recorded before answering, so the history lists the box whether a responder or a person
    // answers it.
    Shown shown{text, caption.isEmpty() ? defaultCaption(icon) : caption, icon, buttons, false};
    g_history << shown;
    if (g_responder)
        return g_responder(shown);

    QMessageBox box(boxIcon(icon), shown.caption, text, QMessageBox::NoButton, activeParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    struct Pair {
        int ours;
        QMessageBox::StandardButton theirs;
    };
    // Buttons are added in this order, and only those whose bit is set appear; MB_Yes|MB_No (6)
    // gives Yes and No.
    const Pair pairs[] = {{MB_Yes, QMessageBox::Yes},
                          {MB_No, QMessageBox::No},
                          {MB_Ok, QMessageBox::Ok},
                          {MB_Cancel, QMessageBox::Cancel}};
    for (const Pair &p : pairs)
        if (buttons & p.ours)
            box.addButton(p.theirs);
    box.exec();
    // When the box is closed without one of the listed buttons, standardButton gives NoButton, no
    // pair matches, and the fallback below applies.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Pair &p : pairs)
        if (clicked == p.theirs)
            return p.ours;
    // The fallback is the most negative answer offered: Cancel, then No, else Ok. For example,
    // MB_Yes|MB_No closed without a click returns MB_No.
    return (buttons & MB_Cancel) ? MB_Cancel : (buttons & MB_No) ? MB_No : MB_Ok;
}

void Messages::information(const QString &text, const QString &caption) {
    show(text, MsgIcon::Information, MB_Ok, caption);
}
void Messages::warning(const QString &text, const QString &caption) { show(text, MsgIcon::Warning, MB_Ok, caption); }
void Messages::error(const QString &text, const QString &caption) { show(text, MsgIcon::Error, MB_Ok, caption); }
int Messages::question(const QString &text, int buttons, const QString &caption) {
    return show(text, MsgIcon::Confirmation, buttons, caption);
}

std::optional<QString> Messages::input(const QString &caption, const QString &prompt, const QString &defaultValue) {
    // An input box is recorded with its title as caption and its prompt as text, and input is set
    // to true.
    Shown shown{prompt, caption, MsgIcon::Information, MB_Ok | MB_Cancel, true};
    g_history << shown;
    if (g_inputResponder)
        return g_inputResponder(shown);
    if (g_responder) // headless without an input responder: cancelled
        return std::nullopt;
    bool ok = false;
    const QString text =
        QInputDialog::getText(activeParent(), caption, prompt, QLineEdit::Normal, defaultValue, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void Messages::setResponder(Responder responder) { g_responder = std::move(responder); }
void Messages::setInputResponder(InputResponder responder) { g_inputResponder = std::move(responder); }
// Headless means only that a button responder is installed; an input responder alone does not
// count, and execModal relies on this test.
bool Messages::headless() { return bool(g_responder); }
const QList<Messages::Shown> &Messages::history() { return g_history; }
void Messages::clearHistory() { g_history.clear(); }
void Messages::record(const Shown &shown) { g_history << shown; }

} // namespace kernel
