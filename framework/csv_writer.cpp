/*
 * Writes a table to a ";"-separated text file that opens in a Brazilian spreadsheet. Calls come in
 * order: open, then row for each record, then close. open truncates the file and writes the
 * byte-order mark and the title line. row turns each value into text through text, and quotes it
 * through quoted. line joins the fields, ends them with CR LF and writes them as UTF-8. Every
 * failed write or flush goes through failWriting, which throws kernel::MessageError naming the
 * path and the device's reason.
 */
#include "framework/csv_writer.h"

#include "framework/format.h"
#include "kernel/errors.h"

#include <QLocale>

namespace framework {

// Always throws, so a caller never carries on after a partial write. The box shows a warning icon
// and carries the file's path.
void failWriting(const QString &path, const QString &reason) {
    throw kernel::MessageError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2").arg(path, reason),
                               kernel::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."));
}

void CsvWriter::open(const QString &path, const QList<ExportColumn> &columns) {
    columns_ = columns;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failWriting(path, file_.errorString());
    if (file_.write("\xEF\xBB\xBF", 3) != 3)
        failWriting(path, file_.errorString());
    QStringList titles;
    for (const ExportColumn &c : columns)
        titles << quoted(c.title);
    line(titles);
}

void CsvWriter::row(const QVector<QVariant> &values) {
    QStringList fields;
    fields.reserve(columns_.size());
    // values.value(c) gives a null variant past the end of a short row, and text turns that into
    // an empty field. Values beyond the column count are dropped.
    for (int c = 0; c < columns_.size(); ++c)
        fields << quoted(text(values.value(c), columns_[c]));
    line(fields);
}

void CsvWriter::close() {
    if (!file_.flush())
        failWriting(file_.fileName(), file_.errorString());
    file_.close();
    // Closing can still report an error after the flush. It is checked so that a truncated file is
    // not taken for a complete one.
    if (file_.error() != QFileDevice::NoError)
        failWriting(file_.fileName(), file_.errorString());
}

void CsvWriter::line(const QStringList &fields) {
    const QByteArray bytes = (fields.join(u';') + QStringLiteral("\r\n")).toUtf8();
    if (file_.write(bytes) != bytes.size())
        failWriting(file_.fileName(), file_.errorString());
}

QString CsvWriter::text(const QVariant &value, const ExportColumn &column) {
    if (value.isNull())
        return {};
    switch (column.type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Numeric: {
        // Computed once per process. If formatNumber yields "1.234,50", removing the group
        // separator leaves "1234,50".
        static const QString group = QLocale(QLocale::Portuguese, QLocale::Brazil).groupSeparator();
        QString s = formatNumber(value.toDouble(), column.displayFormat);
        s.remove(group);
        return s;
    }
    case db::FieldType::String:
    case db::FieldType::Memo:
        return value.toString();
    default:
        return formatValue(value, column.type, column.displayFormat);
    }
}

QString CsvWriter::quoted(const QString &field) {
    // A field is wrapped only when it holds ";", a quote, CR or LF. For example a"b;c becomes
    // "a""b;c".
    if (!field.contains(u';') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString inner = field;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace framework
