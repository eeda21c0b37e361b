// The group registry at size: 5,000 groups in 200 families beside a million materials, each case
// beside the same work sent raw through libpq in the same run:
//   - building the group list window (reported by itself: no statement to compare it with);
//   - opening the list in a built window (access restrictions, configuration, the situation filter
//     and the first page) and its first page alone, beside the statements they sent, with each
//     statement's raw time and the page's plan;
//   - the code proposal of a new group;
//   - a group renamed and saved in its open window with its publication to a local receiver,
//     beside the statements the save sent, raw, plus a bare HTTP round trip.
// Needs the test cluster (as scripts/bench prepares it).
//   bench_groups [materials] [iterations]
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "groups/grupo.h"
#include "groups/grupo_save.h"
#include "integration/http_client.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QApplication>
#include <QToolButton>
#include <cstdio>

using namespace testing;

namespace {

void load(const TestDatabase &db, int materials) {
    auto indexes = bench::plainIndexes(db, QStringLiteral("kavro_mat"), QStringLiteral("material"));
    for (const auto &index : indexes)
        db.admin(index.first);
    db.admin(QStringLiteral(R"SQL(
SET session_replication_role = replica;
INSERT INTO kavro_mat.familia (codigo_familia, nome)
SELECT 1000 + f, 'FAMILIA DE CARGA ' || f FROM generate_series(1, 200) f;
INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome, ativo, indice_tolerancia, conta_contabil, id_historico,
                             semana_compra, permite_todas_contas_consumo)
SELECT 1000 + f, g, 'GRUPO ' || g || ' DA FAMILIA ' || f, CASE WHEN g % 10 = 0 THEN 0 ELSE 1 END, g % 50, 4, 1,
       'Segunda', 1
  FROM generate_series(1, 200) f, generate_series(1, 25) g;
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_unidade_medida,
                                codigo_almoxarifado, situacao, data_criacao, usuario_criacao, id_tipo_item_efd)
SELECT 20000000 + n, 'MATERIAL DE CARGA ' || n, 'M', 1000 + 1 + n % 200, 1 + n % 25, 'UN', 1, 'D', localtimestamp(0),
       'CARGA', 2
  FROM generate_series(1, %1) n;
)SQL")
                 .arg(materials));
    for (const auto &index : indexes)
        db.admin(index.second);
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material"));
    db.admin(QStringLiteral("ANALYZE kavro_mat.familia; ANALYZE kavro_mat.grupo"));
}

void print(const char *what, double module, double raw, const char *rawWhat) {
    std::printf("%-44s module %8.3f ms   %-22s %8.3f ms   ratio %.2f\n", what, module, rawWhat, raw,
                raw > 0 ? module / raw : 0.0);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int materials = argc > 1 ? std::max(0, atoi(argv[1])) : 1000000;
    const int runs = argc > 2 ? std::max(5, atoi(argv[2])) : 30;

    TestDatabase db(QStringLiteral("bench_groups"));
    QElapsedTimer loading;
    loading.start();
    load(db, materials);
    std::printf("bench_groups: %s groups in %s families, %d materials (loaded in %.1f s), %d runs, load %s\n",
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo"))),
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.familia"))), materials,
                double(loading.elapsed()) / 1000, runs, qPrintable(bench::loadAverage()));
    const bench::Sides sides(db, QStringLiteral("ana"), handOverFor(db));
    WebhookReceiver receiver(db);
    db::Connection &module = sides.module;
    PGconn *raw = sides.raw;

    // 1. Opening the list. Building the window (its detail window, grid, filter bar and menus;
    // built and freed, not shown) is reported by itself: there is no raw work to set beside it.
    // The comparison is the opening's work in a built window (access restrictions, configuration,
    // the situation filter and the first page: its FormShow with the list closed) beside the
    // statements it sent, raw.
    std::vector<double> building;
    for (int i = 0; i < runs; ++i)
        building.push_back(bench::elapsedMs([] { groups::TF_Grupo list; }));
    groups::TF_Grupo list;
    list.show();
    auto abre = [&] {
        list.MainTable->close();
        list.FormShow();
    };
    abre();
    std::vector<db::SentStatement> opening;
    {
        bench::Recorder recorder(module);
        abre();
        opening = recorder.sent;
    }
    std::vector<double> listModule, listRaw, pageModule, pageRaw;
    for (int i = 0; i < runs; ++i) {
        listModule.push_back(bench::elapsedMs(abre));
        listRaw.push_back(bench::elapsedMs([&] { bench::replay(raw, opening); }));
    }
    // The first page alone, through a dataset of the list's own statement.
    std::vector<db::SentStatement> page;
    for (const db::SentStatement &s : opening)
        if (s.text.contains("kavro_mat.grupo"))
            page.push_back(s);
    for (int i = 0; i < runs; ++i) {
        pageModule.push_back(bench::elapsedMs([&] {
            list.MainTable->close();
            list.MainTable->open();
        }));
        pageRaw.push_back(bench::elapsedMs([&] { bench::replay(raw, page); }));
    }
    std::printf("%-44s module %8.3f ms   (no raw counterpart)\n", "building the group list window",
                bench::median(building));
    print("opening the group list (built window)", bench::median(listModule), bench::median(listRaw), "raw statements");
    print("its first page (list dataset)", bench::median(pageModule), bench::median(pageRaw), "raw statement");
    const std::vector<double> each = bench::statementMedians(raw, opening, runs);
    for (size_t k = 0; k < opening.size(); ++k)
        std::printf("    %7.3f ms raw  %s\n", each[k], bench::opening(opening[k], 90).constData());
    if (!page.empty())
        for (const QByteArray &line : bench::plan(raw, page.front()))
            std::printf("    plan: %s\n", line.constData());

    // 2. The code proposal of a new group.
    framework::Dataset record;
    record.setSql(QStringLiteral("SELECT 1100 AS codigo_familia"));
    record.open();
    std::vector<db::SentStatement> proposal;
    {
        bench::Recorder recorder(module);
        groups::GrupoSaveRules::propostaCodigo(record);
        proposal = recorder.sent;
    }
    std::vector<double> propModule, propRaw;
    for (int i = 0; i < runs * 10; ++i) {
        propModule.push_back(bench::elapsedMs([&] { groups::GrupoSaveRules::propostaCodigo(record); }));
        propRaw.push_back(bench::elapsedMs([&] { bench::replay(raw, proposal); }));
    }
    print("code proposal", bench::median(propModule), bench::median(propRaw), "raw statement");

    // 3. A group renamed and saved in its open window (the save's transaction, the publication to
    // the local receiver and the commit), beside the statements the save sent on the module
    // connection, raw, plus a bare HTTP round trip to the same receiver.
    integration::HttpRequest request;
    request.url = receiver.url(QStringLiteral("/webhooks/grupos"));
    request.body = R"({"documento":"Grupos","operacao":"update","id_integracao":1,)"
                   R"("dados":{"codigo_familia":1100,"codigo_grupo":1,"descricao":"X"}})";
    request.headers = {{"Content-Type", "application/json"}};
    auto bareRoundTrip = [&] {
        integration::HttpClient client;
        if (client.send(request).status != 200)
            std::abort();
    };
    std::vector<double> saveModule, saveRaw, bare;
    size_t saveStatements = 0;
    receiver.clearRequests();
    {
        list.MainTable->fetchAll();
        for (bool more = list.MainTable->first(); more; more = list.MainTable->next())
            if (list.MainTable->value(QStringLiteral("CODIGO_FAMILIA")).toInt() == 1100 &&
                list.MainTable->value(QStringLiteral("CODIGO_GRUPO")).toInt() == 1)
                break;
        int n = 0;
        auto renameAndSave = [&](QDialog *d) {
            type(d, "DBEdit3", QStringLiteral("GRUPO RENOMEADO %1").arg(++n));
            auto *detail = static_cast<groups::TF_Grupo_Detalhe *>(d);
            return bench::elapsedMs([&] { detail->saveNow(); });
        };
        Dialogs windows;
        windows["F_Grupo_Detalhe"] = [&](QDialog *d) {
            renameAndSave(d); // warm
            std::vector<db::SentStatement> saving;
            {
                bench::Recorder recorder(module);
                renameAndSave(d);
                saving = recorder.sent;
            }
            saveStatements = saving.size();
            const std::vector<double> each = bench::statementMedians(raw, saving, runs);
            for (size_t k = 0; k < saving.size(); ++k)
                std::printf("    %7.3f ms raw  %s\n", each[k], bench::opening(saving[k], 90).constData());
            for (int i = 0; i < runs; ++i) {
                saveModule.push_back(renameAndSave(d));
                saveRaw.push_back(bench::elapsedMs([&] { bench::replay(raw, saving); }));
                bare.push_back(bench::elapsedMs(bareRoundTrip));
            }
            button(d, "B_Sair")->click();
        };
        button(&list, "B_Altera")->click();
    }
    std::vector<double> rawAndBare(saveRaw.size());
    for (size_t i = 0; i < saveRaw.size(); ++i)
        rawAndBare[i] = saveRaw[i] + bare[i];
    print("group save with its publication", bench::median(saveModule), bench::median(rawAndBare),
          "raw writes + bare HTTP");
    std::printf("    raw writes %.3f ms (%zu statements on the module connection), bare HTTP round trip %.3f ms\n",
                bench::median(saveRaw), saveStatements, bench::median(bare));
    std::printf("requests received: %d (%d + 2 saves' publications and %d bare round trips)\n",
                int(receiver.requests().size()), runs, runs);
    std::printf("load at the end %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
