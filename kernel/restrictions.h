#pragma once

namespace kernel {

// Reads the session user's insert/update/delete restrictions (null counts as 0), as every list
// window does when shown and every detail window at each open.
void readRestrictions(bool &noInsert, bool &noUpdate, bool &noDelete);

} // namespace kernel
