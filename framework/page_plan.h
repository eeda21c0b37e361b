#pragma once

#include "db/params.h"
#include "framework/dataset_order.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

namespace framework::paging {

// How a statement is read a page at a time: its result columns, its own ordering made total with
// the key columns (or, without usable keys, every column) as the last tie-breakers, and that
// ordering as an ORDER BY over the page. `keyset` is false when the statement's ordering names
// something that is not a column of its result: its rows are then read at once.
struct Plan {
    QStringList columns;
    QVector<OrderItem> order;
    QString orderBy;
    bool keyset = false;
};

// Plans the pages of `sql` (described by the server without running it; a statement is described
// once). `who` names the reader in the warnings about an ordering or key the pages cannot follow.
Plan plan(db::Connection &conn, const QString &sql, const db::Params &params, const QStringList &keyFields,
          const QString &who);
// Forgets the description of `sql` (its tables changed since it was described).
void forgetDescription(const QString &sql);

// The statement of one page of at most `limit` rows: the first, or with `last` (the server's text
// of each ordering column of the last row read, bound by seekParams) the rows from that tuple on.
QString pageStatement(const QString &sql, const Plan &plan, const QVector<QVariant> &last, int limit);
// The parameters of a page that starts at the tuple `last` (the server's text of each ordering
// column of the last row read).
db::Params seekParams(const db::Params &params, const QVector<QVariant> &last);

} // namespace framework::paging
