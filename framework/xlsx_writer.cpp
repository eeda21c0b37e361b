/*
 * Streams rows into a spreadsheet through libxlsxwriter in constant-memory mode, so rows must come
 * in order, one call per row, between open and close. open writes the bold title row and picks one
 * cell format per column, kept in formats_ parallel to columns_. row writes each non-null value
 * according to its column's kind, and close finishes the file. Each library error and each
 * shortage of disk room ends in failWriting.
 */
#include "framework/xlsx_writer.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>
#include <sys/statvfs.h>
#include <xlsxwriter.h>

namespace framework {

namespace {
constexpr int kMaxText = 32767; // bytes of one cell's text

// A cell's text: line breaks as the sheet keeps them (a reader of its XML turns CR LF into LF).
QByteArray cellText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QByteArray bytes = text.toUtf8();
    // When the cut lands on a continuation byte, it steps back to that character's lead byte and
    // drops the whole character: a three-byte character starting at byte 32766 leaves 32766 bytes.
    if (bytes.size() > kMaxText) { // cut before the limit, never inside a character
        int cut = kMaxText;
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}
} // namespace

XlsxWriter::~XlsxWriter() {
    if (workbook_) // abandoned: the caller removes what was written
        workbook_close(workbook_);
}

QString XlsxWriter::numberFormat(const QString &displayFormat) {
    if (displayFormat.isEmpty())
        return {};
    const int dot = displayFormat.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < displayFormat.size() && (displayFormat[i] == u'0' || displayFormat[i] == u'#'); ++i)
            ++decimals;
    // Only the thousands separator and the count of decimal places survive: "#,##0.00" gives
    // "#,##0.00", "0.###" gives "0.000", and "0" gives "0".
    QString f = displayFormat.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        f += u'.' + QString(decimals, u'0');
    return f;
}

void XlsxWriter::check(int error) const {
    if (error != LXW_NO_ERROR)
        failWriting(path_, QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

void XlsxWriter::open(const QString &path, const QList<ExportColumn> &columns) {
    path_ = path;
    columns_ = columns;
    folder_ = QFileInfo(path).absolutePath().toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    // Temporary files go in the target's own folder, the same folder that checkRoom measures.
    options.tmpdir = folder_.data();
    const QByteArray name = path.toUtf8();
    workbook_ = workbook_new_opt(name.constData(), &options);
    if (!workbook_)
        failWriting(path, QStringLiteral("A planilha não pôde ser criada."));
    sheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (!sheet_)
        failWriting(path, QStringLiteral("A planilha não pôde ser criada."));
    // The title row stays in view while scrolling.
    worksheet_freeze_panes(sheet_, 1, 0);
    lxw_format *bold = workbook_add_format(workbook_);
    format_set_bold(bold);
    lxw_format *date = nullptr, *dateTime = nullptr;
    for (int c = 0; c < columns.size(); ++c) {
        const ExportColumn &col = columns[c];
        lxw_format *f = nullptr;
        switch (col.type) {
        case db::FieldType::Date:
            // All date columns share one format, made at the first of them; the same holds for
            // date-time columns.
            if (!date) {
                date = workbook_add_format(workbook_);
                format_set_num_format(date, "dd/mm/yyyy");
            }
            f = date;
            break;
        case db::FieldType::DateTime:
            if (!dateTime) {
                dateTime = workbook_add_format(workbook_);
                format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
            }
            f = dateTime;
            break;
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
        case db::FieldType::Float:
        case db::FieldType::Numeric:
            if (const QString nf = numberFormat(col.displayFormat); !nf.isEmpty()) {
                f = workbook_add_format(workbook_);
                format_set_num_format(f, nf.toUtf8().constData());
            }
            break;
        default:
            break;
        }
        formats_ << f;
        check(worksheet_write_string(sheet_, 0, lxw_col_t(c), cellText(col.title).constData(), bold));
    }
}

void XlsxWriter::checkRoom() const {
    struct statvfs fs {};
    if (::statvfs(folder_.constData(), &fs) != 0)
        return;
    // Free room must cover three times the estimate plus 1 MiB, so an estimate of 1,000,000 bytes
    // needs 4,048,576 bytes free. A folder that statvfs cannot read is not checked.
    const qint64 room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    if (room < 3 * estimate_ + (1 << 20))
        failWriting(path_, QStringLiteral("Não há espaço livre suficiente em disco."));
}

void XlsxWriter::row(const QVector<QVariant> &values) {
    // Room is checked once every 1000 rows, not on each row.
    if (next_ % 1000 == 0)
        checkRoom();
    if (next_ > kMaxRows)
        failWriting(path_, QStringLiteral("Uma planilha comporta no máximo %1 linhas; exporte em CSV.").arg(kMaxRows));
    const lxw_row_t r = next_++;
    for (int c = 0; c < columns_.size(); ++c) {
        const QVariant v = values.value(c);
        // A null value, or one past the end of values, leaves the cell empty.
        if (v.isNull())
            continue;
        const lxw_col_t col = lxw_col_t(c);
        // Each non-null cell adds 40 bytes to the estimate, and text cells add their own bytes as
        // well.
        estimate_ += 40;
        lxw_format *f = formats_[c];
        switch (columns_[c].type) {
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
        case db::FieldType::Float:
        case db::FieldType::Numeric: {
            const double d = v.toDouble();
            // NaN and infinities are skipped, leaving the cell empty.
            if (std::isfinite(d))
                check(worksheet_write_number(sheet_, r, col, d, f));
            break;
        }
        case db::FieldType::Date: {
            const QDate d = v.toDate();
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            check(worksheet_write_datetime(sheet_, r, col, &dt, f));
            break;
        }
        case db::FieldType::DateTime: {
            const QDateTime t = v.toDateTime();
            lxw_datetime dt{t.date().year(), t.date().month(),  t.date().day(),
                            t.time().hour(), t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
            check(worksheet_write_datetime(sheet_, r, col, &dt, f));
            break;
        }
        case db::FieldType::Boolean:
            check(worksheet_write_boolean(sheet_, r, col, v.toBool() ? 1 : 0, f));
            break;
        case db::FieldType::Blob:
            break;
        default: {
            const QByteArray text = cellText(v.toString());
            estimate_ += text.size();
            check(worksheet_write_string(sheet_, r, col, text.constData(), f));
        }
        }
    }
}

void XlsxWriter::close() {
    checkRoom();
    lxw_workbook *wb = workbook_;
    // workbook_ is cleared before closing, so the destructor does not close again after a failed
    // close.
    workbook_ = nullptr;
    check(workbook_close(wb));
}

} // namespace framework
