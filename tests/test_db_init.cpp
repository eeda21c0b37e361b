// scripts/db-init never puts a password on a command line, where any user of the machine reads
// it: the demo logins' password travels in the environment. Every psql the script starts is
// recorded with its arguments while it loads the demo files that set the password.
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace testing;

class TestDbInit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("db_init")); }
    void cleanupTestCase() { db.reset(); }

    void noPasswordOnACommandLine() {
        const QByteArray password = qgetenv("KAVRO_DEMO_PASSWORD");
        const QByteArray apiPassword = qgetenv("KAVRO_DEMO_API_PASSWORD");
        QVERIFY(!password.isEmpty());
        QVERIFY(!apiPassword.isEmpty() && apiPassword != password);
        const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
        QVERIFY(!psql.isEmpty());
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString log = bin.filePath(QStringLiteral("argv.log"));
        QFile wrapper(bin.filePath(QStringLiteral("psql")));
        QVERIFY(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\nexec '%2' \"$@\"\n").arg(log, psql).toUtf8());
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);

        // The demo files that set passwords are loaded again (they keep what exists).
        db->admin(QStringLiteral("DELETE FROM kavro.schema_version"
                                 " WHERE arquivo IN ('demo/D001__core_demo.sql', 'demo/D400__integracao_demo.sql',"
                                 "                   'demo/D700__demo_api_password.sql');"
                                 "DELETE FROM kavro_mat.integracao_api WHERE upper(nome) = 'TAVROLINWEBHOOKS'"));
        QProcess init;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path() + u':' + env.value(QStringLiteral("PATH")));
        init.setProcessEnvironment(env);
        init.start(
            QDir(QString::fromLocal8Bit(qgetenv("SUPPLIES_SOURCE_DIR"))).filePath(QStringLiteral("scripts/db-init")),
            {QStringLiteral("--demo"), QStringLiteral("dbname=") + db->name()});
        QVERIFY(init.waitForFinished(300000));
        QVERIFY2(init.exitCode() == 0, init.readAllStandardError().constData());
        QCOMPARE(db->adminValue(
                     QStringLiteral("SELECT count(*) FROM kavro.schema_version"
                                    " WHERE arquivo IN ('demo/D001__core_demo.sql', 'demo/D400__integracao_demo.sql',"
                                    "                   'demo/D700__demo_api_password.sql')")),
                 QStringLiteral("3"));

        QFile recorded(log);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        const QByteArray lines = recorded.readAll();
        QVERIFY(lines.contains("D001__core_demo.sql"));
        QVERIFY(lines.contains("D400__integracao_demo.sql"));
        QVERIFY2(!lines.contains(password), lines.constData());
        QVERIFY2(!lines.contains(apiPassword), lines.constData());

        // The demo passwords did reach the files that needed them: the API user has its own.
        QCOMPARE(db->adminValue(QStringLiteral("SELECT senha FROM kavro_mat.integracao_api"
                                               " WHERE upper(nome) = 'TAVROLINWEBHOOKS'")),
                 QString::fromLocal8Bit(apiPassword));
    }
};

QTEST_MAIN(TestDbInit)
#include "test_db_init.moc"
