#pragma once

#include "db/result.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace framework {

// Numbers and dates as the module shows and reads them: Brazilian separators ("1.234,56"),
// dates "dd/mm/yyyy".
QString formatNumber(double value, const QString &displayFormat);
QString formatValue(const QVariant &value, db::FieldType type, const QString &displayFormat);
// Reads a typed number: "1234,5", "1.234,5" and "1234.5" all read as 1234.5.
std::optional<double> parseNumber(const QString &text);
// Reads "dd/mm/yyyy" (two-digit years are taken as 20yy); std::nullopt for an impossible date.
std::optional<QDate> parseDate(const QString &text);
std::optional<QDateTime> parseDateTime(const QString &text);

constexpr const char *kDateFormat = "dd/MM/yyyy";

} // namespace framework
