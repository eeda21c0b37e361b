#pragma once

#include <QList>
#include <QString>

// The quick search of the supplies list: the fields offered for each kind of item and the
// condition a search adds to the list's statement.
namespace db {
class Connection;
}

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
    // A search on a small registry's description (family, group, brand, unit, warehouse,
    // classification, NCM): the registry's matching keys, to be read before the list (see
    // resolveKeys); empty otherwise.
    QString keysSql;
    QString keysCondition; // the condition on the list for the keys found ("%1": their list)
};

// The condition for a typed value. "Contendo", "Iniciado" and "Finalizado" compare with LIKE and
// the patterns '%v%', 'v%' and '%v' (typed % and _ stay wildcards, a backslash is a plain
// character); the other operators compare by themselves. "&Maiúsculas" turns the value to upper
// case, "Mi&núsculas" to lower case, "&Idêntico" keeps it as typed; the column is compared as it is
// stored. Numbers and dates are compared by their text form under LIKE and as values of their type
// otherwise (see valueCast). NUL characters, which no text column can hold, are dropped.
Condition condition(const QString &column, ColumnType type, const QString &op, const QString &typed, Case letterCase);

// Reads the keys of the registry rows a search on a registry's description matches (one small
// statement, when the user searches) and makes the condition the item's key among those keys,
// written as constants: the server then knows how many items each key has (a rare NCM, a common
// family) and reads the list by the item's key index or in the list's order accordingly; a test
// of the registry beside it would hide that from the server's estimate. The registry is read
// once per search, as the user's word is: pages and re-reads of that search list the items of the
// registry rows that matched then. No key found gives a condition that is false at once (still
// naming the value). More than kMaxKeys keys leave the condition as it was (the registry test,
// joined by key).
inline constexpr int kMaxKeys = 1000;
Condition resolveKeys(db::Connection &connection, const Condition &condition);

// The SQL type a value compared with a column of that type is read as ("numeric", "date",
// "timestamp"); empty when it is compared as text. A value the type cannot read is refused by the
// server.
QString valueCast(ColumnType type, const QString &op);

} // namespace materials::quicksearch
