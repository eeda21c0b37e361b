#include "integration/api_lookup.h"

#include "db/connection.h"

namespace integration {

namespace {
int milliseconds(const QVariant &seconds, int fallback) {
    bool ok = false;
    const double s = seconds.toDouble(&ok);
    return ok && s > 0 ? int(qMin(s, 86400.0) * 1000) : fallback;
}
} // namespace

std::optional<ApiIntegracao> localizaApi(db::Connection &conn, const QString &nome, const QString &recurso,
                                         const QString &servico) {
    const db::Result r = conn.exec(
        QStringLiteral(
            "SELECT a.id_integracao_api, a.nome, a.url, a.usuario, a.senha, a.tempo_limite_conexao, "
            "a.tempo_limite_total"
            " FROM kavro_mat.integracao_api a"
            " WHERE position(upper(:api) IN upper(a.nome)) > 0"
            " AND nullif(btrim(a.url), '') IS NOT NULL"
            " AND (:recurso = '' OR EXISTS (SELECT 1 FROM kavro_mat.integracao_recurso r"
            "      WHERE r.id_integracao_api = a.id_integracao_api AND upper(r.nome_recurso) = upper(:recurso)))"
            " ORDER BY EXISTS (SELECT 1 FROM kavro_mat.integracao_recurso r"
            "      WHERE r.id_integracao_api = a.id_integracao_api"
            "      AND upper(r.stored_procedure) = upper(:servico)) DESC,"
            " upper(a.nome) = upper(:api) DESC, a.id_integracao_api"
            " LIMIT 1"),
        {{QStringLiteral("api"), nome}, {QStringLiteral("recurso"), recurso}, {QStringLiteral("servico"), servico}});
    if (!r.rows())
        return std::nullopt;
    ApiIntegracao api;
    api.id = r.value(0, 0).toInt();
    api.nome = r.value(0, 1).toString();
    api.url = r.value(0, 2).toString().trimmed();
    while (api.url.endsWith(u'/'))
        api.url.chop(1);
    api.usuario = r.value(0, 3).toString().trimmed();
    api.senha = r.value(0, 4).toString().trimmed();
    api.tempoLimiteConexaoMs = milliseconds(r.value(0, 5), 10000);
    api.tempoLimiteTotalMs = milliseconds(r.value(0, 6), 30000);
    return api;
}

} // namespace integration
