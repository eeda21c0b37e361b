// supplies-webhook-receiver: a small local receiver for the demo's webhooks. It answers every
// request with {"status":"OK","message":"Recebido"} (or the status given) and prints one line per
// request with its method, path and body.
//   supplies-webhook-receiver [--port 8765] [--host 127.0.0.1] [--user NAME --password-env VAR]
//                             [--status CODE]
// With --user, requests must carry basic authentication with that user and the password held in
// the environment variable VAR (never on the command line); others get 401.
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {

// Command-line settings: an empty user turns authentication off, and password comes from the
// environment variable named by --password-env.
struct Options {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8765;
    QByteArray user;
    QByteArray password;
    int status = 200;
};

// The reason phrase for the status line; any code not listed gets the generic "Status".
QByteArray reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Writes one whole response with Connection: close and then closes the socket, so each connection
// serves one request.
void reply(QTcpSocket *socket, int status, const QByteArray &body) {
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) +
                  "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

// Handles the request once it is complete; false while more bytes are needed.
bool handle(QTcpSocket *socket, const QByteArray &data, const Options &o) {
    // The headers end at the first blank line; until it arrives the buffer is kept and more data
    // is awaited.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Splitting on newline and trimming each line removes the carriage returns of CRLF line ends.
    const QList<QByteArray> lines = data.left(end).split('\n');
    qsizetype length = 0;
    QByteArray authorization;
    // The first line is the request line and is skipped. Header names are compared in lower case,
    // and a repeated header keeps its last value.
    for (const QByteArray &raw : lines.mid(1)) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
        else if (name == "authorization")
            authorization = line.mid(colon + 1).trimmed();
    }
    // Example: a header block ending at offset 100 with Content-Length 20 needs at least 124 bytes
    // before the request is handled.
    if (data.size() < end + 4 + length)
        return false;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray body = data.mid(end + 4, length);
    std::printf("%s %s %s %s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                first.value(0).constData(), first.value(1).constData(), body.constData());
    std::fflush(stdout);
    // The expected header is "Basic " followed by base64 of user:password, compared byte for byte;
    // the request has already been printed before this check.
    if (!o.user.isEmpty() && authorization != "Basic " + (o.user + ':' + o.password).toBase64()) {
        reply(socket, 401, R"({"status":"Erro","message":"Usuário ou senha inválidos."})");
        return true;
    }
    // Any 2xx --status gives the success body; every other code gives the failure body with that
    // code.
    if (o.status >= 200 && o.status <= 299)
        reply(socket, o.status, R"({"status":"OK","message":"Recebido"})");
    else
        reply(socket, o.status, R"({"status":"Erro","message":"Recebedor de demonstração em falha."})");
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    // Each option takes the next argument. An option missing its value, an unknown option or
    // -h/--help prints the usage, and only help exits with 0.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        // A non-numeric port gives 0, which lets listen pick a free port; the startup line prints
        // the port actually used.
        if (a == QLatin1String("--port") && !next.isEmpty())
            o.port = quint16(args[++i].toUInt());
        else if (a == QLatin1String("--host") && !next.isEmpty())
            o.host = args[++i];
        else if (a == QLatin1String("--user") && !next.isEmpty())
            o.user = args[++i].toUtf8();
        else if (a == QLatin1String("--password-env") && !next.isEmpty())
            o.password = qgetenv(args[++i].toLocal8Bit().constData());
        else if (a == QLatin1String("--status") && !next.isEmpty())
            o.status = args[++i].toInt();
        else {
            std::fprintf(stderr, "supplies-webhook-receiver [--port N] [--host ADDRESS] [--user NAME --password-env "
                                 "VAR] [--status CODE]\n");
            return a == QLatin1String("-h") || a == QLatin1String("--help") ? 0 : 2;
        }
    }

    QTcpServer server;
    // Bytes received per socket until a full request is handled; the entry is removed when the
    // request is answered or the socket disconnects.
    QHash<QTcpSocket *, QByteArray> pending;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // The lambdas capture pending, o and server by reference; these are locals of main,
            // which stays in app.exec while events run.
            QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
                QByteArray &data = pending[socket];
                data += socket->readAll();
                if (handle(socket, data, o))
                    pending.remove(socket);
            });
            // The socket is deleted later rather than at once because this runs inside its own
            // signal.
            QObject::connect(socket, &QTcpSocket::disconnected, [&, socket] {
                pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
    if (!server.listen(QHostAddress(o.host), o.port)) {
        std::fprintf(stderr, "supplies-webhook-receiver: cannot listen on %s:%u: %s\n", qPrintable(o.host),
                     unsigned(o.port), qPrintable(server.errorString()));
        return 1;
    }
    std::printf("supplies-webhook-receiver listening on http://%s:%u/\n", qPrintable(o.host),
                unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
