/*
 * Plans keyset paging for a dataset's statement. plan() gets the result columns described by the
 * server and caches them by statement text in a process-wide hash; forgetDescription drops one
 * entry, and the whole hash is emptied at 512 entries. It then reads the statement's ordering,
 * appends the key columns (or every unique, typed column) as tie-breakers, and renders the ORDER
 * BY. pageStatement wraps the statement without its outer ordering and adds the seek condition
 * after the last row read. seekParams binds that row's values under the same kavro_seek_ prefix,
 * so both are given the same `last`.
 */
#include "framework/page_plan.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/page_statement.h"

#include <QDebug>
#include <QHash>

namespace framework::paging {

namespace {

// Column names and types held in parallel, one entry per result column.
struct Described {
    QStringList names;
    QVector<db::FieldType> types;
};

QHash<QString, Described> &descriptions() {
    static QHash<QString, Described> cache;
    return cache;
}

// The result columns of a statement, described by the server without running it; a statement is
// described once (lists re-read, sort and filter the same few statements over and over).
Described describeColumns(db::Connection &conn, const QString &sql, const db::Params &params) {
    QHash<QString, Described> &cache = descriptions();
    if (const auto it = cache.constFind(sql); it != cache.constEnd())
        return *it;
    // The cache key is the statement text alone; the parameters only serve the describe call.
    const db::Result r = conn.describe(sql, params);
    Described d;
    for (int c = 0; c < r.columns(); ++c) {
        d.names << r.columnName(c);
        d.types << r.columnType(c);
    }
    // Reaching 512 entries empties the whole cache rather than evicting single statements.
    if (cache.size() >= 512)
        cache.clear();
    cache.insert(sql, d);
    return d;
}

const QString kSeek = QStringLiteral("kavro_seek_");

} // namespace

void forgetDescription(const QString &sql) {
    descriptions().remove(sql);
}

Plan plan(db::Connection &conn, const QString &sql, const db::Params &params, const QStringList &keyFields,
          const QString &who) {
    Plan p;
    const Described described = describeColumns(conn, sql, params);
    const QStringList &columns = described.names;
    p.columns = columns;
    Ordering ordering = readOrdering(sql, columns);
    if (!ordering.unreadable.isEmpty()) {
        qWarning().noquote() << "Dataset" << who << ": the ordering item" << ordering.unreadable
                             << "is not a column of the result; its rows are read at once instead of by pages.";
        return p;
    }
    // A name that appears more than once cannot identify a column, so it is never used.
    auto unique = [&columns](int c) { return columns.count(columns[c]) == 1; };
    // Tries an exact match first, then a case-insensitive one. A name matching two columns, or a
    // duplicated name, gives -1; for example, key "id" over columns "ID" and "Id" gives -1.
    auto columnOf = [&columns, &unique](const QString &name) {
        int found = int(columns.indexOf(name));
        if (found < 0) {
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].compare(name, Qt::CaseInsensitive) == 0) {
                    if (found >= 0)
                        return -1;
                    found = c;
                }
        }
        return found >= 0 && unique(found) ? found : -1;
    };
    auto ordered = [&ordering](int c) {
        for (const OrderItem &o : ordering.items)
            if (o.column == c)
                return true;
        return false;
    };
    QList<int> keys;
    // One unusable key field discards all of the keys.
    for (const QString &name : keyFields) {
        const int c = columnOf(name);
        if (c < 0) {
            qWarning().noquote() << "Dataset" << who << ": the key field" << name
                                 << "is not a column of the result; every column breaks ties instead.";
            keys.clear();
            break;
        }
        keys << c;
    }
    // Only key columns are marked not null in the seek.
    for (OrderItem &o : ordering.items)
        o.notNull = keys.contains(o.column);
    // Missing keys are appended ascending and not null. Without keys, each typed, unique column
    // not already ordered is appended instead.
    if (!keys.isEmpty()) {
        for (int c : keys)
            if (!ordered(c))
                ordering.items << OrderItem{c, false, false, true};
    } else {
        for (int c = 0; c < columns.size(); ++c)
            if (described.types[c] != db::FieldType::Unknown && unique(c) && !ordered(c))
                ordering.items << OrderItem{c, false, false, false};
    }
    // An empty ordering leaves keyset false, so the rows are read at once.
    if (ordering.items.isEmpty())
        return p;
    QStringList parts;
    for (const OrderItem &o : ordering.items) {
        QString part = columnReference(columns[o.column]);
        if (o.descending)
            part += QStringLiteral(" DESC");
        // A NULLS clause is written only when it differs from the server's default (ascending:
        // nulls last; descending: nulls first). For example, DESC with nullsFirst false gives
        // "DESC NULLS LAST".
        if (o.nullsFirst != o.descending)
            part += o.nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        parts << part;
    }
    p.order = ordering.items;
    p.orderBy = parts.join(QStringLiteral(", "));
    p.keyset = true;
    return p;
}

QString pageStatement(const QString &sql, const Plan &plan, const QVector<QVariant> &last, int limit) {
    // The page's ordering begins with the statement's own (plan read it, then added the key): the
    // statement's ORDER BY is left out, so that the server merges the statement into the page and
    // computes its columns for the page's rows alone.
    QString s = QStringLiteral("SELECT * FROM (\n") + withoutOuterOrdering(sql) + QStringLiteral("\n) kavro_page");
    // An empty `last` gives the first page, with no seek condition.
    if (!last.isEmpty())
        s += QStringLiteral("\nWHERE ") + seekCondition(plan.order, plan.columns, last, kSeek);
    return s + QStringLiteral("\nORDER BY ") + plan.orderBy + QStringLiteral("\nLIMIT ") + QString::number(limit);
}

db::Params seekParams(const db::Params &params, const QVector<QVariant> &last) {
    db::Params p = params;
    // Null values are left unbound.
    for (int i = 0; i < last.size(); ++i)
        if (!last[i].isNull())
            p.set(kSeek + QString::number(i), last[i]);
    return p;
}

} // namespace framework::paging
