/*
 * Reads an integration API, and the resource a call goes to, from kavro_mat.integracao_api and
 * kavro_mat.integracao_recurso in one statement, then trims the row into a ConfiguracaoIntegracao.
 * localizaApi and IntegracaoConfigurada both go through leConfiguracao, so the configuration test
 * and the call pick the same row. caminhoDeServico checks a service path on its own, without the
 * database.
 */
#include "integration/api_lookup.h"

#include "kernel/context.h"

#include "db/connection.h"

#include <QRegularExpression>

namespace integration {

namespace {
// Seconds to milliseconds, capped at one day: 2.5 gives 2500, 100000 gives 86400000. Unreadable,
// zero or negative values give the fallback.
int milliseconds(const QVariant &seconds, int fallback) {
    bool ok = false;
    const double s = seconds.toDouble(&ok);
    return ok && s > 0 ? int(qMin(s, 86400.0) * 1000) : fallback;
}
} // namespace

std::optional<ConfiguracaoIntegracao> leConfiguracao(db::Connection &conn, const QString &nome, const QString &recurso,
                                                     const QString &servico) {
    // The lateral join keeps at most one resource per API, and the LEFT JOIN keeps an API even
    // without one. The outer ORDER BY puts rows without a resource (null comparison) last.
    const db::Result r = conn.execPrepared(
        QStringLiteral(
            "SELECT a.id_integracao_api, a.nome, a.url, a.usuario, a.senha, a.tempo_limite_conexao,"
            " a.tempo_limite_total, x.id_integracao_recurso, x.nome_recurso, x.stored_procedure"
            " FROM kavro_mat.integracao_api a"
            " LEFT JOIN LATERAL (SELECT r.id_integracao_recurso, r.nome_recurso, r.stored_procedure"
            "      FROM kavro_mat.integracao_recurso r WHERE r.id_integracao_api = a.id_integracao_api"
            "      AND CASE WHEN :recurso <> '' THEN upper(r.nome_recurso) = upper(:recurso)"
            "          ELSE upper(btrim(r.stored_procedure)) = upper(btrim(:servico))"
            "            OR upper(r.nome_recurso) = upper(btrim(:servico)) END"
            "      ORDER BY upper(btrim(r.stored_procedure)) = upper(btrim(:servico)) DESC, r.id_integracao_recurso"
            "      LIMIT 1) x ON true"
            " WHERE position(upper(:api) IN upper(a.nome)) > 0"
            " AND nullif(btrim(a.url), '') IS NOT NULL"
            " AND (:recurso = '' OR x.id_integracao_recurso IS NOT NULL)"
            " ORDER BY :servico <> '' AND upper(btrim(x.stored_procedure)) = upper(btrim(:servico)) DESC NULLS LAST,"
            " upper(a.nome) = upper(:api) DESC, a.id_integracao_api"
            " LIMIT 1"),
        {{QStringLiteral("api"), nome}, {QStringLiteral("recurso"), recurso}, {QStringLiteral("servico"), servico}});
    // No API matched the name with a URL, or none had the requested resource.
    if (!r.rows())
        return std::nullopt;
    ConfiguracaoIntegracao c;
    c.nomeApiPedido = nome;
    ApiIntegracao &api = c.api;
    api.id = r.value(0, 0).toInt();
    api.nome = r.value(0, 1).toString();
    api.url = r.value(0, 2).toString().trimmed();
    while (api.url.endsWith(u'/'))
        api.url.chop(1);
    api.usuario = r.value(0, 3).toString().trimmed();
    api.senha = r.value(0, 4).toString().trimmed();
    api.tempoLimiteConexaoMs = milliseconds(r.value(0, 5), 10000);
    api.tempoLimiteTotalMs = milliseconds(r.value(0, 6), 30000);
    // A null id means no resource matched; this can only happen when recurso was empty, and
    // idRecurso then stays 0.
    if (!r.isNull(0, 7)) {
        c.idRecurso = r.value(0, 7).toInt();
        c.nomeRecurso = r.value(0, 8).toString();
        c.servico = r.value(0, 9).toString().trimmed();
        if (c.servico.isEmpty())
            c.servico = c.nomeRecurso;
    }
    return c;
}

std::optional<ApiIntegracao> localizaApi(db::Connection &conn, const QString &nome, const QString &recurso,
                                         const QString &servico) {
    const auto c = leConfiguracao(conn, nome, recurso, servico);
    if (!c)
        return std::nullopt;
    return c->api;
}

// " /a/b " gives "a/b"; "/" passes the pattern but is empty once stripped, so it is refused;
// "a//b" and "../x" are refused.
std::optional<QString> caminhoDeServico(const QString &servico) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/-]+$"));
    QString path = servico.trimmed();
    if (!plain.match(path).hasMatch() || path.contains(QLatin1String("//")))
        return std::nullopt;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace integration

// No service is passed, so only the name and the resource decide; an empty resource asks only
// whether such an API has a URL.
bool IntegracaoConfigurada(const QString &api, const QString &resource) {
    return integration::localizaApi(kernel::moduleConnection(), api, resource).has_value();
}
