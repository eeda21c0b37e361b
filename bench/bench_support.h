#pragma once

#include "db/connection.h"
#include "kernel/context.h"
#include "support/testdb.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <libpq-fe.h>
#include <vector>

namespace bench {

// The two sides of a comparison on a benchmark's throwaway database, opened once the database
// holds what the benchmark needs: the module's session, whose connection the windows use, and a raw
// libpq connection of the same login, closed when the benchmark ends.
class Sides {
public:
    explicit Sides(const testing::TestDatabase &db, const QString &login = QStringLiteral("ana"),
                   const QStringList &handOver = {})
        : session_(db, login, handOver), raw(db.connect(login)), module(kernel::moduleConnection()) {}
    ~Sides() { PQfinish(raw); }
    Sides(const Sides &) = delete;
    Sides &operator=(const Sides &) = delete;

private:
    testing::ModuleSession session_;

public:
    PGconn *const raw;
    db::Connection &module;
};

// Resident memory of this process, in kB (0 when /proc cannot tell).
inline long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The machine's load average (1, 5 and 15 minutes), as /proc tells it.
inline QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double elapsedMs(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// What a connection sends while the recorder lives: the statements a window or a save ran, to
// be sent again as plain libpq calls (the raw side of a comparison doing the same work).
class Recorder {
public:
    explicit Recorder(db::Connection &connection) : connection_(connection) {
        connection_.setObserver([this](const db::SentStatement &s) { sent.push_back(s); });
    }
    ~Recorder() { connection_.setObserver({}); }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    std::vector<db::SentStatement> sent;

private:
    db::Connection &connection_;
};

// Sends one recorded statement as it was sent, reads every value of its result (as a caller
// would) and stops the benchmark when it fails: a comparison against a failed statement means
// nothing.
// Sends one statement raw, reads every value it returns, and stops the benchmark on a failure.
inline void rawExec(PGconn *c, const char *sql, std::initializer_list<QByteArray> params = {}) {
    std::vector<const char *> values;
    for (const QByteArray &p : params)
        values.push_back(p.constData());
    PGresult *r = PQexecParams(c, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "raw statement failed: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    for (int row = 0; row < PQntuples(r); ++row)
        for (int col = 0; col < PQnfields(r); ++col)
            (void)PQgetvalue(r, row, col);
    PQclear(r);
}

inline void replay(PGconn *conn, const db::SentStatement &s) {
    PGresult *r = nullptr;
    if (!s.withParameters) {
        r = PQexec(conn, s.text.constData());
    } else {
        const int n = int(s.values.size());
        std::vector<const char *> values(size_t(n), nullptr);
        std::vector<int> lengths(size_t(n), 0);
        for (int i = 0; i < n; ++i)
            if (s.values[size_t(i)]) {
                values[size_t(i)] = s.values[size_t(i)]->constData();
                lengths[size_t(i)] = int(s.values[size_t(i)]->size());
            }
        r = PQexecParams(conn, s.text.constData(), n, n ? s.types.data() : nullptr, n ? values.data() : nullptr,
                         n ? lengths.data() : nullptr, n ? s.formats.data() : nullptr, 0);
    }
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "raw statement failed: %s\n%s\n", PQresultErrorMessage(r), s.text.constData());
        std::exit(1);
    }
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            (void)PQgetvalue(r, row, c);
    PQclear(r);
}

inline void replay(PGconn *conn, const std::vector<db::SentStatement> &statements) {
    for (const db::SentStatement &s : statements)
        replay(conn, s);
}

// A statement's opening words, on one line, to name it in a report.
inline QByteArray opening(const db::SentStatement &s, int length = 60) {
    return s.text.simplified().left(length);
}

// Each statement's median time over `runs` replays of the whole list, in the order they were
// sent; `between` runs untimed after each replay (a clean-up, so each replay does the same work).
inline std::vector<double> statementMedians(PGconn *conn, const std::vector<db::SentStatement> &statements, int runs,
                                            const std::function<void()> &between = {}) {
    std::vector<std::vector<double>> times(statements.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t k = 0; k < statements.size(); ++k)
            times[k].push_back(elapsedMs([&] { replay(conn, statements[k]); }));
        if (between)
            between();
    }
    std::vector<double> medians;
    for (const auto &t : times)
        medians.push_back(median(t));
    return medians;
}

// How the server runs a recorded statement, run for real (EXPLAIN ANALYZE): one line per plan line.
inline QList<QByteArray> plan(PGconn *conn, const db::SentStatement &s) {
    db::SentStatement explained = s;
    explained.text = "EXPLAIN (ANALYZE, BUFFERS) " + s.text;
    explained.withParameters = true;
    const int n = int(explained.values.size());
    std::vector<const char *> values(size_t(n), nullptr);
    for (int i = 0; i < n; ++i)
        if (explained.values[size_t(i)])
            values[size_t(i)] = explained.values[size_t(i)]->constData();
    PGresult *r = PQexecParams(conn, explained.text.constData(), n, n ? explained.types.data() : nullptr,
                               n ? values.data() : nullptr, nullptr, nullptr, 0);
    QList<QByteArray> lines;
    for (int i = 0; i < PQntuples(r); ++i)
        lines << QByteArray(PQgetvalue(r, i, 0));
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        lines << QByteArray("plan failed: ") + PQresultErrorMessage(r);
    PQclear(r);
    return lines;
}

// Every index of a table that no constraint owns: its DROP and CREATE statements (a bulk load
// drops them and builds them once after it, rather than row by row).
inline QList<QPair<QString, QString>> plainIndexes(const testing::TestDatabase &db, const QString &schema,
                                                   const QString &table) {
    PGconn *c = db.connect();
    const QByteArray sql =
        QStringLiteral("SELECT format('DROP INDEX %I.%I', schemaname, indexname), indexdef FROM pg_indexes i"
                       " WHERE schemaname = '%1' AND tablename = '%2'"
                       " AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conname = i.indexname)")
            .arg(schema, table)
            .toUtf8();
    PGresult *r = PQexec(c, sql.constData());
    QList<QPair<QString, QString>> defs;
    for (int i = 0; i < PQntuples(r); ++i)
        defs.append({QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1))});
    PQclear(r);
    PQfinish(c);
    return defs;
}

} // namespace bench
