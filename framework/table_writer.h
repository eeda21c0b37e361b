#pragma once

#include "db/result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace framework {

// One exported column: the result column it reads, the title the grid shows, the column's kind and
// the grid's display format of its numbers.
struct ExportColumn {
    QString field;
    QString title;
    db::FieldType type = db::FieldType::String;
    QString displayFormat;
};

// A file of rows written as they come: the titles first, then one row at a time, then close. A
// failure (a folder that refuses the file, a full disk) raises kernel::MessageError; what was
// written is then left for the caller to remove.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    virtual void open(const QString &path, const QList<ExportColumn> &columns) = 0;
    virtual void row(const QVector<QVariant> &values) = 0;
    virtual void close() = 0;
};

// The failure of writing `path`, with the system's reason.
[[noreturn]] void failWriting(const QString &path, const QString &reason);

} // namespace framework
