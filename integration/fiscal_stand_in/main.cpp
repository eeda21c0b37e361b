// supplies-fiscal-service: a local stand-in of the maker's fiscal web service, for the demo, the
// tests and the benchmarks. GET <prefix>/datasnap/rest/TTavrolinFiscal/NCM/atualizados answers
// {"result":[[NCM objects]]}: a generated table of NCMs with accented descriptions, Null start dates,
// expired codes and PIS/COFINS rates, all of one batch. The path's first segment chooses a fault:
//   /negado          403 with an empty body
//   /erro500         500 with a text body
//   /json-invalido   a body that is not JSON
//   /formato-errado  JSON of another shape
//   /data-invalida   one NCM with a date in another format
//   /ncm-letras      one NCM whose code has letters
//   /sem-fim         headers and the start of a body, then nothing (the client's time-out ends it)
//   /vazio           {"result":[[]]}
// Any other prefix (none included) serves the table.
//   supplies-fiscal-service [--port N] [--host 127.0.0.1] [--count 3000]
//                           [--user NAME --password-env VAR]
// The first line printed is "listening on http://HOST:PORT" (with --port 0 the system picks the
// port). With --user, requests must carry basic authentication with that user and the password held
// in the environment variable VAR (never on the command line); others get 401.
#include <QCoreApplication>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8766;
    int count = 3000;
    QByteArray user;
    QByteArray password;
};

const char *const kCaminho = "/datasnap/rest/TTavrolinFiscal/NCM/atualizados";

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
    default:
        return "Internal Server Error";
    }
}

void reply(QTcpSocket *socket, int status, const QByteArray &body, const QByteArray &type = "application/json") {
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\nContent-Type: " + type +
                  "; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

QByteArray quoted(const QByteArray &s) {
    QByteArray out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + '"';
}

// One NCM object of the table, the i-th (0-based). Codes climb by 37 from 0101.00.00 so they stay
// unique and spread over the chapters.
QByteArray ncmObject(int i, const QByteArray &codigoForcado = {}, const QByteArray &dataForcada = {}) {
    static const char *const descricoes[] = {
        "Animais vivos da espécie bovina",
        "Café não torrado, não descafeinado",
        "Açúcar de cana, em bruto",
        "Leite e creme de leite, não concentrados",
        "Óleo de soja, refinado",
        "Pães, bolos, bolachas e biscoitos",
        "Máquinas e aparelhos elétricos",
        "Calçados com sola exterior de borracha",
        "Preparações alimentícias não especificadas",
        "Fios de algodão, não acondicionados",
        "Peças e acessórios para tratores",
        "Medicamentos para uso humano",
        "Farinha de trigo ou de mistura de trigo com centeio",
    };
    const int ncm = 1010000 + i * 37;
    const QByteArray codigo = codigoForcado.isEmpty() ? QByteArray::number(ncm).rightJustified(8, '0') : codigoForcado;
    const QByteArray formatado = codigo.left(4) + '.' + codigo.mid(4, 2) + '.' + codigo.mid(6);
    const QByteArray descricao = QByteArray(descricoes[i % 13]) + " - código " + QByteArray::number(i + 1);
    // Every eleventh NCM has no start date; every thirteenth ended in 2022.
    const QByteArray inicio = i % 11 == 0              ? QByteArray("null")
                              : !dataForcada.isEmpty() ? dataForcada
                                                       : "20" + QByteArray::number(15 + i % 8) + "-01-01 00:00:00";
    const QByteArray fim = i % 13 == 0 ? QByteArray("2022-12-31 00:00:00") : QByteArray("null");
    const QByteArray cst = i % 5 == 0 ? "06" : i % 7 == 0 ? "04" : "01";
    const QByteArray pis = cst == "01" ? "1.65" : "0.00";
    const QByteArray cofins = cst == "01" ? "7.60" : "0.00";
    return "{\"ncm\":" + quoted(codigo) + ",\"ncm_formatado\":" + quoted(formatado) +
           ",\"descricao\":" + quoted(descricao) + ",\"inicio_vigencia\":" + quoted(inicio) +
           ",\"fim_vigencia\":" + quoted(fim) + ",\"codigo_situacao_pc_fisica\":" + quoted(cst) +
           ",\"aliquota_pis_fisica\":" + quoted(pis) + ",\"aliquota_cofins_fisica\":" + quoted(cofins) +
           ",\"data_ultima_atualizacao\":\"2025-01-15 03:00:00\"}";
}

QByteArray table(int count, const QByteArray &falha) {
    QByteArray out;
    out.reserve(qsizetype(count) * 420 + 32);
    out += "{\"result\":[[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        if (i == count / 2 && falha == "ncm-letras")
            out += ncmObject(1, "0101AB00");
        else if (i == count / 2 && falha == "data-invalida")
            out += ncmObject(1, {}, "15/01/2019");
        else
            out += ncmObject(i);
    }
    return out + "]]}";
}

// Handles the request once its head is complete; false while more bytes are needed.
bool handle(QTcpSocket *socket, const QByteArray &data, const Options &o) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = data.left(end).split('\n');
    QByteArray authorization;
    for (const QByteArray &raw : lines.mid(1)) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (line.left(colon).trimmed().toLower() == "authorization")
            authorization = line.mid(colon + 1).trimmed();
    }
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QByteArray target = first.value(1);
    std::printf("%s %s\n", first.value(0).constData(), target.constData());
    std::fflush(stdout);
    if (!o.user.isEmpty() && authorization != "Basic " + (o.user + ':' + o.password).toBase64()) {
        reply(socket, 401, R"({"error":"Usuário ou senha inválidos."})");
        return true;
    }
    if (first.value(0) != "GET" || !target.endsWith(kCaminho)) {
        reply(socket, 404, R"({"error":"Recurso não encontrado."})");
        return true;
    }
    const QByteArray prefixo = target.left(target.size() - qsizetype(qstrlen(kCaminho)));
    const QByteArray falha = prefixo.mid(prefixo.lastIndexOf('/') + 1);
    if (falha == "negado")
        reply(socket, 403, {});
    else if (falha == "erro500")
        reply(socket, 500, "Erro interno no serviço fiscal: banco de dados indisponível.", "text/plain");
    else if (falha == "json-invalido")
        reply(socket, 200, "<html><body>Serviço em manutenção</body></html>", "text/html");
    else if (falha == "formato-errado")
        reply(socket, 200, R"({"result":{"ncm":"01012100"}})");
    else if (falha == "vazio")
        reply(socket, 200, R"({"result":[[]]})");
    else if (falha == "sem-fim") {
        // Promises a body it never finishes sending.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n"
                      "{\"result\":[[");
        socket->flush();
    } else
        reply(socket, 200, table(o.count, falha));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--port") && !next.isEmpty())
            o.port = quint16(args[++i].toUInt());
        else if (a == QLatin1String("--host") && !next.isEmpty())
            o.host = args[++i];
        else if (a == QLatin1String("--count") && !next.isEmpty())
            o.count = qMax(0, args[++i].toInt());
        else if (a == QLatin1String("--user") && !next.isEmpty())
            o.user = args[++i].toUtf8();
        else if (a == QLatin1String("--password-env") && !next.isEmpty())
            o.password = qgetenv(args[++i].toLocal8Bit().constData());
        else {
            std::fprintf(stderr, "supplies-fiscal-service [--port N] [--host ADDRESS] [--count N] [--user NAME "
                                 "--password-env VAR]\n");
            return a == QLatin1String("-h") || a == QLatin1String("--help") ? 0 : 2;
        }
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
                QByteArray &data = pending[socket];
                data += socket->readAll();
                if (handle(socket, data, o))
                    pending.remove(socket);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, [&, socket] {
                pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
    if (!server.listen(QHostAddress(o.host), o.port)) {
        std::fprintf(stderr, "supplies-fiscal-service: cannot listen on %s:%u: %s\n", qPrintable(o.host),
                     unsigned(o.port), qPrintable(server.errorString()));
        return 1;
    }
    std::printf("listening on http://%s:%u\n", qPrintable(o.host), unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
