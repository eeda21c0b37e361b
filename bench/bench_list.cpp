// A list window over 1,000,000 rows beside the raw libpq query of the same first screen:
// opening to the first screen, a title-click sort, and a filter. Also the resident memory the
// open list adds on a 10,000-row table and on the 1,000,000-row one.
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/entry_grid.h"
#include "kernel/services.h"
#include "shell/module.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace testing;

namespace {

class BenchList : public framework::TF_EntryGrid2 {
public:
    BenchList(const QString &table) {
        Q_Item = new framework::Dataset(this);
        Q_Item->setSql(QStringLiteral("SELECT /*PRG# 1*/ codigo, descricao, grupo, preco FROM ") + table +
                       QStringLiteral("\n/* Clausula ORDER BY */\nORDER BY codigo"));
        MainTable = Q_Item;
        DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Item,
                             {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                              {QStringLiteral("descricao"), QStringLiteral("Descrição"), 300},
                              {QStringLiteral("grupo"), QStringLiteral("Grupo"), 60},
                              {QStringLiteral("preco"), QStringLiteral("Preço"), 90}});
        resize(900, 700);
    }
    framework::Dataset *Q_Item;
    QTableView *DBGrid1;
};

// Takes the vector by value, so sorting never reorders the caller's runs. With 7 runs the element
// at index 3 is the true middle. With an even count it picks the upper of the two middle values.
// The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the statement 7 times and touches every value of every row, so the client-side reading is
// timed along with the query. The result is the median in milliseconds, since nanoseconds divided
// by 1e6 gives milliseconds.
double rawMs(PGconn *conn, const char *sql) {
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        PGresult *r = PQexec(conn, sql);
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                (void)PQgetvalue(r, row, c);
        PQclear(r);
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

// Pending events are processed first so that show and resize take effect. grab then renders the
// widget off screen, which forces a real paint of the grid's visible rows.
void paint(QWidget *w) {
    QApplication::processEvents();
    w->grab();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchlist"));
    db.admin(QStringLiteral(
        "CREATE SCHEMA bench; GRANT USAGE ON SCHEMA bench TO kavro_user;"
        "CREATE TABLE bench.item (codigo integer PRIMARY KEY, descricao varchar(60) NOT NULL, grupo integer, preco "
        "numeric(12,2));"
        "INSERT INTO bench.item SELECT g, 'Item ' || md5(g::text), g % 97, (g % 1000) / 7.0 FROM generate_series(1, "
        "1000000) g;"
        "CREATE INDEX item_descricao ON bench.item (descricao);"
        "CREATE TABLE bench.small AS SELECT * FROM bench.item WHERE codigo <= 10000;"
        "ALTER TABLE bench.small ADD PRIMARY KEY (codigo);"
        "GRANT SELECT ON ALL TABLES IN SCHEMA bench TO kavro_user; ANALYZE bench.item; ANALYZE bench.small"));
    const bench::Sides sides(db);
    PGconn *raw = sides.raw;

    // Uses the same 7-run median as rawMs, but around any callable, so module actions and raw
    // queries are timed alike.
    auto timeIt = [](auto &&action) {
        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            action();
            runs.push_back(t.nsecsElapsed() / 1e6);
        }
        return median(runs);
    };

    // The dataset alone: its first page against the raw query of one screen.
    const double rawOpen =
        rawMs(raw, "SELECT codigo, descricao, grupo, preco FROM bench.item ORDER BY codigo LIMIT 40");
    // A new Dataset is built on each run, so no rows fetched by an earlier run are reused.
    const double datasetOpen = timeIt([] {
        framework::Dataset q;
        q.setSql(QStringLiteral(
            "SELECT codigo, descricao, grupo, preco FROM bench.item\n/* Clausula ORDER BY */\nORDER BY codigo"));
        q.open();
    });
    // No raw counterpart is timed for this sort. It is printed with raw=0.00 and no ratio.
    const double datasetSort = timeIt([] {
        framework::Dataset q;
        q.setSql(framework::sortStatement(QStringLiteral("SELECT codigo, descricao, grupo, preco FROM bench.item"),
                                          QStringLiteral("descricao"), true));
        q.open();
    });

    // Opening the list window to its first screen.
    const double open = timeIt([] {
        // The window is constructed inside the timed call, so its creation, show and first paint
        // are all counted.
        BenchList list(QStringLiteral("bench.item"));
        list.show();
        paint(&list);
    });

    // A title click on the description, and a filter.
    BenchList list(QStringLiteral("bench.item"));
    list.show();
    paint(&list);
    const double rawSort =
        rawMs(raw, "SELECT codigo, descricao, grupo, preco FROM bench.item ORDER BY descricao LIMIT 40");
    const double sort = timeIt([&] {
        // Section 1 is the description column, the second one given to createGrid. Its raw
        // counterpart orders by descricao, the column that has the item_descricao index.
        Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(1);
        paint(&list);
    });
    const double rawFilter =
        rawMs(raw, "SELECT codigo, descricao, grupo, preco FROM bench.item WHERE grupo = 42 ORDER BY codigo LIMIT 40");
    const double filter = timeIt([&] {
        // Each run resets the stored ORDER BY and sets the same grupo = 42 criterion as the raw
        // statement before applying it, so every run repeats identical work.
        list.ULTIMO_ORDER_BY_Filtro.clear();
        list.ULTIMO_CRITERIO_Filtro = QStringLiteral("\"grupo\" = 42");
        list.AplicaFiltro(QString());
        paint(&list);
    });

    // Memory the open list adds, on a small and on the large table.
    auto growth = [](const QString &table) {
        // The return expression is evaluated before l is destroyed, so the difference includes the
        // open, scrolled list.
        const long before = bench::rssKb();
        BenchList l(table);
        l.show();
        paint(&l);
        // Each scroll is followed by a paint, so every new screen of rows is actually rendered.
        for (int i = 0; i < 20; ++i) { // scroll a few screens
            l.DBGrid1->scrollToBottom();
            paint(&l);
        }
        return bench::rssKb() - before;
    };
    // This call's result is discarded, so one-time allocations do not inflate the 10,000-row
    // figure.
    growth(QStringLiteral("bench.small")); // warm up fonts and styles
    const long smallKb = growth(QStringLiteral("bench.small"));
    const long largeKb = growth(QStringLiteral("bench.item"));

    std::printf("dataset_open_ms    module=%.2f raw=%.2f ratio=%.2f\n", datasetOpen, rawOpen, datasetOpen / rawOpen);
    std::printf("dataset_sort_ms    module=%.2f raw=%.2f\n", datasetSort, 0.0);
    // The window figures are divided by the same raw query of one screen as the dataset open,
    // which shows what the window adds on top of the statement.
    std::printf("window_open_ms     module=%.1f raw=%.1f ratio=%.2f\n", open, rawOpen, open / rawOpen);
    std::printf("title_sort_ms      module=%.1f raw=%.1f ratio=%.2f\n", sort, rawSort, sort / rawSort);
    std::printf("filter_ms          module=%.1f raw=%.1f ratio=%.2f\n", filter, rawFilter, filter / rawFilter);
    std::printf("memory_growth_kb   10k_rows=%ld 1M_rows=%ld\n", smallKb, largeKb);
    return 0;
}
