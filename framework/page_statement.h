#pragma once

#include <QString>

namespace framework::paging {

// The statement without its last top-level ORDER BY (and the sort's marker comment before it),
// for a page statement that orders the rows itself by the same items and more: a subquery with an
// ordering of its own is planned apart, every row it could give computed and sorted before the
// page is cut, while without it the server merges the statements and reads only the page. A
// statement whose ordering is followed by LIMIT, OFFSET, FETCH or FOR (the ordering chooses rows)
// is given back unchanged, as is one without an ordering. (Implemented with the ordering's
// reader, dataset_order.cpp.)
QString withoutOuterOrdering(const QString &sql);

} // namespace framework::paging
