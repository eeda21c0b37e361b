/*
 * Writes the link table's statements from its Table declaration and the columns given to parent(),
 * linked() and codeFinds(). Those setters must run before query(), insertSql() or deleteSql(),
 * which read them.
 */
#include "framework/picked_link.h"

#include "framework/dataset.h"

namespace framework {

PickedLink &PickedLink::parent(const QString &column) {
    parent_ = column;
    return *this;
}

PickedLink &PickedLink::linked(const QString &column, const Lookup &lookup, const QString &type) {
    linked_ = column;
    lookup_ = lookup;
    type_ = type;
    return *this;
}

PickedLink &PickedLink::codeFinds(const QString &source, const QString &codeColumn) {
    source_ = source;
    codeColumn_ = codeColumn;
    return *this;
}

// The last key column in upper case. Empty when the table declares no key.
QString PickedLink::idField() const {
    return table_.keyColumns().isEmpty() ? QString() : table_.keyColumns().last().toUpper();
}

QString PickedLink::tagged(const QString &keyword) const {
    return table_.tagComment().isEmpty() ? keyword : keyword + u' ' + table_.tagComment();
}

Dataset *PickedLink::query(QObject *owner, const QString &objectName) const {
    // With an alias, the parent column is qualified, as the read may join other tables.
    const QString column = table_.alias().isEmpty() ? parent_ : table_.alias() + u'.' + parent_;
    Dataset *d = table_.query(owner, objectName, column + QStringLiteral(" = :") + parent_);
    // A page size of 0 reads every link row of the parent at once.
    d->setPageSize(0);
    return d;
}

QString PickedLink::insertSql() const {
    const QString id = table_.keyColumns().isEmpty() ? QString() : table_.keyColumns().last();
    QStringList names, values;
    // A sequence key gets its id from nextval. Otherwise the id column is left out of the insert.
    if (table_.keySource() == KeySource::Sequence) {
        names << id;
        values << QStringLiteral("nextval('") + table_.keyFrom() + QStringLiteral("')");
    }
    names << parent_ << linked_;
    const QString code = QStringLiteral("CAST(:codigo AS ") + type_ + u')';
    QString sql = tagged(QStringLiteral("INSERT")) + QStringLiteral(" INTO ") + table_.name() + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(")\n");
    values << u':' + parent_;
    // Example: "INSERT INTO t (id, parent, linked)\nVALUES (nextval('sq'), :parent, CAST(:codigo
    // AS integer))". With codeFinds(), an INSERT … SELECT is used instead: it inserts nothing when
    // no source row has the code, and one row per match.
    if (source_.isEmpty())
        return sql + QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QStringLiteral(", ") + code +
               u')';
    return sql + QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(", X.") + linked_ +
           QStringLiteral(" FROM ") + source_ + QStringLiteral(" X WHERE X.") + codeColumn_ + QStringLiteral(" = ") +
           code;
}

// The parent condition keeps the delete within the current parent's rows, even for an id of
// another parent.
QString PickedLink::deleteSql() const {
    return tagged(QStringLiteral("DELETE")) + QStringLiteral(" FROM ") + table_.name() + QStringLiteral(" WHERE ") +
           table_.keyColumns().last() + QStringLiteral(" = :id AND ") + parent_ + QStringLiteral(" = :") + parent_;
}

} // namespace framework
