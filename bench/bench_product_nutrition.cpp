// A product's nutrition "Copia" and GTIN list with 100 rows each, through the module beside the
// same work as raw libpq statements in the same run:
//   - "Copia" of a product's 100 nutrition facts onto another product (one INSERT ... SELECT,
//     committed at once), beside the same statement raw and beside 100 single-row inserts raw
//     (what a row-by-row copy would cost);
//   - reading the product's GTIN tab (100 codes, with their companies and standards), the
//     statements the module sent replayed raw.
// Also the statements each action sends.
#include "bench_support.h"
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "materials/product_detail.h"
#include "materials/product_detail_gtin.h"
#include "materials/product_texts_rules.h"
#include "support/product_window.h"
#include "support/testdb.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Runs per side; bench::median takes the element at size/2 of the sorted times, so with 25 runs it
// reports the 13th fastest.
constexpr int kRuns = 25;
// Rows seeded on `origem`: nutrition codes 1 to 100, and GTIN codes from generate_series(2, 100),
// which adds 99; the check after the read expects the GTIN list to hold kRows.
constexpr int kRows = 100;

// The ratio is module over raw, so above 1 means the module took longer: module 3.0 ms against raw
// 2.0 ms prints 1.50.
void line(const char *name, double module, double raw) {
    std::printf("%-28s module=%8.3f ms raw=%8.3f ms ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchnutrition"));
    // Runs before Sides opens the module session, so the session starts with EAN validation at 0
    // and every company's ramo_atividade at 'FRIG'.
    db.admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 0;"
                            "UPDATE kavro_fis.empresa SET ramo_atividade = 'FRIG'"));
    const Sides sides(db);
    const int material = materialComProduto(db);
    const QString origem = produtoDoMaterial(db, material);
    const QString destino = produtoDoMaterial(db, materialComProduto(db));
    // Seeds `origem` only: nutrition row g gets 'NUTRIENTE g', quantity g * 1.5 and percent g % 40
    // (g = 42 gives 63.0 and 2); GTIN row g gets company 1 or 2 by parity and g padded to 13
    // digits. ANALYZE gives the planner statistics for the new rows.
    db.admin(QStringLiteral(
                 "INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao, quantidade,"
                 " percentual_diario) SELECT %1, g, 'NUTRIENTE ' || g, g * 1.5, g % 40 FROM generate_series(1, %2) g;"
                 "INSERT INTO kavro_ven.produto_ean (sequencial_produto, codigo_empresa, empresa, codigo_ean, padrao)"
                 " SELECT %1, 1 + g % 2, 'EMPRESA ' || g, lpad(g::text, 13, '0'), 'UI' FROM generate_series(2, %2) g;"
                 "ANALYZE kavro_ven.tabela_nutricional; ANALYZE kavro_ven.produto_ean")
                 .arg(origem)
                 .arg(kRows));
    PGconn *raw = sides.raw;
    db::Connection &conn = sides.module;
    // Empties `destino` before every side of every run, so each copy inserts the same 100 rows
    // into an empty product.
    const QString limpa =
        QStringLiteral("DELETE FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = %1").arg(destino);

    // --- "Copia": the module's one statement, the same raw, and row by row raw.
    std::vector<double> modulo, cru, linhaALinha;
    // Statements of one module copy; each run overwrites it, so the report shows the last run's
    // count.
    size_t enviados = 0;
    for (int i = 0; i < kRuns; ++i) {
        db.admin(limpa);
        {
            // The inner block ends the recording right after the copy, so `enviados` counts only
            // the copy's statements.
            Recorder r(conn);
            modulo.push_back(
                elapsedMs([&] { materials::copiaTabelaNutricional(conn, destino.toInt(), origem.toInt()); }));
            enviados = r.sent.size();
        }
        db.admin(limpa);
        // Product codes as text parameters; the statements cast them with ::integer since rawExec
        // passes no parameter types.
        const QByteArray d = destino.toUtf8(), o = origem.toUtf8();
        // Explicit BEGIN and COMMIT make the raw side commit once, like the module's copy; ORDER
        // BY codigo hands out the sequence values in code order.
        cru.push_back(elapsedMs([&] {
            rawExec(raw, "BEGIN");
            rawExec(raw,
                    "INSERT INTO kavro_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo,"
                    " descricao, quantidade, percentual_diario) SELECT nextval('kavro_ven.sq_tabela_nutricional'),"
                    " $1::integer, codigo, descricao, quantidade, percentual_diario FROM kavro_ven.tabela_nutricional"
                    " WHERE sequencial_produto = $2::integer ORDER BY codigo, id_tabela_nutricional",
                    {d, o});
            rawExec(raw, "COMMIT");
        }));
        db.admin(limpa);
        // One INSERT per code 1..kRows inside one transaction: 100 inserts plus BEGIN and COMMIT,
        // the 102 statements printed below.
        linhaALinha.push_back(elapsedMs([&] {
            rawExec(raw, "BEGIN");
            for (int k = 1; k <= kRows; ++k)
                rawExec(raw,
                        "INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao, quantidade,"
                        " percentual_diario) SELECT $1::integer, codigo, descricao, quantidade, percentual_diario"
                        " FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = $2::integer AND codigo = "
                        "$3::integer",
                        {d, o, QByteArray::number(k)});
            rawExec(raw, "COMMIT");
        }));
    }
    // Checked after the loop, so it sees the last row-by-row copy: `destino` must hold exactly
    // kRows rows, compared as text ('100').
    if (db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = %1")
                          .arg(destino)) != QString::number(kRows)) {
        std::fprintf(stderr, "copy did not copy %d rows\n", kRows);
        return 1;
    }
    line("nutrition copy (100 rows)", median(modulo), median(cru));
    std::printf("%-28s raw=%8.3f ms (%d statements)\n", "  row by row, raw", median(linhaALinha), kRows + 2);
    std::printf("%-28s %zu statements sent by the module\n", "", enviados);

    // --- the GTIN tab of a product with 100 codes.
    ProductWindow t(material);
    // Positions the product dataset on its first record before the window is pointed at it and the
    // GTIN list is read.
    t.produto->first();
    t.w->MainTable = t.produto;
    materials::GtinProduto *gtin = t.w->Gtin;
    std::vector<double> leitura;
    std::vector<db::SentStatement> gravados;
    // Each run is recorded; `gravados` keeps the last run's statements, which the raw side replays
    // below.
    for (int i = 0; i < kRuns; ++i) {
        Recorder r(conn);
        leitura.push_back(elapsedMs([&] { gtin->SatGtin->reread(); }));
        gravados = r.sent;
    }
    if (gtin->Q_Ean->recordCount() != kRows) {
        std::fprintf(stderr, "GTIN list read %d rows\n", gtin->Q_Ean->recordCount());
        return 1;
    }
    std::vector<double> leituraCrua;
    for (int i = 0; i < kRuns; ++i)
        leituraCrua.push_back(elapsedMs([&] { replay(raw, gravados); }));
    line("GTIN list (100 rows)", median(leitura), median(leituraCrua));
    std::printf("%-28s %zu statements sent by the module\n", "", gravados.size());
    // Each statement is named by its first 100 characters with whitespace collapsed.
    for (const db::SentStatement &s : gravados)
        std::printf("    %s\n", opening(s, 100).constData());

    std::printf("load average: %s\n", qPrintable(loadAverage()));
    return 0;
}
