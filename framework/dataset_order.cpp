// The ordering of a list read from its statement, and the condition that seeks the next page.
#include "framework/dataset_order.h"
#include "framework/page_statement.h"

#include <QHash>
#include <vector>

namespace framework::paging {

namespace {

// Punct also stands for every quoted literal (text "'"), so no literal can ever be taken for a
// name.
enum class Kind { Word, Quoted, Number, Punct };

// Only depth-0 tokens are read as clause keywords or separators, so words inside subqueries and
// function calls are passed over.
struct Token {
    Kind kind;
    QString text; // a quoted identifier without its quotes (inner quotes undoubled)
    int depth;    // parentheses open before it
    int pos = -1; // where it starts in the statement
};

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The statement's tokens outside quoted text and comments.
std::vector<Token> tokenize(const QString &s) {
    std::vector<Token> out;
    // The depth is counted across the whole statement, and a ')' without its '(' clamps it at 0.
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int nesting = 1;
            i += 2;
            while (i < n && nesting > 0) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
                    ++nesting;
                    i += 2;
                } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    --nesting;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else if (c == u'\'') {
            // Backslash escapes count only in E'...' literals whose E is not the tail of a longer
            // word, so in name'x' the quote starts a plain literal. Doubled quotes stay inside any
            // literal, and an unclosed literal runs to the end.
            const bool escapes = i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e') && (i < 2 || !wordChar(s[i - 2]));
            ++i;
            while (i < n) {
                if (escapes && s[i] == u'\\') {
                    i += 2;
                } else if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
            out.push_back({Kind::Punct, QStringLiteral("'"), depth, start}); // a literal: never a column
        } else if (c == u'"') {
            QString name;
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        name += u'"';
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    name += s[i++];
                }
            }
            out.push_back({Kind::Quoted, name, depth, start});
        } else if (c == u'$' && (i + 1 < n) && !s[i + 1].isDigit()) {
            // A dollar-quoted literal: $tag$ ... $tag$.
            int j = i + 1;
            // The tag is the dollar, its word characters and the next dollar, e.g. $f$.
            while (j < n && s[j] != u'$' && wordChar(s[j]))
                ++j;
            if (j < n && s[j] == u'$') {
                const QString tag = s.mid(i, j - i + 1);
                // The literal ends after the same tag further on, or at the end of the statement
                // when there is none. When no closing $ follows the word, the $ becomes a lone
                // Punct.
                const int end = int(s.indexOf(tag, j + 1));
                i = end < 0 ? n : end + int(tag.size());
                out.push_back({Kind::Punct, QStringLiteral("'"), depth, start});
            } else {
                out.push_back({Kind::Punct, QString(c), depth, start});
                ++i;
            }
        } else if (c.isDigit()) {
            int j = i;
            // Numbers take letters, dots and underscores along, so 1.5 or 10e3 is one token, as is
            // the 2 in ORDER BY 2.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'.' || s[j] == u'_'))
                ++j;
            out.push_back({Kind::Number, s.mid(i, j - i), depth, start});
            i = j;
        } else if (wordChar(c)) {
            int j = i;
            while (j < n && wordChar(s[j]))
                ++j;
            out.push_back({Kind::Word, s.mid(i, j - i), depth, start});
            i = j;
        } else {
            // An opening parenthesis carries the depth outside it and a closing one the depth
            // after it, so a matching pair shares one depth: in f(a), the f, ( and ) are at 0 and
            // a is at 1.
            if (c == u'(')
                out.push_back({Kind::Punct, QString(c), depth++, i});
            else if (c == u')')
                out.push_back({Kind::Punct, QString(c), depth = std::max(0, depth - 1), i});
            else
                out.push_back({Kind::Punct, QString(c), depth, i});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word) {
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString itemText(const std::vector<Token> &item) {
    // Tokens are joined by single spaces, so the text differs from the statement's own spacing.
    QStringList parts;
    for (const Token &t : item)
        parts << (t.kind == Kind::Quoted ? QLatin1Char('"') + t.text + QLatin1Char('"') : t.text);
    return parts.join(u' ');
}

bool dottedName(const std::vector<Token> &expr);
int columnNamed(const QString &wanted, const QStringList &columns);

// The result column an ORDER BY expression names, or -1.
int columnOf(const std::vector<Token> &expr, const QStringList &columns) {
    // A position counts from 1: ORDER BY 2 over three columns gives index 1, while 0 or 4 gives
    // -1.
    if (expr.size() == 1 && expr[0].kind == Kind::Number) {
        bool ok = false;
        const int position = expr[0].text.toInt(&ok);
        return ok && position >= 1 && position <= columns.size() ? position - 1 : -1;
    }
    // name, "name", alias.name, schema.alias."name": the last part names the column.
    if (!dottedName(expr))
        return -1;
    // Unquoted names compare in lower case and quoted ones exactly as written.
    return columnNamed(expr.back().kind == Kind::Word ? expr.back().text.toLower() : expr.back().text, columns);
}

int columnNamed(const QString &wanted, const QStringList &columns) {
    // The match is exact and case-sensitive.
    int found = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c] == wanted) {
            if (found >= 0)
                return -1; // two columns of that name: the outer select could not tell them apart
            found = c;
        }
    }
    return found;
}

bool dottedName(const std::vector<Token> &expr) {
    // Accepted shapes alternate name and dot and have odd length, such as a, a.b or s.a."b". An
    // empty expression, a trailing dot or a call like f(a) is not a name.
    if (expr.empty() || expr.size() % 2 == 0)
        return false;
    for (size_t i = 0; i < expr.size(); ++i) {
        const bool name = expr[i].kind == Kind::Word || expr[i].kind == Kind::Quoted;
        const bool dot = expr[i].kind == Kind::Punct && expr[i].text == QLatin1String(".");
        if ((i % 2 == 0 && !name) || (i % 2 == 1 && !dot))
            return false;
    }
    return true;
}

QString normalized(const Token &t) {
    return t.kind == Kind::Word ? t.text.toLower() : t.text;
}

// Plain columns the outermost select list renames ("nome AS \"Nome\"", "x.codigo codigo_x"): an
// ORDER BY may name the column while the result carries the new name.
QHash<QString, QString> renamedColumns(const std::vector<Token> &tokens) {
    QHash<QString, QString> renamed;
    size_t i = 0;
    // Only the first depth-0 SELECT, the outermost select list, is read.
    while (i < tokens.size() && !(tokens[i].depth == 0 && isWord(tokens[i], "SELECT")))
        ++i;
    if (i == tokens.size())
        return renamed;
    ++i;
    if (i < tokens.size() && (isWord(tokens[i], "ALL") || isWord(tokens[i], "DISTINCT")))
        return renamed; // DISTINCT orders by what it shows
    // Items split at depth-0 commas up to the depth-0 FROM, so commas inside calls or subqueries
    // stay within their item.
    std::vector<std::vector<Token>> items(1);
    for (; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.depth == 0 && isWord(t, "FROM"))
            break;
        if (t.depth == 0 && t.kind == Kind::Punct && t.text == QLatin1String(","))
            items.emplace_back();
        else
            items.back().push_back(t);
    }
    for (std::vector<Token> &item : items) {
        const size_t n = item.size();
        auto nameToken = [](const Token &t) { return t.kind == Kind::Word || t.kind == Kind::Quoted; };
        std::vector<Token> expr;
        Token alias{Kind::Punct, {}, 0};
        // "expr AS alias" needs at least three tokens, and "expr alias" is taken when the last two
        // tokens are both names. For example, x.codigo codigo_x maps codigo to codigo_x, while a
        // bare nome renames nothing.
        if (n >= 3 && isWord(item[n - 2], "AS") && nameToken(item[n - 1])) {
            alias = item[n - 1];
            expr.assign(item.begin(), item.end() - 2);
        } else if (n >= 2 && nameToken(item[n - 1]) && nameToken(item[n - 2])) {
            alias = item[n - 1];
            expr.assign(item.begin(), item.end() - 1);
        } else {
            continue;
        }
        // Only an expression that is a plain or dotted name enters the map, keyed by its last
        // part.
        if (dottedName(expr))
            renamed.insert(normalized(expr.back()), normalized(alias));
    }
    return renamed;
}

} // namespace

// Turns the outer ORDER BY into OrderItems indexed by result column. When any item names no result
// column, the items are emptied and unreadable holds that item's text.
Ordering readOrdering(const QString &sql, const QStringList &columns) {
    Ordering ordering;
    const std::vector<Token> tokens = tokenize(sql);
    int start = -1;
    // The loop keeps the last depth-0 ORDER BY, and ones inside parentheses are never seen.
    for (int i = 0; i + 1 < int(tokens.size()); ++i)
        if (tokens[size_t(i)].depth == 0 && isWord(tokens[size_t(i)], "ORDER") && isWord(tokens[size_t(i) + 1], "BY"))
            start = i + 2;
    if (start < 0) {
        // "SELECT * FROM (<statement>) X ...", as the sort, the filter and the lookups wrap a
        // statement: the rows come in the order of the statement inside.
        if (tokens.size() >= 4 && isWord(tokens[0], "SELECT") && tokens[1].text == QLatin1String("*") &&
            isWord(tokens[2], "FROM") && tokens[3].kind == Kind::Punct && tokens[3].text == QLatin1String("(")) {
            // The first depth-0 ')' after the '(' closes the wrapped statement, since parentheses
            // nested inside sit deeper. The text between the two is read the same way against the
            // same columns.
            for (size_t i = 4; i < tokens.size(); ++i)
                if (tokens[i].depth == 0 && tokens[i].kind == Kind::Punct && tokens[i].text == QLatin1String(")"))
                    return readOrdering(sql.mid(tokens[3].pos + 1, tokens[i].pos - tokens[3].pos - 1), columns);
        }
        return ordering;
    }
    std::vector<std::vector<Token>> items(1);
    for (int i = start; i < int(tokens.size()); ++i) {
        const Token &t = tokens[size_t(i)];
        // Items end at LIMIT, OFFSET, FETCH, FOR or ';' and split at depth-0 commas, so
        // coalesce(a, b) stays one item.
        if (t.depth == 0 && (isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "FETCH") || isWord(t, "FOR") ||
                             (t.kind == Kind::Punct && t.text == QLatin1String(";"))))
            break;
        if (t.depth == 0 && t.kind == Kind::Punct && t.text == QLatin1String(","))
            items.emplace_back();
        else
            items.back().push_back(t);
    }
    QHash<QString, QString> renamed;
    bool renamedLoaded = false;
    for (std::vector<Token> &item : items) {
        OrderItem o;
        bool nullsGiven = false;
        // Trailing words: NULLS FIRST|LAST, then ASC|DESC.
        if (item.size() >= 2 && isWord(item[item.size() - 2], "NULLS")) {
            nullsGiven = true;
            o.nullsFirst = isWord(item.back(), "FIRST");
            item.resize(item.size() - 2);
        }
        if (!item.empty() && (isWord(item.back(), "ASC") || isWord(item.back(), "DESC"))) {
            o.descending = isWord(item.back(), "DESC");
            item.pop_back();
        }
        if (!nullsGiven)
            o.nullsFirst = o.descending; // the server's default: Nulls sort as the greatest values
        bool usingOperator = false;
        for (const Token &t : item)
            usingOperator = usingOperator || (t.depth == 0 && isWord(t, "USING"));
        // An item sorted USING an operator is never matched to a column, so it makes the ordering
        // unreadable.
        o.column = usingOperator ? -1 : columnOf(item, columns);
        // A name the result does not carry may be one the select list renamed. The renames are
        // read once, at the first such item.
        if (o.column < 0 && !usingOperator && dottedName(item)) {
            if (!renamedLoaded) {
                renamed = renamedColumns(tokens);
                renamedLoaded = true;
            }
            const QString alias = renamed.value(normalized(item.back()));
            if (!alias.isEmpty())
                o.column = columnNamed(alias, columns);
        }
        // The ordering is taken whole or not at all, so one unreadable item empties the list.
        if (o.column < 0) {
            ordering.unreadable = itemText(item);
            ordering.items.clear();
            return ordering;
        }
        bool repeated = false;
        for (const OrderItem &seen : ordering.items)
            repeated = repeated || seen.column == o.column;
        if (!repeated) // a column named twice sorts by its first mention only
            ordering.items << o;
    }
    return ordering;
}

// Returns the text before the outer ORDER BY. The statement comes back unchanged when there is no
// ORDER BY or when LIMIT, OFFSET, FETCH, FOR or ';' follows it.
QString withoutOuterOrdering(const QString &sql) {
    const std::vector<Token> tokens = tokenize(sql);
    int orderAt = -1;
    for (int i = 0; i + 1 < int(tokens.size()); ++i)
        if (tokens[size_t(i)].depth == 0 && isWord(tokens[size_t(i)], "ORDER") && isWord(tokens[size_t(i) + 1], "BY"))
            orderAt = i;
    if (orderAt < 0)
        return sql;
    for (size_t i = size_t(orderAt) + 2; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.depth == 0 && (isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "FETCH") || isWord(t, "FOR") ||
                             (t.kind == Kind::Punct && t.text == QLatin1String(";"))))
            return sql; // the ordering chooses the rows, not only their order
    }
    // Everything before the ORDER BY, without the sort's marker comment when it stands just before.
    QString cut = sql.left(tokens[size_t(orderAt)].pos);
    static const QString marker = QStringLiteral("/* Clausula ORDER BY */");
    // Trailing spaces go first so that a marker followed by a newline is still found.
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    if (cut.endsWith(marker)) {
        cut.chop(marker.size());
        while (!cut.isEmpty() && cut.back().isSpace())
            cut.chop(1);
    }
    return cut;
}

// Quotes a result column as an identifier with its inner quotes doubled and qualifies it by
// kavro_page, so a name in any case or with spaces is matched as written.
QString columnReference(const QString &column) {
    QString quoted = column;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QStringLiteral("kavro_page.\"") + quoted + QLatin1Char('"');
}

// Builds the condition that keeps rows at or after `last` in the ordering. Each non-Null last[i]
// is bound as :<prefix><i>, while a Null one is written as IS NULL and has no parameter.
QString seekCondition(const QVector<OrderItem> &items, const QStringList &columns, const QVector<QVariant> &last,
                      const QString &prefix) {
    const int n = int(items.size());
    auto ref = [&](int i) { return columnReference(columns[items[i].column]); };
    auto param = [&](int i) { return QStringLiteral(":") + prefix + QString::number(i); };
    auto equal = [&](int i) {
        return last[i].isNull() ? ref(i) + QStringLiteral(" IS NULL") : ref(i) + QStringLiteral(" = ") + param(i);
    };
    auto prefixEqual = [&](int k) {
        QStringList parts;
        for (int i = 0; i < k; ++i)
            parts << equal(i);
        return parts;
    };
    // Null values of an item that sort after every value (NULLS LAST) follow the tuple too.
    auto nullsAfter = [&](int i) { return !items[i].nullsFirst && !items[i].notNull; };

    // The row comparison is used only when every item sorts the same way and no last value is
    // Null, since a tuple compared with a Null matches no row.
    bool sameDirection = true, allValues = true;
    for (int i = 0; i < n; ++i) {
        sameDirection = sameDirection && items[i].descending == items[0].descending;
        allValues = allValues && !last[i].isNull();
    }
    QStringList terms;
    if (sameDirection && allValues) {
        // The row comparison an index on the ordering columns serves, plus the Null tails.
        QStringList refs, params;
        for (int i = 0; i < n; ++i) {
            refs << ref(i);
            params << param(i);
        }
        // The comparison is inclusive, so rows equal to the last one in every ordering column come
        // back again. With references shortened, ascending a, b with Nulls last give (a, b) >=
        // (:p0, :p1), then a IS NULL, then a = :p0 AND b IS NULL, the Null tails the tuple
        // comparison drops.
        terms << QStringLiteral("(") + refs.join(QStringLiteral(", ")) +
                     (items[0].descending ? QStringLiteral(") <= (") : QStringLiteral(") >= (")) +
                     params.join(QStringLiteral(", ")) + QStringLiteral(")");
        for (int k = 0; k < n; ++k)
            if (nullsAfter(k))
                terms << (prefixEqual(k) << ref(k) + QStringLiteral(" IS NULL")).join(QStringLiteral(" AND "));
    } else {
        // Otherwise there is one term per item k: the first k values equal and item k past its
        // last value. For example, a ascending and b descending with last (5, 'x') give (a > :p0
        // OR a IS NULL), then a = :p0 AND b < :p1, then the all-equal term.
        for (int k = 0; k < n; ++k) {
            QString after;
            // After a Null value, only non-Null values follow when Nulls sort first. When Nulls
            // sort last nothing lies beyond this item, and no term is added.
            if (last[k].isNull()) {
                if (items[k].nullsFirst)
                    after = ref(k) + QStringLiteral(" IS NOT NULL");
            } else {
                after = ref(k) + (items[k].descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + param(k);
                if (nullsAfter(k))
                    after = QStringLiteral("(") + after + QStringLiteral(" OR ") + ref(k) + QStringLiteral(" IS NULL)");
            }
            if (!after.isEmpty())
                terms << (prefixEqual(k) << after).join(QStringLiteral(" AND "));
        }
        // The all-equal term keeps the ties, as the inclusive comparison does in the other branch.
        terms << prefixEqual(n).join(QStringLiteral(" AND "));
    }
    // Each term is parenthesised and joined with OR, and the whole is wrapped again to stand as
    // one condition.
    return QStringLiteral("((") + terms.join(QStringLiteral(") OR (")) + QStringLiteral("))");
}

} // namespace framework::paging
