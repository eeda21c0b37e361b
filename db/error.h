#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure reported by the database or by the connection. The message is the server's own text
// (what the error window hands to the message catalogue); sqlState is the five-character code.
// The kinds a caller may want to tell apart are subclasses, chosen from the SQLSTATE (raise()).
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

// Integrity constraints (class 23).
class IntegrityViolation : public Error {
public:
    using Error::Error;
};
class UniqueViolation : public IntegrityViolation { // 23505
public:
    using IntegrityViolation::IntegrityViolation;
};
class ForeignKeyViolation : public IntegrityViolation { // 23503
public:
    using IntegrityViolation::IntegrityViolation;
};
class CheckViolation : public IntegrityViolation { // 23514
public:
    using IntegrityViolation::IntegrityViolation;
};
class NotNullViolation : public IntegrityViolation { // 23502
public:
    using IntegrityViolation::IntegrityViolation;
};

// The server gave up the transaction to keep others consistent: it may be tried again (40001, 40P01).
class SerializationFailure : public Error {
public:
    using Error::Error;
};
class DeadlockDetected : public SerializationFailure { // 40P01
public:
    using SerializationFailure::SerializationFailure;
};

// A row or table lock was not granted in time (55P03: lock_timeout or NOWAIT).
class LockNotAvailable : public Error {
public:
    using Error::Error;
};

// The connection is gone (class 08, the backend ended, or libpq found the socket closed).
class ConnectionLost : public Error {
public:
    explicit ConnectionLost(const QString &message, const QString &sqlState = QStringLiteral("08006"))
        : Error(message, sqlState, true) {}
};

// The connection went while COMMIT was on its way: the server may or may not have committed.
class CommitOutcomeUnknown : public ConnectionLost {
public:
    using ConnectionLost::ConnectionLost;
};

// Throws the subclass of Error the SQLSTATE (and the state of the connection) calls for.
[[noreturn]] void raise(const QString &message, const QString &sqlState, bool connectionLost);

} // namespace db
