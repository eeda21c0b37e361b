#pragma once

#include <QString>
#include <QVariant>
#include <memory>

struct pg_result;

namespace db {

// Kinds of column the module distinguishes; derived from the server's type of each column.
enum class FieldType { Integer, LargeInt, Float, Numeric, Boolean, String, Memo, Date, DateTime, Blob, Unknown };

// The rows of one statement, owned; values come out as QVariants of the column's kind
// (a null column gives a null QVariant of that kind).
class Result {
public:
    Result() = default;
    explicit Result(pg_result *res);

    int rows() const;
    int columns() const;
    QString columnName(int c) const;
    int columnIndex(const QString &name) const; // case-insensitive, -1 when absent
    FieldType columnType(int c) const;
    int columnSize(int c) const; // declared length of character columns, 0 otherwise
    unsigned columnOid(int c) const;
    bool isNull(int r, int c) const;
    QVariant value(int r, int c) const;
    QVariant value(int r, const QString &column) const;
    // The server's own text of a value, with every digit it has (a null QVariant for Null).
    QVariant serverText(int r, int c) const;
    int affectedRows() const;
    pg_result *handle() const { return res_.get(); }

private:
    std::shared_ptr<pg_result> res_;
};

FieldType fieldTypeForOid(unsigned oid);
QMetaType metaTypeFor(FieldType type);

} // namespace db
