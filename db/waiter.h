#pragma once

#include <QtGlobal>
#include <functional>

namespace db {

class Error;

// Called again and again (about every 50 ms) while a statement sent with Connection::exec runs on
// the connection that holds it (Connection::setWaiter), with the milliseconds since it was sent;
// returning true asks the server to cancel it (libpq's cancel request), and the statement then
// fails with SQLSTATE 57014 (query_canceled). Without a waiter a statement is waited for without a
// break. The waiter must not use the connection it watches.
using Waiter = std::function<bool(qint64 elapsedMs)>;

// True for the error of a statement cancelled at the user's request (SQLSTATE 57014).
bool isCancelled(const Error &e);

} // namespace db
