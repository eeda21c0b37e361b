/*
 * Builds the base error and turns a failure's SQLSTATE into the most specific Error subclass a
 * caller can catch. raise() checks for a lost connection first, then the single integrity codes,
 * then the rest of class 23, then deadlock, serialization failure and lock timeout. Any other code
 * becomes a plain Error.
 */
#include "db/error.h"

namespace db {

Error::Error(const QString &message, const QString &sqlState, bool connectionLost)
    : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState),
      connectionLost_(connectionLost) {}

// Order matters: the single class-23 codes are tested before the "23" prefix, or every integrity
// failure would come out as IntegrityViolation. A lost connection with no SQLSTATE is reported as
// 08006.
void raise(const QString &message, const QString &sqlState, bool connectionLost) {
    // The backend ended by an administrator, a crash or a shutdown takes the connection with it.
    if (connectionLost || sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
        sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
        throw ConnectionLost(message, sqlState.isEmpty() ? QStringLiteral("08006") : sqlState);
    if (sqlState == QLatin1String("23505"))
        throw UniqueViolation(message, sqlState);
    if (sqlState == QLatin1String("23503"))
        throw ForeignKeyViolation(message, sqlState);
    if (sqlState == QLatin1String("23514"))
        throw CheckViolation(message, sqlState);
    if (sqlState == QLatin1String("23502"))
        throw NotNullViolation(message, sqlState);
    if (sqlState.startsWith(QLatin1String("23")))
        throw IntegrityViolation(message, sqlState);
    if (sqlState == QLatin1String("40P01"))
        throw DeadlockDetected(message, sqlState);
    if (sqlState == QLatin1String("40001"))
        throw SerializationFailure(message, sqlState);
    if (sqlState == QLatin1String("55P03"))
        throw LockNotAvailable(message, sqlState);
    throw Error(message, sqlState);
}

} // namespace db
