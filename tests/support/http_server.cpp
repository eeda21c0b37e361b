/*
 * Runs a small HTTP or HTTPS server on loopback for tests. One thread accepts connections, and
 * each connection gets a worker thread that reads one request, records it, asks the current
 * handler for an answer and closes. All shared data sits in one State guarded by its mutex: the
 * handler, the recorded requests, the open descriptors and the workers. Stopping writes a byte to
 * a pipe to wake the acceptor, then shuts down open connections so blocked workers return before
 * they are joined. The request list grows until cleared.
 */
#include "support/http_server.h"

#include <QProcess>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing {

// The search is linear and case-insensitive. When a name repeats the first match wins, and an
// absent header gives an empty array.
QByteArray HttpExchange::header(const QByteArray &name) const {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// Worker and acceptor lambdas hold raw pointers or references to this State, so the destructor
// joins every thread before it can go.
struct HttpServer::State {
    int listenFd = -1;
    // The acceptor polls the pipe's read end, and a byte written to the other end ends its loop.
    int wake[2] = {-1, -1};
    quint16 port = 0;
    SSL_CTX *ssl = nullptr;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    Handler handler;
    QList<HttpExchange> requests;
    // Holds connections accepted but not yet finished, so the destructor can shut them down.
    std::vector<int> openFds;
    std::vector<std::thread> workers;
    std::thread acceptor;

    // One connection: plain or TLS reads and writes.
    struct Channel {
        int fd;
        SSL *ssl = nullptr;
        // In either mode this returns the bytes read, 0 at end of stream, or a negative value on
        // error.
        qsizetype read(char *buffer, qsizetype size) {
            if (ssl)
                return SSL_read(ssl, buffer, int(size));
            return ::recv(fd, buffer, size_t(size), 0);
        }
        bool write(const QByteArray &data) {
            qsizetype done = 0;
            // Loops because one send or SSL_write may take only part of the data. MSG_NOSIGNAL and
            // the ignored SIGPIPE keep a vanished peer from ending the process.
            while (done < data.size()) {
                const qsizetype n = ssl ? SSL_write(ssl, data.constData() + done, int(data.size() - done))
                                        : ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                done += n;
            }
            return true;
        }
    };

    // Handles exactly one request per connection, then closes, matching the "Connection: close" in
    // the reply.
    void serve(int fd) {
        Channel ch{fd};
        if (ssl) {
            ch.ssl = SSL_new(ssl);
            SSL_set_fd(ch.ssl, fd);
            if (SSL_accept(ch.ssl) <= 0) {
                finish(ch);
                return;
            }
        }
        QByteArray data;
        char buffer[65536];
        qsizetype headerEnd = -1;
        // Buffers reads until the blank line that ends the headers. For example, a header block
        // arriving in two reads is parsed only after the second.
        while ((headerEnd = data.indexOf("\r\n\r\n")) < 0) {
            const qsizetype n = ch.read(buffer, sizeof buffer);
            if (n <= 0) {
                finish(ch);
                return;
            }
            data.append(buffer, n);
        }
        HttpExchange ex;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        // For example, "POST /x HTTP/1.1" splits into method, target and version; any missing part
        // comes out empty.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        ex.method = first.value(0);
        ex.target = first.value(1);
        ex.version = first.value(2);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            ex.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            // Content-Length decides how much body to wait for; without it, the body is whatever
            // arrived with the headers.
            if (line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        ex.body = data.mid(headerEnd + 4);
        // Bytes already read past the header end count towards the length, and a closed connection
        // ends the wait with a short body.
        while (ex.body.size() < length) {
            const qsizetype n = ch.read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            ex.body.append(buffer, n);
        }
        // The handler is copied under the lock and called outside it, so setHandler can run
        // meanwhile. The request is recorded first, so tests see it even when the answer is
        // silent.
        Handler h;
        {
            std::lock_guard lock(mutex);
            requests.append(ex);
            h = handler;
        }
        // With no handler set, the reply is a default HttpAnswer.
        const HttpAnswer answer = h ? h(ex) : HttpAnswer{};
        if (answer.silent) {
            // Keeps the connection open without a word until the client gives up (or we stop).
            while (ch.read(buffer, sizeof buffer) > 0) {
            }
            finish(ch);
            return;
        }
        // The delay is slept in 10 ms steps so that stopping cuts it short. For example, a delayMs
        // of 25 sleeps three times (waited 0, 10, 20).
        for (int waited = 0; waited < answer.delayMs && !stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
        if (!answer.contentType.isEmpty())
            reply += "Content-Type: " + answer.contentType + "\r\n";
        reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        ch.write(reply + answer.body);
        finish(ch);
    }

    // Removal from openFds and the close both happen under the lock, so the destructor's shutdown
    // pass sees only descriptors still open.
    void finish(Channel &ch) {
        if (ch.ssl) {
            SSL_shutdown(ch.ssl);
            SSL_free(ch.ssl);
        }
        std::lock_guard lock(mutex);
        for (auto it = openFds.begin(); it != openFds.end(); ++it)
            if (*it == ch.fd) {
                openFds.erase(it);
                break;
            }
        ::close(ch.fd);
    }

    void acceptLoop() {
        // Polls the listening socket and the wake pipe together, with no timeout, so only a
        // connection or the pipe ends a wait.
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        while (!stopping) {
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                break;
            if (!(fds[0].revents & POLLIN))
                continue;
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::lock_guard lock(mutex);
            openFds.push_back(fd);
            // Workers are joined only by the destructor, so their threads accumulate over the
            // server's life.
            workers.emplace_back([this, fd] { serve(fd); });
        }
    }
};

HttpServer::HttpServer(Handler handler, const std::optional<Tls> &tls) : state_(std::make_shared<State>()) {
    // SIGPIPE is ignored process-wide, because a write to a closed TLS connection would otherwise
    // raise it.
    std::signal(SIGPIPE, SIG_IGN);
    State &s = *state_;
    s.handler = std::move(handler);
    if (tls) {
        s.ssl = SSL_CTX_new(TLS_server_method());
        // The chain file and a PEM key must both load, or construction throws before any socket
        // exists.
        if (SSL_CTX_use_certificate_chain_file(s.ssl, tls->certificateFile.toLocal8Bit().constData()) != 1 ||
            SSL_CTX_use_PrivateKey_file(s.ssl, tls->keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("test server: cannot load the certificate");
    }
    s.listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(s.listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(s.listenFd, 64) != 0)
        throw std::runtime_error("test server: cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(s.listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    s.port = ntohs(addr.sin_port);
    // The pipe must exist before the acceptor starts, because acceptLoop polls its read end from
    // the first iteration.
    if (::pipe(s.wake) != 0)
        throw std::runtime_error("test server: no pipe");
    s.acceptor = std::thread([&s] { s.acceptLoop(); });
}

// Order matters here: the acceptor must be stopped first so no new worker is added, then open
// connections are shut, then the workers are joined. Descriptors and the TLS context are freed
// last.
HttpServer::~HttpServer() {
    State &s = *state_;
    s.stopping = true;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(s.wake[1], &byte, 1);
    s.acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.mutex);
        for (int fd : s.openFds)
            ::shutdown(fd, SHUT_RDWR); // wakes the connections still waiting
        workers.swap(s.workers);
    }
    for (auto &w : workers)
        w.join();
    ::close(s.listenFd);
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    if (s.ssl)
        SSL_CTX_free(s.ssl);
}

quint16 HttpServer::port() const {
    return state_->port;
}

QString HttpServer::url(const QString &path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(state_->ssl ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(state_->port)
        .arg(path);
}

void HttpServer::setHandler(Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

// The answer is copied into the handler, so every later request gets the same reply.
void HttpServer::answerWith(const HttpAnswer &answer) {
    setHandler([answer](const HttpExchange &) { return answer; });
}

QList<HttpExchange> HttpServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

void HttpServer::clearRequests() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

quint16 closedPort() {
    // Bind a port, then let it go without listening: nothing accepts there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

HttpServer::Tls makeTestCertificate(const QString &dir) {
    HttpServer::Tls tls{dir + QStringLiteral("/server.crt"), dir + QStringLiteral("/server.key")};
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"), tls.keyFile,
                   QStringLiteral("-out"), tls.certificateFile});
    // Waits up to 60 s, and puts openssl's error output into the exception text.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make the test certificate: " +
                                 openssl.readAllStandardError().toStdString());
    return tls;
}

} // namespace testing
