#pragma once

#include "framework/table_writer.h"

#include <QFile>

namespace framework {

// Text separated by ";" as a Brazilian spreadsheet opens it: UTF-8 with a byte-order mark, lines
// ending in CR LF, numbers with a decimal comma and no thousands separator (the decimals of the
// grid's display format), dates "dd/mm/yyyy"; a field holding ";", a quote or a line break is
// quoted, its quotes doubled.
class CsvWriter : public TableWriter {
public:
    void open(const QString &path, const QList<ExportColumn> &columns) override;
    void row(const QVector<QVariant> &values) override;
    void close() override;

    // One value as the file holds it, before quoting.
    static QString text(const QVariant &value, const ExportColumn &column);
    static QString quoted(const QString &field);

private:
    void line(const QStringList &fields);
    QFile file_;
    QList<ExportColumn> columns_;
};

} // namespace framework
