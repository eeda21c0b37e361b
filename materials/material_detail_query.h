#pragma once

#include <QString>

class QObject;

namespace framework {
class Dataset;
class Table;
} // namespace framework

namespace materials {

// KAVRO_MAT.MATERIAL as the material window reads and writes it (program 1731): the statements
// below are generated from it.
const framework::Table &materialTable();

// The material record as the detail window edits it: every column of KAVRO_MAT.V_MATERIAL plus
// the descriptions the window shows beside its codes (return type, transfer ICMS group, EFD
// type, genre, invoice classification, label layout, separation group) and the situation as
// TIPO. `where` is the condition on the view (alias M), for example "M.CODIGO_MATERIAL = :codigo".
QString materialRecordSelect(const QString &where);

// The statements that write KAVRO_MAT.MATERIAL from that record (":FIELD" new values,
// ":OLD_CODIGO_MATERIAL" the key read). The insert names every column the window keeps or
// carries; the update rewrites them by the key read, ABC included.
QString materialInsertSql();
QString materialModifySql();
QString materialDeleteSql();

// A dataset over one material, with the statements above: what a test or a tool opens in place
// of the supplies list's query.
framework::Dataset *materialRecordQuery(QObject *owner,
                                        const QString &where = QStringLiteral("M.CODIGO_MATERIAL = :codigo"));

} // namespace materials
