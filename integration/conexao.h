#pragma once

#include "integration/http_client.h"

#include <QMap>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

namespace db {
class Connection;
}

namespace integration {

// The API connection: finds an integration API's URL and credentials, sends one JSON request and
// writes the integration log of every attempt. It owns a database connection of its own, opened
// from the module connection's parameters, on which every write is committed at once: the log
// survives the rollback of the save that triggered the publication. One per publication.
class TConexao {
public:
    // Opens the database connection; a failure raises shell::UserError with the reason (the
    // password never appears in it).
    TConexao();
    ~TConexao();
    TConexao(const TConexao &) = delete;
    TConexao &operator=(const TConexao &) = delete;

    bool RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso);
    QString RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso);
    static QString RetornaOperacao(const QString &AOperacao);

    // One call of a service. `result` gets "OK", the reply text, the body of an error reply or the
    // error reply object; failures without a usable reply are logged and raised again.
    void RequestJson(const QString &ANomeApi, const QString &AOperacao, QString &result, const QString &AJsonRetorno,
                     const QString &AMetodoLog, int &AStatusCode, const nlohmann::ordered_json &AJson,
                     const QString &Aid_integracao, const QString &AServico);

    db::Connection &Conexao() { return *conexao_; }

    // The keyword/value pairs of the API connection: the module connection's, with a server name
    // written as a connection string taken apart.
    static QMap<QString, QString> connectionKeywords();

    // {"errorCode":"404","status":"Erro","message":...} as text.
    static QString errorReply(const QString &message);

private:
    // Writes one attempt to the log (resolving the earlier pending ones of the same record).
    void GravaLog(int idApi, const QString &AServico, const QString &AMetodoLog, const QString &chave, int statusCode,
                  const QString &jsonEnvio, const QString &jsonRetorno, const QString &mensagemRetorno);

    std::unique_ptr<db::Connection> conexao_;
    HttpClient idHTTP;
};

// Outcome texts of the log by status code.
struct SituacaoLog {
    QString situacao;
    QString ultimaMensagem;
    bool pendente;
};
SituacaoLog situacaoPorStatus(int statusCode);
// "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO" or "PATCH".
QString identificadorLog(const QString &operacao);

} // namespace integration
