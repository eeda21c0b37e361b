// The supplies list on a large registry: 1,000,000 items (materials, products with their sales
// products, services, some blocked) spread over the demo's groups. Measures, beside the raw libpq
// query of the list's first screen: opening the list, switching kind, a quick search "Contendo" on
// "Material", a block with its re-read, and a title sort; and the rows and memory the window holds,
// first on the demo registry and then on the large one.
// Prints "name median_ms ratio_to_raw" lines and a memory line per registry size.
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_list.h"
#include "materials/material_list_sql.h"
#include "materials/motivo_bloqueio.h"
#include "shell/module.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <vector>

using materials::TF_Material;

namespace {

constexpr int kItems = 1000000;
constexpr int kRuns = 11;

double medianMs(const std::function<void()> &prepare, const std::function<void()> &work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The first screen exactly as the list's dataset asks for it, straight through libpq.
void rawFirstScreen(PGconn *conn, const char *kind) {
    static const QByteArray sql = QString(QStringLiteral("SELECT * FROM (\n") + materials::sql::kLista +
                                          QStringLiteral("\n) kavro_page LIMIT 101 OFFSET 0"))
                                      .replace(QStringLiteral(":tipo_material"), QStringLiteral("$1"))
                                      .replace(QStringLiteral(":SITUACAO"), QStringLiteral("$2"))
                                      .toUtf8();
    const char *values[] = {kind, "D"};
    PGresult *r = PQexecParams(conn, sql.constData(), 2, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "raw query failed: %s", PQresultErrorMessage(r));
    PQclear(r);
}

// How the server reads the list's first page, its ordering made total by the key columns (material,
// product): the plan's lines, to show that an index serves it.
void printFirstPagePlan(PGconn *conn) {
    const QByteArray sql = QString(QStringLiteral("EXPLAIN (COSTS OFF) SELECT * FROM (\n") + materials::sql::kLista +
                                   QStringLiteral("\n) kavro_page ORDER BY kavro_page.\"codigo_material\","
                                                  " kavro_page.\"codigo_produto\" LIMIT 101"))
                               .replace(QStringLiteral(":tipo_material"), QStringLiteral("'M'"))
                               .replace(QStringLiteral(":SITUACAO"), QStringLiteral("'D'"))
                               .toUtf8();
    PGresult *r = PQexec(conn, sql.constData());
    for (int i = 0; i < PQntuples(r); ++i)
        std::printf("1M first_page_plan %s\n", PQgetvalue(r, i, 0));
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "plan failed: %s", PQresultErrorMessage(r));
    PQclear(r);
}

// The reason dialog answered with the first active block reason.
void answerWithReason(int reason) {
    kernel::setModalDriver([reason](QDialog *d) {
        auto *dialog = qobject_cast<materials::TF_Motivo_Bloqueio *>(d);
        if (!dialog)
            return 0;
        d->show();
        dialog->edtMotivo->setValue(reason);
        dialog->B_OK->click();
        return d->result();
    });
}

struct Figures {
    double raw = 0, open = 0, kind = 0, search = 0, rawSearch = 0, block = 0, sort = 0;
    qint64 searchStatements = 0, rawSearchStatements = 0;
    int rowsHeld = 0;
    long windowKb = 0;
    bool searchFiltered = false;
};

Figures measure(testing::ModuleSession &session, const QString &searchTerm, int reason) {
    Figures f;
    PGconn *conn = session.connection();
    f.raw = medianMs({}, [conn] { rawFirstScreen(conn, "M"); });

    std::unique_ptr<TF_Material> list;
    f.open = medianMs([&] { list.reset(); },
                      [&] {
                          list = std::make_unique<TF_Material>();
                          list->show();
                      });
    const long before = bench::rssKb();

    bool products = false;
    f.kind = medianMs({}, [&] {
        products = !products;
        (products ? list->RadioButton2 : list->RadioButton1)->click();
    });
    list->RadioButton1->click();

    list->ComboBox1->setCurrentText(QStringLiteral("Material"));
    list->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
    list->Word_Search->setText(searchTerm);
    const QString unfiltered = list->Q_Material->sql();
    // Every run searches from the unfiltered list: an empty search first takes the earlier one away.
    auto unfilter = [&] {
        list->Word_Search->clear();
        list->B_Pesquisa->click();
        list->Word_Search->setText(searchTerm);
    };
    f.search = medianMs(unfilter, [&] { list->B_Pesquisa->click(); });
    f.searchFiltered = list->Q_Material->sql() != unfiltered;
    // The same search sent raw: the statements that read the list's page, as the window sent them.
    unfilter();
    std::vector<db::SentStatement> pages;
    {
        db::Connection &conn = kernel::moduleConnection();
        const qint64 before = conn.statementCount();
        bench::Recorder rec(conn);
        list->B_Pesquisa->click();
        f.searchStatements = conn.statementCount() - before;
        for (const db::SentStatement &s : rec.sent)
            if (s.text.contains("kavro_page"))
                pages.push_back(s);
    }
    f.rawSearchStatements = qint64(pages.size());
    f.rawSearch = medianMs({}, [&] { bench::replay(conn, pages); });
    list->Word_Search->clear();
    list->B_Pesquisa->click();

    answerWithReason(reason);
    f.block = medianMs([&] { list->Q_Material->setCurrentRow(0); }, [&] { list->b_bloquear->click(); });
    kernel::setModalDriver({});

    f.sort = medianMs({}, [&] { Q_EMIT list->DBGrid1->horizontalHeader()->sectionClicked(1); });

    // Scroll a few screens, as a user does.
    for (int i = 0; i < 5; ++i)
        list->Q_Material->fetchMore();
    f.rowsHeld = list->Q_Material->recordCount();
    f.windowKb = bench::rssKb() - before;
    return f;
}

void print(const char *label, const Figures &f) {
    auto line = [&f, label](const char *name, double ms) {
        std::printf("%s %-28s %9.1f ms  %5.2fx raw\n", label, name, ms, f.raw > 0 ? ms / f.raw : 0.0);
    };
    line("raw_first_screen", f.raw);
    line("open_list", f.open);
    line("switch_kind", f.kind);
    line(f.searchFiltered ? "quick_search_contendo" : "quick_search_contendo(*)", f.search);
    std::printf("%s %-28s %9.1f ms  %5.2fx raw search (%lld statements; raw %lld)\n", label, "raw_search_contendo",
                f.rawSearch, f.rawSearch > 0 ? f.search / f.rawSearch : 0.0, f.searchStatements, f.rawSearchStatements);
    line("block_and_reread", f.block);
    line("title_sort_nome", f.sort);
    std::printf("%s memory: rows_held=%d window_growth_kb=%ld\n", label, f.rowsHeld, f.windowKb);
    if (!f.searchFiltered)
        std::printf("%s (*) the list's global filter did not change the statement: AplicaFiltro is not wired yet\n",
                    label);
}

void generate(const testing::TestDatabase &db) {
    // The indexes are built once after the load rather than row by row.
    auto indexes = bench::plainIndexes(db, QStringLiteral("kavro_mat"), QStringLiteral("material"));
    indexes << bench::plainIndexes(db, QStringLiteral("kavro_ven"), QStringLiteral("produto"));
    for (const auto &index : indexes)
        db.admin(index.first);
    // Stamps and audit triggers and foreign-key checks are left out of the bulk load.
    db.admin(QStringLiteral(R"SQL(
SET session_replication_role = replica;
CREATE TEMP TABLE grupos AS SELECT row_number() OVER (ORDER BY codigo_familia, codigo_grupo) - 1 AS i, codigo_familia, codigo_grupo
  FROM kavro_mat.grupo WHERE ativo = 1;
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_unidade_medida,
                                codigo_almoxarifado, situacao, data_criacao, usuario_criacao, id_tipo_item_efd)
SELECT 10000000 + n,
       (ARRAY['PARAFUSO', 'ROLAMENTO', 'LUVA', 'CAIXA', 'FILME', 'ETIQUETA', 'DETERGENTE', 'CORREIA', 'VALVULA', 'SENSOR',
              'CABO', 'BOTINA', 'MANGUEIRA', 'FILTRO', 'LAMPADA', 'TINTA', 'SACO', 'FITA', 'BANDEJA', 'ANEL'])
                [1 + abs(hashint4(n)) % 20]
       || ' ' || (ARRAY['INOX', 'ACO CARBONO', 'NYLON', 'PVC', 'BORRACHA', 'LATAO', 'PAPELAO', 'POLIETILENO', 'ALUMINIO',
                        'COBRE', 'KRAFT', 'NITRILICA', 'VEDADA', 'TERMICA', 'INDUSTRIAL', 'REFORCADA', 'LEVE'])
                [1 + abs(hashint4(n + 7)) % 17]
       || ' ' || upper(substr(md5(n::text), 1, 10)),
       CASE WHEN n % 10 < 6 THEN 'M' WHEN n % 10 < 9 THEN 'P' ELSE 'S' END,
       g.codigo_familia, g.codigo_grupo, 'UN', 1,
       CASE WHEN n % 40 = 0 THEN 'B' ELSE 'D' END,
       localtimestamp(0) - make_interval(mins => n % 500000), 'carga', 2
  FROM generate_series(1, %1) n
  JOIN grupos g ON g.i = n % (SELECT count(*) FROM grupos);
INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, codigo_unidade_medida, sequencial_linha,
                               codigo_barra, data_criacao_produto, usuario_criacao_produto)
SELECT CASE WHEN m.codigo_material % 3 = 0 THEN 'P-' ELSE '' END || m.codigo_material::text,
       m.codigo_material, m.nome, 'UN', 1, '789' || lpad((m.codigo_material - 10000000)::text, 10, '0'),
       m.data_criacao, 'carga'
  FROM kavro_mat.material m WHERE m.codigo_material > 10000000 AND m.tipo_material = 'P';
)SQL")
                 .arg(kItems));
    for (const auto &index : indexes)
        db.admin(index.second);
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material"));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_ven.produto"));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // "0" measures the demo registry alone (a quick look); the large registry otherwise.
    const bool large = argc < 2 || std::atoi(argv[1]) != 0;
    testing::TestDatabase db(QStringLiteral("bench_material_list"));
    // As scripts/db-init leaves an installed database (a copy of the template does not inherit it).
    db.admin(QStringLiteral("ALTER DATABASE %1 SET jit = off").arg(db.name()));
    db.admin(
        QStringLiteral("UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0;"
                       "INSERT INTO kavro_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, tipo)"
                       " VALUES (9001, 'BLOQUEIO DO BENCHMARK', 'B')"));
    {
        testing::ModuleSession session(db);
        { // Qt's own first-window costs stay out of the figures.
            TF_Material warmUp;
            warmUp.show();
        }
        print("demo", measure(session, QStringLiteral("rolamento"), 9001));
    }
    if (!large)
        return 0;
    QElapsedTimer load;
    load.start();
    generate(db);
    std::printf("generated %d items in %.1f s\n", kItems, double(load.elapsed()) / 1000);
    std::fflush(stdout);
    {
        testing::ModuleSession session(db);
        // A word in 5% of the names, and one name's own code.
        print("1M", measure(session, QStringLiteral("rolamento"), 9001));
        const QString one = db.adminValue(QStringLiteral("SELECT substr(upper(md5('424242')), 3, 6)"));
        Figures rare = measure(session, one.toLower(), 9001);
        std::printf("1M %-28s %9.1f ms  %5.2fx raw  raw search %.1f ms: %5.2fx\n", "quick_search_one_item", rare.search,
                    rare.raw > 0 ? rare.search / rare.raw : 0.0, rare.rawSearch,
                    rare.rawSearch > 0 ? rare.search / rare.rawSearch : 0.0);
        printFirstPagePlan(session.connection());
    }
    return 0;
}
