// The API connection against a real local HTTP(S) server and a real PostgreSQL: the request it
// sends, how each kind of reply is reported and logged, the resolution of pending attempts, the
// time-outs and the lookups of the configuration.
#include "db/connection.h"
#include "integration/api_lookup.h"
#include "integration/conexao.h"
#include "integration/http_client.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "shell/module.h"
#include "kernel/services.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace testing;
using integration::TConexao;
using json = nlohmann::ordered_json;

namespace {

// Drives the API connection TConexao against a local HTTP(S) server and the test database. It then
// reads back what the caller got, the request the server saw, the rows in kavro_mat.integracao_log
// and the resource's pointer. Before each slot, init resets the server to a plain OK answer and
// reconfigures the API, so answers, URLs and time-outs set by one slot do not carry over. The
// helper call wraps one RequestJson and turns a raised UserError into text, while logRows and
// pointer read results back. The constant is the message expected when a reply has no status and
// message pair.
const QString kForaDoPadrao = QStringLiteral("Atenção Json fora do padrão esperado pelo Tavrolin ERP! Campos "
                                             "esperados: status e message, por favor verifique!");

// One log row, with fields in the order of logRows' SELECT. resolvidoPor is id_resolve_integracao
// cast to text, so it reads empty while no later attempt has resolved the row. resolve is the
// pending flag: 1 while pending, 0 once done.
struct LogRow {
    qlonglong id;
    QString situacao, identificador, chave, envio, retorno, mensagem;
    int resolve;
    QString resolvidoPor, timestamp;
};

// Builds a canned reply from a status, a reason and a body, for server->answerWith.
HttpAnswer answer(int status, const QByteArray &reason, const QByteArray &body) {
    HttpAnswer a;
    a.status = status;
    a.reason = reason;
    a.body = body;
    return a;
}

} // namespace

class TestIntegration : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Opened as user ana with the database's hand-over parameters; cleanupTestCase drops it before
    // db.
    std::unique_ptr<ModuleSession> session;
    // Local HTTP server that records each request; init sets its answer before every slot.
    std::unique_ptr<HttpServer> server;

    // Points the demo's API at `url` with the given credentials and time-outs (seconds).
    void configure(const QString &url, const QString &usuario = QStringLiteral("tavrolin"),
                   const QString &senha = QStringLiteral("s3gredo"), double conexao = 10, double total = 30) {
        // Rewrites only the API row named TavrolinWebhooks. A null url becomes SQL NULL, and every
        // other value is quoted as it stands. The first arg fills %1 to %3, then each double fills
        // the lowest marker left, so conexao 0.3 and total 0.6 become %4 = 0.3 and %5 = 0.6, in
        // seconds.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = %1, usuario = %2, senha = %3,"
                                 " tempo_limite_conexao = %4, tempo_limite_total = %5"
                                 " WHERE nome = 'TavrolinWebhooks'")
                      .arg(url.isNull() ? QStringLiteral("NULL") : u'\'' + url + u'\'', u'\'' + usuario + u'\'',
                           u'\'' + senha + u'\'')
                      .arg(conexao)
                      .arg(total));
    }

    // Reads every log row of one key in id order, which is the order the attempts were written; an
    // unknown key gives an empty list.
    QList<LogRow> logRows(const QString &chave) {
        const db::Result r = kernel::moduleConnection().exec(
            QStringLiteral("SELECT id_integracao_log, situacao, identificador, chave, json_envio, json_retorno,"
                           " mensagem_retorno, resolve_integracao, id_resolve_integracao::text, timestamp_log"
                           " FROM kavro_mat.integracao_log WHERE chave = :chave ORDER BY id_integracao_log"),
            {{QStringLiteral("chave"), chave}});
        QList<LogRow> rows;
        for (int i = 0; i < r.rows(); ++i)
            rows << LogRow{r.value(i, 0).toLongLong(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                           r.value(i, 3).toString(),   r.value(i, 4).toString(), r.value(i, 5).toString(),
                           r.value(i, 6).toString(),   r.value(i, 7).toInt(),    r.value(i, 8).toString(),
                           r.value(i, 9).toString()};
        return rows;
    }

    // Returns ponteiro_integracao and ultima_mensagem of the resource's first matching row; the
    // pointer holds the log time of the attempt that last moved it.
    QStringList pointer(const QString &recurso = QStringLiteral("Produtos")) {
        const db::Result r = kernel::moduleConnection().exec(
            QStringLiteral("SELECT ponteiro_integracao, ultima_mensagem FROM kavro_mat.integracao_recurso"
                           " WHERE nome_recurso = :r"),
            {{QStringLiteral("r"), recurso}});
        return {r.value(0, 0).toString(), r.value(0, 1).toString()};
    }

    // Outcome of one RequestJson. result is filled even when an error is raised, as the
    // refused-connection check shows by comparing it with errorReply of the raised text.
    struct Call {
        QString result;
        QString raised; // empty when nothing was raised
        int status = 0;
    };
    // Runs one request through a fresh TConexao for service produtos of the webhooks API. operacao
    // picks the HTTP method, metodoLog picks the log identifier, and jsonRetorno S returns the
    // reply text unchecked. Only kernel::UserError is caught; any other exception fails the slot.
    Call call(const QString &chave, const QString &operacao = QStringLiteral("I"),
              const QString &metodoLog = QStringLiteral("I"), const QString &jsonRetorno = QStringLiteral("N"),
              const json &body = json{{"documento", "Produtos"}}) {
        Call c;
        try {
            // Constructing the connection can raise as well, as
            // wrongDatabasePasswordIsReportedWithoutIt shows, and that is caught too.
            TConexao conexao;
            conexao.RequestJson(integration::kApiWebhooks, operacao, c.result, jsonRetorno, metodoLog, c.status, body,
                                chave, QStringLiteral("produtos"));
        } catch (const kernel::UserError &e) {
            c.raised = e.message();
        }
        return c;
    }

private Q_SLOTS:
    // The session needs the database, so db is built first and cleanupTestCase tears down in
    // reverse order.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("integration"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        server = std::make_unique<HttpServer>();
    }
    void cleanupTestCase() {
        server.reset();
        session.reset();
        db.reset();
    }
    void init() {
        server->clearRequests();
        server->answerWith(WebhookReceiver::ok());
        // The credentials carry spaces on purpose: requestCarriesHeadersAuthenticationAndMethod
        // expects them trimmed in the Authorization header. The URL ends in a slash, which the
        // request path must not double.
        configure(server->url(QStringLiteral("/webhooks/")), QStringLiteral("  tavrolin "),
                  QStringLiteral(" s3gredo  "));
    }

    // Each operation letter with the HTTP method it must use.
    void requestCarriesHeadersAuthenticationAndMethod_data() {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("insert") << "I" << QByteArray("POST");
        QTest::newRow("update") << "U" << QByteArray("PUT");
        QTest::newRow("delete") << "D" << QByteArray("DELETE");
    }
    void requestCarriesHeadersAuthenticationAndMethod() {
        QFETCH(QString, operacao);
        QFETCH(QByteArray, method);
        // ordered_json keeps insertion order, so the body can be compared byte for byte, with Ação
        // sent as raw UTF-8.
        const json body = {{"documento", "Produtos"}, {"id_integracao", 7}, {"dados", {{"nome", "Ação"}}}};
        const Call c = call(QStringLiteral("7"), operacao, QStringLiteral("I"), QStringLiteral("N"), body);
        QCOMPARE(c.raised, QString());
        QCOMPARE(c.result, QStringLiteral("OK"));
        QCOMPARE(c.status, 200);
        const QList<HttpExchange> requests = server->requests();
        QCOMPARE(requests.size(), 1);
        const HttpExchange &r = requests[0];
        QCOMPARE(r.method, method);
        QCOMPARE(r.target, QByteArray("/webhooks/produtos")); // the URL's trailing "/" gives no double slash
        QCOMPARE(r.version, QByteArray("HTTP/1.1"));
        QCOMPARE(r.body, QByteArray("{\"documento\":\"Produtos\",\"id_integracao\":7,\"dados\":{\"nome\":\"Ação\"}}"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Content-Encoding"), QByteArray("UTF-8"));
        QCOMPARE(r.header("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        QCOMPARE(r.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        // Credentials are read trimmed and sent with the first request.
        QCOMPARE(r.header("Authorization"), "Basic " + QByteArray("tavrolin:s3gredo").toBase64());
    }

    void replyWithoutStatusCheckGivesTheReplyText() {
        // A body with status Erro would normally be reported as a failure. With jsonRetorno S the
        // text comes back as it is and nothing is raised, yet one log row is still written.
        server->answerWith(answer(200, "OK", "{\"status\":\"Erro\",\"message\":\"campo x\"}"));
        const Call c = call(QStringLiteral("8"), QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("S"));
        QCOMPARE(c.raised, QString());
        QCOMPARE(c.result, QStringLiteral("{\"status\":\"Erro\",\"message\":\"campo x\"}"));
        QCOMPARE(logRows(QStringLiteral("8")).size(), 1);
    }

    // Each kind of reply: what the caller gets and what the log keeps.
    void eachReplyIsReportedAndLogged() {
        // A 5 MiB non-JSON body checks that a large reply is returned and logged whole.
        const QByteArray big = QByteArray(5 * 1024 * 1024, 'x');
        // closedPort gives a local port with no listener, used for the refused-connection part at
        // the end.
        const QString refused = QStringLiteral("http://127.0.0.1:%1/webhooks").arg(closedPort());
        // Expected outcome of one reply. A default QString is null, and a null mensagem means the
        // last row's message is not checked.
        struct Case {
            const char *name;
            HttpAnswer reply;
            QString url; // empty: the test server
            QString result, raised;
            QStringList situacoes; // one per log row, in order
            // Expected resolve flag per log row: 0 done, 1 pending.
            QList<int> pendentes;
            QString retorno, mensagem; // of the last row
            QString ultimaMensagem;
        };
        const QString concluida = QStringLiteral("Integração Concluida");
        const QString cliente = QStringLiteral("Integração Pendente (Cliente)");
        const QString pendencias = QStringLiteral("Integração com pendências");
        // A refusal by the server, or a reply that only looks like JSON, writes two rows: a
        // concluded one, then a pending one for the client. 403 and 404 give the client's pending
        // state, 500 and 503 the server's, and 450 an unknown one. With an empty body the result
        // is errorReply of status and reason, except for 403, which gets its own text.
        const QList<Case> cases = {
            {"ok",
             answer(200, "OK", "{\"status\":\"OK\",\"message\":\"gravado\"}"),
             {},
             "OK",
             {},
             {concluida},
             {0},
             "{\"status\":\"OK\",\"message\":\"gravado\"}",
             "{\"status\":\"OK\",\"message\":\"gravado\"}",
             "Integração OK"},
            {"mensagem is read as message",
             answer(201, "Created", "{\"status\":\"OK\",\"mensagem\":\"gravado\"}"),
             {},
             "OK",
             {},
             {concluida},
             {0},
             "{\"status\":\"OK\",\"message\":\"gravado\"}",
             {},
             "Integração OK"},
            {"refused by the server",
             answer(200, "OK", "{\"status\":\"Erro\",\"message\":\"Grupo inexistente\"}"),
             {},
             TConexao::errorReply("Grupo inexistente"),
             "Grupo inexistente",
             {concluida, cliente},
             {0, 1},
             "{\"status\":\"Erro\",\"message\":\"Grupo inexistente\"}",
             "Grupo inexistente",
             pendencias},
            {"json without message",
             answer(200, "OK", "{\"status\":\"OK\",\"resultado\":1}"),
             {},
             "{\"status\":\"OK\",\"resultado\":1}",
             kForaDoPadrao,
             {cliente},
             {1},
             "{\"status\":\"OK\",\"resultado\":1}",
             kForaDoPadrao,
             pendencias},
            {"not json",
             answer(200, "OK", "<html>obrigado</html>"),
             {},
             "<html>obrigado</html>",
             kForaDoPadrao,
             {cliente},
             {1},
             "<html>obrigado</html>",
             kForaDoPadrao,
             pendencias},
            {"status and message but not json",
             answer(200, "OK", "status: message"),
             {},
             TConexao::errorReply("A resposta do servidor não é um JSON válido."),
             "A resposta do servidor não é um JSON válido.",
             {concluida, cliente},
             {0, 1},
             "status: message",
             "A resposta do servidor não é um JSON válido.",
             pendencias},
            {"several megabytes",
             answer(200, "OK", big),
             {},
             QString::fromLatin1(big),
             kForaDoPadrao,
             {cliente},
             {1},
             QString::fromLatin1(big),
             kForaDoPadrao,
             pendencias},
            {"403 without body",
             answer(403, "Forbidden", {}),
             {},
             TConexao::errorReply("403 : Permissão negada"),
             {},
             {cliente},
             {1},
             {},
             {},
             pendencias},
            {"404", answer(404, "Not Found", "sem rota"), {}, "sem rota", {}, {cliente}, {1}, {}, {}, pendencias},
            {"500",
             answer(500, "Internal Server Error", "{\"erro\":\"banco fora\"}"),
             {},
             "{\"erro\":\"banco fora\"}",
             {},
             {QStringLiteral("Integração Pendente (Servidor)")},
             {1},
             {},
             {},
             pendencias},
            {"503 without body",
             answer(503, "Service Unavailable", {}),
             {},
             TConexao::errorReply("503 : Service Unavailable"),
             {},
             {QStringLiteral("Integração Pendente (Servidor)")},
             {1},
             {},
             {},
             pendencias},
            {"unknown status",
             answer(450, "Blocked", "x"),
             {},
             "x",
             {},
             {QStringLiteral("ERRO DESCONHECIDO")},
             {1},
             {},
             {},
             pendencias},
        };
        // Keys start at 101, one per case, so each case reads only its own log rows.
        int key = 100;
        for (const Case &k : cases) {
            const QString chave = QString::number(++key);
            server->answerWith(k.reply);
            const Call c = call(chave);
            const QByteArray name = k.name;
            // Messages are cut to 200 or 100 characters so that a failure in the 5 MiB case stays
            // readable.
            QVERIFY2(c.result == k.result, name + ": result " + c.result.left(200).toUtf8());
            QVERIFY2(c.raised == k.raised, name + ": raised " + c.raised.toUtf8());
            const QList<LogRow> rows = logRows(chave);
            QVERIFY2(rows.size() == k.situacoes.size(), name + ": rows " + QByteArray::number(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                QVERIFY2(rows[i].situacao == k.situacoes[i], name + ": " + rows[i].situacao.toUtf8());
                QVERIFY2(rows[i].resolve == k.pendentes[i], name + ": pending flag");
                QVERIFY2(rows[i].identificador == QStringLiteral("INCLUSÃO"), name);
                // json_envio holds call's default body as sent; the identifier INCLUSÃO comes from
                // metodoLog I.
                QVERIFY2(rows[i].envio == QStringLiteral("{\"documento\":\"Produtos\"}"), name);
            }
            QVERIFY2(rows.last().retorno == k.retorno,
                     name + ": json_retorno " + rows.last().retorno.left(100).toUtf8());
            if (!k.mensagem.isNull())
                QVERIFY2(rows.last().mensagem == k.mensagem, name + ": " + rows.last().mensagem.left(100).toUtf8());
            // Each case also moves the resource's last message: Integração OK after success,
            // Integração com pendências after any failure.
            QVERIFY2(pointer().value(1) == k.ultimaMensagem, name + ": " + pointer().value(1).toUtf8());
        }
        // A server that is not there.
        configure(refused);
        const Call c = call(QStringLiteral("199"));
        QVERIFY2(c.raised.startsWith(QStringLiteral("Socket Error # 10061\r\nConexão recusada: o servidor 127.0.0.1:")),
                 c.raised.toUtf8());
        QCOMPARE(c.result, TConexao::errorReply(c.raised));
        const QList<LogRow> rows = logRows(QStringLiteral("199"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].situacao, QStringLiteral("Conexão Recusada (Servidor não está online)"));
        QCOMPARE(rows[0].mensagem, c.raised);
        QCOMPARE(rows[0].resolve, 1);
        QCOMPARE(pointer().value(1), QStringLiteral("Não Houve Integração"));
    }

    // Each later attempt on the same key and operation marks the previous pending row as resolved
    // by its own id, so three attempts chain row 0 to row 1 to row 2.
    void twoFailuresThenSuccessResolveEachOther() {
        const QString chave = QStringLiteral("300");
        // Clears every resource's pointer so that the first failure below is the one that sets it.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_recurso SET ponteiro_integracao = NULL, "
                                 "ultima_mensagem = NULL"));
        server->answerWith(answer(500, "Internal Server Error", "fora"));
        call(chave);
        const QStringList first = pointer();
        QCOMPARE(first.value(1), QStringLiteral("Integração com pendências"));
        // Log times have whole seconds (dd/MM/yyyy HH:mm:ss), so waiting over a second gives the
        // second attempt a different time.
        QTest::qWait(1100); // a later attempt would carry a later time
        call(chave);
        server->answerWith(WebhookReceiver::ok());
        QCOMPARE(call(chave).result, QStringLiteral("OK"));
        // Only the first attempt moved the resource's pointer: each later one had a pending predecessor.
        QCOMPARE(pointer(), first);
        // Another operation and another record keep pending attempts of their own.
        server->answerWith(answer(500, "Internal Server Error", "fora"));
        call(chave, QStringLiteral("I"), QStringLiteral("U"));
        call(QStringLiteral("301"));

        const QList<LogRow> rows = logRows(chave);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].resolve, 0);
        QCOMPARE(rows[0].resolvidoPor, QString::number(rows[1].id));
        QCOMPARE(rows[1].resolve, 0);
        QCOMPARE(rows[1].resolvidoPor, QString::number(rows[2].id));
        QCOMPARE(rows[2].resolve, 0);
        QCOMPARE(rows[2].situacao, QStringLiteral("Integração Concluida"));
        QCOMPARE(rows[2].resolvidoPor, QString());
        QCOMPARE(rows[3].identificador, QStringLiteral("ALTERAÇÃO"));
        QCOMPARE(rows[3].resolve, 1);
        // The pointer holds the first attempt's log time as text.
        QCOMPARE(rows[0].timestamp, first.value(0));
        QVERIFY(QDateTime::fromString(rows[0].timestamp, QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid());
        QCOMPARE(logRows(QStringLiteral("301")).value(0).resolve, 1);
    }

    // The silent answer gives no reply, so only the 0.6 s total limit can end the wait. The
    // elapsed bounds of 500 ms to 5 s check that loosely.
    void totalTimeoutExpiresAndIsLogged() {
        HttpAnswer silent;
        silent.silent = true;
        server->answerWith(silent);
        configure(server->url(QStringLiteral("/webhooks")), QStringLiteral("u"), QStringLiteral("p"), 0.3, 0.6);
        QElapsedTimer t;
        t.start();
        const Call c = call(QStringLiteral("400"));
        const qint64 elapsed = t.elapsed();
        QVERIFY2(elapsed >= 500 && elapsed < 5000, QByteArray::number(elapsed));
        // The message quotes the configured total limit, 0.6, and the server's address.
        QCOMPARE(
            c.raised,
            QStringLiteral("Tempo limite (0.6 s) esgotado aguardando a resposta de 127.0.0.1:%1.").arg(server->port()));
        const QList<LogRow> rows = logRows(QStringLiteral("400"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].situacao, QStringLiteral("Integração Pendente (Cliente)"));
        QCOMPARE(rows[0].mensagem, c.raised);
        // A reply slower than the time-out is no reply either; within it, it is.
        HttpAnswer slow = WebhookReceiver::ok();
        slow.delayMs = 200;
        server->answerWith(slow);
        QCOMPARE(call(QStringLiteral("401")).result, QStringLiteral("OK"));
    }

    void httpsVerifiesTheServerCertificate() {
        QTemporaryDir dir;
        // A certificate written to a temporary directory, which the secure server serves.
        const HttpServer::Tls tls = makeTestCertificate(dir.path());
        HttpServer secure([](const HttpExchange &) { return WebhookReceiver::ok(); }, tls);
        configure(secure.url(QStringLiteral("/webhooks")));
        // Not trusted: refused before anything is sent.
        const Call untrusted = call(QStringLiteral("500"));
        // Without that certificate in the CA bundle the connection fails, no request reaches the
        // server, and the attempt is logged as the client's pending state.
        QVERIFY2(untrusted.raised.startsWith(QStringLiteral("Falha na comunicação com 127.0.0.1:")),
                 untrusted.raised.toUtf8());
        QCOMPARE(secure.requests().size(), 0);
        QCOMPARE(logRows(QStringLiteral("500")).value(0).situacao, QStringLiteral("Integração Pendente (Cliente)"));
        // Trusted.
        integration::httpOptions().caBundle = tls.certificateFile;
        const Call trusted = call(QStringLiteral("501"));
        integration::httpOptions().caBundle.clear();
        QCOMPARE(trusted.raised, QString());
        QCOMPARE(trusted.result, QStringLiteral("OK"));
        QCOMPARE(secure.requests().size(), 1);
        QCOMPARE(secure.requests()[0].header("Authorization"), "Basic " + QByteArray("tavrolin:s3gredo").toBase64());
    }

    void onlyHttpAddressesAreCalled() {
        QTemporaryDir dir;
        configure(QStringLiteral("file://") + dir.path());
        const Call c = call(QStringLiteral("550"), QStringLiteral("U"));
        QVERIFY2(c.raised.startsWith(QStringLiteral("Falha na comunicação")), c.raised.toUtf8());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void missingUrlGivesTheErrorReplyWithoutLog() {
        // The null URL becomes SQL NULL. The API then counts as not configured, and the call
        // returns a 404 error reply instead of raising, writing no log row and sending nothing.
        configure(QString());
        QVERIFY(!IntegracaoConfigurada(integration::kApiWebhooks, QStringLiteral("Produtos")));
        const Call c = call(QStringLiteral("600"));
        QCOMPARE(c.raised, QString());
        QCOMPARE(c.result,
                 QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}"));
        QCOMPARE(logRows(QStringLiteral("600")).size(), 0);
        QCOMPARE(server->requests().size(), 0);
    }

    // The configuration test and the call find the same API: one whose name contains the name
    // asked for, the exact name first.
    void apiIsFoundByContainedNameExactFirst() {
        // Renames every API row, so only containment of the asked name can find it. The lowercase
        // names passed to IntegracaoConfigurada show that the match ignores case.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET nome = 'TavrolinWebhooks-PRD'"));
        {
            TConexao conexao;
            QVERIFY(IntegracaoConfigurada(QStringLiteral("tavrolinwebhooks"), QStringLiteral("produtos")));
            QVERIFY(conexao.RecursoHabilitado(integration::kApiWebhooks, QStringLiteral("Grupos")));
            QVERIFY(!conexao.RecursoHabilitado(integration::kApiWebhooks, QStringLiteral("Clientes")));
            // A configured resource gives its service name (Familia gives familias); one that is
            // not enabled gives back the name asked (Clientes).
            QCOMPARE(conexao.RetornaNomeServico(integration::kApiWebhooks, QStringLiteral("Familia")),
                     QStringLiteral("familias"));
            QCOMPARE(conexao.RetornaNomeServico(integration::kApiWebhooks, QStringLiteral("Clientes")),
                     QStringLiteral("Clientes"));
        }
        QCOMPARE(call(QStringLiteral("700")).result, QStringLiteral("OK"));
        QCOMPARE(logRows(QStringLiteral("700")).size(), 1);

        // An API of exactly that name is preferred once it has the service called.
        HttpServer exact([](const HttpExchange &) { return WebhookReceiver::ok(); });
        // An exact-name API without resources still counts as configured, yet calls keep going to
        // the -PRD one until the exact API has the Produtos resource.
        db->admin(QStringLiteral("INSERT INTO kavro_mat.integracao_api (nome, url) VALUES ('TavrolinWebhooks', '%1')")
                      .arg(exact.url()));
        QVERIFY(IntegracaoConfigurada(integration::kApiWebhooks, QStringLiteral("Produtos")));
        QCOMPARE(call(QStringLiteral("701")).result, QStringLiteral("OK"));
        QCOMPARE(exact.requests().size(), 0);
        // Two requests so far: keys 700 and 701.
        QCOMPARE(server->requests().size(), 2);
        // Giving the exact API the Produtos resource moves call 702 to it, while the old server's
        // count stays at 2.
        db->admin(QStringLiteral("INSERT INTO kavro_mat.integracao_recurso (id_integracao_api, nome_recurso,"
                                 " stored_procedure) SELECT id_integracao_api, 'Produtos', 'produtos'"
                                 " FROM kavro_mat.integracao_api WHERE nome = 'TavrolinWebhooks'"));
        QCOMPARE(call(QStringLiteral("702")).result, QStringLiteral("OK"));
        QCOMPARE(exact.requests().size(), 1);
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(logRows(QStringLiteral("702")).size(), 1);
        // Restores a single API row named TavrolinWebhooks, which configure updates in later
        // slots.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.integracao_api WHERE nome = 'TavrolinWebhooks';"
                                 "UPDATE kavro_mat.integracao_api SET nome = 'TavrolinWebhooks'"));
    }

    // RetornaOperacao maps I, D and U, and treats any other letter as update.
    void operationNamesAndLogIdentifiers() {
        QCOMPARE(TConexao::RetornaOperacao("I"), QStringLiteral("insert"));
        QCOMPARE(TConexao::RetornaOperacao("D"), QStringLiteral("delete"));
        QCOMPARE(TConexao::RetornaOperacao("U"), QStringLiteral("update"));
        QCOMPARE(TConexao::RetornaOperacao("X"), QStringLiteral("update"));
        // The log's identifier by the operation letter written to the log.
        const QList<QPair<QString, QString>> identificadores{{QStringLiteral("G"), QStringLiteral("CONSULTA")},
                                                             {QStringLiteral("D"), QStringLiteral("EXCLUSÃO")},
                                                             {QStringLiteral("P"), QStringLiteral("PATCH")}};
        for (const auto &[letra, identificador] : identificadores) {
            const QString chave = QStringLiteral("80") + letra;
            QCOMPARE(call(chave, QStringLiteral("I"), letra).result, QStringLiteral("OK"));
            QCOMPARE(logRows(chave).value(0).identificador, identificador);
        }
    }

    void wrongDatabasePasswordIsReportedWithoutIt() {
        // Gives the module database a wrong password, so opening the integration connection in
        // TConexao's constructor must fail.
        shell::Module::database().setParams({QStringLiteral("SERVER NAME=dbname=") + db->name(),
                                             QStringLiteral("USER NAME=ana"), QStringLiteral("PASSWORD=Errada#123")});
        QString message;
        try {
            TConexao conexao;
        } catch (const kernel::UserError &e) {
            message = e.message();
        }
        // Restored before the checks, so that a failing check does not leave later slots with the
        // wrong password.
        shell::Module::database().setParams(handOverFor(*db));
        QVERIFY2(
            message.startsWith(QStringLiteral("Não foi possível abrir a conexão de integração com o banco de dados: ")),
            message.toUtf8());
        // The message must not echo the password.
        QVERIFY(!message.contains(QStringLiteral("Errada#123")));
    }
};

// Runs the slots in declaration order; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_MAIN(TestIntegration)
#include "test_integration.moc"
