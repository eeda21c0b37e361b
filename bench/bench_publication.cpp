// The module's own cost of one webhook publication beside the bare HTTP round trip to the same
// local receiver, and a material save with and without its publication, side by side in one run.
// Needs the test cluster (as scripts/test prepares it: PG* environment and the template database
// with the demo installation).
//   bench_publication [iterations]
#include "db/connection.h"
#include "framework/dataset.h"
#include "integration/api_lookup.h"
#include "integration/conexao.h"
#include "integration/conexao_api.h"
#include "integration/http_client.h"
#include "integration/publica.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_query.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace testing;

namespace {

// Timings of one measured action in milliseconds: the median, the mean and the 95th percentile.
struct Figures {
    double median, mean, p95;
};

// Runs `once` max(5, iterations / 10) times untimed (30 for 300 iterations, 5 for 10), then times
// each of `iterations` runs alone.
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
    // The median is the upper middle of the sorted times (index 150 of 300) and p95 sits at
    // floor((n - 1) * 0.95), index 284 of 300; main keeps iterations at least 10, so `ms` is never
    // empty.
    return {ms[ms.size() / 2], sum / double(ms.size()), ms[size_t(double(ms.size() - 1) * 0.95)]};
}

// Two measures taken in turns, so that the load of the machine weighs on both alike.
// `beforeB` and `afterB` (not timed) prepare and undo what b needs.
std::pair<Figures, Figures> sideBySide(int iterations, const std::function<void()> &a, const std::function<void()> &b,
                                       const std::function<void()> &beforeB = {},
                                       const std::function<void()> &afterB = {}) {
    // Only `b` itself is inside the timer; `beforeB` and `afterB` run around it, and a null `ms`
    // (the warm-up) records nothing.
    auto runB = [&](std::vector<double> *ms) {
        if (beforeB)
            beforeB();
        QElapsedTimer t;
        t.start();
        b();
        if (ms)
            ms->push_back(double(t.nsecsElapsed()) / 1e6);
        if (afterB)
            afterB();
    };
    std::vector<double> ma, mb;
    QElapsedTimer t;
    for (int i = 0; i < std::max(5, iterations / 10); ++i) {
        a();
        runB(nullptr);
    }
    // Each iteration times a, then b, so both sample the machine's load at the same moments.
    for (int i = 0; i < iterations; ++i) {
        t.start();
        a();
        ma.push_back(double(t.nsecsElapsed()) / 1e6);
        runB(&mb);
    }
    // Same statistics as measure: upper-middle median, mean, and p95 at floor((n - 1) * 0.95).
    auto figures = [](std::vector<double> &ms) {
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double v : ms)
            sum += v;
        return Figures{ms[ms.size() / 2], sum / double(ms.size()), ms[size_t(double(ms.size() - 1) * 0.95)]};
    };
    return {figures(ma), figures(mb)};
}

void print(const char *what, const Figures &f) {
    std::printf("%-58s median %7.3f ms   mean %7.3f ms   p95 %7.3f ms\n", what, f.median, f.mean, f.p95);
}

} // namespace

int main(int argc, char **argv) {
    // Must run before QApplication is built; keeps a platform already set in the environment and
    // otherwise runs without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // At least 10 iterations, 300 by default; a non-numeric argument makes atoi return 0 and so
    // gives 10.
    const int iterations = argc > 1 ? std::max(10, atoi(argv[1])) : 300;

    TestDatabase db(QStringLiteral("bench_publication"));
    ModuleSession session(db, QStringLiteral("ana"), handOverFor(db));
    WebhookReceiver receiver(db);

    // The same envelope the publication sends, to the same address.
    const QByteArray body = R"({"documento":"Familia","operacao":"insert","id_integracao":1,)"
                            R"("dados":{"codigo_familia":1,"descricao":"MATERIAS-PRIMAS"}})";
    // Hand-built request carrying the envelope above to the receiver's family address, so the bare
    // round trip sends what a publication of family 1 sends.
    integration::HttpRequest request;
    request.url = receiver.url(QStringLiteral("/webhooks/familias"));
    request.body = body;
    request.headers = {{"Content-Type", "application/json"}};
    request.user = QStringLiteral("tavrolin");
    request.password = QStringLiteral("x");

    std::printf("bench_publication: %d iterations each, receiver on loopback, PostgreSQL 15 on loopback\n", iterations);
    // Any status but 200 aborts, so a failed round trip is never timed as a success.
    auto bareOnce = [&] {
        integration::HttpClient client; // a new client per request, as each publication has
        if (client.send(request).status != 200)
            std::abort();
    };
    auto publicationOnce = [] {
        if (!integration::publica(integration::familia(1), QStringLiteral("I")))
            std::abort();
    };
    // Bare round trip and publication alternate; the bare median is reused below to isolate the
    // module's own cost.
    const auto [bare, publication] = sideBySide(iterations, bareOnce, publicationOnce);
    print("bare HTTP round trip (libcurl, new handle)", bare);
    // One client for every request of this measure, beside the new-client-per-request figure
    // above.
    integration::HttpClient reused;
    print("bare HTTP round trip (libcurl, reused handle)", measure(iterations, [&] {
              if (reused.send(request).status != 200)
                  std::abort();
          }));
    print("one publication (integration::publica, family)", publication);
    // Difference of medians: publication 3.1 ms against bare 1.4 ms prints 1.700 ms.
    std::printf("module's own cost of one publication (median publication - median bare round trip): %.3f ms"
                " (target < 2 ms)\n",
                publication.median - bare.median);
    // Times only building and destroying a TConexao.
    print("the held API connection taken by a publication", measure(iterations, [] { integration::TConexao c; }));
    // Where the time goes.
    db::Connection &module0 = kernel::moduleConnection();
    print("  configuration read (module connection)", measure(iterations, [&] {
              // Aborts when no configuration comes back for the webhooks API and 'Familia'.
              if (!integration::leConfiguracao(module0, integration::kApiWebhooks, QStringLiteral("Familia")))
                  std::abort();
          }));
    print("  record read (module connection)", measure(iterations, [&] {
              module0.execGuarded(QStringLiteral("SELECT codigo_familia, nome AS descricao FROM kavro_mat.familia"
                                                 " WHERE codigo_familia = :c"),
                                  {{QStringLiteral("c"), 1}});
          }));
    print("  log routine (API connection)", measure(iterations, [&] {
              // The log routine through the API connection with fixed arguments; the FROM over
              // integracao_recurso supplies the lowest resource id.
              integration::conexaoApi()->exec(
                  QStringLiteral("SELECT kavro_mat.registra_integracao_log(min(id_integracao_recurso), 'I', 'x', 200,"
                                 " '{}', '{}', '{}', '01/01/2025 10:00:00') FROM kavro_mat.integracao_recurso"));
          }));
    // The same in turns with a session that does not wait for the server's disk flush at commit:
    // under disk load the flush is most of the routine's time (information, not the module's
    // setting: the log's commits stay synchronous).
    {
        // `sync` is the API connection a publication uses; `async` is a new connection with the
        // same keywords whose session alone skips the commit flush.
        auto sync = integration::conexaoApi();
        auto async = db::Connection::open(integration::palavrasConexaoApi());
        async->exec(QStringLiteral("SET synchronous_commit = off"));
        const QString sql =
            QStringLiteral("SELECT kavro_mat.registra_integracao_log(min(id_integracao_recurso), 'I', 'x', 200,"
                           " '{}', '{}', '{}', '01/01/2025 10:00:00') FROM kavro_mat.integracao_recurso");
        const auto [flushed, unflushed] = sideBySide(
            iterations, [&] { sync->exec(sql); }, [&] { async->exec(sql); });
        print("  log routine, commit waits for the disk flush (in turns)", flushed);
        print("  log routine, commit without waiting for the flush (in turns)", unflushed);
    }
    // Read once outside the timer; the earlier measure would already have aborted on an empty
    // result, so the dereference below is reached only with a configuration.
    const auto config = integration::leConfiguracao(module0, integration::kApiWebhooks, QStringLiteral("Familia"));
    // ordered_json keeps the envelope's keys in the order of `body`.
    const nlohmann::ordered_json envelope = nlohmann::ordered_json::parse(body.toStdString());
    print("  RequestJson (request and log)", measure(iterations, [&] {
              integration::TConexao c(*config);
              QString result;
              int status = 0;
              c.RequestJson(integration::kApiWebhooks, QStringLiteral("I"), result, QStringLiteral("N"),
                            QStringLiteral("I"), status, envelope, QStringLiteral("1"), config->servico);
              // Anything but "OK" aborts the run.
              if (result != QLatin1String("OK"))
                  std::abort();
          }));
    db::Connection &module = kernel::moduleConnection();
    // Statements counted on the module connection around one untimed publication; the printed
    // difference is that publication's total there.
    const qint64 before = module.statementCount();
    integration::publica(integration::familia(1), QStringLiteral("I"));
    std::printf("statements of one publication: module connection %lld, API connection 1 (the log routine)\n",
                module.statementCount() - before);

    // A material's name change, saved through the material window, with and without publication.
    const QVariant codigo = module
                                .exec(QStringLiteral("SELECT m.codigo_material FROM kavro_mat.material m"
                                                     " WHERE m.tipo_material = 'M' AND EXISTS (SELECT 1"
                                                     " FROM kavro_mat.conversao_unidade c WHERE c.codigo_material ="
                                                     " m.codigo_material AND c.unidade_default = 1)"
                                                     " ORDER BY m.codigo_material LIMIT 1"))
                                .value(0, 0);
    // Parent of the dataset and the window, so both are destroyed with it when main returns.
    QWidget owner;
    framework::Dataset *q = materials::materialRecordQuery(&owner);
    auto *w = new materials::TF_Material_Detalhe(&owner, q);
    w->MainTable = q;
    q->setParam(QStringLiteral("codigo"), codigo);
    q->open();
    // Each save numbers the name ('MATERIAL DE BANCADA 1', '... 2'), so every save writes a
    // changed value.
    int run = 0;
    auto save = [&] {
        q->edit();
        q->setValue(QStringLiteral("NOME"), QStringLiteral("MATERIAL DE BANCADA %1").arg(++run));
        w->Tipo_Operacao = QStringLiteral("U");
        w->Grava();
    };
    // A third of the iterations, at least 10: 100 saves for 300.
    const int saves = std::max(10, iterations / 3);
    // Log rows and received requests are counted before the saves, so the report counts only what
    // the saves produced.
    const qint64 logBefore =
        db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")).toLongLong();
    const qsizetype received = receiver.requests().size();
    // Switches the resource by renaming it between 'Produtos' and 'Produtos (parado)'; each call
    // changes only rows in the other state, so repeating it changes nothing more.
    auto publicacao = [&db](bool ligada) {
        db.admin(ligada ? QStringLiteral("UPDATE kavro_mat.integracao_recurso SET nome_recurso = 'Produtos'"
                                         " WHERE nome_recurso = 'Produtos (parado)'")
                        : QStringLiteral("UPDATE kavro_mat.integracao_recurso SET nome_recurso = 'Produtos (parado)'"
                                         " WHERE nome_recurso = 'Produtos'"));
    };
    // In turns: the resource is switched off before each quiet save and on again after it (the
    // switching itself is not timed).
    const auto [published, quiet] = sideBySide(
        saves, save, save, [&] { publicacao(false); }, [&] { publicacao(true); });
    const qint64 logged =
        db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log")).toLongLong() - logBefore;
    print("material name change saved, without publication", quiet);
    print("material name change saved, with its publication", published);
    // Published save over quiet save plus a bare round trip: 12 ms against 9 + 1.5 ms prints 1.14.
    std::printf("save with publication / (save without + bare round trip): %.2f (target <= 1.5)\n",
                published.median / (quiet.median + bare.median));
    // Unlike the two counts before it, messages shown is the history's full size, not a difference
    // taken around the saves.
    std::printf("publications received during the saves: %lld, log rows: %lld, messages shown: %lld\n",
                qlonglong(receiver.requests().size() - received), logged,
                qlonglong(kernel::Messages::history().size()));
    std::printf("log rows written: %s\n",
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.integracao_log"))));
    return 0;
}
