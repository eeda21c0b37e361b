#pragma once

#include "db/params.h"
#include "db/result.h"
#include "db/waiter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

// A statement as it left for the server: its text and, when it was sent with parameters, each
// parameter as libpq was given it (no value for Null).
struct SentStatement {
    QByteArray text;
    bool withParameters = true; // false: sent as a plain query (it may hold several statements)
    std::vector<std::optional<QByteArray>> values;
    std::vector<unsigned> types;
    std::vector<int> formats;
};

// A libpq connection: either adopted from the host (never closed here) or opened by the module
// from keyword/value pairs (closed on destruction). Every value from outside travels as a bound
// parameter; statements use ":name" placeholders (see parseNamedParameters).
class Connection {
public:
    static std::unique_ptr<Connection> adopt(pg_conn *handle);
    // Opens a connection from libpq keywords ("host", "dbname", "user", "password", ...).
    // Empty values are left out, so libpq's environment defaults apply to them.
    static std::unique_ptr<Connection> open(const QMap<QString, QString> &keywords);

    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    pg_conn *handle() const { return conn_; }
    bool owned() const { return owned_; }
    bool isOk() const;

    Result exec(const QString &sql, const Params &params = {});
    Result execPositional(const QString &sql, const QVariantList &values);
    // The same as exec for a statement the module sends again and again with other values (a
    // save's checks and writes, a record read by its key): parsed and planned by the server once
    // per connection, then only executed. Not for statements built from a user's input (the
    // filter's), nor for lists whose best plan depends on the values (a search's pattern).
    Result execPrepared(const QString &sql, const Params &params = {});
    // Runs the statement inside a savepoint when a transaction is open, so that a failure the
    // caller means to handle does not abort the surrounding transaction.
    Result execGuarded(const QString &sql, const Params &params = {});

    // The result's columns (names and types) without running the statement. The same statement
    // described again with nothing sent in between (a filter's check, then the list that reads
    // it) is answered from the first description.
    Result describe(const QString &sql, const Params &params = {});

    bool inTransaction() const;
    // Starts a transaction; a lock wait bound (milliseconds) set for it alone travels with BEGIN.
    void begin(int lockTimeoutMs = 0);
    // A connection lost while COMMIT was on its way raises CommitOutcomeUnknown: the server may have
    // committed or not.
    void commit();
    void rollback(); // never throws: a rollback on a lost connection is a no-op
    // Savepoints of the nested transaction guards (db::Transaction).
    QString savepoint();
    void releaseSavepoint(const QString &name);
    void rollbackToSavepoint(const QString &name) noexcept;
    // Bounds lock waits until the end of the open transaction (SET LOCAL).
    void setLocalLockTimeout(int ms);

    // While on, every statement sent outside a transaction runs in a read-only transaction of its
    // own: BEGIN READ ONLY, the statement and COMMIT travel together, in one round trip (a failed
    // statement's transaction is rolled back at once). A statement of a user's criterion may name
    // any routine; this way it cannot write.
    void setReadOnlyStatements(bool on) { readOnlyStatements_ = on; }
    bool readOnlyStatements() const { return readOnlyStatements_; }

    // Asked while a statement runs, to show progress and to cancel it (db/waiter.h); an empty
    // waiter removes it.
    void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }
    bool hasWaiter() const { return bool(waiter_); }

    // Number of statements sent since the connection was wrapped (benchmarks and tests count them).
    qint64 statementCount() const { return statements_; }
    // Sees every statement run (not the descriptions) as it is sent: benchmarks replay what a
    // window sent as plain libpq calls. Nothing watches in the module.
    void setObserver(std::function<void(const SentStatement &)> observer) { observer_ = std::move(observer); }

private:
    Connection(pg_conn *conn, bool owned) : conn_(conn), owned_(owned) {}
    Result run(const QString &text, const QVariantList &values, bool prepared = false);
    // One statement on its way: its text, its prepared name (empty: sent as text; `prepare`: not
    // prepared yet) and its parameters.
    struct Outgoing {
        const QByteArray &sql;
        const QByteArray &name;
        bool prepare;
        int count;
        const unsigned *types;
        const char *const *values;
        const int *lengths;
        const int *formats;
    };
    pg_result *sendOne(const Outgoing &o);
    // Sent without waiting, then waited for with the waiter; the last result, an error winning.
    pg_result *sendWatched(const Outgoing &o);
    pg_result *sendPipelined(const Outgoing &o, bool readOnly);
    // Waits until the next result can be read without blocking, asking the waiter between waits.
    void awaitInput();
    // Sends a BEGIN that waits for its first statement on its own.
    void flushBegin();

    pg_conn *conn_ = nullptr;
    bool owned_ = false;
    qint64 statements_ = 0;
    int savepoints_ = 0;
    int transactionSavepoints_ = 0;
    // Statements prepared on this connection: text and parameter types -> name.
    QHash<QByteArray, QByteArray> prepared_;
    quint64 preparedSerial_ = 0;
    // BEGIN (with its lock bound) not sent yet: it travels with the transaction's first statement.
    bool pendingBegin_ = false;
    int pendingLockTimeoutMs_ = 0;
    std::function<void(const SentStatement &)> observer_;
    bool readOnlyStatements_ = false;
    // The last statement described and its description, until anything else is sent.
    QByteArray describedText_;
    Result description_;
    Waiter waiter_;
    // The statement being waited for: since when, and whether its cancel was asked already.
    QElapsedTimer waitClock_;
    bool cancelAsked_ = false;
};

// While it lives, the connection's statements outside a transaction run read-only, each in one
// round trip (Connection::setReadOnlyStatements); an outer guard keeps its setting.
class ReadOnlyStatements {
public:
    explicit ReadOnlyStatements(Connection &conn) : conn_(conn), previous_(conn.readOnlyStatements()) {
        conn_.setReadOnlyStatements(true);
    }
    ~ReadOnlyStatements() { conn_.setReadOnlyStatements(previous_); }
    ReadOnlyStatements(const ReadOnlyStatements &) = delete;
    ReadOnlyStatements &operator=(const ReadOnlyStatements &) = delete;

private:
    Connection &conn_;
    bool previous_;
};

// Text form of a value as the server reads it (numbers without exponent noise, ISO dates).
QByteArray toServerText(const QVariant &value);

} // namespace db
