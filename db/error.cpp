#include "db/error.h"

namespace db {

Error::Error(const QString &message, const QString &sqlState, bool connectionLost)
    : std::runtime_error(message.toStdString()), message_(message), sqlState_(sqlState),
      connectionLost_(connectionLost) {}

} // namespace db
