// A product with 200 composition rows, 50 similar products, 50 pallet similars and 50 traced
// products, opened in the product window: the composition, traceability, similar and
// pallet-similar grids read for the product (what the window does for them when it opens), beside
// the statements it sent replayed raw with libpq in the same run. Also how many statements the
// opening sends (one per grid, whatever the number of rows) and the rows the grids hold.
#include "bench_support.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "materials/material_detail_query.h"
#include "materials/product_detail.h"
#include "materials/product_detail_composition.h"
#include "materials/product_detail_similar.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/testdb.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

using namespace testing;
using namespace bench;

namespace {

// Each measurement is repeated this many times, and the median is printed.
constexpr int kRuns = 31;
// With kSimilares, the setup creates BC0000 to BC0250 (generate_series 0 to 250). BC0001 to BC0200
// compose BC0000. The code zero-padded to "0200" makes the products above 'BC0200', BC0201 to
// BC0250 (50 of them), its similars, pallet similars and traced products.
constexpr int kComponentes = 200;
constexpr int kSimilares = 50;

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchcomposition"));
    // The lowest material code among products in warehouse 2 and families 6 or 7. adminValue
    // returns it as text, and it is converted to int for the material record.
    const QString material =
        db.adminValue(QStringLiteral("SELECT min(codigo_material) FROM kavro_ven.produto"
                                     " WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)"));
    // The product and 250 others of its material; 200 compose it (half a percent of its weight each,
    // in its two warehouses), 50 are its similars, pallet similars and traced products.
    db.admin(QStringLiteral(
                 "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, tipo, sequencial_linha,"
                 " codigo_almoxarifado, codigo_unidade_medida, peso_bruto, peso_liquido, principal)"
                 " SELECT 'BC' || lpad(g::text, 4, '0'), codigo_material, 'COMPONENTE ' || g, tipo, sequencial_linha,"
                 " codigo_almoxarifado, codigo_unidade_medida, peso_bruto, peso_liquido, 0"
                 " FROM kavro_ven.produto, generate_series(0, %1) g"
                 " WHERE sequencial_produto = (SELECT min(sequencial_produto) FROM kavro_ven.produto"
                 " WHERE codigo_material = %2);"
                 "INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho, codigo_almoxarifado,"
                 " quantidade, percentual_financeiro, percentual_peso)"
                 " SELECT pai.sequencial_produto, f.sequencial_produto, CASE WHEN f.n % 2 = 0 THEN 2 ELSE 7 END, 1,"
                 " 0.5, 0.5 FROM kavro_ven.produto pai,"
                 " (SELECT sequencial_produto, row_number() OVER (ORDER BY codigo_produto) n FROM kavro_ven.produto"
                 " WHERE codigo_produto LIKE 'BC%' AND codigo_produto <> 'BC0000') f"
                 " WHERE pai.codigo_produto = 'BC0000' AND f.n <= %3;"
                 "INSERT INTO kavro_ven.grupo_produto (sequencial_produto, produto_substituido)"
                 " SELECT pai.sequencial_produto, f.sequencial_produto FROM kavro_ven.produto pai, kavro_ven.produto f"
                 " WHERE pai.codigo_produto = 'BC0000' AND f.codigo_produto > 'BC%4';"
                 "INSERT INTO kavro_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho)"
                 " SELECT sequencial_produto, produto_substituido FROM kavro_ven.grupo_produto g"
                 " WHERE g.sequencial_produto = (SELECT sequencial_produto FROM kavro_ven.produto"
                 " WHERE codigo_produto = 'BC0000');"
                 "INSERT INTO kavro_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho)"
                 " SELECT sequencial_produto, produto_substituido FROM kavro_ven.grupo_produto g"
                 " WHERE g.sequencial_produto = (SELECT sequencial_produto FROM kavro_ven.produto"
                 " WHERE codigo_produto = 'BC0000');"
                 "ANALYZE kavro_ven.produto; ANALYZE kavro_ven.composicao; ANALYZE kavro_ven.grupo_produto;"
                 "ANALYZE kavro_ven.produto_similar_pallet; ANALYZE kavro_ven.composicao_rastreabilidade")
                 .arg(kComponentes + kSimilares)
                 .arg(material)
                 .arg(kComponentes)
                 .arg(kComponentes, 4, 10, QLatin1Char('0')));
    // Provides both connections: statements recorded on the module connection are replayed on the
    // raw one.
    const Sides sides(db);
    PGconn *raw = sides.raw;
    db::Connection &conn = sides.module;

    // Parent of the datasets and the window, which Qt deletes with it when main returns.
    QWidget owner;
    // The material record is opened first because the save rules and the window both take it.
    framework::Dataset *materialRecord = materials::materialRecordQuery(&owner);
    materialRecord->setParam(QStringLiteral("codigo"), material.toInt());
    materialRecord->open();
    // The product query is narrowed by the extra condition to the one product whose code is bound
    // just below.
    framework::Dataset *produto =
        materials::productQuery(&owner, nullptr, QStringLiteral("P.CODIGO_PRODUTO = :CODIGO"));
    produto->setParam(QStringLiteral("CODIGO"), QStringLiteral("BC0000"));
    produto->open();
    // These save rules are handed to the window; they must outlive it, and they do, since both
    // live until main ends.
    materials::ProductSaveRules rules(*produto, materialRecord);
    auto *w = new materials::TF_Material_Detalhe_Produto(&owner, produto, materialRecord, &rules);

    // Opens the composition and similar parts, the grids this benchmark measures.
    auto abre = [&] {
        w->Composicao->abre();
        w->Similares->abre();
    };
    // A first, untimed opening warms the caches, so the recording below captures the statements of
    // a repeated opening.
    abre();
    std::vector<db::SentStatement> opening;
    {
        Recorder r(conn);
        abre();
        opening = r.sent;
    }
    std::vector<double> module, rawTimes;
    for (int i = 0; i < kRuns; ++i) {
        // The module time covers both openings; the raw side replays the recorded statements in
        // order.
        module.push_back(elapsedMs(abre));
        rawTimes.push_back(elapsedMs([&] { replay(raw, opening); }));
    }
    const double m = median(module), r = median(rawTimes);
    // The row counts after the last run; the setup above gives 200, 50, 50 and 50.
    std::printf("product_composition: %d composition rows, %d similars, %d pallet similars, %d traced\n",
                w->Composicao->Q_Composicao->recordCount(), w->Similares->Q_Similar->recordCount(),
                w->Similares->Q_SimilarPallet->recordCount(), w->Composicao->Q_Rastreabilidade->recordCount());
    // The number of statements one opening sends, as recorded above.
    std::printf("opening_statements=%zu\n", opening.size());
    std::printf("opening_ms module=%8.2f raw=%8.2f ratio=%.2f (median of %d)\n", m, r, m / r, kRuns);
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    return 0;
}
