/*
 * Creates and drops a per-process copy of a template PostgreSQL database through libpq, runs
 * administrator SQL on it, and opens a module session over a login's connection. TestDatabase
 * opens a fresh connection for each admin call and closes it afterwards. ModuleSession keeps one
 * connection for its whole lifetime. On that connection it loads the module, installs the message
 * responder, sets the company, writes the hand-over rows and runs DBSync, in that order.
 */
#include "support/testdb.h"

#include "kernel/database.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/module.h"

#include <QCoreApplication>
#include <QtTest>
#include <libpq-fe.h>
#include <stdexcept>
#include <unistd.h>

namespace testing {

namespace {

// An unset or empty variable both give the fallback.
QString env(const char *name, const QString &fallback = {}) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromLocal8Bit(v);
}

// Backslashes are escaped before quotes, so the backslash added for a quote is not doubled again.
// For example, it's becomes 'it\'s', as libpq conninfo values require.
QString quoteValue(const QString &v) {
    QString s = v;
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + s + u'\'';
}

PGconn *connectOrDie(const QString &conninfo) {
    PGconn *c = PQconnectdb(conninfo.toUtf8().constData());
    // A failed connection is finished before the throw, so no handle is left open.
    if (PQstatus(c) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw std::runtime_error(("cannot connect: " + message).toStdString());
    }
    return c;
}

void execOrDie(PGconn *c, const QString &sql) {
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const QString message = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        throw std::runtime_error(("SQL failed: " + message + "\n" + sql).toStdString());
    }
    PQclear(r);
}

} // namespace

TestDatabase::TestDatabase(const QString &tag) {
    // For example, tag "Products" in process 4242 gives t_products_4242. Separate executables
    // therefore get separate databases, and the lowercase name matches how unquoted identifiers
    // fold.
    name_ = QStringLiteral("t_%1_%2").arg(tag.toLower()).arg(getpid());
    PGconn *c = connectOrDie(QStringLiteral("dbname=postgres"));
    // Drops any database left under the same name by an earlier process with the same pid before
    // copying the template.
    execOrDie(c, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    execOrDie(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, env("KAVRO_TEST_TEMPLATE", QStringLiteral("kavro_template"))));
    PQfinish(c);
}

TestDatabase::~TestDatabase() {
    // Errors are swallowed because a destructor must not throw. WITH (FORCE) drops the database
    // even while connections to it are still open.
    try {
        PGconn *c = connectOrDie(QStringLiteral("dbname=postgres"));
        execOrDie(c, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        PQfinish(c);
    } catch (...) {
    }
}

QString TestDatabase::conninfo(const QString &user) const {
    QString info = QStringLiteral("dbname=") + name_;
    if (!user.isEmpty())
        info += QStringLiteral(" user=") + user + QStringLiteral(" password=") + quoteValue(env("KAVRO_DEMO_PASSWORD"));
    return info;
}

pg_conn *TestDatabase::connect(const QString &user) const { return connectOrDie(conninfo(user)); }

void TestDatabase::admin(const QString &sql) const {
    PGconn *c = connect();
    try {
        execOrDie(c, sql);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

QString TestDatabase::adminValue(const QString &sql) const {
    PGconn *c = connect();
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    QString v;
    // Gives the first column of the first row. A result with no rows, or a NULL, gives an empty
    // string. Any status other than returned tuples gives "ERROR: " followed by libpq's message.
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    else if (PQresultStatus(r) != PGRES_TUPLES_OK)
        v = QStringLiteral("ERROR: ") + QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return v;
}

void writeHandOver(pg_conn *conn, const QStringList &lines) {
    int order = 1;
    for (const QString &line : lines) {
        // Each line is split at its first '='. A line with no '=' makes indexOf return -1, so both
        // name and value become the whole line. For example, "LANGUAGE=1" as the second line
        // writes ("*BDE*LANGUAGE", "1", "2").
        const int eq = line.indexOf(u'=');
        const QByteArray name = ("*BDE*" + line.left(eq)).toUtf8();
        const QByteArray value = line.mid(eq + 1).toUtf8();
        const QByteArray n = QByteArray::number(order++);
        const char *values[] = {name.constData(), value.constData(), n.constData()};
        PGresult *r = PQexecParams(conn, "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                                   3, nullptr, values, nullptr, nullptr, 0);
        PQclear(r);
    }
}

ModuleSession::ModuleSession(const TestDatabase &database, const QString &user, const QStringList &handOver) {
    conn_ = database.connect(user);
    shell::Module::load();
    // Answers with the first of Ok, Yes, No and Cancel found among the box's buttons. For example,
    // Yes|No gives Yes, and a box with none of them gives Ok.
    kernel::Messages::setResponder([](const kernel::Messages::Shown &s) {
        for (int b : {kernel::MB_Ok, kernel::MB_Yes, kernel::MB_No, kernel::MB_Cancel})
            if (s.buttons & b)
                return b;
        return int(kernel::MB_Ok);
    });
    kernel::Messages::clearHistory();
    // The host's company: 1 when the login may use it, else the first one it may use.
    execOrDie(conn_, QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(coalesce("
                                    "(SELECT 1 WHERE kavro.permissao_empresa(1) = 1),"
                                    " (SELECT min(codigo_empresa) FROM kavro.empresas_permitidas)))"));
    // An empty hand-over writes only company 1 and language 1.
    writeHandOver(conn_, handOver.isEmpty() ? QStringList{QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("LANGUAGE=1")}
                                            : handOver);
    shell::Module::dbSync(conn_);
}

ModuleSession::~ModuleSession() {
    // The modal driver is cleared and the module's database closed before the connection the
    // module synced on is finished.
    kernel::setModalDriver({});
    if (shell::Module::loaded())
        shell::Module::database().close();
    PQfinish(conn_);
}

} // namespace testing
