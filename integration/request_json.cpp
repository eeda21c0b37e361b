// One call of an integration service and the log of its attempt.
#include "integration/api_lookup.h"
#include "integration/conexao.h"

#include "db/connection.h"
#include "db/error.h"
#include "shell/errors.h"

#include <QDateTime>

namespace integration {

namespace {

const QString kForaDoPadrao =
    QStringLiteral("Atenção Json fora do padrão esperado pelo Tavrolin ERP! Campos esperados: "
                   "status e message, por favor verifique!");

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

QString jsonText(const nlohmann::ordered_json &value) {
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A reply in the expected form whose status is not "OK": the server refused the record.
QString recusa(const nlohmann::json &reply) {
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

void TConexao::RequestJson(const QString &ANomeApi, const QString &AOperacao, QString &result,
                           const QString &AJsonRetorno, const QString &AMetodoLog, int &AStatusCode,
                           const nlohmann::ordered_json &AJson, const QString &Aid_integracao,
                           const QString &AServico) {
    const QString envio = jsonText(AJson);

    std::optional<ApiIntegracao> api;
    try {
        api = localizaApi(*conexao_, ANomeApi, {}, AServico);
    } catch (const db::Error &e) {
        if (e.connectionLost())
            throw shell::UserError(QStringLiteral("A conexão de integração com o banco de dados foi perdida. ") +
                                   e.message());
        throw shell::UserError(QStringLiteral("Falha ao ler a configuração da integração: ") + e.message());
    }
    if (!api || api->url.isEmpty()) {
        result = errorReply(QStringLiteral("URL API não informado."));
        return;
    }

    HttpRequest request;
    request.method = methodFor(AOperacao);
    QString servico = AServico;
    while (servico.startsWith(u'/'))
        servico.remove(0, 1);
    request.url = api->url + u'/' + servico;
    request.body = envio.toUtf8();
    request.headers = {{"Content-Type", "application/json"},
                       {"Content-Encoding", "UTF-8"},
                       {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                       {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
    request.user = api->usuario;
    request.password = api->senha;
    request.connectTimeoutMs = api->tempoLimiteConexaoMs;
    request.totalTimeoutMs = api->tempoLimiteTotalMs;

    QString retorno;   // the reply text, once read
    bool lido = false; // a reply (2xx) was read
    bool foraDoPadrao = false;
    try {
        const HttpResponse response = idHTTP.send(request);
        AStatusCode = response.status;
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
            GravaLog(api->id, AServico, AMetodoLog, Aid_integracao, response.status, envio, {}, {});
            return;
        }
        retorno = QString::fromUtf8(response.body);
        lido = true;
        const qsizetype at = retorno.indexOf(QLatin1String("\"mensagem\""));
        if (at >= 0)
            retorno.replace(at, 10, QStringLiteral("\"message\""));
        if (!(retorno.contains(QLatin1String("status")) && retorno.contains(QLatin1String("message")))) {
            foraDoPadrao = true;
            throw shell::UserError(kForaDoPadrao);
        }
        GravaLog(api->id, AServico, AMetodoLog, Aid_integracao, response.status, envio, retorno, retorno);
        if (AJsonRetorno != QLatin1String("N")) {
            result = retorno;
            return;
        }
        const nlohmann::json reply = nlohmann::json::parse(retorno.toStdString(), nullptr, false);
        if (reply.is_discarded())
            throw shell::UserError(QStringLiteral("A resposta do servidor não é um JSON válido."));
        if (!reply.is_object())
            throw shell::UserError(QStringLiteral("A resposta do servidor não é um objeto JSON."));
        if (!reply.contains("status")) {
            result = retorno;
            return;
        }
        if (!(reply["status"].is_string() && reply["status"].get<std::string>() == "OK"))
            throw shell::UserError(recusa(reply));
        result = QStringLiteral("OK");
    } catch (const shell::Abort &) {
        throw;
    } catch (...) {
        const QString message = shell::currentExceptionMessage();
        result = foraDoPadrao ? retorno : errorReply(message);
        // A refused connection is reported with the socket error 10061 right after "Socket Error # ".
        const int code = message.trimmed().mid(15, 5) == QLatin1String("10061") ? 10061 : 404;
        GravaLog(api->id, AServico, AMetodoLog, Aid_integracao, code, envio, lido ? retorno : QString(), message);
        throw shell::UserError(message);
    }
}

void TConexao::GravaLog(int idApi, const QString &AServico, const QString &AMetodoLog, const QString &chave,
                        int statusCode, const QString &jsonEnvio, const QString &jsonRetorno,
                        const QString &mensagemRetorno) {
    const SituacaoLog situacao = situacaoPorStatus(statusCode);
    const QString identificador = identificadorLog(AMetodoLog);
    const QString sequence = QStringLiteral("kavro_mat.sq_integracao_log");
    const QString momento = agora();
    db::Connection &conn = *conexao_;
    auto lost = [](const db::Error &e) {
        return shell::UserError(
            QStringLiteral("A conexão de integração com o banco de dados foi perdida; a tentativa não pôde ser "
                           "registrada no log de integração. ") +
            e.message());
    };
    try {
        // The resource called: the one of this API whose service path is AServico (its name, or
        // AServico itself), with a service path that contains AServico.
        const db::Result recurso =
            conn.exec(QStringLiteral("SELECT r.id_integracao_recurso FROM kavro_mat.integracao_recurso r"
                                     " WHERE r.id_integracao_api = :api"
                                     " AND upper(r.nome_recurso) = upper(coalesce((SELECT x.nome_recurso"
                                     "     FROM kavro_mat.integracao_recurso x WHERE x.id_integracao_api = :api"
                                     "     AND upper(x.stored_procedure) = upper(:servico)"
                                     "     ORDER BY x.id_integracao_recurso LIMIT 1), :servico))"
                                     " AND position(upper(:servico) IN upper(r.stored_procedure)) > 0"
                                     " ORDER BY r.id_integracao_recurso LIMIT 1"),
                      {{QStringLiteral("api"), idApi}, {QStringLiteral("servico"), AServico}});
        if (!recurso.rows())
            return;
        const int idRecurso = recurso.value(0, 0).toInt();

        qlonglong id = 0;
        try {
            id = conn.exec(QStringLiteral("SELECT nextval('%1')").arg(sequence)).value(0, 0).toLongLong();
        } catch (const db::Error &e) {
            if (e.connectionLost())
                throw;
            throw shell::UserError(QStringLiteral("Sequence ") + sequence + QStringLiteral(" não existe!"));
        }

        conn.exec(QStringLiteral("INSERT INTO kavro_mat.integracao_log (id_integracao_log, id_integracao_recurso,"
                                 " timestamp_log, identificador, chave, situacao, json_envio, json_retorno,"
                                 " mensagem_retorno, resolve_integracao, id_resolve_integracao)"
                                 " VALUES (:id, :recurso, :momento, :identificador, :chave, :situacao, :envio,"
                                 " :retorno, :mensagem, :pendente, NULL)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("recurso"), idRecurso},
                   {QStringLiteral("momento"), momento},
                   {QStringLiteral("identificador"), identificador},
                   {QStringLiteral("chave"), chave},
                   {QStringLiteral("situacao"), situacao.situacao},
                   {QStringLiteral("envio"), jsonEnvio},
                   {QStringLiteral("retorno"), jsonRetorno},
                   {QStringLiteral("mensagem"), mensagemRetorno},
                   {QStringLiteral("pendente"), situacao.pendente ? 1 : 0}});

        // Earlier pending attempts of the same record are resolved by this one (written after it, as
        // they refer to it).
        const db::Result resolvidas = conn.exec(
            QStringLiteral("UPDATE kavro_mat.integracao_log SET id_resolve_integracao = :novo, resolve_integracao = 0"
                           " WHERE id_integracao_recurso = :recurso AND identificador = :identificador"
                           " AND chave = :chave AND id_integracao_log < :novo AND resolve_integracao = 1"),
            {{QStringLiteral("novo"), id},
             {QStringLiteral("recurso"), idRecurso},
             {QStringLiteral("identificador"), identificador},
             {QStringLiteral("chave"), chave}});

        // Only an attempt without a pending predecessor moves the resource's pointer.
        if (resolvidas.affectedRows() == 0)
            conn.exec(QStringLiteral("UPDATE kavro_mat.integracao_recurso SET ponteiro_integracao = :momento,"
                                     " ultima_mensagem = :mensagem WHERE id_integracao_recurso = :recurso"),
                      {{QStringLiteral("momento"), momento},
                       {QStringLiteral("mensagem"), situacao.ultimaMensagem},
                       {QStringLiteral("recurso"), idRecurso}});
    } catch (const db::Error &e) {
        if (e.connectionLost() || !conn.isOk())
            throw lost(e);
        throw shell::UserError(QStringLiteral("Falha ao gravar o log de integração: ") + e.message());
    }
}

} // namespace integration
