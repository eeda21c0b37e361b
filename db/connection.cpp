#include "db/connection.h"

#include "db/error.h"
#include "db/statement.h"

#include <QDateTime>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>
#include <vector>

namespace db {

namespace {

constexpr unsigned kByteaOid = 17;
constexpr int kMaxPrepared = 500;

// The raw text of a server error as "SEVERITY:  SQLSTATE: message", then DETAIL and HINT lines:
// the form the message catalogue of the database reads.
QString describe(PGresult *res) {
    auto field = [res](int code) { return QString::fromUtf8(PQresultErrorField(res, code)); };
    const QString primary = field(PG_DIAG_MESSAGE_PRIMARY);
    if (primary.isEmpty())
        return QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    QString severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity.isEmpty())
        severity = QStringLiteral("ERROR");
    QString text = severity + QStringLiteral(":  ") + field(PG_DIAG_SQLSTATE) + QStringLiteral(": ") + primary;
    if (const QString detail = field(PG_DIAG_MESSAGE_DETAIL); !detail.isEmpty())
        text += QStringLiteral("\nDETAIL:  ") + detail;
    if (const QString hint = field(PG_DIAG_MESSAGE_HINT); !hint.isEmpty())
        text += QStringLiteral("\nHINT:  ") + hint;
    return text;
}

[[noreturn]] void raiseFrom(PGconn *conn, PGresult *res) {
    QString message;
    QString state;
    if (res) {
        message = describe(res);
        state = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
        PQclear(res);
    }
    if (message.isEmpty() && conn)
        message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    const bool lost = !conn || PQstatus(conn) != CONNECTION_OK;
    if (message.isEmpty())
        message = QStringLiteral("Conexão com o banco de dados perdida.");
    if (lost && state.isEmpty())
        state = QStringLiteral("08006");
    db::raise(message, state, lost);
}

QByteArray preparedKey(const QByteArray &text, const std::vector<unsigned> &types) {
    QByteArray key = text;
    for (unsigned t : types)
        key += '\0' + QByteArray::number(t);
    return key;
}

} // namespace

bool isCancelled(const Error &e) {
    return e.sqlState() == QLatin1String("57014");
}

QByteArray toServerText(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString().toUtf8();
    }
}

std::unique_ptr<Connection> Connection::adopt(pg_conn *handle) {
    return std::unique_ptr<Connection>(new Connection(handle, false));
}

std::unique_ptr<Connection> Connection::open(const QMap<QString, QString> &keywords) {
    std::vector<QByteArray> keys, values;
    for (auto it = keywords.begin(); it != keywords.end(); ++it) {
        if (it.value().isEmpty())
            continue;
        keys.push_back(it.key().toUtf8());
        values.push_back(it.value().toUtf8());
    }
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // A "dbname" written as a connection string (the host's server name) is taken apart by libpq.
    PGconn *conn = PQconnectdbParams(k.data(), v.data(), 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        QString message =
            conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("Sem memória para a conexão.");
        if (conn)
            PQfinish(conn);
        throw ConnectionLost(message, QStringLiteral("08001"));
    }
    return std::unique_ptr<Connection>(new Connection(conn, true));
}

Connection::~Connection() {
    if (owned_ && conn_)
        PQfinish(conn_);
}

bool Connection::isOk() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

Result Connection::exec(const QString &sql, const Params &params) {
    const ParsedStatement parsed = parseNamedParameters(sql);
    QVariantList values;
    values.reserve(parsed.paramNames.size());
    for (const QString &name : parsed.paramNames)
        values << params.value(name);
    return run(parsed.text, values);
}

Result Connection::execPositional(const QString &sql, const QVariantList &values) {
    return run(sql, values);
}

Result Connection::execPrepared(const QString &sql, const Params &params) {
    const ParsedStatement parsed = parseNamedParameters(sql);
    QVariantList values;
    values.reserve(parsed.paramNames.size());
    for (const QString &name : parsed.paramNames)
        values << params.value(name);
    return run(parsed.text, values, true);
}

Result Connection::run(const QString &text, const QVariantList &values, bool prepared) {
    if (!conn_)
        throw Error(QStringLiteral("Conexão com o banco de dados não estabelecida."), QStringLiteral("08003"), true);
    const int n = int(values.size());
    std::vector<QByteArray> storage(static_cast<size_t>(n));
    std::vector<const char *> pointers(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0), formats(size_t(n), 0);
    std::vector<unsigned> types(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = values[i];
        if (v.isNull())
            continue;
        storage[size_t(i)] = toServerText(v);
        pointers[size_t(i)] = storage[size_t(i)].constData();
        lengths[size_t(i)] = int(storage[size_t(i)].size());
        if (v.typeId() == QMetaType::QByteArray) {
            formats[size_t(i)] = 1;
            types[size_t(i)] = kByteaOid;
        }
    }
    const QByteArray sql = text.toUtf8();
    describedText_ = QByteArray();
    description_ = Result();
    if (observer_) {
        SentStatement sent{sql, true, {}, types, formats};
        for (int i = 0; i < n; ++i)
            if (pointers[size_t(i)])
                sent.values.emplace_back(storage[size_t(i)]);
            else
                sent.values.emplace_back(std::nullopt);
        observer_(sent);
    }
    // Bounded: past that many texts (none of the module's paths comes near it) the rest are sent
    // as they are. The host's own prepared statements on its connection are never touched.
    QByteArray name, key;
    bool prepare = false;
    if (prepared) {
        key = preparedKey(sql, types);
        const auto it = prepared_.constFind(key);
        if (it != prepared_.constEnd()) {
            name = it.value();
        } else if (prepared_.size() < kMaxPrepared) {
            name = "kavro_stmt_" + QByteArray::number(++preparedSerial_);
            prepare = true;
        }
    }
    const Outgoing out{sql, name, prepare, n, types.data(), pointers.data(), lengths.data(), formats.data()};
    ++statements_;
    const bool readOnly = readOnlyStatements_ && !inTransaction();
    PGresult *res = pendingBegin_ || prepare || readOnly ? sendPipelined(out, readOnly) : sendOne(out);
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Statements prepared here are gone when someone else discarded them (DISCARD ALL by the
        // host, say): prepared again on the next use.
        if (!name.isEmpty() && res && QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) == "26000") {
            prepared_.clear();
            // Outside a transaction nothing ran and nothing is aborted: prepare it again now.
            if (!inTransaction()) {
                PQclear(res);
                --statements_;
                return run(text, values, true);
            }
        }
        raiseFrom(conn_, res);
    }
    if (prepare)
        prepared_.insert(key, name);
    return Result(res);
}

void Connection::awaitInput() {
    // A copy: the waiter may replace itself while it runs (it processes the window's events).
    const Waiter waiter = waiter_;
    if (!waiter)
        return;
    while (PQisBusy(conn_)) {
        pollfd p{PQsocket(conn_), POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready > 0 && PQconsumeInput(conn_) != 1)
            return; // the connection went: PQgetResult tells
        if (!cancelAsked_ && waiter(waitClock_.elapsed())) {
            cancelAsked_ = true;
            if (PGcancel *cancel = PQgetCancel(conn_)) {
                char message[256];
                PQcancel(cancel, message, int(sizeof message));
                PQfreeCancel(cancel);
            }
        }
    }
}

// The results are read as PQexecParams reads them: the last one, an error winning over what came
// before it.
PGresult *Connection::sendWatched(const Outgoing &o) {
    const int n = o.count;
    if (PQsendQueryParams(conn_, o.sql.constData(), n, n ? o.types : nullptr, n ? o.values : nullptr,
                          n ? o.lengths : nullptr, n ? o.formats : nullptr, 0) != 1)
        return nullptr;
    waitClock_.start();
    cancelAsked_ = false;
    awaitInput();
    PGresult *last = nullptr;
    while (PGresult *r = PQgetResult(conn_)) {
        if (!last || PQresultStatus(r) == PGRES_FATAL_ERROR || PQresultStatus(last) != PGRES_FATAL_ERROR) {
            if (last)
                PQclear(last);
            last = r;
        } else {
            PQclear(r);
        }
    }
    return last;
}

PGresult *Connection::sendOne(const Outgoing &o) {
    const int n = o.count;
    if (o.name.isEmpty() && waiter_)
        return sendWatched(o);
    if (!o.name.isEmpty())
        return PQexecPrepared(conn_, o.name.constData(), n, n ? o.values : nullptr, n ? o.lengths : nullptr,
                              n ? o.formats : nullptr, 0);
    return PQexecParams(conn_, o.sql.constData(), n, n ? o.types : nullptr, n ? o.values : nullptr,
                        n ? o.lengths : nullptr, n ? o.formats : nullptr, 0);
}

// What waits to be sent before the statement (the transaction's BEGIN with its lock bound, the
// statement's first preparation) travels with it in one round trip, and so do the BEGIN READ ONLY
// and the COMMIT around a read-only statement. A failure of any of them skips the rest and is what
// the statement's result reports.
PGresult *Connection::sendPipelined(const Outgoing &o, bool readOnly) {
    const bool begin = pendingBegin_;
    pendingBegin_ = false;
    if (!PQenterPipelineMode(conn_))
        raiseFrom(conn_, nullptr);
    int sent = 0;
    bool ok = true;
    auto sendText = [&](const QByteArray &text) {
        ok = ok && PQsendQueryParams(conn_, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        ++sent;
    };
    if (readOnly)
        sendText(QByteArrayLiteral("BEGIN READ ONLY"));
    if (begin) {
        sendText(QByteArrayLiteral("BEGIN"));
        if (pendingLockTimeoutMs_ > 0)
            sendText("SET LOCAL lock_timeout = " + QByteArray::number(pendingLockTimeoutMs_));
    }
    const int n = o.count;
    if (o.prepare) {
        ok = ok && PQsendPrepare(conn_, o.name.constData(), o.sql.constData(), n, n ? o.types : nullptr) == 1;
        ++sent;
    }
    if (!o.name.isEmpty())
        ok = ok && PQsendQueryPrepared(conn_, o.name.constData(), n, n ? o.values : nullptr, n ? o.lengths : nullptr,
                                       n ? o.formats : nullptr, 0) == 1;
    else
        ok = ok && PQsendQueryParams(conn_, o.sql.constData(), n, n ? o.types : nullptr, n ? o.values : nullptr,
                                     n ? o.lengths : nullptr, n ? o.formats : nullptr, 0) == 1;
    const int statement = sent++;
    if (readOnly)
        sendText(QByteArrayLiteral("COMMIT"));
    ok = ok && PQpipelineSync(conn_) == 1;
    if (!ok) {
        PQexitPipelineMode(conn_);
        if (readOnly && PQtransactionStatus(conn_) != PQTRANS_IDLE)
            PQclear(PQexec(conn_, "ROLLBACK"));
        raiseFrom(conn_, nullptr);
    }
    waitClock_.start();
    cancelAsked_ = false;
    // One result per command, each followed by a null; then the synchronisation point.
    PGresult *failure = nullptr;
    PGresult *last = nullptr;
    for (int i = 0; i < sent; ++i) {
        awaitInput();
        PGresult *r = PQgetResult(conn_);
        if (!r)
            break; // the connection went
        while (PGresult *extra = PQgetResult(conn_))
            PQclear(extra);
        const ExecStatusType st = PQresultStatus(r);
        const bool good = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!good && st != PGRES_PIPELINE_ABORTED && !failure) {
            failure = r;
            continue;
        }
        if (i == statement && good) {
            last = r;
            continue;
        }
        PQclear(r);
    }
    awaitInput();
    if (PGresult *sync = PQgetResult(conn_))
        PQclear(sync);
    PQexitPipelineMode(conn_);
    // A read-only statement that failed leaves its transaction aborted: ended here.
    if (readOnly && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(PQexec(conn_, "ROLLBACK"));
    if (failure) {
        if (last)
            PQclear(last);
        return failure;
    }
    return last;
}

Result Connection::describe(const QString &sql, const Params &params) {
    Q_UNUSED(params);
    if (!conn_)
        throw ConnectionLost(QStringLiteral("Conexão com o banco de dados não estabelecida."), QStringLiteral("08003"));
    flushBegin();
    const ParsedStatement parsed = parseNamedParameters(sql);
    const QByteArray text = parsed.text.toUtf8();
    if (!describedText_.isNull() && text == describedText_) {
        describedText_ = QByteArray();
        return std::exchange(description_, Result());
    }
    ++statements_;
    // The preparation (the unnamed statement: replaced by the next one, nothing to deallocate) and
    // its description travel together.
    if (!PQenterPipelineMode(conn_))
        raiseFrom(conn_, nullptr);
    const bool ok = PQsendPrepare(conn_, "", text.constData(), int(parsed.paramNames.size()), nullptr) == 1 &&
                    PQsendDescribePrepared(conn_, "") == 1 && PQpipelineSync(conn_) == 1;
    if (!ok) {
        PQexitPipelineMode(conn_);
        raiseFrom(conn_, nullptr);
    }
    PGresult *results[2] = {nullptr, nullptr};
    for (PGresult *&r : results) {
        r = PQgetResult(conn_);
        if (!r)
            break; // the connection went
        while (PGresult *extra = PQgetResult(conn_))
            PQclear(extra);
    }
    if (PGresult *sync = PQgetResult(conn_))
        PQclear(sync);
    PQexitPipelineMode(conn_);
    // The preparation's refusal is the one to tell; its description was skipped.
    for (PGresult *r : results) {
        if (r && PQresultStatus(r) == PGRES_COMMAND_OK)
            continue;
        for (PGresult *other : results)
            if (other && other != r)
                PQclear(other);
        raiseFrom(conn_, r);
    }
    PQclear(results[0]);
    describedText_ = text;
    description_ = Result(results[1]);
    return description_;
}

Result Connection::execGuarded(const QString &sql, const Params &params) {
    if (!inTransaction())
        return exec(sql, params);
    const QString name = QStringLiteral("kavro_sp_%1").arg(++savepoints_);
    exec(QStringLiteral("SAVEPOINT ") + name);
    try {
        Result r = exec(sql, params);
        exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        --savepoints_;
        return r;
    } catch (const Error &) {
        --savepoints_;
        if (isOk()) {
            try {
                exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
                exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
            } catch (const Error &) {
            }
        }
        throw;
    }
}

bool Connection::inTransaction() const {
    if (!conn_)
        return false;
    if (pendingBegin_)
        return true;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void Connection::begin(int lockTimeoutMs) {
    if (!conn_)
        throw ConnectionLost(QStringLiteral("Conexão com o banco de dados não estabelecida."), QStringLiteral("08003"));
    // Sent with the transaction's first statement (the bound is a number of the module's own, not
    // an outside value); a transaction that sends nothing costs nothing.
    if (observer_)
        observer_(SentStatement{lockTimeoutMs > 0
                                    ? "BEGIN; SET LOCAL lock_timeout = " + QByteArray::number(lockTimeoutMs)
                                    : QByteArrayLiteral("BEGIN"),
                                false,
                                {},
                                {},
                                {}});
    ++statements_;
    pendingBegin_ = true;
    pendingLockTimeoutMs_ = lockTimeoutMs;
}

void Connection::flushBegin() {
    if (!pendingBegin_)
        return;
    pendingBegin_ = false;
    QByteArray sql = "BEGIN";
    if (pendingLockTimeoutMs_ > 0)
        sql += "; SET LOCAL lock_timeout = " + QByteArray::number(pendingLockTimeoutMs_);
    PGresult *res = PQexec(conn_, sql.constData());
    if (!res || PQresultStatus(res) != PGRES_COMMAND_OK)
        raiseFrom(conn_, res);
    PQclear(res);
}

void Connection::setLocalLockTimeout(int ms) {
    exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(ms));
}

void Connection::commit() {
    if (pendingBegin_) {
        // Nothing was sent: nothing to commit.
        pendingBegin_ = false;
        return;
    }
    // A transaction in which a statement failed would be rolled back by COMMIT without an error:
    // report that as the failure it is.
    if (conn_ && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        rollback();
        throw Error(QStringLiteral("A transação foi desfeita por um erro anterior."), QStringLiteral("25P02"));
    }
    if (!isOk())
        throw ConnectionLost(QStringLiteral("Conexão com o banco de dados perdida."));
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const ConnectionLost &e) {
        // COMMIT left, no answer came back: only a look at the data tells whether it was done.
        throw CommitOutcomeUnknown(e.message(), e.sqlState());
    }
}

QString Connection::savepoint() {
    const QString name = QStringLiteral("kavro_tx_%1").arg(++transactionSavepoints_);
    exec(QStringLiteral("SAVEPOINT ") + name);
    return name;
}

void Connection::releaseSavepoint(const QString &name) {
    exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void Connection::rollbackToSavepoint(const QString &name) noexcept {
    if (!isOk() || !inTransaction())
        return;
    try {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    } catch (...) {
        // The savepoint went with an outer rollback: nothing of it is left to undo.
    }
}

void Connection::rollback() {
    if (pendingBegin_) {
        pendingBegin_ = false;
        return;
    }
    if (!isOk() || !inTransaction())
        return;
    try {
        exec(QStringLiteral("ROLLBACK"));
    } catch (const Error &) {
    }
}

} // namespace db
