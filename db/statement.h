#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement written with named parameters (":name", ":1") turned into PostgreSQL's positional
// form ("$1"). Quoted text, quoted identifiers, comments and "::" casts are left alone; a name used
// twice maps to the same position.
struct ParsedStatement {
    QString text;           // with $n placeholders
    QStringList paramNames; // position i holds the name of $(i+1), as written (case kept)
};

ParsedStatement parseNamedParameters(const QString &sql);

} // namespace db
