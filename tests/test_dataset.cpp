// The dataset against a real server: lazy pages, cached updates through the update statements,
// reverting, and locating.
#include "db/connection.h"
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "shell/errors.h"
#include "shell/services.h"
#include "support/testdb.h"

#include <QtTest>

using namespace testing;
using framework::Dataset;

class TestDataset : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

    void prepare(Dataset &q) {
        q.setSql(QStringLiteral("SELECT codigo_marca, descricao FROM kavro_mat.marca ORDER BY codigo_marca"));
        q.setUpdateSql(QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (:CODIGO_MARCA, :DESCRICAO)"),
                       QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = :CODIGO_MARCA, descricao = :DESCRICAO WHERE codigo_marca = :OLD_CODIGO_MARCA"),
                       QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca = :OLD_CODIGO_MARCA"));
    }
    QString count(const QString &where = QStringLiteral("true")) {
        return db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.marca WHERE ") + where);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("dataset"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }

    void readsPagesLazily() {
        Dataset q;
        q.setSql(QStringLiteral("SELECT g AS codigo, 'Item ' || g AS nome FROM generate_series(1, 1000000) g ORDER BY g"));
        q.setPageSize(100);
        framework::DatasetModel model(&q);
        q.open();
        QCOMPARE(q.recordCount(), 100);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 200);
        QCOMPARE(q.rowValue(199, 0).toInt(), 200);
        QVERIFY(q.locate(QStringLiteral("CODIGO"), 450)); // reads on until found
        QCOMPARE(q.value(QStringLiteral("nome")).toString(), QStringLiteral("Item 450"));
        QVERIFY(q.recordCount() < 1000);
        // An exact page boundary ends cleanly.
        Dataset small;
        small.setPageSize(5);
        small.setSql(QStringLiteral("SELECT g FROM generate_series(1, 10) g ORDER BY g"));
        small.open();
        QVERIFY(small.fetchMore());
        QVERIFY(!small.fetchMore());
        QCOMPARE(small.recordCount(), 10);
        QVERIFY(small.allFetched());
    }

    void cachedUpdatesApplyInOrder() {
        Dataset q;
        prepare(q);
        q.open();
        const int before = q.recordCount();
        q.append();
        q.setValue(QStringLiteral("codigo_marca"), 500);
        q.setValue(QStringLiteral("descricao"), QStringLiteral("NOVA"));
        q.post();
        QVERIFY(q.locate(QStringLiteral("codigo_marca"), 1));
        q.edit();
        q.setValue(QStringLiteral("codigo_marca"), 501); // the key itself changes: OLD_ finds the row
        q.post();
        QVERIFY(q.locate(QStringLiteral("codigo_marca"), 2));
        q.deleteRecord();
        QCOMPARE(q.recordCount(), before);
        QVERIFY(q.updatesPending());
        QCOMPARE(count(QStringLiteral("codigo_marca = 500")), QStringLiteral("0")); // nothing sent yet
        db::Connection &conn = q.connection();
        conn.begin();
        q.applyUpdates();
        conn.commit();
        q.commitUpdates();
        QVERIFY(!q.updatesPending());
        QCOMPARE(count(QStringLiteral("codigo_marca IN (500, 501)")), QStringLiteral("2"));
        QCOMPARE(count(QStringLiteral("codigo_marca IN (1, 2)")), QStringLiteral("0"));
        db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca IN (500, 501);"
                                 "INSERT INTO kavro_mat.marca VALUES (1, '3M'), (2, 'TRAMONTINA')"));
    }

    void cancelUpdatesRestoresEverything() {
        Dataset q;
        prepare(q);
        q.open();
        const QString first = q.value(QStringLiteral("descricao")).toString();
        q.edit();
        q.setValue(QStringLiteral("descricao"), QStringLiteral("MUDADA"));
        q.post();
        q.next();
        const QVariant second = q.value(QStringLiteral("codigo_marca"));
        q.deleteRecord();
        q.append();
        q.setValue(QStringLiteral("codigo_marca"), 900);
        q.post();
        q.cancelUpdates();
        QVERIFY(!q.updatesPending());
        q.first();
        QCOMPARE(q.value(QStringLiteral("descricao")).toString(), first);
        QVERIFY(q.locate(QStringLiteral("codigo_marca"), second));
        QVERIFY(!q.locate(QStringLiteral("codigo_marca"), 900));
    }

    void modifyOfAVanishedRowFails() {
        Dataset q;
        prepare(q);
        q.open();
        q.edit();
        q.setValue(QStringLiteral("descricao"), QStringLiteral("X"));
        q.post();
        db->admin(QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = 77 WHERE codigo_marca = 1"));
        QVERIFY_THROWS_EXCEPTION(shell::UserError, q.applyUpdates());
        db->admin(QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = 1 WHERE codigo_marca = 77"));
    }

    void typedValuesAreChecked_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("integer") << "codigo_marca" << "12" << true;
        QTest::newRow("letters in a number") << "codigo_marca" << "12a" << false;
        QTest::newRow("fraction in an integer") << "codigo_marca" << "1,5" << false;
        QTest::newRow("too big for an integer") << "codigo_marca" << "99999999999" << false;
        QTest::newRow("text within length") << "descricao" << QString(60, u'x') << true;
        QTest::newRow("text over length") << "descricao" << QString(61, u'x') << false;
    }
    void typedValuesAreChecked() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Dataset q;
        prepare(q);
        q.open();
        q.edit();
        bool ok = true;
        try {
            q.field(field).setText(text);
        } catch (const shell::UserError &) {
            ok = false;
        }
        QCOMPARE(ok, accepted);
        q.cancel();
    }

    void datesAndNumbers() {
        Dataset q;
        q.setSql(QStringLiteral("SELECT current_date AS dia, 1234.5::numeric(12,3) AS peso"));
        q.open();
        q.setDisplayFormat(QStringLiteral("peso"), QStringLiteral(",0.000"));
        QCOMPARE(q.field(QStringLiteral("peso")).displayText(), QStringLiteral("1.234,500"));
        q.edit();
        q.field(QStringLiteral("dia")).setText(QStringLiteral("29/02/2024"));
        QCOMPARE(q.value(QStringLiteral("dia")).toDate(), QDate(2024, 2, 29));
        QVERIFY_THROWS_EXCEPTION(shell::UserError, q.field(QStringLiteral("dia")).setText(QStringLiteral("31/02/2024")));
        q.field(QStringLiteral("peso")).setText(QStringLiteral("1.234,75"));
        QCOMPARE(q.value(QStringLiteral("peso")).toDouble(), 1234.75);
        q.cancel();
    }
};

QTEST_MAIN(TestDataset)
#include "test_dataset.moc"
