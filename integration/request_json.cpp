// One call of an integration service and the log of its attempt.
#include "integration/api_lookup.h"
#include "integration/conexao.h"

#include "db/connection.h"
#include "db/error.h"
#include "kernel/errors.h"

#include <QDateTime>

namespace integration {

namespace {

// Raised when a 2xx reply lacks the words status and message; in that case the catch puts the raw
// reply, not this text, in result.
const QString kForaDoPadrao =
    QStringLiteral("Atenção Json fora do padrão esperado pelo Tavrolin ERP! Campos esperados: "
                   "status e message, por favor verifique!");

// Operation letters map to HTTP methods, and any other text gives PATCH.
QByteArray methodFor(const QString &operacao) {
    if (operacao == QLatin1String("I"))
        return "POST";
    if (operacao == QLatin1String("U"))
        return "PUT";
    if (operacao == QLatin1String("D"))
        return "DELETE";
    if (operacao == QLatin1String("G"))
        return "GET";
    return "PATCH";
}

QString agora() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// A compact dump; invalid UTF-8 inside strings is replaced rather than raising.
QString jsonText(const nlohmann::ordered_json &value) {
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A reply in the expected form whose status is not "OK": the server refused the record.
QString recusa(const nlohmann::json &reply) {
    // Called only for an object holding status. A non-string status is shown as its JSON text, and
    // a blank or null message falls back to the generic refusal naming that status.
    const auto status = reply.at("status");
    const QString statusText =
        status.is_string() ? QString::fromStdString(status.get<std::string>()) : jsonText(status);
    if (const auto m = reply.find("message"); m != reply.end() && !m->is_null()) {
        const QString text = m->is_string() ? QString::fromStdString(m->get<std::string>()) : jsonText(*m);
        if (!text.trimmed().isEmpty())
            return text;
    }
    return QStringLiteral("O servidor recusou a integração (status \"%1\").").arg(statusText);
}

} // namespace

// Sends one JSON body and logs the attempt, reporting through result and AStatusCode. Non-2xx
// replies return normally. Transport failures and replies that are malformed or refused are logged
// and then raised as kernel::UserError.
void TConexao::RequestJson(const QString &ANomeApi, const QString &AOperacao, QString &result,
                           const QString &AJsonRetorno, const QString &AMetodoLog, int &AStatusCode,
                           const nlohmann::ordered_json &AJson, const QString &Aid_integracao,
                           const QString &AServico) {
    const QString envio = jsonText(AJson);

    // The configuration this publication read already serves when it is the same API and service.
    std::optional<ConfiguracaoIntegracao> config;
    // The stored configuration is reused only when it was already read and names the same API and
    // service, compared ignoring case; otherwise it is read again on conexao_.
    if (lida_ && configuracao_ && configuracao_->nomeApiPedido.compare(ANomeApi, Qt::CaseInsensitive) == 0 &&
        configuracao_->servico.compare(AServico.trimmed(), Qt::CaseInsensitive) == 0) {
        config = configuracao_;
    } else {
        try {
            config = leConfiguracao(*conexao_, ANomeApi, {}, AServico);
        } catch (const db::Error &e) {
            // A lost connection gets its own message, so it is told apart from a failing
            // configuration read.
            if (e.connectionLost())
                throw kernel::UserError(QStringLiteral("A conexão de integração com o banco de dados foi perdida. ") +
                                       e.message());
            throw kernel::UserError(QStringLiteral("Falha ao ler a configuração da integração: ") + e.message());
        }
    }
    // Without a configuration or a URL, nothing is sent or logged.
    if (!config || config->api.url.isEmpty()) {
        result = errorReply(QStringLiteral("URL API não informado."));
        return;
    }
    const ApiIntegracao &api = config->api;

    HttpRequest request;
    request.method = methodFor(AOperacao);
    request.body = envio.toUtf8();
    request.headers = {{"Content-Type", "application/json"},
                       {"Content-Encoding", "UTF-8"},
                       {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                       {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    request.user = api.usuario;
    request.password = api.senha;
    request.connectTimeoutMs = api.tempoLimiteConexaoMs;
    request.totalTimeoutMs = api.tempoLimiteTotalMs;

    QString retorno;   // the reply text, once read
    bool lido = false; // a reply (2xx) was read
    bool foraDoPadrao = false;
    try {
        // The service path only ever names a service below the API's address.
        const std::optional<QString> caminho = caminhoDeServico(AServico);
        if (!caminho)
            throw kernel::UserError(
                QStringLiteral(
                    "O caminho de serviço \"%1\" do recurso de integração não é um caminho relativo simples: "
                    "use somente letras, dígitos, \"_\", \"-\" e \"/\". Nada foi enviado.")
                    .arg(AServico.trimmed()));
        request.url = api.url + u'/' + *caminho;
        const HttpResponse response = idHTTP.send(request);
        AStatusCode = response.status;
        // An error reply is logged with the sent body but no reply text, and result holds the body
        // or a built message. Example: 403 with an empty body gives errorReply("403 : Permissão
        // negada").
        if (response.status < 200 || response.status > 299) {
            // An error reply: its body is the result; nothing is raised.
            if (response.body.isEmpty()) {
                const QString motivo = response.status == 403      ? QStringLiteral("Permissão negada")
                                       : response.reason.isEmpty() ? QStringLiteral("Erro HTTP")
                                                                   : QString::fromUtf8(response.reason);
                result = errorReply(QString::number(response.status) + QStringLiteral(" : ") + motivo);
            } else {
                result = QString::fromUtf8(response.body);
            }
            GravaLog(config->idRecurso, AMetodoLog, Aid_integracao, response.status, envio, {}, {});
            return;
        }
        retorno = QString::fromUtf8(response.body);
        lido = true;
        // Only the first quoted "mensagem" (10 characters with its quotes) is renamed, so a reply
        // using that key passes the check and the parse below.
        const qsizetype at = retorno.indexOf(QLatin1String("\"mensagem\""));
        if (at >= 0)
            retorno.replace(at, 10, QStringLiteral("\"message\""));
        // This is a plain text search, so the two words may appear anywhere in the reply, not only
        // as keys.
        if (!(retorno.contains(QLatin1String("status")) && retorno.contains(QLatin1String("message")))) {
            foraDoPadrao = true;
            throw kernel::UserError(kForaDoPadrao);
        }
        // The 2xx reply is logged before its content is judged, so a refusal raised below adds a
        // second log row from the catch.
        GravaLog(config->idRecurso, AMetodoLog, Aid_integracao, response.status, envio, retorno, retorno);
        // Any value other than "N" returns the raw reply text without checking its status.
        if (AJsonRetorno != QLatin1String("N")) {
            result = retorno;
            return;
        }
        const nlohmann::json reply = nlohmann::json::parse(retorno.toStdString(), nullptr, false);
        if (reply.is_discarded())
            throw kernel::UserError(QStringLiteral("A resposta do servidor não é um JSON válido."));
        if (!reply.is_object())
            throw kernel::UserError(QStringLiteral("A resposta do servidor não é um objeto JSON."));
        // An object without a status key is returned raw; this happens when "status" appeared only
        // elsewhere in the text.
        if (!reply.contains("status")) {
            result = retorno;
            return;
        }
        if (!(reply["status"].is_string() && reply["status"].get<std::string>() == "OK"))
            throw kernel::UserError(recusa(reply));
        result = QStringLiteral("OK");
    } catch (const kernel::Abort &) {
        throw;
    } catch (...) {
        const QString message = kernel::currentExceptionMessage();
        // For a reply out of the expected form the raw reply becomes result; any other failure's
        // message is wrapped by errorReply.
        result = foraDoPadrao ? retorno : errorReply(message);
        // A refused connection is reported with the socket error 10061 right after "Socket Error # ".
        const int code = message.trimmed().mid(15, 5) == QLatin1String("10061") ? 10061 : 404;
        // The reply text is logged only when a 2xx reply was read.
        GravaLog(config->idRecurso, AMetodoLog, Aid_integracao, code, envio, lido ? retorno : QString(), message);
        throw kernel::UserError(message);
    }
}

void TConexao::GravaLog(int idRecurso, const QString &AMetodoLog, const QString &chave, int statusCode,
                        const QString &jsonEnvio, const QString &jsonRetorno, const QString &mensagemRetorno) {
    // Without a resource nothing is logged.
    if (idRecurso <= 0)
        return;
    try {
        // One round trip: the routine draws the key, inserts the attempt, resolves the earlier
        // pending attempts of the same record and moves the resource's pointer when none was pending.
        conexao_->exec(QStringLiteral("SELECT kavro_mat.registra_integracao_log(:recurso, :operacao, :chave, :status,"
                                      " :envio, :retorno, :mensagem, :momento)"),
                       {{QStringLiteral("recurso"), idRecurso},
                        {QStringLiteral("operacao"), AMetodoLog},
                        {QStringLiteral("chave"), chave},
                        {QStringLiteral("status"), statusCode},
                        {QStringLiteral("envio"), jsonEnvio},
                        {QStringLiteral("retorno"), jsonRetorno},
                        {QStringLiteral("mensagem"), mensagemRetorno},
                        {QStringLiteral("momento"), agora()}});
    } catch (const db::Error &e) {
        // A lost or unusable connection raises a message saying the attempt could not be logged.
        if (e.connectionLost() || !conexao_->isOk())
            throw kernel::UserError(
                QStringLiteral("A conexão de integração com o banco de dados foi perdida; a tentativa não pôde ser "
                               "registrada no log de integração. ") +
                e.message());
        // "Sequence kavro_mat.sq_integracao_log não existe!" and the like come as the server's text.
        const QString text = e.message();
        // Example: a message containing "Sequence x não existe!" followed by more lines yields
        // just the text from "Sequence " to the end of that line.
        const qsizetype at = text.indexOf(QLatin1String("Sequence "));
        throw kernel::UserError(at >= 0 ? text.mid(at).section(u'\n', 0, 0)
                                       : QStringLiteral("Falha ao gravar o log de integração: ") + text);
    }
}

} // namespace integration
