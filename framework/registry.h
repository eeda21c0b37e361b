#pragma once

// Helpers that keep a registry window a handful of declarations.

#include "framework/dataset.h"

namespace framework {

// The list query of a registry with its update statements (insert, modify and delete of the base
// table; modify and delete find the row by the ":OLD_<key>" parameters).
inline Dataset *registryQuery(QObject *owner, const QString &objectName, const QString &listSql, const QString &insertSql,
                              const QString &modifySql, const QString &deleteSql) {
    auto *q = new Dataset(owner);
    q->setObjectName(objectName);
    q->setSql(listSql);
    q->setUpdateSql(insertSql, modifySql, deleteSql);
    return q;
}

} // namespace framework
