// The module's own cost of one webhook publication beside the bare HTTP round trip to the same
// local receiver. Needs the test cluster (as scripts/test prepares it: PG* environment and the
// template database with the demo installation).
//   bench_publication [iterations]
#include "db/connection.h"
#include "integration/conexao.h"
#include "integration/http_client.h"
#include "integration/publica.h"
#include "shell/services.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace testing;

namespace {

struct Figures {
    double median, mean, p95;
};

Figures measure(int iterations, const std::function<void()> &once) {
    for (int i = 0; i < std::max(5, iterations / 10); ++i)
        once(); // warm-up
    std::vector<double> ms;
    ms.reserve(size_t(iterations));
    QElapsedTimer t;
    for (int i = 0; i < iterations; ++i) {
        t.start();
        once();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    return {ms[ms.size() / 2], sum / double(ms.size()), ms[size_t(double(ms.size() - 1) * 0.95)]};
}

void print(const char *what, const Figures &f) {
    std::printf("%-58s median %7.3f ms   mean %7.3f ms   p95 %7.3f ms\n", what, f.median, f.mean, f.p95);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const int iterations = argc > 1 ? std::max(10, atoi(argv[1])) : 300;

    TestDatabase db(QStringLiteral("bench_publication"));
    db.admin(QStringLiteral("CREATE TABLE IF NOT EXISTS kavro_mat.familia (codigo_familia integer PRIMARY KEY,"
                            " nome varchar(60) NOT NULL);"
                            "INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (12, 'Embalagens')"
                            " ON CONFLICT DO NOTHING"));
    ModuleSession session(db, QStringLiteral("ana"), handOverFor(db));
    WebhookReceiver receiver(db);

    // The same envelope the publication sends, to the same address.
    const QByteArray body = R"({"documento":"Familia","operacao":"insert","id_integracao":12,)"
                            R"("dados":{"codigo_familia":12,"descricao":"Embalagens"}})";
    integration::HttpRequest request;
    request.url = receiver.url(QStringLiteral("/webhooks/familias"));
    request.body = body;
    request.headers = {{"Content-Type", "application/json"}};
    request.user = QStringLiteral("tavrolin");
    request.password = QStringLiteral("x");

    std::printf("bench_publication: %d iterations each, receiver on loopback, PostgreSQL 15 on loopback\n", iterations);
    const Figures bare = measure(iterations, [&] {
        integration::HttpClient client; // a new client per request, as each publication has
        if (client.send(request).status != 200)
            std::abort();
    });
    print("bare HTTP round trip (libcurl, new handle)", bare);
    integration::HttpClient reused;
    print("bare HTTP round trip (libcurl, reused handle)", measure(iterations, [&] {
              if (reused.send(request).status != 200)
                  std::abort();
          }));
    const Figures connection = measure(iterations, [] { integration::TConexao conexao; });
    print("API connection alone (open + role check + close)", connection);
    const Figures publication = measure(iterations, [] {
        if (!integration::publica(integration::familia(12), QStringLiteral("I")))
            std::abort();
    });
    print("one publication (integration::publica, family)", publication);
    std::printf("module's own cost of one publication (median publication - median bare round trip): %.3f ms\n",
                publication.median - bare.median);
    std::printf("  of which the API connection: %.3f ms; the rest (lookups, query, envelope, log): %.3f ms\n",
                connection.median, publication.median - bare.median - connection.median);
    std::printf("log rows written: %s\n",
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log"))));
    return 0;
}
