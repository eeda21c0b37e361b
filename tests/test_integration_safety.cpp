// What the integration will not do, against a real PostgreSQL and local servers: a plain login
// cannot rewrite the integration settings or the log, a service path is only ever a plain relative
// path, credentials never travel in the clear to another machine, a database that never answers
// does not hang a publication, and the API connection is held for the life of the module.
#include "db/connection.h"
#include "integration/conexao.h"
#include "integration/conexao_api.h"
#include "integration/http_client.h"
#include "integration/publica.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "shell/module.h"
#include "kernel/services.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QtTest>
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace testing;

namespace {

// Runs the action and returns the text of the kernel::UserError it raises, or an empty string when
// it finishes without one. Any other exception passes through to the test, which then fails.
// Callers that expect a refusal compare this text with kPrefixo plus the reason.
QString raisedBy(const std::function<void()> &action) {
    try {
        action();
    } catch (const kernel::UserError &e) {
        return e.message();
    }
    return {};
}

// The SQLSTATE a statement fails with on a connection of its own ("" when it succeeds).
QByteArray stateOf(PGconn *c, const QString &sql) {
    // Both success statuses count as success and give an empty array; any other status reads the
    // SQLSTATE, so a permission refusal comes back as "42501". The result is freed on every path.
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    QByteArray state;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    PQclear(r);
    return state;
}

// A TCP port that accepts connections (the kernel completes them) and never says a word.
class SilentListener {
public:
    // Binding port 0 on the loopback address lets the kernel pick a free port, which getsockname
    // then reads back. listen() with a backlog of 16 lets the kernel finish TCP handshakes
    // although nothing ever calls accept, so a client connects and then waits for a reply that
    // never comes.
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        // A failed bind or listen, including one on a socket that could not be created, ends the
        // whole test run.
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
            qFatal("cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        // The kernel stores the port in network byte order; ntohs turns it into the number a
        // connection string needs.
        port_ = ntohs(a.sin_port);
    }
    // Closing the listening socket when the object goes out of scope stops it taking further
    // connections.
    ~SilentListener() { ::close(fd_); }
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

// Every message raised by a publication starts with this prefix, which ends in a carriage return.
// The log stores only the part after it, so tests strip it with mid(kPrefixo.size()).
const QString kPrefixo = QStringLiteral("Erro ao comunicar com o WebHooks \r");

} // namespace

// One database, one module session for login "ana" and one webhook receiver are shared by every
// test function in declaration order. The last function ends the module, so new tests must come
// before it.
class TestIntegrationSafety : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    // Records each webhook request it receives and replies with the answer set by answerWith;
    // init() resets both before every test.
    std::unique_ptr<WebhookReceiver> receiver;

    // `where` is pasted into the SQL unchanged; the default "true" counts every log row. The query
    // runs on the admin connection, so it sees rows that any login wrote.
    int logCount(const QString &where = QStringLiteral("true")) {
        return db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log WHERE ") + where).toInt();
    }
    // Returns the process ids of this database's backends named 'supplies-integracao', sorted and
    // joined with commas. A single id with no comma means exactly one API connection is open, and
    // an empty result means none.
    QString apiBackends() {
        return db->adminValue(QStringLiteral("SELECT string_agg(pid::text, ',' ORDER BY pid) FROM pg_stat_activity"
                                             " WHERE application_name = 'supplies-integracao' AND datname = '%1'")
                                  .arg(db->name()));
    }
    // A null QString writes SQL NULL. Any other path is quoted with its apostrophes doubled, so
    // "a'b" is written as 'a''b'.
    void servicePath(const QString &path) {
        db->admin(
            QStringLiteral("UPDATE kavro_mat.integracao_recurso SET stored_procedure = %1"
                           " WHERE nome_recurso = 'Familia'")
                .arg(path.isNull() ? QStringLiteral("NULL") : u'\'' + QString(path).replace(u'\'', "''") + u'\''));
    }

private Q_SLOTS:
    // Created in dependency order: the session and the receiver both take the database, and the
    // session gets the module parameters from handOverFor.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("integration_safety"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        receiver = std::make_unique<WebhookReceiver>(*db);
    }
    // Torn down in reverse order, so the receiver and the session go before the database they use.
    void cleanupTestCase() {
        receiver.reset();
        session.reset();
        db.reset();
    }
    // Each test starts with no recorded requests, an OK answer and the path "familias", so a path
    // or failure answer that one test set does not carry over.
    void init() {
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
        servicePath(QStringLiteral("familias"));
    }

    // A plain login with its own connection: reads the settings and the log, changes neither,
    // and can only add an attempt through the log routine.
    void plainLoginCannotRewriteSettingsNorLog() {
        // A successful publication first makes sure the log holds rows that the other login can
        // try to change.
        QVERIFY(integration::publica(integration::familia(1), QStringLiteral("I")));
        const int rows = logCount();
        QVERIFY(rows > 0);
        // A second login with a libpq connection of its own, outside the admin connection and the
        // module session.
        PGconn *bruno = db->connect(QStringLiteral("bruno"));
        // Each statement must fail with SQLSTATE 42501 (insufficient privilege). Drawing a value
        // from the log's sequence is refused as well, so log keys cannot be taken outside the
        // routine.
        const QList<QPair<const char *, QString>> refused{
            {"redirect a resource",
             "UPDATE kavro_mat.integracao_recurso SET stored_procedure = '../admin' WHERE nome_recurso = 'Familia'"},
            {"add a resource", "INSERT INTO kavro_mat.integracao_recurso (id_integracao_api, nome_recurso)"
                               " SELECT id_integracao_api, 'X' FROM kavro_mat.integracao_api"},
            {"remove a resource", "DELETE FROM kavro_mat.integracao_recurso"},
            {"change the API", "UPDATE kavro_mat.integracao_api SET url = 'http://192.0.2.1/'"},
            {"delete the log", "DELETE FROM kavro_mat.integracao_log"},
            {"rewrite the log", "UPDATE kavro_mat.integracao_log SET situacao = 'Integração Concluida',"
                                " resolve_integracao = 0"},
            {"forge a log row", "INSERT INTO kavro_mat.integracao_log (id_integracao_log, id_integracao_recurso)"
                                " SELECT 999999, min(id_integracao_recurso) FROM kavro_mat.integracao_recurso"},
            {"empty the log", "TRUNCATE kavro_mat.integracao_log"},
            {"draw log keys", "SELECT nextval('kavro_mat.sq_integracao_log')"},
        };
        // The case name is printed when a statement is not refused.
        for (const auto &[what, sql] : refused)
            QVERIFY2(stateOf(bruno, sql) == "42501", what);
        // Reads are allowed: an empty state means the statement succeeded.
        QCOMPARE(stateOf(bruno, QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")), QByteArray());
        QCOMPARE(stateOf(bruno, QStringLiteral("SELECT stored_procedure FROM kavro_mat.integracao_recurso")),
                 QByteArray());
        // Seen through the admin connection, the resource still points at "familias", so the
        // redirect attempt did not take effect.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT stored_procedure FROM kavro_mat.integracao_recurso"
                                               " WHERE nome_recurso = 'Familia'")),
                 QStringLiteral("familias"));
        // An unchanged count shows that none of the refused writes reached the log.
        QCOMPARE(logCount(), rows);
        // The routine is the one way in; it runs with a fixed search_path.
        QCOMPARE(stateOf(bruno, QStringLiteral("SELECT kavro_mat.registra_integracao_log(min(id_integracao_recurso),"
                                               " 'I', '1', 200, '{}', '{}', '{}', '01/01/2025 10:00:00')"
                                               " FROM kavro_mat.integracao_recurso")),
                 QByteArray());
        // The routine call adds exactly one row.
        QCOMPARE(logCount(), rows + 1);
        PQfinish(bruno);
        // prosecdef is true for a SECURITY DEFINER function, and proconfig must hold a search_path
        // that starts with pg_catalog and ends with pg_temp. adminValue returns a boolean true as
        // "t".
        QCOMPARE(db->adminValue(QStringLiteral("SELECT p.prosecdef AND EXISTS (SELECT 1 FROM unnest(p.proconfig) c"
                                               " WHERE c LIKE 'search_path=pg_catalog,%pg_temp')"
                                               " FROM pg_proc p WHERE p.proname = 'registra_integracao_log'")),
                 QStringLiteral("t"));
    }

    // Anything but letters, digits, "_", "-" and "/" in a service path is refused before any
    // request, and the attempt is logged; blanks around a path are not part of it.
    void servicePathIsAPlainRelativePath() {
        // The cases cover a parent step, a query, a fragment, user information, a scheme,
        // percent-encoding, a space, a protocol-relative path and a non-ASCII letter.
        const QStringList refused{
            QStringLiteral("../admin"),     QStringLiteral("familias?destino=x"), QStringLiteral("familias#x"),
            QStringLiteral("@192.0.2.1/x"), QStringLiteral("http://192.0.2.1/x"), QStringLiteral("%2e%2e/admin"),
            QStringLiteral("fam lias"),     QStringLiteral("//192.0.2.1/x"),      QStringLiteral("famílias")};
        // A failed QVERIFY leaves the function at once, so the final count equal to the list size
        // confirms that every path was checked.
        int key = 0;
        for (const QString &path : refused) {
            servicePath(path);
            // The count is taken after the path is set, so the single added row belongs to this
            // attempt.
            const int before = logCount();
            const QString message =
                raisedBy([] { integration::publica(integration::familia(1), QStringLiteral("I")); });
            QVERIFY2(
                message.startsWith(kPrefixo + QStringLiteral("O caminho de serviço \"") + path +
                                   QStringLiteral("\" do recurso de integração não é um caminho relativo simples")),
                message.toUtf8());
            // The path is printed on failure: an empty request list shows the refusal came before
            // any request was sent.
            QVERIFY2(receiver->requests().isEmpty(), path.toUtf8());
            QCOMPARE(logCount(), before + 1);
            // The newest log row carries the message without the prefix.
            QCOMPARE(db->adminValue(QStringLiteral("SELECT mensagem_retorno FROM kavro_mat.integracao_log"
                                                   " ORDER BY id_integracao_log DESC LIMIT 1")),
                     message.mid(kPrefixo.size()));
            ++key;
        }
        QCOMPARE(key, refused.size());
        // A trailing blank: the path without it; a failed attempt is logged like any other.
        servicePath(QStringLiteral("v1/familias "));
        // A 500 answer with body "fora": the raised message is the prefix followed by the body.
        HttpAnswer down;
        down.status = 500;
        down.reason = "Internal Server Error";
        down.body = "fora";
        receiver->answerWith(down);
        const int before = logCount();
        QCOMPARE(raisedBy([] { integration::publica(integration::familia(1), QStringLiteral("U")); }),
                 kPrefixo + QStringLiteral("fora"));
        QCOMPARE(receiver->requests().value(0).target, QByteArray("/webhooks/v1/familias"));
        QCOMPARE(logCount(), before + 1);
        // Operation "U" is logged with identificador 'ALTERAÇÃO' and chave '1', in the
        // pending-server state.
        QCOMPARE(logCount(QStringLiteral("situacao = 'Integração Pendente (Servidor)' AND chave = '1'"
                                         " AND identificador = 'ALTERAÇÃO'")),
                 1);
        // With an OK answer the retry succeeds and is logged too, so the log grows by two rows in
        // total.
        receiver->answerWith(WebhookReceiver::ok());
        QVERIFY(integration::publica(integration::familia(1), QStringLiteral("U")));
        QCOMPARE(logCount(), before + 2);
    }

    // Basic authentication goes over plain http to the loopback address only.
    void credentialsNeverInTheClearToAnotherHost() {
        // comCredenciais fills user and password; recusado is whether the send must fail with
        // Kind::Insecure.
        struct Case {
            const char *url;
            bool comCredenciais;
            bool recusado;
        };
        // The loopback cases use this port, so sends that are allowed fail while connecting rather
        // than at the insecure check; only the failure kind is compared.
        const QString closed = QString::number(closedPort());
        const QList<Case> cases{
            {"http://192.0.2.1:9/webhooks", true, true},
            {"HTTP://192.0.2.1:9/webhooks", true, true},
            {"http://127.0.0.1@192.0.2.1:9/webhooks", true, true},
            {"http://localhost.192.0.2.1.nip.invalid:9/x", true, true},
            {"http://192.0.2.1:9/webhooks", false, false},
            {"http://127.0.0.1:%1/webhooks", true, false},
            {"http://localhost:%1/webhooks", true, false},
            {"http://[::1]:%1/webhooks", true, false},
            {"http://127.8.9.10:%1/webhooks", true, false},
        };
        for (const Case &c : cases) {
            integration::HttpClient client;
            integration::HttpRequest request;
            // Replacing %1 does nothing to URLs without it.
            request.url = QString::fromLatin1(c.url).replace(QStringLiteral("%1"), closed);
            if (c.comCredenciais) {
                request.user = QStringLiteral("tavrolin");
                request.password = QStringLiteral("s3gredo");
            }
            // Short time-outs keep the allowed cases, which do try to connect, fast.
            request.connectTimeoutMs = 300;
            request.totalTimeoutMs = 600;
            QElapsedTimer t;
            t.start();
            // Kind::Other stays when send returns normally, so a completed send counts as not
            // refused.
            integration::HttpFailure::Kind kind = integration::HttpFailure::Kind::Other;
            QString message;
            try {
                client.send(request);
            } catch (const integration::HttpFailure &f) {
                kind = f.kind();
                message = f.message();
            }
            const bool recusado = kind == integration::HttpFailure::Kind::Insecure;
            QVERIFY2(recusado == c.recusado, c.url);
            if (recusado) {
                // Under 200 ms is well below the 300 ms connect time-out.
                QVERIFY2(t.elapsed() < 200, c.url); // nothing was attempted
                QVERIFY2(message.startsWith(QStringLiteral("A autenticação da API não é enviada por http sem "
                                                           "criptografia ao servidor ")),
                         message.toUtf8());
            }
        }
        // Through a publication: refused, told, and logged; nothing reaches the network.
        const QString url = db->adminValue(QStringLiteral("SELECT url FROM kavro_mat.integracao_api"));
        // The API is pointed at a remote plain-http address; the saved url is restored right after
        // the attempt.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = 'http://192.0.2.1:9/'"));
        const int before = logCount();
        const QString message = raisedBy([] { integration::publica(integration::familia(1), QStringLiteral("I")); });
        // Restoring before the checks keeps a failed comparison from leaving the API pointing
        // elsewhere for the tests that follow.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1'").arg(url));
        QCOMPARE(message, kPrefixo + QStringLiteral("A autenticação da API não é enviada por http sem criptografia ao "
                                                    "servidor 192.0.2.1:9: somente ao endereço local. Configure a URL "
                                                    "da API com https."));
        // The refused attempt still adds a log row.
        QCOMPARE(logCount(), before + 1);
    }

    // A database that accepts the connection and never answers: the publication gives up after
    // the API connection's connect time-out, with the reason, and the save's transaction stays whole.
    void apiDatabaseThatNeverAnswersDoesNotHang() {
        // The connection is completed by the kernel, but no PostgreSQL startup reply ever arrives.
        SilentListener silent;
        const QStringList handOver = handOverFor(*db);
        // Every hand-over line is copied except SERVER NAME, which becomes a libpq connection
        // string for the silent port and this database.
        QStringList params;
        for (const QString &line : handOver)
            params << (line.startsWith(QStringLiteral("SERVER NAME="))
                           ? QStringLiteral("SERVER NAME=host=127.0.0.1 port=%1 dbname=%2")
                                 .arg(silent.port())
                                 .arg(db->name())
                           : line);
        shell::Module::database().setParams(params);
        QElapsedTimer t;
        t.start();
        const QString message = raisedBy([] { integration::publica(integration::familia(1), QStringLiteral("I")); });
        const qint64 elapsed = t.elapsed();
        shell::Module::database().setParams(handOver);
        QVERIFY2(message.startsWith(kPrefixo + QStringLiteral("Não foi possível abrir a conexão de integração com o "
                                                              "banco de dados: ")),
                 message.toUtf8());
        // The wait must fall between one second under and five seconds over
        // kTempoLimiteConexaoApi; with a limit of 5 seconds that is 4000 to 9999 ms.
        QVERIFY2(elapsed >= (integration::kTempoLimiteConexaoApi - 1) * 1000 &&
                     elapsed < (integration::kTempoLimiteConexaoApi + 5) * 1000,
                 QByteArray::number(elapsed));
        // The failure comes before any webhook request.
        QCOMPARE(receiver->requests().size(), 0);
        // The host's own setting wins.
        params.replaceInStrings(QStringLiteral("dbname="), QStringLiteral("connect_timeout=2 dbname="));
        // A connect_timeout in the connection string is kept: opening a TConexao directly gives up
        // after about 2 s, checked as 1500 to 4499 ms.
        shell::Module::database().setParams(params);
        t.start();
        QVERIFY(!raisedBy([] { integration::TConexao conexao; }).isEmpty());
        const qint64 own = t.elapsed();
        shell::Module::database().setParams(handOver);
        QVERIFY2(own >= 1500 && own < 4500, QByteArray::number(own));
        // With the real parameters back, a publication succeeds, so the failed attempts left the
        // module usable.
        QVERIFY(integration::publica(integration::familia(1), QStringLiteral("I")));
    }

    // One API connection for the life of the module: kept between publications, opened again
    // when the server ended it, and closed by LibExit. (Last: it ends the module.)
    void apiConnectionIsHeldUntilLibExit() {
        // The first publication opens the API connection.
        QVERIFY(integration::publica(integration::familia(1), QStringLiteral("I")));
        const QString first = apiBackends();
        QVERIFY(!first.isEmpty());
        // No comma: exactly one backend.
        QVERIFY(!first.contains(u','));
        for (int i = 0; i < 3; ++i)
            QVERIFY(integration::publica(integration::familia(1), QStringLiteral("U")));
        // Three more publications reuse the same backend.
        QCOMPARE(apiBackends(), first);
        // Ended by the server while idle: the next publication opens a new one and is logged.
        db->admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(first));
        // QTRY_VERIFY polls until the ended backend has left pg_stat_activity.
        QTRY_VERIFY(apiBackends().isEmpty());
        const int before = logCount();
        // The next publication notices the lost connection, opens a new one, and is logged once.
        QVERIFY(integration::publica(integration::familia(1), QStringLiteral("U")));
        QCOMPARE(logCount(), before + 1);
        const QString second = apiBackends();
        // A new process id shows a fresh connection.
        QVERIFY(!second.isEmpty() && second != first);
        QVERIFY(integration::conexaoApiAberta());
        // After libExit the flag is off and the server-side backend disappears, checked by
        // polling.
        shell::Module::libExit();
        QVERIFY(!integration::conexaoApiAberta());
        QTRY_VERIFY(apiBackends().isEmpty());
    }
};

// Creates the application and runs every private slot as a test in order.
QTEST_MAIN(TestIntegrationSafety)
#include "test_integration_safety.moc"
