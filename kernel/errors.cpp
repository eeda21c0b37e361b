/*
 * Turns the exception being handled into text for the user and shows it. currentExceptionMessage()
 * rethrows and maps each kind of exception to a message. reportCurrentException() then chooses
 * between silence, the exception's own box, or the handler installed by setExceptionHandler. Both
 * functions use a bare throw, so they must be called from inside a catch block.
 */
#include "kernel/errors.h"

#include "db/error.h"
#include "kernel/messages.h"

namespace kernel {

namespace {
std::function<void(const QString &)> g_handler;
}

const QString kConexaoPerdida =
    QStringLiteral("A conexão com o banco de dados foi perdida. A operação não foi concluída: verifique a rede e o "
                   "servidor e, se a conexão não voltar, entre novamente no sistema.");
const QString kRegistroBloqueado =
    QStringLiteral("O registro está sendo alterado por outro usuário. Tente novamente em instantes.");

void setExceptionHandler(std::function<void(const QString &)> handler) {
    g_handler = std::move(handler);
}

// The first matching catch wins, so the lock and commit cases sit ahead of the general db::Error
// one; anything unknown still yields a fixed text.
QString currentExceptionMessage() {
    try {
        throw;
    } catch (const db::LockNotAvailable &) {
        return kRegistroBloqueado;
    } catch (const db::CommitOutcomeUnknown &) {
        return QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a operação: não é possível "
                              "saber se ela foi concluída. Verifique a conexão e confira os dados.");
    } catch (const db::Error &e) {
        if (e.connectionLost())
            return kConexaoPerdida;
        return e.message();
    } catch (const UserError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

// Abort shows nothing and MessageError shows its own box; every other exception falls through the
// empty catch(...) to the generic path below. A failure while showing a box is swallowed, so
// guarded() stays noexcept.
void reportCurrentException() {
    try {
        throw;
    } catch (const Abort &) {
        return;
    } catch (const MessageError &e) {
        try {
            Messages::show(e.message(), e.icon(), MB_Ok, e.caption());
        } catch (...) {
        }
        return;
    } catch (...) {
    }
    // This rethrow is still valid because the caller's catch block is active, even though the
    // local try above has ended.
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

} // namespace kernel
