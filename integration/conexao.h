#pragma once

#include "integration/api_lookup.h"
#include "integration/http_client.h"

#include <QMap>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace db {
class Connection;
}

namespace integration {

// The API connection: finds an integration API's URL and credentials, sends one JSON request and
// writes the integration log of every attempt. Its database connection is the module's held API
// connection (integration/conexao_api.h), on which every write is committed at once: the log
// survives the rollback of the save that triggered the publication. One per publication: the
// configuration it reads (or is given) serves every call of the publication.
class TConexao {
public:
    // Takes the held API connection, opening it when needed; a failure raises kernel::UserError
    // with the reason (the password never appears in it).
    TConexao();
    // The same, with the configuration the publication already read.
    explicit TConexao(const ConfiguracaoIntegracao &configuracao);
    ~TConexao();
    TConexao(const TConexao &) = delete;
    TConexao &operator=(const TConexao &) = delete;

    bool RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso);
    QString RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso);
    static QString RetornaOperacao(const QString &AOperacao);

    // One call of a service. `result` gets "OK", the reply text, the body of an error reply or the
    // error reply object; failures without a usable reply are logged and raised again. A service
    // path that is not a plain relative path (letters, digits, "_", "-", "/") is refused before any
    // request, and logged.
    void RequestJson(const QString &ANomeApi, const QString &AOperacao, QString &result, const QString &AJsonRetorno,
                     const QString &AMetodoLog, int &AStatusCode, const nlohmann::ordered_json &AJson,
                     const QString &Aid_integracao, const QString &AServico);

    db::Connection &Conexao() { return *conexao_; }

    // The keyword/value pairs of the API connection (see palavrasConexaoApi).
    static QMap<QString, QString> connectionKeywords();

    // {"errorCode":"404","status":"Erro","message":...} as text.
    static QString errorReply(const QString &message);

private:
    // The configuration of a resource by its name, read once per publication.
    const ConfiguracaoIntegracao *porRecurso(const QString &ANomeApi, const QString &ANomeRecurso);
    // Writes one attempt to the log in one statement (the database resolves the earlier pending
    // attempts of the same record and moves the resource's pointer).
    void GravaLog(int idRecurso, const QString &AMetodoLog, const QString &chave, int statusCode,
                  const QString &jsonEnvio, const QString &jsonRetorno, const QString &mensagemRetorno);

    std::shared_ptr<db::Connection> conexao_;
    std::optional<ConfiguracaoIntegracao> configuracao_;
    bool lida_ = false; // configuracao_ holds what a read by resource found (nothing included)
    HttpClient idHTTP;
};

} // namespace integration
