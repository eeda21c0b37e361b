// The webhook publishers and the rule their callers share, against a local receiver and a real
// PostgreSQL: the exact envelope of a material, a family and a group, when nothing is sent, how a
// failure reaches the save, and that the log outlives a rolled-back save.
#include "db/connection.h"
#include "db/transaction.h"
#include "integration/publica.h"
#include "integration/publishers.h"
#include "integration/record_json.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/services.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QtTest>
#include <libpq-fe.h>
#include <memory>

using namespace testing;

namespace {

// Rows are written as the administrator with foreign keys and triggers off, filling any other
// required column with a neutral value: the cases need only the published columns.
const char *kInsereFunction =
    "SET session_replication_role = replica;\n"
    "CREATE FUNCTION pg_temp.insere(p_tabela regclass, p_valores jsonb) RETURNS void LANGUAGE plpgsql AS $f$\n"
    "DECLARE\n"
    "    v_colunas text := '';\n"
    "    v_valores text := '';\n"
    "    c record;\n"
    "BEGIN\n"
    "    FOR c IN SELECT a.attname, format_type(a.atttypid, a.atttypmod) AS tipo, t.typcategory\n"
    "             FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid\n"
    "             WHERE a.attrelid = p_tabela AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = ''\n"
    "             AND (p_valores ? a.attname OR (a.attnotnull AND NOT a.atthasdef AND a.attidentity = ''))\n"
    "             ORDER BY a.attnum\n"
    "    LOOP\n"
    "        v_colunas := v_colunas || ',' || quote_ident(c.attname);\n"
    "        v_valores := v_valores || ',' || CASE\n"
    "            WHEN p_valores ? c.attname THEN coalesce(quote_literal(p_valores ->> c.attname), 'NULL')\n"
    "            WHEN c.typcategory = 'N' THEN '0'\n"
    "            WHEN c.typcategory = 'D' THEN 'now()'\n"
    "            WHEN c.typcategory = 'B' THEN 'false'\n"
    "            ELSE quote_literal('X') END || '::' || c.tipo;\n"
    "    END LOOP;\n"
    "    EXECUTE format('INSERT INTO %s (%s) VALUES (%s)', p_tabela, substr(v_colunas, 2), substr(v_valores, 2));\n"
    "END\n"
    "$f$;\n";

// The published tables, for a database that does not have them yet.
const char *kTabelas = "CREATE TABLE IF NOT EXISTS kavro_mat.familia (\n"
                       "    codigo_familia integer PRIMARY KEY,\n"
                       "    nome           varchar(60) NOT NULL\n"
                       ");\n"
                       "CREATE TABLE IF NOT EXISTS kavro_mat.grupo (\n"
                       "    codigo_familia integer NOT NULL,\n"
                       "    codigo_grupo   integer NOT NULL,\n"
                       "    nome           varchar(60) NOT NULL,\n"
                       "    PRIMARY KEY (codigo_familia, codigo_grupo)\n"
                       ");\n"
                       "CREATE TABLE IF NOT EXISTS kavro_mat.material (\n"
                       "    codigo_material       integer PRIMARY KEY,\n"
                       "    nome                  varchar(120),\n"
                       "    tipo_material         varchar(1),\n"
                       "    codigo_unidade_medida varchar(3),\n"
                       "    codigo_almoxarifado   integer,\n"
                       "    codigo_familia        integer,\n"
                       "    codigo_grupo          integer\n"
                       ");\n";

} // namespace

// Publishes materials, families and groups through integration::publica to a local
// WebhookReceiver. It checks the exact envelope and request, when nothing is sent, the messages
// that reach the caller, and that log rows survive a rolled-back save. initTestCase creates the
// published tables if absent and fills them through a temporary insert function, before opening
// the session and the receiver. publica takes a resource, key and optional family, an operation
// letter and an optional send flag; a successful send turns that flag from S to N. The last slot
// checks registroParaJson, which turns a query row into a JSON object.
class TestIntegrationPublishers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Module session as user ana; its connection is the one the transaction slots run their saves
    // on.
    std::unique_ptr<ModuleSession> session;
    // Receiver on the test database that records requests and answers as set by answerWith or
    // setHandler.
    std::unique_ptr<WebhookReceiver> receiver;

    // Each call sends the definition of pg_temp.insere together with the insert in one admin
    // batch. A JSON null stays NULL: for material 12346, nome null gives quote_literal(NULL),
    // which coalesce turns into the text NULL, cast to varchar(120). Required columns missing from
    // the JSON get 0, now(), false or 'X' by type category.
    void insere(const QString &values) {
        db->admin(QString::fromLatin1(kInsereFunction) + QStringLiteral("SELECT pg_temp.insere(") + values +
                  QStringLiteral(");"));
    }
    // Counts log rows matching a raw SQL condition spliced into the query; the default, true,
    // counts them all.
    int logCount(const QString &where = QStringLiteral("true")) {
        return db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log WHERE ") + where).toInt();
    }
    // Returns the message of a kernel::UserError thrown by action, or an empty string when it
    // returns normally; other exceptions pass through.
    QString raisedBy(const std::function<void()> &action) {
        try {
            action();
        } catch (const kernel::UserError &e) {
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("publishers"));
        // Creates the tables only where the database lacks them, then inserts two families, one
        // group and two materials.
        db->admin(QString::fromLatin1(kTabelas));
        insere(QStringLiteral("'kavro_mat.familia', '{\"codigo_familia\": 10, \"nome\": \"Ferragens\"}'"));
        insere(QStringLiteral("'kavro_mat.familia', '{\"codigo_familia\": 12, \"nome\": \"Embalagens & Rótulos\"}'"));
        insere(QStringLiteral("'kavro_mat.grupo', '{\"codigo_familia\": 10, \"codigo_grupo\": 2, \"nome\": "
                              "\"Parafusos\"}'"));
        // The name's double quote is escaped for C++, then for JSON, and is stored as one quote
        // after 1/4, which the envelope escapes again.
        insere(QStringLiteral(
            "'kavro_mat.material', '{\"codigo_material\": 12345, \"nome\": \"PARAFUSO SEXTAVADO 1/4\\\" ZINCADO\","
            " \"tipo_material\": \"M\", \"codigo_unidade_medida\": \"UN\", \"codigo_almoxarifado\": 3,"
            " \"codigo_familia\": 10, \"codigo_grupo\": 2}'"));
        // Material with a null name and a null store, for the nulls row of envelopesAreExact.
        insere(QStringLiteral("'kavro_mat.material', '{\"codigo_material\": 12346, \"nome\": null, \"tipo_material\": "
                              "\"S\", \"codigo_unidade_medida\": \"H\", \"codigo_almoxarifado\": null,"
                              " \"codigo_familia\": 10, \"codigo_grupo\": 2}'"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        // Created last, after the data and the session.
        receiver = std::make_unique<WebhookReceiver>(*db);
    }
    void cleanupTestCase() {
        receiver.reset();
        session.reset();
        db.reset();
    }
    // Each slot starts with no recorded requests and a plain OK answer.
    void init() {
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
    }

    // The key forms differ on purpose: double, string and int all give an integer id_integracao.
    // The envelope renames codigo_material to codigo_produto, tipo_material to tipo, and a
    // family's or group's nome to descricao; a null text becomes "" and a null integer 0. A group
    // needs its family as the third value, and its log key is the group code, 2.
    void envelopesAreExact_data() {
        QTest::addColumn<QString>("recurso");
        QTest::addColumn<QVariant>("familia");
        QTest::addColumn<QVariant>("chave");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("chaveLog");
        QTest::newRow("material") << "Produtos" << QVariant() << QVariant(12345.0) << "I"
                                  << QByteArray("/webhooks/produtos")
                                  << QByteArray(
                                         "{\"documento\":\"Produtos\",\"operacao\":\"insert\",\"id_integracao\":12345,"
                                         "\"dados\":{\"codigo_produto\":12345,\"nome\":\"PARAFUSO SEXTAVADO 1/4\\\" "
                                         "ZINCADO\",\"tipo\":\"M\",\"codigo_unidade_medida\":\"UN\","
                                         "\"codigo_almoxarifado\":3,\"codigo_familia\":10,\"codigo_grupo\":2}}")
                                  << "12345";
        QTest::newRow("material with nulls")
            << "Produtos" << QVariant() << QVariant(QStringLiteral("12346")) << "U" << QByteArray("/webhooks/produtos")
            << QByteArray(
                   "{\"documento\":\"Produtos\",\"operacao\":\"update\",\"id_integracao\":12346,"
                   "\"dados\":{\"codigo_produto\":12346,\"nome\":\"\",\"tipo\":\"S\",\"codigo_unidade_medida\":\"H\","
                   "\"codigo_almoxarifado\":0,\"codigo_familia\":10,\"codigo_grupo\":2}}")
            << "12346";
        QTest::newRow("family") << "Familia" << QVariant() << QVariant(12) << "U" << QByteArray("/webhooks/familias")
                                << QByteArray(
                                       "{\"documento\":\"Familia\",\"operacao\":\"update\",\"id_integracao\":12,"
                                       "\"dados\":{\"codigo_familia\":12,\"descricao\":\"Embalagens & Rótulos\"}}")
                                << "12";
        QTest::newRow("group")
            << "Grupos" << QVariant(10.0) << QVariant(2.0) << "I" << QByteArray("/webhooks/grupos")
            << QByteArray("{\"documento\":\"Grupos\",\"operacao\":\"insert\",\"id_integracao\":2,"
                          "\"dados\":{\"codigo_familia\":10,\"codigo_grupo\":2,\"descricao\":\"Parafusos\"}}")
            << "2";
    }
    void envelopesAreExact() {
        QFETCH(QString, recurso);
        QFETCH(QVariant, familia);
        QFETCH(QVariant, chave);
        QFETCH(QString, operacao);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, chaveLog);
        QString envia = QStringLiteral("S");
        // A successful send returns true and sets the caller's flag to N.
        QVERIFY(integration::publica({recurso, chave, familia}, operacao, &envia));
        QCOMPARE(envia, QStringLiteral("N"));
        const QList<HttpExchange> requests = receiver->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST")); // whatever the record's operation
        QCOMPARE(requests[0].target, target);
        QCOMPARE(requests[0].body, body);
        const QString identificador =
            operacao == QLatin1String("I") ? QStringLiteral("INCLUSÃO") : QStringLiteral("ALTERAÇÃO");
        // Latest log row for this resource, key and identifier; it must hold the envelope that was
        // sent and the concluded state.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT json_envio || '|' || situacao FROM kavro_mat.integracao_log l"
                                               " JOIN kavro_mat.integracao_recurso r USING (id_integracao_recurso)"
                                               " WHERE r.nome_recurso = '%1' AND chave = '%2' AND identificador = '%3'"
                                               " ORDER BY id_integracao_log DESC LIMIT 1")
                                    .arg(recurso, chaveLog, identificador)),
                 QString::fromUtf8(body) + QStringLiteral("|Integração Concluida"));
    }

    void nothingIsSentWhenNotAsked() {
        QString envia = QStringLiteral("N");
        // With the flag already N, nothing is sent and publica returns false.
        QVERIFY(!integration::publica(integration::produto(12345.0), QStringLiteral("U"), &envia));
        // Operations D, N and an empty one publish nothing, even without a flag.
        for (const char *op : {"D", "N", ""})
            QVERIFY(!integration::publica(integration::familia(12), QString::fromLatin1(op)));
        QCOMPARE(receiver->requests().size(), 0);
    }

    void notConfiguredSkipsWithoutCallOrLog() {
        const int before = logCount();
        // The renamed resource is not found although its name still contains Grupos, so publica
        // returns false and leaves the flag at S.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_recurso SET nome_recurso = 'Grupos (parado)'"
                                 " WHERE nome_recurso = 'Grupos'"));
        QString envia = QStringLiteral("S");
        QVERIFY(!integration::publica(integration::grupo(10, 2), QStringLiteral("I"), &envia));
        QCOMPARE(envia, QStringLiteral("S"));
        QString result;
        // When the resource is not configured, Post_Grupo reports OK without sending or logging.
        integration::TGrupo().Post_Grupo(QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("I"), result,
                                         QStringLiteral("N"));
        QCOMPARE(result, QStringLiteral("OK"));
        // The name is restored before the checks, so later slots find the Grupos resource.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_recurso SET nome_recurso = 'Grupos'"
                                 " WHERE nome_recurso = 'Grupos (parado)'"));
        QCOMPARE(receiver->requests().size(), 0);
        QCOMPARE(logCount(), before);
    }

    void failuresReachTheCaller_data() {
        QTest::addColumn<QString>("recurso");
        QTest::addColumn<QVariant>("chave");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        // Every failure that reaches the caller starts with this prefix. requests counts the calls
        // that reached the receiver: 0 where the record or key fails before sending.
        const QString prefix = QStringLiteral("Erro ao comunicar com o WebHooks \r");
        QTest::newRow("server error") << "Produtos" << QVariant(12345) << 500 << QByteArray("banco fora")
                                      << prefix + "banco fora" << 1;
        // A refusal given in the receiver's mensagem field appears after the prefix.
        QTest::newRow("refused by the receiver")
            << "Familia" << QVariant(10) << 200
            << QByteArray("{\"status\":\"Erro\",\"mensagem\":\"Família bloqueada\"}")
            << prefix + QStringLiteral("Família bloqueada") << 1;
        QTest::newRow("record not found") << "Produtos" << QVariant(999) << 200 << QByteArray()
                                          << prefix + QStringLiteral("Produto não foi encontrado, Verifique.") << 0;
        QTest::newRow("family not found") << "Familia" << QVariant(999) << 200 << QByteArray()
                                          << prefix + QStringLiteral("Familia não foi encontrada, Verifique.") << 0;
        // A key that is not a number is rejected without any request.
        QTest::newRow("key not a number")
            << "Produtos" << QVariant(QStringLiteral("12A")) << 200 << QByteArray()
            << prefix + QStringLiteral("A chave \"12A\" não é um número: a integração publica somente registros de "
                                       "chave numérica.")
            << 0;
    }
    void failuresReachTheCaller() {
        QFETCH(QString, recurso);
        QFETCH(QVariant, chave);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, requests);
        HttpAnswer a;
        a.status = status;
        a.reason = "X";
        a.body = reply;
        receiver->answerWith(a);
        QString envia = QStringLiteral("S");
        // publica raises rather than returning, and the whole raised message is compared.
        QCOMPARE(raisedBy([&] { integration::publica({recurso, chave, {}}, QStringLiteral("I"), &envia); }), message);
        QCOMPARE(envia, QStringLiteral("S")); // the next save tries again
        QCOMPARE(receiver->requests().size(), requests);
    }

    void groupNotFoundAndRefusedConnection() {
        // Group 11/2 is not in the test data.
        QCOMPARE(raisedBy([] { integration::publica(integration::grupo(11, 2), QStringLiteral("I")); }),
                 QStringLiteral("Erro ao comunicar com o WebHooks \rGrupo não foi encontrado, Verifique."));
        // Keeps the receiver's URL so it can be restored after the API is pointed at a closed
        // port.
        const QString url = db->adminValue(QStringLiteral("SELECT url FROM kavro_mat.integracao_api"));
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = 'http://127.0.0.1:%1/'").arg(closedPort()));
        const QString message = raisedBy([] { integration::publica(integration::familia(12), QStringLiteral("I")); });
        // Restored before the checks, so a failed check does not leave later slots without the
        // receiver.
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1'").arg(url));
        QVERIFY2(message.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \rSocket Error # 10061\r\n"
                                                   "Conexão recusada: o servidor 127.0.0.1:")),
                 message.toUtf8());
        // Exactly one refused row for key 12 in the whole run, since only this call for family 12
        // was refused.
        QCOMPARE(logCount(QStringLiteral("chave = '12' AND situacao = 'Conexão Recusada (Servidor não está online)'")),
                 1);
    }

    // The publication runs inside the save: its failure rolls the save back, its log stays.
    void rolledBackSaveKeepsItsLogRows() {
        // A 503 with no body reaches the caller as the 503 error reply after the prefix.
        HttpAnswer down;
        down.status = 503;
        down.reason = "Service Unavailable";
        receiver->answerWith(down);
        db::Connection &conn = kernel::moduleConnection();
        QString message;
        {
            // Transaction on the module connection. Leaving the block without a commit rolls the
            // insert back, as the count of 0 after the block shows.
            db::Transaction save(conn);
            conn.exec(QStringLiteral("INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (77, 'Nova')"));
            // Family 77 exists only inside this uncommitted transaction, yet its name reaches
            // json_envio, so the record is read within the save's transaction.
            message = raisedBy([] { integration::publica(integration::familia(77), QStringLiteral("I")); });
            // The module connection's transaction is intact: the save decides.
            QVERIFY(conn.inTransaction());
            QCOMPARE(conn.exec(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE codigo_familia = 77"))
                         .value(0, 0)
                         .toInt(),
                     1);
        }
        QCOMPARE(message,
                 QStringLiteral("Erro ao comunicar com o WebHooks \r") +
                     QStringLiteral(
                         "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"503 : Service Unavailable\"}"));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE codigo_familia = 77")),
                 QStringLiteral("0"));
        // The pending row with the envelope is still there after the rollback, so the log is
        // written outside the save's transaction.
        QCOMPARE(logCount(QStringLiteral("chave = '77' AND situacao = 'Integração Pendente (Servidor)' AND "
                                         "json_envio LIKE '%\"descricao\":\"Nova\"%'")),
                 1);
    }

    // The API connection lost in the middle of a publication: a clear message, and the save's
    // transaction on the module connection is left whole for the save to roll back.
    void lostApiConnectionFailsCleanly() {
        const QString dbName = db->name();
        const TestDatabase *database = db.get();
        // While answering, the handler ends every backend named supplies-integracao on this
        // database, cutting the integration connection between the send and the log. The database
        // pointer and name are captured by value for the handler.
        receiver->setHandler([database, dbName](const HttpExchange &) {
            database->admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                           " WHERE application_name = 'supplies-integracao' AND datname = '%1'")
                                .arg(dbName));
            return WebhookReceiver::ok();
        });
        db::Connection &conn = kernel::moduleConnection();
        QString message;
        {
            db::Transaction save(conn);
            conn.exec(QStringLiteral("INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (78, 'Outra')"));
            message = raisedBy([] { integration::publica(integration::familia(78), QStringLiteral("U")); });
            QVERIFY(conn.inTransaction());
            // libpq reports the module connection still in an open transaction, not a failed one,
            // so the save can still roll back normally.
            QCOMPARE(PQtransactionStatus(conn.handle()), PQTRANS_INTRANS);
        }
        QVERIFY2(message.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \rA conexão de integração com o "
                                                   "banco de dados foi perdida")),
                 message.toUtf8());
        // Family 78 was rolled back with the save.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.familia WHERE codigo_familia = 78")),
                 QStringLiteral("0"));
        // The module connection goes on working.
        QCOMPARE(conn.exec(QStringLiteral("SELECT 1")).value(0, 0).toInt(), 1);
    }

    // Covers each column type registroParaJson handles. Names are lowercased (Texto becomes
    // texto). A null text gives "", a null integer or numeric 0, a null date JSON null and a null
    // bytea []. 9007199254740993, which is 2^53 + 1 and would round to ...992 as a double, comes
    // out exact, and bytea becomes the byte array [1,2,255].
    void recordValuesByColumnType() {
        const db::Result r = kernel::moduleConnection().exec(QStringLiteral(
            "SELECT 'a'::varchar AS \"Texto\", NULL::text AS memo, 5::int2 AS pequeno, NULL::int4 AS inteiro,"
            " 9007199254740993::int8 AS grande, 2.5::float8 AS real, 3::numeric AS numero, 1.25::numeric AS decimal,"
            " NULL::numeric AS nulo, true AS sim, DATE '2024-02-29' AS dia, NULL::date AS sem_dia,"
            " TIMESTAMP '2024-02-29 13:45:10' AS momento, TIME '08:09:10' AS hora, '\\x0102ff'::bytea AS bytes,"
            " NULL::bytea AS sem_bytes"));
        QCOMPARE(
            QString::fromStdString(integration::registroParaJson(r, 0).dump()),
            QStringLiteral("{\"texto\":\"a\",\"memo\":\"\",\"pequeno\":5,\"inteiro\":0,\"grande\":9007199254740993,"
                           "\"real\":2.5,\"numero\":3,\"decimal\":1.25,\"nulo\":0,\"sim\":true,\"dia\":\"2024-02-29\","
                           "\"sem_dia\":null,\"momento\":\"2024-02-29 13:45:10\",\"hora\":\"08:09:10\","
                           "\"bytes\":[1,2,255],\"sem_bytes\":[]}"));
        // An unhandled type, point, raises a UserError that names the field.
        const db::Result other = kernel::moduleConnection().exec(QStringLiteral("SELECT point(1, 2) AS ponto"));
        QCOMPARE(raisedBy([&] { integration::registroParaJson(other, 0); }),
                 QStringLiteral("Cannot find type for field \"ponto\""));
    }
};

// Runs the slots in declaration order, so later slots see the rows and log entries left by earlier
// ones.
QTEST_MAIN(TestIntegrationPublishers)
#include "test_integration_publishers.moc"
