/*
 * Wraps one libcurl easy handle per HttpClient for synchronous requests. send parses the address
 * with libcurl's own parser and refuses to send credentials over plain http to any host other than
 * loopback. It then sets the per-request options and runs the transfer, with writeBody and
 * readHeader filling a Transfer on its stack. Afterwards every option that points at send's locals
 * is cleared, so the handle, and the cookies it keeps, can serve the next request. Each failure is
 * mapped to an HttpFailure kind.
 */
#include "integration/http_client.h"

#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace integration {

namespace {

// curl_global_init runs once per process, even when clients are built on several threads at once.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by both callbacks through their user pointer; it lives on send's stack and is valid only
// during curl_easy_perform.
struct Transfer {
    QByteArray body;
    QByteArray reason;
    qint64 limit = 0;
    bool tooLarge = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // The body never exceeds limit: with 32 MiB minus 10 bytes already read under the default
    // limit, a 16-byte chunk is refused whole.
    if (t->body.size() + qint64(n) > t->limit) {
        t->tooLarge = true;
        return 0; // makes libcurl stop with CURLE_WRITE_ERROR
    }
    t->body.append(data, qsizetype(n));
    return n;
}

size_t readHeader(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // "HTTP/1.1 403 Forbidden": the last status line wins (after a "100 Continue", for example).
    if (line.startsWith("HTTP/")) {
        // For "HTTP/1.1 404 Not Found" the offset is 8 + 3 + 2 = 13, which keeps "Not Found" with
        // its space; "HTTP/2 200" gives an empty reason.
        const QList<QByteArray> parts = line.split(' ');
        t->reason = parts.size() > 2 ? line.mid(parts[0].size() + parts[1].size() + 2) : QByteArray();
    }
    // Returning anything but the full size would make libcurl abort the transfer.
    return size * count;
}

QString seconds(int ms) {
    // 1500 ms gives "1.5 s", and 10000 ms gives "10 s".
    return QString::number(ms / 1000.0, 'g', 6) + QStringLiteral(" s");
}

QString hostOf(const QString &url) {
    const QUrl u(url);
    if (u.host().isEmpty())
        return url;
    return u.port() > 0 ? u.host() + u':' + QString::number(u.port()) : u.host();
}

struct UrlDeleter {
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
};

QString urlPart(CURLU *u, CURLUPart part) {
    char *text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text)
        return {};
    const QString value = QString::fromUtf8(text);
    curl_free(text);
    return value;
}

// The loopback address, by name or number.
bool isLoopback(QString host) {
    // Strips brackets so that an IPv6 host written as "[::1]" reaches inet_pton bare.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

} // namespace

HttpOptions &httpOptions() {
    // Initialized once on the first call, so SUPPLIES_CA_BUNDLE is read once; the mutable
    // reference lets callers change settings for all later requests.
    static HttpOptions options = [] {
        HttpOptions o;
        o.caBundle = QString::fromLocal8Bit(qgetenv("SUPPLIES_CA_BUNDLE"));
        return o;
    }();
    return options;
}

HttpClient::HttpClient() {
    globalInit();
    curl_ = curl_easy_init();
    if (!curl_)
        throw HttpFailure(HttpFailure::Kind::Other, QStringLiteral("Não foi possível iniciar o cliente HTTP."));
    // An empty cookie file switches the cookie engine on without reading any file.
    curl_easy_setopt(static_cast<CURL *>(curl_), CURLOPT_COOKIEFILE, "");
}

HttpClient::~HttpClient() {
    curl_easy_cleanup(static_cast<CURL *>(curl_));
}

HttpResponse HttpClient::send(const HttpRequest &request) {
    CURL *c = static_cast<CURL *>(curl_);
    Transfer transfer;
    transfer.limit = httpOptions().maxReplyBytes;
    char error[CURL_ERROR_SIZE] = {};

    // The address is taken apart once, by the parser the transfer itself uses, so that what is
    // checked here is what is called.
    const QByteArray url = request.url.toUtf8();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    // CURLU_NON_SUPPORT_SCHEME lets an unknown scheme parse; the protocol list set below refuses
    // it when the transfer runs.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.constData(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        throw HttpFailure(HttpFailure::Kind::Other,
                          QStringLiteral("Falha na comunicação com %1: endereço inválido.").arg(request.url));
    const QString scheme = urlPart(parsed.get(), CURLUPART_SCHEME).toLower();
    const QString host = urlPart(parsed.get(), CURLUPART_HOST);
    // Credentials travel in the clear over http: only to this machine.
    if ((!request.user.isEmpty() || !request.password.isEmpty()) && scheme == QLatin1String("http") &&
        !isLoopback(host))
        throw HttpFailure(HttpFailure::Kind::Insecure,
                          QStringLiteral("A autenticação da API não é enviada por http sem criptografia ao servidor "
                                         "%1: somente ao endereço local. Configure a URL da API com https.")
                              .arg(hostOf(request.url)));
    // The handle borrows parsed, and the option is cleared again before parsed is freed when send
    // returns.
    curl_easy_setopt(c, CURLOPT_CURLU, parsed.get());
    // The address comes from the database: it may only lead to a web server.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx reply is returned as a reply rather than followed.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(request.totalTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = httpOptions().caBundle.toLocal8Bit();
    // A null CAINFO leaves libcurl's default store in effect.
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.isEmpty() ? nullptr : ca.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);

    const QByteArray method = request.method.toUpper();
    // Because the handle is reused, the method and custom verb of the previous request are reset
    // first; a GET needs nothing more.
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L); // resets the method of an earlier request
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    if (method == "GET") {
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS, so request.body must stay unchanged until the transfer
        // ends. A verb such as PUT is sent as a POST with the verb replaced, and it keeps the
        // body.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        if (method != "POST")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    curl_slist *headers = nullptr;
    QList<QByteArray> lines;
    for (const auto &h : request.headers)
        lines << h.first + ": " + h.second;
    lines << QByteArray("Expect:"); // no "100-continue" round trip before the body
    for (const QByteArray &line : lines)
        headers = curl_slist_append(headers, line.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    // Without a user or password, both options are cleared so that an earlier request's
    // credentials are not reused.
    if (!user.isEmpty() || !password.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    } else {
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    long osErrno = 0;
    double connectTime = 0;
    // status stays 0 when no reply arrived, and connectTime stays 0 when no connection was made,
    // which separates the two time-out messages below.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osErrno);
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME, &connectTime);
    // Clears every option pointing at send's locals before they go out of scope, along with the
    // credentials; cookies stay on the handle.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(c, CURLOPT_CURLU, nullptr);
    curl_slist_free_all(headers);

    // Any completed exchange counts as a reply, 403 or 500 included.
    if (rc == CURLE_OK)
        return HttpResponse{int(status), transfer.reason, transfer.body};

    const QString detail = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)).trimmed();
    const QString server = hostOf(request.url);
    using Kind = HttpFailure::Kind;
    // Only a refusal with ECONNREFUSED gets Kind::Refused; other connect failures fall through to
    // Other.
    if (rc == CURLE_COULDNT_CONNECT && osErrno == ECONNREFUSED)
        // The text of a refused connection carries the socket error code 10061 right after
        // "Socket Error # ", as the ERP's other clients report it.
        throw HttpFailure(
            Kind::Refused,
            QStringLiteral("Socket Error # 10061\r\nConexão recusada: o servidor %1 não aceitou a conexão.")
                .arg(server));
    // Must precede the next test: both cases are CURLE_OPERATION_TIMEDOUT, and only the connect
    // time tells them apart.
    if (rc == CURLE_OPERATION_TIMEDOUT && connectTime <= 0)
        throw HttpFailure(Kind::ConnectTimeout,
                          QStringLiteral("Tempo limite de conexão (%1) esgotado: o servidor %2 não respondeu.")
                              .arg(seconds(request.connectTimeoutMs), server));
    if (rc == CURLE_OPERATION_TIMEDOUT)
        throw HttpFailure(Kind::Timeout, QStringLiteral("Tempo limite (%1) esgotado aguardando a resposta de %2.")
                                             .arg(seconds(request.totalTimeoutMs), server));
    // A body cut by writeBody ends in a write error and is recognized through tooLarge; the
    // message rounds the limit down to whole MiB, which is 32 for the default.
    if (transfer.tooLarge)
        throw HttpFailure(Kind::TooLarge, QStringLiteral("A resposta de %1 excede o limite de %2 MiB.")
                                              .arg(server)
                                              .arg(httpOptions().maxReplyBytes / (1024 * 1024)));
    // All remaining errors end here with libcurl's detail, including TLS and certificate failures,
    // name resolution and a disallowed scheme.
    throw HttpFailure(Kind::Other, QStringLiteral("Falha na comunicação com %1: %2").arg(server, detail));
}

} // namespace integration
