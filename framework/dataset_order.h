#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace framework::paging {

// One item of a list's ordering, as a column of the statement's result.
struct OrderItem {
    int column = -1; // position in the result
    bool descending = false;
    bool nullsFirst = false;
    bool notNull = false; // a key column: never Null, so no Null tail to look after
};

// The ordering a statement's last top-level ORDER BY asks for, read against its result columns.
struct Ordering {
    QVector<OrderItem> items;
    // The first item that is not a plain result column (an expression, an ambiguous name, USING);
    // empty when every item was understood.
    QString unreadable;
};

// Reads the items of the last ORDER BY of the outermost select (after the "/* Clausula ORDER BY */"
// marker when the statement has one): result columns by name, "quoted" name, alias.name or
// position. Quoted text, comments and parenthesised subqueries are skipped.
Ordering readOrdering(const QString &sql, const QStringList &columns);

// The text a page statement names a result column by, as seen from outside the statement.
QString columnReference(const QString &column);

// The condition "at or after the tuple `last`" (Null-aware and direction-aware) over the given items,
// with the values bound as the parameters ":<prefix>N" (N = index in `items`). `last` holds, for each
// item, the server's text of the value or a Null QVariant.
QString seekCondition(const QVector<OrderItem> &items, const QStringList &columns, const QVector<QVariant> &last,
                      const QString &prefix);

} // namespace framework::paging
