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

// The parameter of the list's statement that carries the searched value or pattern.
inline const QString kParametro = QStringLiteral("PESQUISA_RAPIDA");

// What a search adds to the list: a condition that names the value only as :PESQUISA_RAPIDA, and
// the value for it. The typed text never becomes part of the statement.
struct Condition {
    QString text;  // empty for an empty (or blank) search
    QString value; // the value or pattern bound to :PESQUISA_RAPIDA
};

// The condition for a typed value. "Contendo", "Iniciado" and "Finalizado" compare with LIKE and
// the patterns '%v%', 'v%' and '%v' (typed % and _ stay wildcards, a backslash is a plain
// character); the other operators compare by themselves. "&Maiúsculas" turns the value to upper
// case, "Mi&núsculas" to lower case, "&Idêntico" keeps it as typed; the column is compared as it is
// stored. Numbers and dates are compared by their text form under LIKE and as values of their type
// otherwise (see valueCast). NUL characters, which no text column can hold, are dropped.
Condition condition(const QString &column, ColumnType type, const QString &op, const QString &typed, Case letterCase);

// The SQL type a value compared with a column of that type is read as ("numeric", "date",
// "timestamp"); empty when it is compared as text. A value the type cannot read is refused by the
// server.
QString valueCast(ColumnType type, const QString &op);

} // namespace materials::quicksearch
