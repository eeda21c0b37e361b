#pragma once

// Reading the audit trail (tavrolin$aud.log_auditoria). Each audit row keeps the changed fields
// of one insert, change or deletion in VALORES1 as entries joined by "#", each
// "FIELD:previous»new". The audit writes a "#" inside a value as "＃" and a "»" as ">>", so the
// entries split back into the right fields; a ":" inside a value needs nothing, since a field's
// name ends at the entry's first ":". Histories show the values as the audit kept them: "＃" and
// ">>" stand where the user typed "#" and "»" (the audit cannot tell them from a typed "＃" or
// ">>"), line breaks as spaces, without the spaces around the value.
//
// The parsing is SQL, so that the entries are rows a history pages through on the server.

#include <QDate>
#include <QString>

class QLineEdit;

namespace framework::audit {

// The join, after the audit row `row` in a FROM clause, that gives one row per entry as
// `entry`.entrada, with its position in the row as `entry`.ordem (empty entries left out by
// nonEmpty()).
QString entriesJoin(const QString &row = QStringLiteral("A"), const QString &entry = QStringLiteral("E"));
// The entry's field name (varchar(128)), previous value and new value (varchar(4000); the new
// value is Null for an entry without "»").
QString fieldOf(const QString &entry = QStringLiteral("E"));
QString previousOf(const QString &entry = QStringLiteral("E"));
QString newOf(const QString &entry = QStringLiteral("E"));
// The condition that keeps the entries that hold something.
QString nonEmpty(const QString &entry = QStringLiteral("E"));
// The condition that leaves out the stamp-only columns (who and when last changed the row) of the
// field expression `field`.
QString notStamp(const QString &field);

// The range of days a history reads, as typed in two date edits ("dd/mm/yyyy"). A date that does
// not parse fails with "A data inicial|final "..." não é uma data válida."; a missing date or a
// start after the end is told ("Informe uma data inicial e final.", "A data inicial não pode ser
// maior que a data final.") and stops silently.
struct DateRange {
    QDate inicio;
    QDate fim;
};
DateRange typedRange(const QLineEdit *inicial, const QLineEdit *final);

} // namespace framework::audit
