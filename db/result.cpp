/*
 * Reads libpq results as Qt values. Each column's server type oid is mapped to a FieldType, then
 * to a QMetaType, and value() parses libpq's text form into that type. A Result shares its
 * pg_result through a shared_ptr whose deleter is PQclear, so copies share one result and the last
 * copy frees it. A default Result reports zero rows and columns.
 */
#include "db/result.h"

#include <QDateTime>
#include <cstdlib>
#include <libpq-fe.h>

namespace db {

namespace {
// Type oids of the built-in types (pg_type.h).
enum : unsigned {
    BOOLOID = 16,
    BYTEAOID = 17,
    CHAROID = 18,
    NAMEOID = 19,
    INT8OID = 20,
    INT2OID = 21,
    INT4OID = 23,
    TEXTOID = 25,
    OIDOID = 26,
    FLOAT4OID = 700,
    FLOAT8OID = 701,
    BPCHAROID = 1042,
    VARCHAROID = 1043,
    DATEOID = 1082,
    TIMESTAMPOID = 1114,
    TIMESTAMPTZOID = 1184,
    NUMERICOID = 1700
};
} // namespace

FieldType fieldTypeForOid(unsigned oid) {
    switch (oid) {
    case INT2OID:
    case INT4OID:
    case OIDOID:
        return FieldType::Integer;
    case INT8OID:
        return FieldType::LargeInt;
    case FLOAT4OID:
    case FLOAT8OID:
        return FieldType::Float;
    case NUMERICOID:
        return FieldType::Numeric;
    case BOOLOID:
        return FieldType::Boolean;
    case TEXTOID:
        return FieldType::Memo;
    case CHAROID:
    case NAMEOID:
    case BPCHAROID:
    case VARCHAROID:
        return FieldType::String;
    case DATEOID:
        return FieldType::Date;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
        return FieldType::DateTime;
    case BYTEAOID:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

QMetaType metaTypeFor(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return QMetaType::fromType<int>();
    case FieldType::LargeInt:
        return QMetaType::fromType<qlonglong>();
    case FieldType::Float:
    case FieldType::Numeric:
        return QMetaType::fromType<double>();
    case FieldType::Boolean:
        return QMetaType::fromType<bool>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::DateTime:
        return QMetaType::fromType<QDateTime>();
    case FieldType::Blob:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// Passing PQclear as the deleter ties the result's lifetime to the last Result copy.
Result::Result(pg_result *res) : res_(res, PQclear) {}

int Result::rows() const {
    return res_ ? PQntuples(res_.get()) : 0;
}
int Result::columns() const {
    return res_ ? PQnfields(res_.get()) : 0;
}
QString Result::columnName(int c) const {
    return QString::fromUtf8(PQfname(res_.get(), c));
}

// Linear scan: when two columns share a name, the first one wins.
int Result::columnIndex(const QString &name) const {
    for (int c = 0; c < columns(); ++c)
        if (columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

unsigned Result::columnOid(int c) const {
    return PQftype(res_.get(), c);
}
FieldType Result::columnType(int c) const {
    return fieldTypeForOid(columnOid(c));
}

int Result::columnSize(int c) const {
    const unsigned oid = columnOid(c);
    const int mod = PQfmod(res_.get(), c);
    // For varchar and bpchar the type modifier holds the declared length plus a 4-byte header, so
    // varchar(40) gives 44 and then 40. Text, or varchar without a length (modifier -1), gives 0.
    if ((oid == VARCHAROID || oid == BPCHAROID) && mod > 4)
        return mod - 4;
    return 0;
}

bool Result::isNull(int r, int c) const {
    return PQgetisnull(res_.get(), r, c) != 0;
}

QVariant Result::value(int r, int c) const {
    const FieldType type = columnType(c);
    // A Null still carries the column's kind, so callers can tell the expected type of an empty
    // value.
    if (PQgetisnull(res_.get(), r, c))
        return QVariant(metaTypeFor(type));
    const char *raw = PQgetvalue(res_.get(), r, c);
    const int len = PQgetlength(res_.get(), r, c);
    switch (type) {
    case FieldType::Integer:
        return QVariant(int(std::strtol(raw, nullptr, 10)));
    case FieldType::LargeInt:
        return QVariant(qlonglong(std::strtoll(raw, nullptr, 10)));
    case FieldType::Float:
    case FieldType::Numeric:
        // numeric is read into a double, so digits beyond double precision are lost; serverText
        // keeps them.
        return QVariant(std::strtod(raw, nullptr));
    case FieldType::Boolean:
        // In the text form a boolean is "t" or "f".
        return QVariant(raw[0] == 't');
    case FieldType::Date:
        return QVariant(QDate::fromString(QString::fromLatin1(raw, len), Qt::ISODate));
    case FieldType::DateTime: {
        QString s = QString::fromLatin1(raw, len);
        // The search starts at position 10, past the date part (YYYY-MM-DD), so the date's hyphens
        // are not taken for an offset sign. "... 12:30:00-03" is cut at the "-".
        const int plus = s.indexOf(u'+', 10), minus = s.indexOf(u'-', 10);
        if (plus > 0 || minus > 0) // timestamptz: shown in the session's time zone, offset dropped
            s.truncate(plus > 0 ? plus : minus);
        return QVariant(QDateTime::fromString(s, Qt::ISODateWithMs));
    }
    case FieldType::Blob: {
        size_t out = 0;
        // The bytea text form is decoded into raw bytes. The bytes are copied into the QByteArray
        // before PQfreemem releases libpq's buffer.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(raw), &out);
        QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(out));
        PQfreemem(bytes);
        return QVariant(data);
    }
    default:
        return QVariant(QString::fromUtf8(raw, len));
    }
}

QVariant Result::value(int r, const QString &column) const {
    const int c = columnIndex(column);
    return c < 0 ? QVariant() : value(r, c);
}

int Result::affectedRows() const {
    // PQcmdTuples gives an empty string for commands that report no count; that case, like a
    // missing result, yields 0.
    const char *n = res_ ? PQcmdTuples(res_.get()) : "";
    return n && *n ? std::atoi(n) : 0;
}

// Gives the value's exact text, with no conversion, for callers that need every digit of a
// numeric.
QVariant Result::serverText(int r, int c) const {
    if (!res_ || PQgetisnull(res_.get(), r, c))
        return {};
    return QVariant(QString::fromUtf8(PQgetvalue(res_.get(), r, c), PQgetlength(res_.get(), r, c)));
}

} // namespace db
