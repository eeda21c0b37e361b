// ICMS groups at scale: 200 groups, each with 27 states x 50 CFOPs (1,350 rules, 270,000 in all).
// Each action through the module beside the same work as raw libpq statements in the same run:
//   - opening a group's window with its whole rule grid (the statements the module sent, replayed);
//   - copying every rule of one group into an empty group (one set-based statement);
//   - saving one changed rule through the rules dataset with its save checks (the module's
//     statements replayed raw).
#include "bench_support.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "support/testdb.h"
#include "tax/grupo_icms.h"
#include "tax/grupo_icms_copiar.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

constexpr int kRuns = 15;
constexpr int kGroups = 200;
constexpr int kCfops = 50;

void line(const char *name, double module, double raw) {
    std::printf("%-22s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchicms"));
    db.admin(QStringLiteral(
                 "INSERT INTO kavro_mat.natureza_operacao (codigo_natureza_operacao, nome, operacao, tipo_natureza)"
                 " SELECT 5.000 + g / 1000.0 + 0.5, 'CFOP BENCH ' || g, 'S', 'FE' FROM generate_series(1, %1) g"
                 " ON CONFLICT DO NOTHING;"
                 "INSERT INTO kavro_ven.grupo_icms (codigo_grupo_icms, descricao)"
                 " SELECT 1000 + g, 'GRUPO BENCH ' || g FROM generate_series(1, %2) g;"
                 "INSERT INTO kavro_ven.item_grupo_icms (sequencial_item_grupo_icms, sequencial_grupo_icms, destino,"
                 " sequencial_categoria_pedido, codigo_natureza_operacao, codigo_situacao_tributaria, aliquota)"
                 " SELECT nextval('kavro_ven.sq_item_grupo_icms'), G.sequencial_grupo_icms, U.codigo_regiao_uf, 1,"
                 "        N.codigo_natureza_operacao, '000', 12"
                 "   FROM kavro_ven.grupo_icms G"
                 "   CROSS JOIN (SELECT codigo_regiao_uf FROM kavro_fis.regiao_uf"
                 "                WHERE codigo_regiao_uf NOT IN ('DE', 'EX')) U"
                 "   CROSS JOIN (SELECT codigo_natureza_operacao FROM kavro_mat.natureza_operacao"
                 "                WHERE nome LIKE 'CFOP BENCH %') N"
                 "  WHERE G.codigo_grupo_icms > 1000;"
                 "INSERT INTO kavro_ven.grupo_icms (codigo_grupo_icms, descricao) VALUES (9999, 'DESTINO DA COPIA')")
                 .arg(kCfops)
                 .arg(kGroups));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_ven.item_grupo_icms"));
    const QString rules = db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_ven.item_grupo_icms"));
    const int source =
        db.adminValue(
              QStringLiteral("SELECT sequencial_grupo_icms FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 1100"))
            .toInt();
    const int target =
        db.adminValue(
              QStringLiteral("SELECT sequencial_grupo_icms FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = 9999"))
            .toInt();
    const Sides sides(db);
    PGconn *raw = sides.raw;
    db::Connection &conn = sides.module;

    // --- opening: the list's current group and its whole rule grid.
    tax::TF_Grupo_Icms list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    auto *detail = static_cast<tax::TF_Grupo_Icms_Detalhe *>(list.Detail.data());
    auto abre = [&] {
        list.MainTable->close();
        list.MainTable->open();
        list.MainTable->locate(QStringLiteral("CODIGO_GRUPO_ICMS"), 1100);
        detail->SatItens->reread();
        detail->Q_Item_Grupo_Icms->fetchAll();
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
    const int gridRows = detail->Q_Item_Grupo_Icms->recordCount();

    // --- copying every rule of a group into the empty one; the copy is removed between runs.
    const QByteArray limpa =
        "DELETE FROM kavro_ven.item_grupo_icms WHERE sequencial_grupo_icms = " + QByteArray::number(target);
    std::vector<db::SentStatement> copying;
    int copied = 0;
    {
        Recorder r(conn);
        copied = tax::copiaItensGrupoIcms(conn, source, target);
        copying = r.sent;
    }
    rawExec(raw, limpa.constData());
    std::vector<double> copyModule, copyRaw;
    for (int i = 0; i < kRuns; ++i) {
        copyModule.push_back(elapsedMs([&] { tax::copiaItensGrupoIcms(conn, source, target); }));
        rawExec(raw, limpa.constData());
        copyRaw.push_back(elapsedMs([&] { replay(raw, copying); }));
        rawExec(raw, limpa.constData());
    }

    // --- saving one rule: edit, the save checks, the modify, commit.
    framework::Dataset *itens = detail->Q_Item_Grupo_Icms;
    int n = 0;
    auto grava = [&] {
        itens->edit();
        itens->setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("BENCH %1").arg(++n));
        db::Transaction tx(conn);
        itens->post();
        itens->applyUpdates();
        tx.commit();
        itens->commitUpdates();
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

    std::printf("groups=%d rules=%s load=%s\n", kGroups + 6, qPrintable(rules), qPrintable(loadAverage()));
    line("open_group_grid_ms", median(openModule), median(openRaw));
    line("copy_group_rules_ms", median(copyModule), median(copyRaw));
    line("save_one_rule_ms", median(saveModule), median(saveRaw));
    std::printf("grid_rows=%d statements_open=%zu copied=%d statements_save=%zu\n", gridRows, opening.size(), copied,
                saving.size());
    return 0;
}
