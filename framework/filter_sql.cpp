/*
 * Writes the SQL texts of the global filter. Values become quoted literals (text, number, date),
 * column names become quoted identifiers, and list settings move to and from a comma-separated
 * text. orderByList and condition build the pieces that filteredStatement joins around a list's
 * own statement. Each function is pure: it builds a new string and keeps no state.
 */
#include "framework/filter_sql.h"

#include "db/connection.h"
#include "framework/format.h"

#include <QRegularExpression>

namespace framework::filtersql {

QString quoteIdentifier(const QString &name) {
    QString s = name;
    // Example: a"b becomes "a""b".
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString textLiteral(const QString &value) {
    QString s = value;
    // NUL characters are dropped from the value before quoting.
    s.remove(QChar(u'\0'));
    s.replace(u'\'', QStringLiteral("''"));
    // Example: O'Br\x becomes E'O''Br\\x'; without a backslash the value stays a plain '...'
    // constant.
    if (s.contains(u'\\')) {
        s.replace(u'\\', QStringLiteral("\\\\"));
        return QStringLiteral("E'") + s + u'\'';
    }
    return u'\'' + s + u'\'';
}

std::optional<QString> numberLiteral(const QString &typed) {
    // Texts matching this pattern, such as "12", "-3.5", ".5" or "7.", are returned trimmed but
    // otherwise unchanged. Others go through parseNumber: "0,25" gives 0.25 and "1.234,5" gives
    // 1234.5, which db::toServerText then writes.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString s = typed.trimmed();
    if (plain.match(s).hasMatch())
        return s;
    const auto n = parseNumber(s);
    if (!n)
        return std::nullopt;
    return QString::fromLatin1(db::toServerText(QVariant(*n)));
}

QString dateLiteral(const QDate &date) {
    return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral("', 'DD-MM-YYYY')");
}

namespace {

bool needsQuotes(const QString &item) {
    // Space, control characters (NUL included), double quotes and commas all force quoting.
    for (const QChar c : item)
        if (c.unicode() <= u' ' || c == u'"' || c == u',')
            return true;
    return false;
}

bool isBlank(QChar c) {
    // NUL (code 0) is not counted as a blank here.
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

} // namespace

QString toCommaText(const QStringList &items) {
    // A list holding one empty item is written as "" rather than as an empty text.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    for (const QString &item : items)
        out << (needsQuotes(item) ? quoteIdentifier(item) : item);
    return out.join(u',');
}

QStringList fromCommaText(const QString &text) {
    QStringList items;
    const int n = int(text.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        // Quoted item: a doubled quote adds one quote, and a lone quote closes the item. Example:
        // "a b",c reads as the two items a b and c.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const int start = i;
            // An unquoted item runs up to the first blank, control character or comma.
            while (i < n && text[i].unicode() > u' ' && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        if (!item.isEmpty())
            items << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

OrderEntry splitOrderEntry(const QString &entry) {
    static const QLatin1String desc(" desc");
    // The entry must be longer than " desc", so an entry that is only " desc" stays a name.
    // Example: "Nome DESC" gives {Nome, true}.
    if (entry.size() > desc.size() && entry.endsWith(desc, Qt::CaseInsensitive))
        return {entry.left(entry.size() - desc.size()), true};
    return {entry, false};
}

QString orderEntry(const QString &name, bool descending) {
    return descending ? name + QStringLiteral(" desc") : name;
}

QString orderByList(const QStringList &entries) {
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    QStringList out;
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        const OrderEntry e = splitOrderEntry(entry);
        // Examples: codigo stays as it is; Nome becomes "Nome" because of the capital; "codigo
        // desc" has a blank, so it becomes "codigo" desc.
        if (!needsQuotes(entry) && plainName.match(e.name).hasMatch())
            out << entry;
        else
            out << orderEntry(quoteIdentifier(e.name), e.descending);
    }
    return out.join(u',');
}

QString condition(const QString &criterio, const QString &extra) {
    // Blankness is tested on the trimmed texts, but the untrimmed texts are what get wrapped.
    const bool w = !criterio.trimmed().isEmpty();
    const bool x = !extra.trimmed().isEmpty();
    if (w && x)
        return u'(' + criterio + QStringLiteral(") AND (") + extra + u')';
    if (w)
        return u'(' + criterio + u')';
    if (x)
        return u'(' + extra + u')';
    return {};
}

namespace {

QString statement(const QString &sql, const QString &where, const QString &ordering) {
    // The list's statement becomes the derived table X, so the condition and the ordering refer to
    // its output columns.
    QString s = QStringLiteral("SELECT * FROM ( ") + sql + QStringLiteral(") X");
    if (!where.isEmpty())
        s += QStringLiteral(" where ") + where;
    if (!ordering.isEmpty())
        s += QStringLiteral("/* Clausula ORDER BY */") + QStringLiteral(" order by ") + ordering;
    return s;
}

} // namespace

QString filteredStatement(const QString &sql, const QString &condition, const QString &ordering) {
    return statement(sql, condition, ordering);
}

} // namespace framework::filtersql
