#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace testing {

// A request as the server received it.
struct HttpExchange {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray &name) const; // first header of that name, any case
};

// How the server answers one request.
struct HttpAnswer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;     // waits before answering
    bool silent = false; // reads the request and never answers (until the client leaves)
};

// A small HTTP/1.1 server on 127.0.0.1 (a port of its own), plain or over TLS, serving on threads
// of its own while the test's thread makes synchronous calls. Each connection serves one
// request and is closed; every request is recorded.
class HttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpExchange &)>;
    struct Tls {
        QString certificateFile;
        QString keyFile;
    };

    explicit HttpServer(Handler handler = {}, const std::optional<Tls> &tls = std::nullopt);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    quint16 port() const;
    // "http://127.0.0.1:port" (or https) followed by path.
    QString url(const QString &path = {}) const;

    void setHandler(Handler handler);
    void answerWith(const HttpAnswer &answer); // every request gets this answer
    QList<HttpExchange> requests() const;
    void clearRequests();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A loopback port on which nothing listens (a connection to it is refused).
quint16 closedPort();

// A self-signed certificate for 127.0.0.1 and localhost, made with the openssl command in dir.
HttpServer::Tls makeTestCertificate(const QString &dir);

} // namespace testing
