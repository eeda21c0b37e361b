/*
 * Converts between stored values and the texts users see and type, using Brazilian conventions
 * (comma decimal, dot thousands, day/month/year). formatValue chooses a form by field type and
 * sends numbers to formatNumber. parseNumber, parseDate and parseDateTime read typed text back and
 * return std::nullopt on any text they cannot read.
 */
#include "framework/format.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace framework {

namespace {
const QLocale &brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}
} // namespace

QString formatNumber(double value, const QString &displayFormat) {
    if (displayFormat.isEmpty()) {
        // Whole values below 1e15 print as integers without separators: 1234.0 gives "1234".
        if (value == std::trunc(value) && std::fabs(value) < 1e15)
            return QString::number(qint64(value));
        // Example: 1234.5 gives "1.234,500000", then "1234,500000" once separators are removed,
        // then "1234,5" after trailing zeros and a bare decimal comma are trimmed.
        QString s = brazil().toString(value, 'f', 6);
        s.remove(brazil().groupSeparator());
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(brazil().decimalPoint()))
            s.chop(1);
        return s;
    }
    // Formats such as "0.00", ",0.000", "#,##0.00": a comma asks for thousands separators, the
    // digits after the point give the decimals.
    const bool thousands = displayFormat.contains(u',');
    const int dot = displayFormat.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < displayFormat.size() && (displayFormat[i] == u'0' || displayFormat[i] == u'#'); ++i)
            ++decimals;
    QString s = brazil().toString(value, 'f', decimals);
    if (!thousands)
        s.remove(brazil().groupSeparator());
    return s;
}

QString formatValue(const QVariant &value, db::FieldType type, const QString &displayFormat) {
    if (value.isNull())
        return {};
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Numeric:
        return formatNumber(value.toDouble(), displayFormat);
    case db::FieldType::Date:
        return value.toDate().toString(QString::fromLatin1(kDateFormat));
    case db::FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!displayFormat.isEmpty()) {
            QString f = displayFormat;
            // Example: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm": nn means minutes and mm/
            // means month.
            f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
            f.replace(QStringLiteral("mm/"), QStringLiteral("MM/"));
            return dt.toString(f);
        }
        // With no display format, a midnight time prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QString::fromLatin1(kDateFormat));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case db::FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

std::optional<double> parseNumber(const QString &text) {
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const bool hasComma = s.contains(u','), hasDot = s.contains(u'.');
    // Both marks: dot is thousands and comma is decimal, so "1.234,5" gives 1234.5. Comma only:
    // "0,25" gives 0.25. Several dots: "1.234.567" gives 1234567. A single dot stays a decimal
    // point, so "1.234" gives 1.234.
    if (hasComma && hasDot) {
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (hasComma) {
        s.replace(u',', u'.');
    } else if (hasDot && s.count(u'.') > 1) {
        s.remove(u'.');
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    // Texts that convert to infinity or NaN are rejected as well.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QDate> parseDate(const QString &text) {
    const QString s = text.trimmed();
    const QStringList parts = s.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].trimmed().toInt(&okD);
    const int m = parts[1].trimmed().toInt(&okM);
    int y = parts[2].trimmed().toInt(&okY);
    if (!okD || !okM || !okY)
        return std::nullopt;
    // A year of one or two digits counts from 2000: "5/3/24" gives 5 March 2024.
    if (parts[2].trimmed().size() <= 2)
        y += 2000;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> parseDateTime(const QString &text) {
    const QString s = text.trimmed();
    const int space = s.indexOf(u' ');
    const auto date = parseDate(space < 0 ? s : s.left(space));
    if (!date)
        return std::nullopt;
    if (space < 0)
        return QDateTime(*date, QTime(0, 0));
    // HH:mm:ss is tried first, then HH:mm; any other time text makes the whole text invalid.
    QTime time = QTime::fromString(s.mid(space + 1).trimmed(), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(s.mid(space + 1).trimmed(), QStringLiteral("HH:mm"));
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(*date, time);
}

} // namespace framework
