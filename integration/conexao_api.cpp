#include "integration/conexao_api.h"

#include "db/connection.h"
#include "db/error.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"

#include <QPointer>
#include <libpq-fe.h>
#include <memory>

namespace integration {

namespace {

bool isConnectionString(const QString &s) {
    return s.contains(u'=') || s.startsWith(QStringLiteral("postgres://")) ||
           s.startsWith(QStringLiteral("postgresql://"));
}

// Owned by the data module, so that LibExit, which frees the data module, closes the connection.
class Holder : public QObject {
public:
    explicit Holder(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("ConexaoApi")); }
    std::shared_ptr<db::Connection> conexao;
    QMap<QString, QString> palavras;
};

QPointer<Holder> g_holder;

// A held connection the server has closed since its last statement (a restart, an ended backend)
// is found without a round trip: the socket has the server's last words and the end of the stream.
bool usable(db::Connection &conexao) {
    PGconn *c = conexao.handle();
    if (PQstatus(c) != CONNECTION_OK)
        return false;
    if (!PQconsumeInput(c))
        return false;
    // Parsing what came leaves an idle connection busy when it was the server's farewell.
    PQisBusy(c);
    while (PGnotify *n = PQnotifies(c))
        PQfreemem(n);
    if (PQtransactionStatus(c) != PQTRANS_IDLE)
        return false;
    return PQconsumeInput(c) && PQstatus(c) == CONNECTION_OK;
}

} // namespace

QMap<QString, QString> palavrasConexaoApi() {
    QMap<QString, QString> kw = kernel::moduleDatabase()->connectionKeywords();
    // The host hands its server over as a connection string ("host=... port=... dbname=..."):
    // each of its settings becomes a keyword; user and password of the parameter list win.
    const QString server = kw.value(QStringLiteral("dbname"));
    if (isConnectionString(server)) {
        kw.remove(QStringLiteral("dbname"));
        char *error = nullptr;
        PQconninfoOption *options = PQconninfoParse(server.toUtf8().constData(), &error);
        if (!options) {
            const QString reason = error ? QString::fromUtf8(error).trimmed() : QString();
            PQfreemem(error);
            throw kernel::UserError(QStringLiteral("Parâmetro \"SERVER NAME\" inválido para a conexão de integração: ") +
                                   reason);
        }
        for (PQconninfoOption *o = options; o->keyword; ++o) {
            const QString key = QString::fromUtf8(o->keyword);
            if (o->val && *o->val && kw.value(key).isEmpty())
                kw.insert(key, QString::fromUtf8(o->val));
        }
        PQconninfoFree(options);
    }
    // A server that accepts the connection and never answers must not hold the window for ever.
    if (kw.value(QStringLiteral("connect_timeout")).isEmpty() && qgetenv("PGCONNECT_TIMEOUT").isEmpty())
        kw.insert(QStringLiteral("connect_timeout"), QString::number(kTempoLimiteConexaoApi));
    kw.insert(QStringLiteral("application_name"), QStringLiteral("supplies-integracao"));
    return kw;
}

std::shared_ptr<db::Connection> conexaoApi() {
    // Held by the module database, so the module's exit closes it with everything else.
    QObject *dataModule = kernel::moduleDatabase();
    if (!dataModule)
        throw kernel::UserError(QStringLiteral("O módulo não foi carregado."));
    if (!g_holder || g_holder->parent() != dataModule) {
        delete g_holder.data();
        g_holder = new Holder(dataModule);
    }
    Holder &h = *g_holder;
    const QMap<QString, QString> palavras = palavrasConexaoApi();
    if (h.conexao && h.palavras == palavras && usable(*h.conexao))
        return h.conexao;
    h.conexao.reset();
    try {
        auto conexao = db::Connection::open(palavras);
        const db::Result r = conexao->exec(QStringLiteral("SELECT pg_has_role(session_user, 'kavro_user', 'MEMBER')"));
        if (!r.value(0, 0).toBool())
            throw kernel::UserError(QStringLiteral("Usuário sem acesso ao papel KAVRO_USER."));
        h.conexao = std::shared_ptr<db::Connection>(std::move(conexao));
        h.palavras = palavras;
    } catch (const db::Error &e) {
        throw kernel::UserError(QStringLiteral("Não foi possível abrir a conexão de integração com o banco de dados: ") +
                               e.message());
    }
    return h.conexao;
}

bool conexaoApiAberta() {
    return g_holder && g_holder->conexao && g_holder->conexao->isOk();
}

} // namespace integration
