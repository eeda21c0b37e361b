#include "integration/conexao.h"

#include "db/connection.h"
#include "db/error.h"
#include "integration/api_lookup.h"
#include "shell/database.h"
#include "shell/errors.h"
#include "shell/module.h"

#include <libpq-fe.h>

namespace integration {

namespace {

// Statements of the API connection: a lost connection is told as such.
template <class F> auto naConexao(F &&f) {
    try {
        return f();
    } catch (const db::Error &e) {
        if (e.connectionLost())
            throw shell::UserError(QStringLiteral("A conexão de integração com o banco de dados foi perdida. ") +
                                   e.message());
        throw;
    }
}

bool isConnectionString(const QString &s) {
    return s.contains(u'=') || s.startsWith(QStringLiteral("postgres://")) ||
           s.startsWith(QStringLiteral("postgresql://"));
}

} // namespace

QMap<QString, QString> TConexao::connectionKeywords() {
    QMap<QString, QString> kw = shell::Module::database().connectionKeywords();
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
            throw shell::UserError(QStringLiteral("Parâmetro \"SERVER NAME\" inválido para a conexão de integração: ") +
                                   reason);
        }
        for (PQconninfoOption *o = options; o->keyword; ++o) {
            const QString key = QString::fromUtf8(o->keyword);
            if (o->val && *o->val && kw.value(key).isEmpty())
                kw.insert(key, QString::fromUtf8(o->val));
        }
        PQconninfoFree(options);
    }
    kw.insert(QStringLiteral("application_name"), QStringLiteral("supplies-integracao"));
    return kw;
}

TConexao::TConexao() {
    try {
        conexao_ = db::Connection::open(connectionKeywords());
        // Every statement of this connection commits by itself (no transaction is ever opened).
        const db::Result r = conexao_->exec(QStringLiteral("SELECT pg_has_role(session_user, 'kavro_user', 'MEMBER')"));
        if (!r.value(0, 0).toBool())
            throw shell::UserError(QStringLiteral("Usuário sem acesso ao papel KAVRO_USER."));
    } catch (const db::Error &e) {
        throw shell::UserError(QStringLiteral("Não foi possível abrir a conexão de integração com o banco de dados: ") +
                               e.message());
    }
}

TConexao::~TConexao() = default;

bool TConexao::RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso) {
    return naConexao([&] { return localizaApi(*conexao_, ANomeApi, ANomeRecurso).has_value(); });
}

QString TConexao::RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso) {
    return naConexao([&] {
        const auto api = localizaApi(*conexao_, ANomeApi, ANomeRecurso);
        if (!api)
            return ANomeRecurso;
        const db::Result r =
            conexao_->exec(QStringLiteral("SELECT stored_procedure FROM kavro_mat.integracao_recurso"
                                          " WHERE id_integracao_api = :api AND upper(nome_recurso) = upper(:recurso)"
                                          " ORDER BY id_integracao_recurso LIMIT 1"),
                           {{QStringLiteral("api"), api->id}, {QStringLiteral("recurso"), ANomeRecurso}});
        const QString servico = r.rows() ? r.value(0, 0).toString().trimmed() : QString();
        return servico.isEmpty() ? ANomeRecurso : servico;
    });
}

QString TConexao::RetornaOperacao(const QString &AOperacao) {
    if (AOperacao == QLatin1String("D"))
        return QStringLiteral("delete");
    if (AOperacao == QLatin1String("I"))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

QString TConexao::errorReply(const QString &message) {
    nlohmann::ordered_json o;
    o["errorCode"] = "404";
    o["status"] = "Erro";
    o["message"] = message.toStdString();
    return QString::fromStdString(o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

SituacaoLog situacaoPorStatus(int code) {
    if (code >= 200 && code <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), false};
    const QString pendencias = QStringLiteral("Integração com pendências");
    if (code >= 300 && code <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, true};
    if (code >= 500 && code <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, true};
    if (code == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"),
                true};
    return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, true};
}

QString identificadorLog(const QString &operacao) {
    if (operacao == QLatin1String("I"))
        return QStringLiteral("INCLUSÃO");
    if (operacao == QLatin1String("U"))
        return QStringLiteral("ALTERAÇÃO");
    if (operacao == QLatin1String("G"))
        return QStringLiteral("CONSULTA");
    if (operacao == QLatin1String("D"))
        return QStringLiteral("EXCLUSÃO");
    return QStringLiteral("PATCH");
}

} // namespace integration
