/*
 * Rewrites ":name" placeholders into "$n" in a single left-to-right scan. Quoted strings, quoted
 * identifiers, comments and dollar-quoted bodies are copied verbatim so that colons inside them
 * are not touched. A hash keyed by the lower-cased name gives a name used again its first number,
 * and paramNames records each name once, in order of first use.
 */
#include "db/statement.h"

#include <QHash>

namespace db {

namespace {

bool isNameStart(QChar c) {
    // Digits may start a name, so ":1" is a named parameter called "1".
    return c.isLetter() || c == u'_' || c.isDigit();
}
bool isNameChar(QChar c) {
    // Used on the character before the colon: "arr[lo:hi]" has a name character before ":" and is
    // not taken as a parameter.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Length of a dollar-quote tag starting at i ("$$" or "$tag$"), or 0 when there is none.
int dollarTagLength(const QString &s, int i) {
    if (s[i] != u'$')
        return 0;
    int j = i + 1;
    while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
        ++j;
    if (j < s.size() && s[j] == u'$') {
        if (j > i + 1 && s[i + 1].isDigit())
            return 0; // "$1" is a positional parameter, not a tag
        return j - i + 1;
    }
    return 0;
}

} // namespace

ParsedStatement parseNamedParameters(const QString &sql) {
    ParsedStatement out;
    QHash<QString, int> positions; // lower-case name -> its position among the parameters
    QString &t = out.text;
    t.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const QChar q = c;
            int j = i + 1;
            while (j < n) {
                // A doubled quote inside quotes is an escaped quote and does not close the text.
                if (sql[j] == q) {
                    if (j + 1 < n && sql[j + 1] == q) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote runs to the end of the text; qMin keeps the copy inside the
            // string.
            t += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            int j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            t += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            t += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (int tag = dollarTagLength(sql, i); tag > 0) {
            const QString marker = sql.mid(i, tag);
            // The body ends at the same tag that opened it, so "$$" inside "$fn$ ... $fn$" does
            // not close it; with no closing tag the body runs to the end.
            int j = sql.indexOf(marker, i + tag);
            j = j < 0 ? n : j + tag;
            t += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            t += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1]) && (i == 0 || !isNameChar(sql[i - 1]))) {
            int j = i + 1;
            // The name's body stops at "$" even though "$" counts as a name character before a
            // colon.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const QString key = name.toLower();
            // Example: "a = :Id or b = :id and c = :x" becomes "a = $1 or b = $1 and c = $2", with
            // paramNames ["Id", "x"].
            int pos = positions.value(key, -1);
            if (pos < 0) {
                out.paramNames << name;
                pos = out.paramNames.size() - 1;
                positions.insert(key, pos);
            }
            t += u'$';
            t += QString::number(pos + 1);
            i = j;
        } else {
            t += c;
            ++i;
        }
    }
    return out;
}

} // namespace db
