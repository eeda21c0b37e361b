#pragma once

#include "kernel/messages.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace kernel {

// Raised by a validation that has already shown its own message: stops the action, shows nothing.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Abort"; }
};

// A failure with a message meant for the user (Portuguese).
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// A failure shown as a plain message box with its own icon and caption rather than through the
// error window (a save rule's refusal, say).
class MessageError : public UserError {
public:
    MessageError(const QString &message, MsgIcon icon, const QString &caption = {})
        : UserError(message), icon_(icon), caption_(caption) {}
    MsgIcon icon() const { return icon_; }
    const QString &caption() const { return caption_; }

private:
    MsgIcon icon_;
    QString caption_;
};

[[noreturn]] inline void fail(const QString &message) {
    throw UserError(message);
}
[[noreturn]] inline void abortSilently() {
    throw Abort();
}

// The text of the exception being handled (database errors give the server's raw text, except
// those the user is told about in plain words: a lost connection, a row locked by another user).
QString currentExceptionMessage();

// The words for a lost module connection and for a row another session holds.
extern const QString kConexaoPerdida;
extern const QString kRegistroBloqueado;

// Hands the exception being handled to the error window (or, before DBSync routed errors there,
// to a plain error box). Silent aborts show nothing.
void reportCurrentException();

// The error boundary of every user action: exceptions never cross Qt's event loop.
template <class F> void guarded(F &&action) noexcept {
    try {
        action();
    } catch (...) {
        reportCurrentException();
    }
}

// Wraps a slot body without arguments in the error boundary.
template <class F> auto guard(F action) {
    return [action = std::move(action)]() mutable noexcept { guarded(action); };
}

// Set by DBSync: routes reported exceptions to the error window's Translate.
void setExceptionHandler(std::function<void(const QString &)> handler);

} // namespace kernel
