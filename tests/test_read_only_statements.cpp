// Statements sent read-only (the filter's list reads): BEGIN READ ONLY, the statement and COMMIT
// travel together; what fails leaves no transaction behind; a transaction already open is left to
// its owner. The waiter a connection holds watches those statements too, and a statement's
// description is one exchange whose refusal is told as the server gave it.
#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "support/testdb.h"

#include <QtTest>
#include <libpq-fe.h>

using testing::TestDatabase;

class TestReadOnlyStatements : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    pg_conn *raw = nullptr;
    std::unique_ptr<db::Connection> conn;

    QString errorOf(const std::function<void()> &f) {
        try {
            f();
        } catch (const db::Error &e) {
            return e.sqlState();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("read_only_statements"));
        db->admin(QStringLiteral("CREATE TABLE public.ro_alvo (n int); INSERT INTO public.ro_alvo VALUES (1), (2);"
                                 "GRANT ALL ON public.ro_alvo TO PUBLIC"));
    }
    void init() {
        raw = db->connect();
        conn = db::Connection::adopt(raw);
    }
    void cleanup() {
        conn.reset();
        PQfinish(raw);
    }
    void cleanupTestCase() { db.reset(); }

    void readsAndRefusesWritesWithoutLeavingATransaction() {
        {
            db::ReadOnlyStatements readOnly(*conn);
            QCOMPARE(conn->exec(QStringLiteral("SELECT count(*) FROM public.ro_alvo WHERE n >= :n"), {{"n", 1}})
                         .value(0, 0)
                         .toInt(),
                     2);
            QCOMPARE(PQtransactionStatus(raw), PQTRANS_IDLE);
            // A write: refused, and the aborted transaction is gone at once.
            QCOMPARE(errorOf([&] { conn->exec(QStringLiteral("INSERT INTO public.ro_alvo VALUES (3)")); }),
                     QStringLiteral("25006"));
            QCOMPARE(PQtransactionStatus(raw), PQTRANS_IDLE);
            // A failing read: its own error, then the next statement runs.
            QCOMPARE(errorOf([&] { conn->exec(QStringLiteral("SELECT 1/0")); }), QStringLiteral("22012"));
            QCOMPARE(PQtransactionStatus(raw), PQTRANS_IDLE);
            QCOMPARE(conn->exec(QStringLiteral("SELECT 7")).value(0, 0).toInt(), 7);
            // Inside a transaction the statements are its own: the guard leaves them alone.
            db::Transaction t(*conn);
            conn->exec(QStringLiteral("INSERT INTO public.ro_alvo VALUES (4)"));
            t.rollback();
        }
        // The guard gone, statements write again.
        conn->exec(QStringLiteral("UPDATE public.ro_alvo SET n = n WHERE n = 1"));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM public.ro_alvo")), QStringLiteral("2"));
    }

    // The waiter watches a read-only statement too: cancelled, it fails as cancelled and the
    // connection is idle and usable.
    void waiterCancelsAReadOnlyStatement() {
        int calls = 0;
        conn->setWaiter([&calls](qint64 elapsedMs) {
            ++calls;
            return elapsedMs >= 200;
        });
        QVERIFY(conn->hasWaiter());
        QElapsedTimer clock;
        clock.start();
        QString state;
        {
            db::ReadOnlyStatements readOnly(*conn);
            state = errorOf([&] { conn->exec(QStringLiteral("SELECT pg_sleep(30)")); });
        }
        QCOMPARE(state, QStringLiteral("57014"));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(calls > 1);
        QCOMPARE(PQtransactionStatus(raw), PQTRANS_IDLE);
        conn->setWaiter({});
        QVERIFY(!conn->hasWaiter());
        QCOMPARE(conn->exec(QStringLiteral("SELECT 8")).value(0, 0).toInt(), 8);
    }

    void describeIsOneExchangeThatTellsRefusals() {
        const db::Result r = conn->describe(QStringLiteral("SELECT n, n::text AS t FROM public.ro_alvo WHERE n = :n"));
        QCOMPARE(r.columns(), 2);
        QCOMPARE(r.columnName(1), QStringLiteral("t"));
        QCOMPARE(errorOf([&] { conn->describe(QStringLiteral("SELECT nao_existe FROM public.ro_alvo")); }),
                 QStringLiteral("42703"));
        QCOMPARE(PQtransactionStatus(raw), PQTRANS_IDLE);
        QCOMPARE(conn->exec(QStringLiteral("SELECT 9")).value(0, 0).toInt(), 9);
        // Described twice in a row (a filter's check, then the list): asked once. Anything sent in
        // between (here the table changing) makes the next description a new one.
        conn->exec(QStringLiteral("CREATE TEMP TABLE ro_temp (a int)"));
        const QString star = QStringLiteral("SELECT * FROM ro_temp");
        const qint64 before = conn->statementCount();
        QCOMPARE(conn->describe(star).columns(), 1);
        QCOMPARE(conn->describe(star).columns(), 1);
        QCOMPARE(conn->statementCount() - before, 1);
        conn->exec(QStringLiteral("ALTER TABLE ro_temp ADD COLUMN b int"));
        QCOMPARE(conn->describe(star).columns(), 2);
    }
};

QTEST_GUILESS_MAIN(TestReadOnlyStatements)
#include "test_read_only_statements.moc"
