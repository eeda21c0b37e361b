#pragma once

#include <QList>
#include <QString>

// The quick search of the supplies list: the fields offered for each kind of item and the
// condition a search adds to the list's statement.
namespace materials::quicksearch {

// A field of the "&Campo" list and the column of the list's query it searches.
struct Field {
    QString caption;
    QString column;
};

// The fields of a kind ("M" materials, "P" products, "S" services), in list order.
const QList<Field> &fieldsOf(const QString &kind);
// The column searched for a caption; a caption the kind does not list gives the kind's fallback.
QString columnFor(const QString &kind, const QString &caption);

// The operators of "&Operador", in list order.
const QStringList &operators();

enum class Case { Upper, Lower, AsTyped }; // "&Maiúsculas", "Mi&núsculas", "&Idêntico"
enum class ColumnType { Text, Number, Date, DateTime };

// A typed text as an SQL string constant that can never end early: single quotes are doubled, and
// a text holding a backslash is written as an escape string (E'...', backslashes doubled), which the
// server reads the same whatever its standard_conforming_strings setting. NUL characters, which no
// text column can hold, are dropped.
QString textLiteral(const QString &value);

// The condition for a typed value (empty when the trimmed value is empty). "Contendo", "Iniciado"
// and "Finalizado" compare with LIKE and the patterns '%v%', 'v%' and '%v' (typed % and _ stay
// wildcards, a backslash is a plain character); the other operators compare by themselves. With
// "&Maiúsculas" the value is turned to upper case and compared with upper(column), with
// "Mi&núsculas" to lower case against lower(column); numbers and dates are compared by their text
// form under LIKE and as values otherwise.
QString condition(const QString &column, ColumnType type, const QString &op, const QString &typed, Case letterCase);

} // namespace materials::quicksearch
