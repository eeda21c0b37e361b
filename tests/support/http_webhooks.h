#pragma once

#include "support/http_server.h"

#include <QStringList>

namespace testing {

class TestDatabase;

// The demo installation sends webhooks of materials, families and groups to "TavrolinWebhooks".
// A test that saves such records either receives them here (a server of the test's own, answering
// {"status":"OK","message":"Recebido"} unless told otherwise, to which the API is pointed) or
// switches the publication off with withoutWebhooks().
class WebhookReceiver : public HttpServer {
public:
    explicit WebhookReceiver(const TestDatabase &database, const std::optional<Tls> &tls = std::nullopt);
    static HttpAnswer ok();
};

// The hand-over lines of a host whose login is `user` on the test database: with them the module
// can open the API connection of a publication (ModuleSession's third argument).
QStringList handOverFor(const TestDatabase &database, const QString &user = QStringLiteral("ana"));

// Removes the API "TavrolinWebhooks" (and so its resources and log) from the test database.
void withoutWebhooks(const TestDatabase &database);

} // namespace testing
