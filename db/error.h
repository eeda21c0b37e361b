#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or by the connection. The message is the server's own text
// (what the error window hands to the message catalogue); sqlState is the five-character code.
class Error : public std::runtime_error {
public:
    Error(const QString &message, const QString &sqlState = {}, bool connectionLost = false);

    const QString &message() const { return message_; }
    const QString &sqlState() const { return sqlState_; }
    bool connectionLost() const { return connectionLost_; }

private:
    QString message_;
    QString sqlState_;
    bool connectionLost_;
};

} // namespace db
