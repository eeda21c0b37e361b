/*
 * Points the test database's "TavrolinWebhooks" API at a local receiver or deletes that API, and
 * builds the hand-over lines for a login on the test database.
 */
#include "support/http_webhooks.h"

#include "support/testdb.h"

namespace testing {

HttpAnswer WebhookReceiver::ok() {
    HttpAnswer a;
    a.body = R"({"status":"OK","message":"Recebido"})";
    return a;
}

WebhookReceiver::WebhookReceiver(const TestDatabase &database, const std::optional<Tls> &tls)
    : HttpServer([](const HttpExchange &) { return ok(); }, tls) {
    // The base server is built before this body runs, so url() already carries its port. The API
    // row is matched by name in any case through upper().
    database.admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1/webhooks/'"
                                  " WHERE upper(nome) = 'TAVROLINWEBHOOKS'")
                       .arg(url()));
}

QStringList handOverFor(const TestDatabase &database, const QString &user) {
    return {QStringLiteral("SERVER NAME=dbname=") + database.name(), QStringLiteral("USER NAME=") + user,
            QStringLiteral("PASSWORD=") + QString::fromLocal8Bit(qgetenv("KAVRO_DEMO_PASSWORD")),
            QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("LANGUAGE=1")};
}

void withoutWebhooks(const TestDatabase &database) {
    database.admin(QStringLiteral("DELETE FROM kavro_mat.integracao_api WHERE upper(nome) = 'TAVROLINWEBHOOKS'"));
}

} // namespace testing
