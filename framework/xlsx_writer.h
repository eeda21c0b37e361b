#pragma once

#include "framework/table_writer.h"

#include <QHash>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace framework {

// An Excel workbook of one sheet written row by row (libxlsxwriter's constant-memory mode: each row
// goes to disk as soon as the next begins): numbers as numbers in the grid's display format, dates
// as dates "dd/mm/yyyy", text as text; the title row bold and frozen.
class XlsxWriter : public TableWriter {
public:
    ~XlsxWriter() override;
    void open(const QString &path, const QList<ExportColumn> &columns) override;
    void row(const QVector<QVariant> &values) override;
    void close() override;

    // The sheet's number format for a grid's display format ("#,##0.00" for ",0.00"); empty for
    // none.
    static QString numberFormat(const QString &displayFormat);
    // Rows a sheet holds under its title row.
    static constexpr quint32 kMaxRows = 1048575;

private:
    void check(int error) const;
    // The library does not tell when its temporary files could not be written: the folder must
    // keep room for them as they grow (an estimate of the sheet's text, twice, and the workbook).
    void checkRoom() const;
    QString path_;
    QList<ExportColumn> columns_;
    QVector<lxw_format *> formats_;
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    quint32 next_ = 1;
    QByteArray folder_;   // where the library keeps its temporary files: the file's own folder
    qint64 estimate_ = 0; // bytes of the sheet's text so far
};

} // namespace framework
