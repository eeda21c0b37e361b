#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <stdexcept>

namespace integration {

// One request of the API connection.
struct HttpRequest {
    QByteArray method = "POST";
    QString url;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString user;     // basic authentication, sent with the first request when user or password is set
    QString password; // never written anywhere
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
};

struct HttpResponse {
    int status = 0;
    QByteArray reason; // the status line's text ("Forbidden"); may be empty
    QByteArray body;
};

// A request that got no reply: the connection was refused or failed, a time-out expired, TLS
// failed, the reply was larger than the client accepts, or the request was not sent because it
// would carry credentials over plain http to another machine.
class HttpFailure : public std::runtime_error {
public:
    enum class Kind { Refused, ConnectTimeout, Timeout, TooLarge, Insecure, Other };
    HttpFailure(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}
    Kind kind() const { return kind_; }
    const QString &message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

// Process-wide settings of the HTTP client.
struct HttpOptions {
    // Certificate authorities trusted for HTTPS; empty: the system's store. Taken from the
    // environment variable SUPPLIES_CA_BUNDLE when set.
    QString caBundle;
    // Largest reply body read; a larger one fails the request.
    qint64 maxReplyBytes = 32ll * 1024 * 1024;
};
HttpOptions &httpOptions();

// A synchronous HTTP/1.1 client over libcurl (TLS by OpenSSL, server certificates verified,
// only http and https, redirects not followed, basic authentication over plain http only to the
// loopback address). Cookies received are kept for the later requests
// of the same client.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Any status code is a reply; a request without a reply raises HttpFailure.
    HttpResponse send(const HttpRequest &request);

private:
    void *curl_;
};

} // namespace integration
