#pragma once

#include <QString>
#include <QStringList>

struct pg_conn;

namespace db {
class Connection;
}

namespace testing {

// A database of its own for one test executable, copied from the template that scripts/test
// prepared (schema and demo installation), dropped when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(const QString &tag);
    ~TestDatabase();

    const QString &name() const { return name_; }
    // libpq conninfo for a login of the demo installation ("ana", "bruno", ...); empty user = the
    // cluster's administrator from the environment.
    QString conninfo(const QString &user = {}) const;
    pg_conn *connect(const QString &user = {}) const; // caller finishes it
    // Runs SQL as the cluster administrator (setting up cases).
    void admin(const QString &sql) const;
    QString adminValue(const QString &sql) const;

private:
    QString name_;
};

// Loads the module in this process, writes the hand-over rows for the connection and runs DBSync,
// as the host does. Answers every message box with its first button and records it.
class ModuleSession {
public:
    ModuleSession(const TestDatabase &database, const QString &user = QStringLiteral("ana"),
                  const QStringList &handOver = {});
    ~ModuleSession();
    pg_conn *connection() const { return conn_; }

private:
    pg_conn *conn_;
};

// The hand-over rows a host writes ("*BDE*" + name, value, order).
void writeHandOver(pg_conn *conn, const QStringList &lines);

} // namespace testing
