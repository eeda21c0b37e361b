#pragma once

#include <QString>

namespace db {
class Connection;
class Error;
} // namespace db

namespace framework {

// A database refusal in the words of the message catalogue (the server's text when the catalogue
// has none, or cannot be asked), for a window that shows it in its own box.
QString databaseMessage(db::Connection &c, const db::Error &e);

} // namespace framework
