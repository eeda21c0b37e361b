// The group registry at size: 5,000 groups in 200 families beside a million materials. Opening
// the group list, the code proposal of a new group and a group save with its publication to a
// local receiver, each beside the same statements sent raw through libpq and the bare HTTP round
// trip, in one run. Needs the test cluster (as scripts/bench prepares it).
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
    ModuleSession session(db, QStringLiteral("ana"), handOverFor(db));
    WebhookReceiver receiver(db);
    db::Connection &module = kernel::moduleConnection();
    PGconn *raw = db.connect(QStringLiteral("ana"));

    // 1. Opening the list (its first page).
    std::vector<db::SentStatement> opening;
    {
        bench::Recorder recorder(module);
        groups::TF_Grupo list;
        list.show();
        opening = recorder.sent;
    }
    std::vector<double> listModule, listRaw;
    for (int i = 0; i < runs; ++i) {
        listModule.push_back(bench::elapsedMs([] {
            groups::TF_Grupo list;
            list.show();
        }));
        listRaw.push_back(bench::elapsedMs([&] { bench::replay(raw, opening); }));
    }
    print("opening the group list", bench::median(listModule), bench::median(listRaw), "raw statements");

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

    // 3. A group renamed and saved through its window, published to the local receiver.
    integration::HttpRequest request;
    request.url = receiver.url(QStringLiteral("/webhooks/grupos"));
    request.body = R"({"documento":"Grupos","operacao":"update","id_integracao":1,)"
                   R"("dados":{"codigo_familia":1100,"codigo_grupo":1,"descricao":"X"}})";
    request.headers = {{"Content-Type", "application/json"}};
    std::vector<double> saveModule, bare;
    int n = 0;
    {
        groups::TF_Grupo list;
        list.show();
        list.MainTable->fetchAll();
        for (bool more = list.MainTable->first(); more; more = list.MainTable->next())
            if (list.MainTable->value(QStringLiteral("CODIGO_FAMILIA")).toInt() == 1100 &&
                list.MainTable->value(QStringLiteral("CODIGO_GRUPO")).toInt() == 1)
                break;
        Dialogs windows;
        windows["F_Grupo_Detalhe"] = [&](QDialog *d) {
            type(d, "DBEdit3", QStringLiteral("GRUPO RENOMEADO %1").arg(++n));
            button(d, "B_Grava")->click();
        };
        for (int i = 0; i < runs; ++i) {
            saveModule.push_back(bench::elapsedMs([&] { button(&list, "B_Altera")->click(); }));
            bare.push_back(bench::elapsedMs([&] {
                integration::HttpClient client;
                if (client.send(request).status != 200)
                    std::abort();
            }));
        }
    }
    print("group save with its publication (window)", bench::median(saveModule), bench::median(bare),
          "bare HTTP round trip");
    std::printf("requests received: %d (%d saves' publications and as many bare round trips)\n",
                int(receiver.requests().size()), runs);
    PQfinish(raw);
    return 0;
}
