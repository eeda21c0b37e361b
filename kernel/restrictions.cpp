/*
 * Reads the session's three restriction flags from server functions in a single statement.
 */
#include "kernel/restrictions.h"

#include "db/connection.h"
#include "db/result.h"
#include "kernel/context.h"

namespace kernel {

void readRestrictions(bool &noInsert, bool &noUpdate, bool &noDelete) {
    const db::Result r = moduleConnection().exec(QStringLiteral(
        "SELECT coalesce(kavro.pkg_kavro__get_no_insert(), 0), coalesce(kavro.pkg_kavro__get_no_update(), 0),"
        " coalesce(kavro.pkg_kavro__get_no_delete(), 0)"));
    // Only an exact 1 restricts; 0, a null coalesced to 0, or any other number leaves the action
    // allowed.
    noInsert = r.value(0, 0).toInt() == 1;
    noUpdate = r.value(0, 1).toInt() == 1;
    noDelete = r.value(0, 2).toInt() == 1;
}

} // namespace kernel
