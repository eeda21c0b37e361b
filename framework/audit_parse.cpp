/*
 * Builds SQL fragments that split an audit row's valores1 text into entries and take the field
 * name, the previous value and the new value from each one, plus a reader for a date range typed
 * in two line edits. The fragments compose through aliases: entriesJoin names a per-entry relation
 * with entrada and ordem columns, and the other fragments read that alias's entrada. Each entry
 * has the form "FIELD: previous » new".
 */
#include "framework/audit_parse.h"
#include "framework/format.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QLineEdit>
#include <optional>

namespace framework::audit {

QString entriesJoin(const QString &row, const QString &entry) {
    // Line breaks become spaces before the text is split on "#"; WITH ORDINALITY numbers the
    // entries from 1 in their written order.
    return QStringLiteral("CROSS JOIN LATERAL unnest(string_to_array(translate(%1.valores1, chr(10) || chr(13), '  '), "
                          "'#')) WITH ORDINALITY AS %2(entrada, ordem)")
        .arg(row, entry);
}

QString fieldOf(const QString &entry) {
    return QStringLiteral("CAST(btrim(split_part(%1.entrada, ':', 1)) AS varchar(128))").arg(entry);
}

QString previousOf(const QString &entry) {
    // When "»" follows the first ":", the previous value lies between them; otherwise it is
    // everything after ":". Example: "NOME: A » B" gives field NOME, previous A and new B.
    return QStringLiteral("CAST(CASE WHEN strpos(%1.entrada, '»') > strpos(%1.entrada, ':')\n"
                          "          THEN btrim(substr(%1.entrada, strpos(%1.entrada, ':') + 1,\n"
                          "                            strpos(%1.entrada, '»') - strpos(%1.entrada, ':') - 1))\n"
                          "          ELSE btrim(substr(%1.entrada, strpos(%1.entrada, ':') + 1)) END AS varchar(4000))")
        .arg(entry);
}

QString newOf(const QString &entry) {
    // An entry with no "»" has a NULL new value.
    return QStringLiteral("CAST(CASE WHEN strpos(%1.entrada, '»') > 0 THEN btrim(substr(%1.entrada, strpos(%1.entrada, "
                          "'»') + 1)) END AS varchar(4000))")
        .arg(entry);
}

QString nonEmpty(const QString &entry) {
    return QStringLiteral("btrim(%1.entrada) <> ''").arg(entry);
}

QString notStamp(const QString &field) {
    // Leaves out the entries of the USUARIO_ALTERACAO and DATA_ALTERACAO fields, whatever their
    // case.
    return QStringLiteral("upper(%1) NOT IN ('USUARIO_ALTERACAO', 'DATA_ALTERACAO')").arg(field);
}

namespace {

// A date of the range: std::nullopt when nothing was typed.
std::optional<QDate> dataDigitada(const QLineEdit *edit, const QString &qual) {
    QString typed = edit->text();
    // With the slashes removed, a field showing only its separators counts as nothing typed.
    typed.remove(u'/');
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseDate(edit->text().trimmed());
    if (!d)
        kernel::fail(QStringLiteral("A data %1 \"%2\" não é uma data válida.").arg(qual, edit->text()));
    return d;
}

} // namespace

DateRange typedRange(const QLineEdit *inicial, const QLineEdit *final) {
    const auto inicio = dataDigitada(inicial, QStringLiteral("inicial"));
    const auto fim = dataDigitada(final, QStringLiteral("final"));
    // Both ends are required; a single date is not accepted as an open range.
    if (!inicio || !fim) {
        kernel::Messages::information(QStringLiteral("Informe uma data inicial e final."));
        kernel::abortSilently();
    }
    if (*inicio > *fim) {
        kernel::Messages::information(QStringLiteral("A data inicial não pode ser maior que a data final."));
        kernel::abortSilently();
    }
    return {*inicio, *fim};
}

} // namespace framework::audit
