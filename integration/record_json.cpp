/*
 * Converts database rows and record keys into the JSON values the integration sends.
 * registroParaJson walks every column of one row. It picks the encoding by the column's type id
 * for two time types and otherwise by its field type, while numero keeps whole numbers integral.
 * chaveNumerica accepts a key text only when it parses as a JSON number. textoDaChave turns a key
 * held as a floating value back into text without a trailing decimal part.
 */
#include "integration/record_json.h"

#include "db/result.h"
#include "kernel/errors.h"

#include <QDateTime>
#include <cmath>

namespace integration {

namespace {

constexpr unsigned kTimeOid = 1083;
constexpr unsigned kTimeTzOid = 1266;

nlohmann::ordered_json numero(bool isNull, const QVariant &v) {
    // Null is treated as 0. Example: 12.0 gives the integer 12 and 12.5 stays 12.5, while a whole
    // value at or above 2^53 stays a double because integers there are not all exact.
    const double d = isNull ? 0.0 : v.toDouble();
    // Whole values are written without decimals (while they are exact in a double).
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
        return static_cast<std::int64_t>(d);
    // Infinity and NaN have no JSON form, so they are written as null.
    if (!std::isfinite(d))
        return nullptr;
    return d;
}

std::string texto(const QString &s) {
    return s.toStdString();
}

} // namespace

nlohmann::ordered_json registroParaJson(const db::Result &r, int row) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (int c = 0; c < r.columns(); ++c) {
        const std::string name = texto(r.columnName(c).toLower());
        const bool isNull = r.isNull(row, c);
        const QVariant v = r.value(row, c);
        const unsigned oid = r.columnOid(c);
        // Time columns are matched by type id before the field type switch. The first eight
        // characters keep hours, minutes and seconds: "12:34:56.789" gives "12:34:56".
        if (oid == kTimeOid || oid == kTimeTzOid) {
            o[name] = isNull ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(texto(v.toString().left(8)));
            continue;
        }
        switch (r.columnType(c)) {
        case db::FieldType::String:
        case db::FieldType::Memo:
            o[name] = isNull ? std::string() : texto(v.toString());
            break;
        case db::FieldType::Integer:
            o[name] = isNull ? 0 : v.toInt();
            break;
        case db::FieldType::LargeInt:
            o[name] = isNull ? 0 : static_cast<std::int64_t>(v.toLongLong());
            break;
        case db::FieldType::Float:
        case db::FieldType::Numeric: // the database's numbers travel as double precision
            o[name] = numero(isNull, v);
            break;
        case db::FieldType::Boolean:
            o[name] = !isNull && v.toBool();
            break;
        case db::FieldType::Date:
            o[name] = isNull ? nlohmann::ordered_json(nullptr)
                             : nlohmann::ordered_json(texto(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))));
            break;
        case db::FieldType::DateTime:
            o[name] =
                isNull ? nlohmann::ordered_json(nullptr)
                       : nlohmann::ordered_json(texto(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
            break;
        case db::FieldType::Blob: {
            nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
            // Each byte is cast through unsigned char so the array holds 0 to 255 rather than
            // negative values.
            for (const char b : v.toByteArray())
                bytes.push_back(static_cast<unsigned char>(b));
            o[name] = std::move(bytes);
            break;
        }
        default:
            throw kernel::UserError(QStringLiteral("Cannot find type for field \"%1\"").arg(r.columnName(c)));
        }
    }
    return o;
}

nlohmann::ordered_json chaveNumerica(const QString &chave) {
    const std::string text = chave.trimmed().toStdString();
    // Parsing without exceptions marks bad input as discarded instead of raising; "-5" and "1e3"
    // parse as numbers and are accepted.
    nlohmann::ordered_json n = nlohmann::ordered_json::parse(text, nullptr, false);
    if (text.empty() || n.is_discarded() || !n.is_number())
        throw kernel::UserError(
            QStringLiteral("A chave \"%1\" não é um número: a integração publica somente registros de chave numérica.")
                .arg(chave));
    return n;
}

QString textoDaChave(const QVariant &key) {
    switch (key.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = key.toDouble();
        // Example: 12.0 gives "12", while 12.5 gives "12.5", printed with up to 17 significant
        // digits.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return key.toString().trimmed();
    }
}

} // namespace integration
