/*
 * Turns the exception being handled into a message and shows it, through the handler given to
 * setExceptionHandler when one is set and the plain error box otherwise. Both functions rethrow
 * with a bare throw, so each may only be called while an exception is being handled.
 */
#include "shell/errors.h"

#include "db/error.h"
#include "shell/messages.h"

namespace shell {

namespace {
std::function<void(const QString &)> g_handler;
}

void setExceptionHandler(std::function<void(const QString &)> handler) { g_handler = std::move(handler); }

QString currentExceptionMessage() {
    try {
        throw;
    } catch (const db::Error &e) {
        return e.message();
    } catch (const UserError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void reportCurrentException() {
    try {
        throw;
    } catch (const Abort &) {
        return;
    } catch (...) {
    }
    const QString message = currentExceptionMessage();
    try {
        if (g_handler)
            g_handler(message);
        else
            Messages::error(message);
    } catch (...) {
        // The error window itself failed: the plain box still tells the user.
        try {
            Messages::error(message);
        } catch (...) {
        }
    }
}

} // namespace shell
