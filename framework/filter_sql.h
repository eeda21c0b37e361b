#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The texts the global filter writes: literals of typed values, the ordering and the statement
// that wraps a list's initial statement.
namespace framework::filtersql {

// A column name as an SQL identifier: in double quotes, inner double quotes doubled.
QString quoteIdentifier(const QString &name);

// A typed text as an SQL string constant. The value never becomes SQL: single quotes are doubled,
// and a value with a backslash is written as an escape string (E'...', backslashes doubled), which
// the server reads the same way whatever its standard_conforming_strings setting.
QString textLiteral(const QString &value);

// A typed number as an SQL numeric constant: "12", "-3.5", and the Brazilian forms "1.234,5" and
// "0,25". Anything else (letters, operators, several values) gives std::nullopt.
std::optional<QString> numberLiteral(const QString &typed);

// A date as TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY').
QString dateLiteral(const QDate &date);

// The comma-separated form of a list of texts: an item holding a blank, a control character, a
// double quote or a comma is written between double quotes with inner double quotes doubled.
QString toCommaText(const QStringList &items);
// Reads that form back. Unquoted items end at a comma or a blank; empty items are dropped.
QStringList fromCommaText(const QString &text);

// An entry of "Classificar por": the column name, optionally followed by " desc".
struct OrderEntry {
    QString name;
    bool descending = false;
};
OrderEntry splitOrderEntry(const QString &entry);
QString orderEntry(const QString &name, bool descending);

// The ORDER BY list for the entries of "Classificar por": an entry is written as its name when the
// name is a plain lower-case identifier and the entry has no blank; otherwise the name is quoted
// and " desc" follows the closing quote.
QString orderByList(const QStringList &entries);

// The criterion and the extra condition combined: "(W) AND (X)", "(W)", "(X)" or empty (a text
// that is blank once trimmed counts as absent).
QString condition(const QString &criterio, const QString &extra);

// "SELECT * FROM ( " + sql + ") X", then " where " + condition, then the ORDER BY marker and
// " order by " + ordering.
QString filteredStatement(const QString &sql, const QString &condition, const QString &ordering);

} // namespace framework::filtersql
