// Fiscal benefits of an ICMS rule at scale: one rule with 200 benefits (200 companies of one
// state, each with its formula). Each action through the module beside the same work as raw libpq
// statements in the same run:
//   - opening the rule's "Benefício Fiscal" list (every benefit, with the names and the formula);
//   - saving one changed benefit through the benefits dataset with its save checks.
#include "bench_support.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/table.h"
#include "kernel/context.h"
#include "support/testdb.h"
#include "tax/grupo_icms_beneficio.h"
#include "tax/grupo_icms_beneficio_save.h"
#include "tax/grupo_icms_tables.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

constexpr int kRuns = 15;
constexpr int kBenefits = 200;
constexpr int kItem = 2; // a demo rule without benefits

void line(const char *name, double module, double raw) {
    std::printf("%-22s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchbenefit"));
    db.admin(QStringLiteral(
                 "INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, uf)"
                 " SELECT 5000 + g, 'EMPRESA BENCH ' || g, 'RS' FROM generate_series(1, %1) g;"
                 "INSERT INTO kavro_ven.grupo_icms_beneficio_fiscal (id_grupo_icms_beneficio_fiscal,"
                 " sequencial_item_grupo_icms, beneficio_fiscal, codigo_empresa, uf, aliquota_credito_presumido,"
                 " decreto, aliquota_custo_icms, codigo_ajuste, codigo_ajuste_apuracao, id_historico_icms, observacao)"
                 " SELECT nextval('kavro_ven.sq_grupo_icms_beneficio_fiscal'), %2, 'CP', 5000 + g, 'RS', 3,"
                 "        'Decreto ' || g, 9, 'RS10000002', 'RS020002', 1, 'Observação ' || g"
                 "   FROM generate_series(1, %1) g")
                 .arg(kBenefits)
                 .arg(kItem));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_ven.grupo_icms_beneficio_fiscal"));
    ModuleSession session(db);
    PGconn *raw = db.connect(QStringLiteral("ana"));
    db::Connection &conn = kernel::moduleConnection();

    QObject owner;
    framework::Dataset *item = tax::itensIcms().query(&owner, QStringLiteral("Q_Item"), tax::itensDoGrupoWhere());
    item->setParam(QStringLiteral("sequencial_grupo_icms"), 1);
    item->open();
    item->fetchAll();
    item->locate(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"), kItem);
    framework::Dataset *beneficios =
        tax::beneficiosFiscais().query(&owner, QStringLiteral("Q_Beneficio"), tax::beneficiosDoItemWhere());
    beneficios->setPageSize(0);
    tax::GrupoIcmsBeneficioSaveRules rules(*beneficios, *item, [] { return false; });

    // --- opening: the rule's whole benefit list.
    auto abre = [&] {
        beneficios->close();
        beneficios->setParam(QStringLiteral("sequencial_item_grupo_icms"), kItem);
        beneficios->open();
        beneficios->fetchAll();
    };
    abre();
    std::vector<db::SentStatement> opening;
    {
        Recorder r(conn);
        abre();
        opening = r.sent;
    }
    std::vector<double> openModule, openRaw;
    for (int i = 0; i < kRuns; ++i) {
        openModule.push_back(elapsedMs(abre));
        openRaw.push_back(elapsedMs([&] { replay(raw, opening); }));
    }
    const int listed = beneficios->recordCount();

    // --- saving one benefit: edit, the save checks, the modify, commit.
    beneficios->first();
    int n = 0;
    auto grava = [&] {
        beneficios->edit();
        beneficios->setValue(QStringLiteral("DECRETO"), QStringLiteral("BENCH %1").arg(++n));
        db::Transaction tx(conn);
        beneficios->post();
        beneficios->applyUpdates();
        tx.commit();
        beneficios->commitUpdates();
    };
    grava();
    std::vector<db::SentStatement> saving;
    {
        Recorder r(conn);
        grava();
        saving = r.sent;
    }
    std::vector<double> saveModule, saveRaw;
    for (int i = 0; i < kRuns; ++i) {
        saveModule.push_back(elapsedMs(grava));
        saveRaw.push_back(elapsedMs([&] { replay(raw, saving); }));
    }

    std::printf("benefits=%d load=%s\n", kBenefits, qPrintable(loadAverage()));
    line("open_benefit_list_ms", median(openModule), median(openRaw));
    line("save_one_benefit_ms", median(saveModule), median(saveRaw));
    std::printf("listed=%d statements_open=%zu statements_save=%zu\n", listed, opening.size(), saving.size());
    PQfinish(raw);
    return 0;
}
