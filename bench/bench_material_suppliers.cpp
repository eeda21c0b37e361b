// A material with 500 supplier rows and 500 observations, and a product with 100 price tables to
// be included in; each action through the module beside the same work as raw libpq statements in
// the same run:
//   - opening the suppliers' grid and the observations (their first pages; the statements the
//     module sent, replayed raw);
//   - deleting 50 chosen supplier rows inside the material's save (one statement), beside the
//     raw DELETE in a transaction of its own;
//   - including the product in the 100 tables in one transaction (the dialog's "&Grava" with every
//     table priced), beside its statements replayed raw and beside one raw INSERT ... SELECT.
#include "bench_support.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/row_selection.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"
#include "materials/material_detail_observation.h"
#include "materials/material_detail_supply.h"
#include "materials/material_price_table.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Benchmarks three actions of the material window against raw libpq, after main enlarges one
// material's suppliers and observations and adds bench price tables. All module work runs inside
// the callback given to MaterialWindow::altera. A Recorder on the module connection captures each
// action's statements so they can be replayed raw. Every destructive step is undone untimed before
// the next run. Medians over kRuns are printed with ratios, followed by statement counts, rows
// read and memory growth.
constexpr int kRuns = 15;
constexpr int kSuppliers = 500;
constexpr int kObservations = 500;
// Rows are picked every seventh row, so row 343 is the last chosen; the fully fetched 500-row grid
// holds it.
constexpr int kDeleted = 50;
// Tables B1 to B100; the inclusion run exits with an error unless exactly this many B tables are
// offered.
constexpr int kTables = 100;

// A ratio above 1 means the module took longer than raw.
void line(const char *name, double module, double raw) {
    std::printf("%-26s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchsuppliers"));
    // ORDER BY 1 LIMIT 1 picks the lowest qualifying code, so the same data gives the same
    // material.
    const int material =
        db.adminValue(QStringLiteral("SELECT m.codigo_material FROM kavro_mat.material m"
                                     " WHERE m.tipo_material = 'M' AND m.codigo_familia = 5 AND m.situacao = 'D'"
                                     "   AND EXISTS (SELECT 1 FROM kavro_mat.conversao_unidade c"
                                     "     WHERE c.codigo_material = m.codigo_material AND c.unidade_default = 1)"
                                     " ORDER BY 1 LIMIT 1"))
            .toInt();
    // Kept as text because it is mostly pasted into SQL; it is converted with toInt or toLatin1
    // where a number or bytes are needed.
    const QString produto = db.adminValue(QStringLiteral(
        "SELECT p.sequencial_produto FROM kavro_ven.produto p JOIN kavro_mat.material m USING (codigo_material)"
        " WHERE m.tipo_material = 'P' AND p.quantidade_caixa = 1 ORDER BY 1 LIMIT 1"));
    // Suppliers are spread over codes 2 to 7 (2 + g % 6). The product's price items are emptied so
    // that every B table can be included.
    db.admin(QStringLiteral("DELETE FROM kavro_mat.material_fornecedor WHERE codigo_material = %1;"
                            "INSERT INTO kavro_mat.material_fornecedor (codigo_fornecedor, codigo_material, descricao,"
                            " codigo_unidade_medida, codigo_material_fornecedor)"
                            " SELECT 2 + g % 6, %1, 'ITEM DO FORNECEDOR ' || g, NULL, 'FAB-' || g"
                            " FROM generate_series(1, %2) g;"
                            "INSERT INTO kavro_mat.observacao_material (codigo_material, observacao)"
                            " SELECT %1, 'Observação de número ' || g FROM generate_series(1, %3) g;"
                            "INSERT INTO kavro_ven.tabela_preco (numero_tabela, codigo_empresa, descricao)"
                            " SELECT 'B' || g, 1, 'TABELA BENCH ' || g FROM generate_series(1, %4) g;"
                            "DELETE FROM kavro_ven.item_preco WHERE sequencial_produto = %5;"
                            "ANALYZE kavro_mat.material_fornecedor; ANALYZE kavro_mat.observacao_material;"
                            "ANALYZE kavro_ven.tabela_preco; ANALYZE kavro_ven.item_preco")
                 .arg(material)
                 .arg(kSuppliers)
                 .arg(kObservations)
                 .arg(kTables)
                 .arg(produto));
    const Sides sides(db);
    PGconn *raw = sides.raw;
    db::Connection &conn = sides.module;
    // Boxes with only Ok are answered Ok and all others Yes, so confirmations go ahead without a
    // user.
    kernel::Messages::setResponder([](const kernel::Messages::Shown &s) {
        return s.buttons == kernel::MB_Ok ? int(kernel::MB_Ok) : int(kernel::MB_Yes);
    });

    std::vector<double> openModule, openRaw, deleteModule, deleteRaw, includeModule, includeReplay, includeInsert;
    std::vector<db::SentStatement> opening, including;
    int gridRows = 0, observationRows = 0, deleteStatements = 0;
    QString includedCount;
    // Memory is sampled here and again after the grids are open; the difference is printed as
    // memory_growth_kb.
    const long rssBefore = rssKb();
    long rssOpen = 0;

    MaterialWindow m;
    m.handlers.declineOnClose = true;
    m.altera(material, [&](QDialog *) {
        materials::FornecedoresMaterial &f = *m.w->Fornecedores;
        materials::ObservacoesMaterial &o = *m.w->Observacoes;
        // --- opening the two grids.
        // As at an opening of the window: nothing read yet.
        auto abre = [&] {
            // Closing the supplier query first makes f.abre read again, as at a fresh opening.
            f.Q_Fornecedor->close();
            f.abre();
            o.abre();
        };
        // This first call is left out of the recording; the recorded statements are those of a
        // repeated opening.
        abre();
        {
            Recorder r(conn);
            abre();
            opening = r.sent;
        }
        for (int i = 0; i < kRuns; ++i) {
            openModule.push_back(elapsedMs(abre));
            // Module and replay alternate in each run, so both see the same load.
            openRaw.push_back(elapsedMs([&] { replay(raw, opening); }));
        }
        gridRows = f.Q_Fornecedor->recordCount();
        observationRows = o.Q_Observacao->recordCount();
        rssOpen = rssKb();

        // --- deleting 50 chosen rows inside the material's save: the rows taken out, then the
        // save's step that deletes them, in a transaction; the rows come back untimed.
        db::Connection &c = conn;
        for (int i = 0; i < kRuns; ++i) {
            f.Q_Fornecedor->close();
            f.abre();
            // fetchAll loads all 500 rows, so grid row k * 7 exists for every k up to 49.
            f.Q_Fornecedor->fetchAll();
            QTableView *grid = f.DBGridFornecedor;
            grid->selectionModel()->clearSelection();
            for (int k = 0; k < kDeleted; ++k)
                grid->selectionModel()->select(grid->model()->index(k * 7, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Keys are read from the selection before exclui and joined into a PostgreSQL array
            // literal for the copy and the raw DELETE.
            const QVariantList keys = f.Selecao->values(QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR"));
            QStringList ks;
            for (const QVariant &k : keys)
                ks << k.toString();
            const QByteArray array = "{" + ks.join(QLatin1Char(',')).toLatin1() + "}";
            // bench_keep holds full copies of the chosen rows, so restaura can reinsert them with
            // their original keys.
            db.admin(QStringLiteral("DROP TABLE IF EXISTS bench_keep; CREATE TABLE bench_keep AS SELECT * FROM"
                                    " kavro_mat.material_fornecedor WHERE sequencial_material_fornecedor = ANY"
                                    " ('%1'::integer[])")
                         .arg(QString::fromLatin1(array)));
            // exclui runs untimed; per the comment above, the save step timed below is what
            // deletes the rows.
            f.exclui();
            {
                Recorder r(conn);
                deleteModule.push_back(elapsedMs([&] {
                    db::Transaction t(c);
                    m.w->gravaFornecedores();
                    t.commit();
                }));
                // Reset each run, so the printed figure is the last run's count of statements
                // containing DELETE.
                deleteStatements = 0;
                for (const auto &s : r.sent)
                    if (s.text.contains("DELETE"))
                        ++deleteStatements;
            }
            // The save committed: the part forgets the rows (as the window's committed signal does).
            Q_EMIT m.w->committed(false);
            auto restaura = [&] {
                db.admin(QStringLiteral("INSERT INTO kavro_mat.material_fornecedor SELECT * FROM bench_keep"));
            };
            restaura();
            // The raw side deletes the same keys after the rows were restored, and restaura puts
            // them back again untimed.
            deleteRaw.push_back(elapsedMs([&] {
                rawExec(raw, "BEGIN");
                rawExec(raw,
                        "DELETE FROM kavro_mat.material_fornecedor WHERE codigo_material = $1::integer"
                        " AND sequencial_material_fornecedor = ANY ($2::integer[])",
                        {QByteArray::number(material), array});
                rawExec(raw, "COMMIT");
            }));
            restaura();
        }

        // --- including the product in the 100 tables at once.
        auto limpa = [&] {
            db.admin(QStringLiteral("DELETE FROM kavro_ven.item_preco WHERE sequencial_produto = %1").arg(produto));
        };
        for (int i = 0; i < kRuns; ++i) {
            materials::TF_Material_Detalhe_Tabela_Preco dialog(m.w);
            dialog.SetProduto(produto.toInt());
            dialog.SetCodigoProduto(QString());
            dialog.RadioGroupOpcao1->setChecked(true);
            int priced = 0;
            // Only tables whose column 1 starts with B get a price, typed in column 3 with a
            // decimal comma. A count other than kTables stops the program.
            for (int r = 0; r < dialog.Tabelas->rowCount(); ++r)
                if (dialog.Tabelas->item(r, 1)->text().startsWith(QLatin1Char('B'))) {
                    dialog.Tabelas->item(r, 3)->setText(QStringLiteral("12,34"));
                    ++priced;
                }
            if (priced != kTables) {
                std::fprintf(stderr, "tables offered: %d\n", priced);
                std::exit(1);
            }
            {
                Recorder r(conn);
                // including and includedCount keep the last run's statements and resulting row
                // count.
                includeModule.push_back(elapsedMs([&] { dialog.Grava(); }));
                including = r.sent;
            }
            includedCount = db.adminValue(
                QStringLiteral("SELECT count(*) FROM kavro_ven.item_preco WHERE sequencial_produto = %1").arg(produto));
            // limpa clears the product's price items around each variant, so all three insert into
            // an empty set.
            limpa();
            includeReplay.push_back(elapsedMs([&] { replay(raw, including); }));
            limpa();
            // A single INSERT ... SELECT over the B tables that are not cancelled, as the least
            // work that yields the same rows.
            includeInsert.push_back(elapsedMs([&] {
                rawExec(raw, "BEGIN");
                rawExec(raw,
                        "INSERT INTO kavro_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco,"
                        " permite_desconto, venda_liberada, permite_alterar_preco, sob_consulta)"
                        " SELECT sequencial_tabela_preco, $1::integer, 12.34, 0, 1, 0, 0 FROM kavro_ven.tabela_preco"
                        " WHERE numero_tabela LIKE 'B%' AND cancelado <> 1",
                        {produto.toLatin1()});
                rawExec(raw, "COMMIT");
            }));
            limpa();
        }
    });

    std::printf("suppliers=%d observations=%d tables=%d load=%s\n", kSuppliers, kObservations, kTables,
                qPrintable(loadAverage()));
    line("open_suppliers_obs_ms", median(openModule), median(openRaw));
    line("delete_50_chosen_ms", median(deleteModule), median(deleteRaw));
    // The inclusion is compared twice: against its own statements replayed, and against the single
    // INSERT.
    line("include_100_tables_ms", median(includeModule), median(includeReplay));
    line("include_vs_one_insert_ms", median(includeModule), median(includeInsert));
    std::printf("grid_rows_after_open=%d observation_rows=%d statements_open=%zu delete_statements=%d"
                " statements_include=%zu included=%s memory_growth_kb=%ld\n",
                gridRows, observationRows, opening.size(), deleteStatements, including.size(),
                qPrintable(includedCount), rssOpen - rssBefore);
    return 0;
}
