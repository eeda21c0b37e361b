// The supplies list on a large registry: 1,000,000 items (materials, products with their sales
// products, services, some blocked) spread over the demo's groups. Measures, beside the raw libpq
// query of the list's first screen: opening the list, switching kind, a quick search "Contendo" on
// "Material", a block with its re-read, and a title sort; and the rows and memory the window holds,
// first on the demo registry and then on the large one.
// Prints "name median_ms ratio_to_raw" lines and a memory line per registry size. Then, on the
// large registry, the table of cases ("table ..." lines): every quick-search field of each kind in
// the three case modes with a common, a rare, a one-item and an absent word, and every column a
// title click sorts by, alone and with a common and a rare word, each beside the page statements
// it sent, sent raw; then the V720 indexes' build time and size and a single-row update's cost.
// Last, the rename of the largest family, group and warehouse, with the rows it rewrites.
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "kernel/context.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_list.h"
#include "materials/material_list_search.h"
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

// Items that the quick-search table finds once: one per kind (material, product, service), and a
// hundred per kind that it finds rarely.
const char *const kOne = "n IN (424242, 424246, 424249)";
const char *const kRare = "n % 10000 IN (5, 7, 9)";

QList<QPair<QString, double>> indexBuildSeconds; // the V720 indexes, built after the load

void generate(const testing::TestDatabase &db) {
    // The indexes are built once after the load rather than row by row.
    auto indexes = bench::plainIndexes(db, QStringLiteral("kavro_mat"), QStringLiteral("material"));
    indexes << bench::plainIndexes(db, QStringLiteral("kavro_ven"), QStringLiteral("produto"));
    indexes << bench::plainIndexes(db, QStringLiteral("kavro_mat"), QStringLiteral("material_lista_descricao"));
    for (const auto &index : indexes)
        db.admin(index.first);
    // Stamps and audit triggers and foreign-key checks are left out of the bulk load (the items'
    // rows of descriptions are written after it, as their trigger writes them). Every
    // quick-search field gets a common value, a rare one (100 items of each kind), one found once
    // per kind, and the registries' rows for them.
    db.admin(QStringLiteral(R"SQL(
SET session_replication_role = replica;
CREATE TEMP TABLE grupos AS SELECT row_number() OVER (ORDER BY codigo_familia, codigo_grupo) - 1 AS i, codigo_familia, codigo_grupo
  FROM kavro_mat.grupo WHERE ativo = 1;
INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (990, 'FAMILIA RARA ZETA'), (991, 'FAMILIA UNICA SIGMA');
INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (990, 901, 'GRUPO RARO ZETA'), (991, 902, 'GRUPO UNICO SIGMA');
INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, requisitar, manutencao)
  SELECT f, g, u.usuario, 1, 1 FROM (VALUES (990, 901), (991, 902)) v(f, g),
       (SELECT DISTINCT usuario FROM kavro_mat.grupo_usuario WHERE manutencao = 1) u;
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_unidade_medida,
                                codigo_almoxarifado, situacao, data_criacao, usuario_criacao, id_tipo_item_efd,
                                id_classificacao_fiscal, codigo_marca)
SELECT 10000000 + n,
       (ARRAY['PARAFUSO', 'ROLAMENTO', 'LUVA', 'CAIXA', 'FILME', 'ETIQUETA', 'DETERGENTE', 'CORREIA', 'VALVULA', 'SENSOR',
              'CABO', 'BOTINA', 'MANGUEIRA', 'FILTRO', 'LAMPADA', 'TINTA', 'SACO', 'FITA', 'BANDEJA', 'ANEL'])
                [1 + abs(hashint4(n)) % 20]
       || ' ' || (ARRAY['INOX', 'ACO CARBONO', 'NYLON', 'PVC', 'BORRACHA', 'LATAO', 'PAPELAO', 'POLIETILENO', 'ALUMINIO',
                        'COBRE', 'KRAFT', 'NITRILICA', 'VEDADA', 'TERMICA', 'INDUSTRIAL', 'REFORCADA', 'LEVE'])
                [1 + abs(hashint4(n + 7)) % 17]
       || ' ' || upper(substr(md5(n::text), 1, 10)),
       CASE WHEN n % 10 < 6 THEN 'M' WHEN n % 10 < 9 THEN 'P' ELSE 'S' END,
       CASE WHEN %2 THEN 991 WHEN %3 THEN 990 ELSE g.codigo_familia END,
       CASE WHEN %2 THEN 902 WHEN %3 THEN 901 ELSE g.codigo_grupo END,
       CASE WHEN %2 THEN 'GL' WHEN %3 THEN 'RL' ELSE (ARRAY['UN', 'KG', 'CX', 'LT'])[1 + n % 4] END,
       CASE WHEN %2 THEN 10 WHEN %3 THEN 9 ELSE 1 + n % 8 END,
       CASE WHEN n % 40 = 0 THEN 'B' ELSE 'D' END,
       localtimestamp(0) - make_interval(mins => n % 500000),
       CASE WHEN %2 THEN 'ANA.UNICA' WHEN %3 THEN 'BRUNO.RARO' ELSE 'CARGA' END, 2,
       CASE WHEN %2 THEN 45 WHEN %3 THEN 44 ELSE 1 + n % 43 END,
       CASE WHEN %2 THEN 10 WHEN %3 THEN 9 ELSE 1 + n % 8 END
  FROM generate_series(1, %1) n
  JOIN grupos g ON g.i = n % (SELECT count(*) FROM grupos);
INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, codigo_unidade_medida, sequencial_linha,
                               codigo_barra, data_criacao_produto, usuario_criacao_produto, id_classificacao_fiscal)
SELECT CASE WHEN m.codigo_material % 3 = 0 THEN 'P-' ELSE '' END || m.codigo_material::text,
       m.codigo_material, m.nome, 'UN', 1, '789' || lpad((m.codigo_material - 10000000)::text, 10, '0'),
       m.data_criacao, m.usuario_criacao, m.id_classificacao_fiscal
  FROM kavro_mat.material m WHERE m.codigo_material > 10000000 AND m.tipo_material = 'P';
INSERT INTO kavro_mat.material_lista_descricao (codigo_material, tipo_material, situacao, descricao_identificacao,
                                                familia, grupo, codigo_ncm, nome_almoxarifado)
SELECT m.codigo_material, m.tipo_material, m.situacao,
       (SELECT i.descricao FROM kavro_mat.identificacao i WHERE i.codigo_identificacao = m.codigo_identificacao),
       (SELECT f.nome FROM kavro_mat.familia f WHERE f.codigo_familia = m.codigo_familia),
       (SELECT g.nome FROM kavro_mat.grupo g WHERE g.codigo_familia = m.codigo_familia AND g.codigo_grupo = m.codigo_grupo),
       (SELECT cf.codigo_ncm FROM kavro_fis.classificacao_fiscal cf WHERE cf.id_classificacao_fiscal = m.id_classificacao_fiscal),
       (SELECT a.nome FROM kavro_mat.almoxarifado a WHERE a.codigo_almoxarifado = m.codigo_almoxarifado)
  FROM kavro_mat.material m WHERE m.codigo_material > 10000000;
)SQL")
                 .arg(kItems)
                 .arg(QString::fromLatin1(kOne), QString::fromLatin1(kRare)));
    for (const auto &index : indexes) {
        QElapsedTimer t;
        t.start();
        db.admin(index.second);
        if (index.second.contains(QLatin1String("_trgm_ix")) ||
            index.second.contains(QLatin1String("material_lista_descricao_")))
            indexBuildSeconds.append({index.second, double(t.elapsed()) / 1000});
    }
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material"));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_ven.produto"));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material_lista_descricao"));
    db.admin(QStringLiteral("ANALYZE kavro_mat.familia; ANALYZE kavro_mat.grupo; ANALYZE kavro_mat.grupo_usuario"));
}

// ---------------------------------------------------------------- the table of cases

constexpr int kTableRuns = 5;
constexpr double kTargetMs = 50;
constexpr double kTargetRatio = 1.5;

struct Word {
    const char *label;
    QString text;
};

// The words of a field for the generated data: common, rare, one item, absent.
QList<Word> wordsFor(const testing::TestDatabase &db, const QString &kind, const QString &column) {
    const int one = kind == QLatin1String("P") ? 424246 : kind == QLatin1String("S") ? 424249 : 424242;
    const QString c = column.toLower();
    auto md5Word = [&db, one] {
        return db.adminValue(QStringLiteral("SELECT substr(upper(md5('%1')), 3, 6)").arg(one));
    };
    if (c == QLatin1String("nome") || c == QLatin1String("descricao_produto"))
        return {{"common", QStringLiteral("ROLAMENTO")},
                {"rare", QStringLiteral("BA12")},
                {"one", md5Word()},
                {"absent", QStringLiteral("XYZW")}};
    if (c == QLatin1String("codigo_material"))
        return {{"common", QStringLiteral("100")},
                {"rare", QStringLiteral("42424")},
                {"one", QString::number(10000000 + one)},
                {"absent", QStringLiteral("00000000")}};
    if (c == QLatin1String("codigo_produto"))
        return {{"common", QStringLiteral("P-1")},
                {"rare", QStringLiteral("42424")},
                {"one", QString::number(10000000 + one)},
                {"absent", QStringLiteral("ZZZ")}};
    if (c == QLatin1String("codigo_barra_produto"))
        return {{"common", QStringLiteral("789")},
                {"rare", QStringLiteral("042424")},
                {"one", QStringLiteral("%1").arg(one, 10, 10, QLatin1Char('0'))},
                {"absent", QStringLiteral("ABC")}};
    if (c == QLatin1String("familia"))
        return {{"common", QStringLiteral("EMBALAGENS")},
                {"rare", QStringLiteral("RARA")},
                {"one", QStringLiteral("UNICA")},
                {"absent", QStringLiteral("XYZW")}};
    if (c == QLatin1String("grupo"))
        return {{"common", QStringLiteral("CORTES")},
                {"rare", QStringLiteral("RARO")},
                {"one", QStringLiteral("UNICO")},
                {"absent", QStringLiteral("XYZW")}};
    if (c == QLatin1String("codigo_familia"))
        return {{"common", QStringLiteral("1")},
                {"rare", QStringLiteral("990")},
                {"one", QStringLiteral("991")},
                {"absent", QStringLiteral("777")}};
    if (c == QLatin1String("codigo_grupo"))
        return {{"common", QStringLiteral("1")},
                {"rare", QStringLiteral("901")},
                {"one", QStringLiteral("902")},
                {"absent", QStringLiteral("777")}};
    if (c == QLatin1String("codigo_ncm"))
        return {{"common", QStringLiteral("0202")},
                {"rare", QStringLiteral("8544")},
                {"one", QStringLiteral("2710")},
                {"absent", QStringLiteral("9999")}};
    if (c == QLatin1String("codigo_classificacao_fiscal") || c == QLatin1String("classificacao_fiscal_produto"))
        return {{"common", QStringLiteral("0202")},
                {"rare", QStringLiteral("8544")},
                {"one", QStringLiteral("2710")},
                {"absent", QStringLiteral("9999")}};
    if (c == QLatin1String("nome_almoxarifado"))
        return {{"common", QStringLiteral("CENTRAL")},
                {"rare", QStringLiteral("GUARAPUAVA")},
                {"one", QStringLiteral("PLANALTO")},
                {"absent", QStringLiteral("XYZW")}};
    if (c == QLatin1String("descricao_marca"))
        return {{"common", QStringLiteral("GERDAU")},
                {"rare", QStringLiteral("BETTANIN")},
                {"one", QStringLiteral("PRÓPRIA")},
                {"absent", QStringLiteral("XYZW")}};
    if (c == QLatin1String("unidade_medida"))
        return {{"common", QStringLiteral("CAIXA")},
                {"rare", QStringLiteral("ROLO")},
                {"one", QStringLiteral("GALAO")},
                {"absent", QStringLiteral("XYZW")}};
    if (c.startsWith(QLatin1String("usuario_")))
        return {{"common", QStringLiteral("CARGA")},
                {"rare", QStringLiteral("RARO")},
                {"one", QStringLiteral("UNICA")},
                {"absent", QStringLiteral("XYZW")}};
    if (c.startsWith(QLatin1String("data_"))) {
        const QString oneDate =
            db.adminValue(QStringLiteral("SELECT to_char(data_criacao, 'DD/MM/YYYY HH24:MI') FROM kavro_mat.material"
                                         " WHERE codigo_material = %1")
                              .arg(10000000 + one));
        return {{"common", QStringLiteral("/20")},
                {"rare", oneDate.left(13)},
                {"one", oneDate},
                {"absent", QStringLiteral("31/02")}};
    }
    // XYZ: one letter.
    return {{"common", QStringLiteral("XYZ")},
            {"rare", QStringLiteral("XYZ")},
            {"one", QStringLiteral("XYZ")},
            {"absent", QStringLiteral("XYZW")}};
}

struct Timed {
    double module = 0, raw = 0;
    int rows = 0;
    QList<QByteArray> plan;
};

void clickSearch(TF_Material &list, const QString &caption, int mode, const QString &word) {
    list.ComboBox1->setCurrentText(caption);
    list.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
    (mode == 1 ? list.RadioMinuscula : mode == 2 ? list.RadioIdentico : list.RadioMaiuscula)->setChecked(true);
    list.Word_Search->setText(word);
    list.B_Pesquisa->click();
}

// Times `action` in the window (after `prepare`, untimed) and the page statements it sent, sent
// raw: medians of kTableRuns (one run each when the first takes over 2 s).
Timed timeCase(PGconn *conn, TF_Material &list, const std::function<void()> &prepare,
               const std::function<void()> &action) {
    Timed t;
    std::vector<db::SentStatement> pages;
    std::vector<double> module, raw;
    for (int i = 0; i < kTableRuns; ++i) {
        if (prepare)
            prepare();
        if (i == 0) {
            bench::Recorder rec(kernel::moduleConnection());
            module.push_back(bench::elapsedMs(action));
            for (const db::SentStatement &s : rec.sent)
                if (s.text.contains("kavro_page"))
                    pages.push_back(s);
        } else {
            module.push_back(bench::elapsedMs(action));
        }
        if (module.front() > 2000)
            break;
    }
    t.rows = list.Q_Material->recordCount();
    for (size_t i = 0; i < module.size(); ++i)
        raw.push_back(bench::elapsedMs([&] { bench::replay(conn, pages); }));
    t.module = bench::median(module);
    t.raw = bench::median(raw);
    if (t.module > kTargetMs && !pages.empty())
        t.plan = bench::plan(conn, pages.back());
    return t;
}

struct Tally {
    int cases = 0, slow = 0;
};

// KAVRO_BENCH_CASES, when set, runs only the cases whose label contains one of its "|"-separated
// texts, in any letter case (a quick look at the cases being worked on: the index build and
// rename costs after the table are left out then).
bool caseWanted(const QString &label) {
    const QString wanted = qEnvironmentVariable("KAVRO_BENCH_CASES");
    if (wanted.isEmpty())
        return true;
    for (const QString &part : wanted.split(QLatin1Char('|')))
        if (label.contains(part, Qt::CaseInsensitive))
            return true;
    return false;
}

void printCase(Tally &tally, const char *what, const QString &label, const Timed &t, bool target) {
    const double ratio = t.raw > 0 ? t.module / t.raw : 0;
    const bool met = !target || (t.module < kTargetMs && ratio <= kTargetRatio);
    ++tally.cases;
    if (!met)
        ++tally.slow;
    std::printf("table %-6s %-70s %9.1f ms  raw %9.1f ms  %5.2fx  rows %4d  %s\n", what, qPrintable(label), t.module,
                t.raw, ratio, t.rows,
                !target ? "(short word)"
                : met   ? "ok"
                        : "MISSED");
    if (!met)
        for (const QByteArray &line : t.plan.mid(0, 40))
            std::printf("table   plan %s\n", line.constData());
    std::fflush(stdout);
}

void caseTable(const testing::TestDatabase &db, testing::ModuleSession &session) {
    PGconn *conn = session.connection();
    TF_Material list;
    list.show();
    Tally tally;
    const char *modes[] = {"Maiusculas", "Minusculas", "Identico"};
    const struct {
        const char *kind;
        QRadioButton *TF_Material::*button;
    } kinds[] = {
        {"M", &TF_Material::RadioButton1}, {"P", &TF_Material::RadioButton2}, {"S", &TF_Material::RadioButton3}};
    for (const auto &k : kinds) {
        const QString kind = QString::fromLatin1(k.kind);
        (list.*(k.button))->click();
        list.ULTIMO_ORDER_BY_Filtro.clear();
        auto unfilter = [&] {
            list.Word_Search->clear();
            list.B_Pesquisa->click();
        };
        unfilter();
        // Every quick-search field, in the three case modes (text fields; numbers and dates have no
        // letter case), with the four words.
        for (const auto &field : materials::quicksearch::fieldsOf(kind)) {
            const framework::Field *f = list.Q_Material->findField(field.column);
            const bool text = f && !f->isNumeric() && !f->isDate();
            for (const Word &w : wordsFor(db, kind, field.column)) {
                for (int mode = 0; mode < (text ? 3 : 1); ++mode) {
                    const QString word = mode == 1 ? w.text.toLower() : w.text;
                    const QString label = QStringLiteral("%1 \"%2\" %3 %4 \"%5\"")
                                              .arg(kind, field.caption, QString::fromLatin1(text ? modes[mode] : "-"),
                                                   QString::fromLatin1(w.label), word);
                    if (!caseWanted(label))
                        continue;
                    const Timed t =
                        timeCase(conn, list, unfilter, [&] { clickSearch(list, field.caption, mode, word); });
                    printCase(tally, "search", label, t, w.text.size() >= 3);
                }
            }
        }
        unfilter();
        // Every column a title click sorts by, alone and with a common and a rare word of the name.
        auto *model = qobject_cast<framework::DatasetModel *>(list.DBGrid1->model());
        const QList<Word> nameWords = wordsFor(db, kind, QStringLiteral("nome"));
        for (int column = 0; column < model->columnCount(); ++column) {
            if (list.DBGrid1->isColumnHidden(column))
                continue;
            const QString field = model->fieldNameOfColumn(column);
            for (const QString &word : {QString(), nameWords[0].text, nameWords[1].text}) {
                const QString label =
                    QStringLiteral("%1 sort %2%3")
                        .arg(kind, field, word.isEmpty() ? QString() : QStringLiteral(" + \"%1\"").arg(word));
                if (!caseWanted(label))
                    continue;
                clickSearch(list,
                            kind == QLatin1String("P")   ? QStringLiteral("Produto")
                            : kind == QLatin1String("S") ? QStringLiteral("Serviço")
                                                         : QStringLiteral("Material"),
                            0, word);
                const Timed t =
                    timeCase(conn, list, {}, [&] { Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(column); });
                printCase(tally, "sort", label, t, true);
            }
            list.ULTIMO_ORDER_BY_Filtro.clear();
            unfilter();
        }
        list.ULTIMO_ORDER_BY_Filtro.clear();
        unfilter();
    }
    std::printf("table %d cases, %d missed the target (%.0f ms, %.1fx raw)\n", tally.cases, tally.slow, kTargetMs,
                kTargetRatio);
}

// What the V720 indexes cost: their build after the load, their size, and a single-row update
// that changes every column they cover, with and without them.
void indexCosts(const testing::TestDatabase &db) {
    for (const auto &[definition, seconds] : indexBuildSeconds) {
        const QString name = definition.section(QLatin1Char(' '), 2, 2);
        const QString schema = definition.section(QLatin1String(" ON "), 1).section(QLatin1Char('.'), 0, 0);
        const QString size =
            db.adminValue(QStringLiteral("SELECT pg_size_pretty(pg_relation_size('%1.%2'))").arg(schema, name));
        std::printf("index %-40s built in %6.1f s, %s\n", qPrintable(name), seconds, qPrintable(size));
    }
    PGconn *c = db.connect();
    auto updateMs = [c] {
        std::vector<double> times;
        for (int i = 0; i < 41; ++i) {
            const QByteArray sql =
                QStringLiteral("UPDATE kavro_mat.material SET usuario_criacao = 'BENCH%1', usuario_alteracao = "
                               "'BENCH%1', xyz = '%2'"
                               " WHERE codigo_material = 10500000;"
                               "UPDATE kavro_ven.produto SET codigo_barra = '7%1', usuario_criacao_produto = 'BENCH%1',"
                               " usuario_alteracao_produto = 'BENCH%1' WHERE codigo_material = 10500006")
                    .arg(i)
                    .arg(i % 2 ? QLatin1String("Y") : QLatin1String("Z"))
                    .toUtf8();
            times.push_back(bench::elapsedMs([&] { PQclear(PQexec(c, sql.constData())); }));
        }
        return bench::median(times);
    };
    const double with = updateMs();
    QStringList dropped;
    // The date indexes (V770) first, then the other trigram indexes (V720).
    auto drop = [&](bool dates) {
        for (const auto &[definition, seconds] : indexBuildSeconds) {
            Q_UNUSED(seconds);
            if (definition.contains(QLatin1String("material_nome_trgm_ix")) ||
                definition.contains(QLatin1String("produto_descricao_trgm_ix")) ||
                definition.contains(QLatin1String("material_lista_descricao_")) ||
                definition.contains(QLatin1String("data_hora_pesquisa")) != dates)
                continue;
            const QString name = definition.section(QLatin1Char(' '), 2, 2);
            const QString schema = definition.section(QLatin1String(" ON "), 1).section(QLatin1Char('.'), 0, 0);
            db.admin(QStringLiteral("DROP INDEX %1.%2").arg(schema, name));
            dropped << definition;
        }
    };
    drop(true);
    const double withoutDates = updateMs();
    drop(false);
    const double without = updateMs();
    for (const QString &definition : dropped)
        db.admin(definition);
    std::printf("index single-row update of a material and its product (the V720 columns, data_alteracao set by"
                " the stamp): %.2f ms with the indexes, %.2f ms without the date indexes (V770: +%.2f ms),"
                " %.2f ms without the V720 ones either (+%.2f ms in all)\n",
                with, withoutDates, with - withoutDates, without, with - without);
    PQfinish(c);
}

// What a rename of a registry row costs: the largest family, group and warehouse renamed in one
// statement each (rolled back, one run each), with the items' rows of descriptions it rewrites; the items
// themselves are not written (none has a new row version).
void renameCosts(const testing::TestDatabase &db) {
    const struct {
        const char *what, *biggest, *rename;
    } registries[] = {
        {"family", "SELECT codigo_familia FROM kavro_mat.material GROUP BY 1 ORDER BY count(*) DESC LIMIT 1",
         "UPDATE kavro_mat.familia SET nome = 'R' || nome WHERE codigo_familia = %1"},
        {"group",
         "SELECT codigo_familia || ' AND codigo_grupo = ' || codigo_grupo FROM kavro_mat.material GROUP BY"
         " codigo_familia, codigo_grupo ORDER BY count(*) DESC LIMIT 1",
         "UPDATE kavro_mat.grupo SET nome = 'R' || nome WHERE codigo_familia = %1"},
        {"warehouse", "SELECT codigo_almoxarifado FROM kavro_mat.material GROUP BY 1 ORDER BY count(*) DESC LIMIT 1",
         "UPDATE kavro_mat.almoxarifado SET nome = 'R' || nome WHERE codigo_almoxarifado = %1"},
    };
    PGconn *c = db.connect();
    for (const auto &r : registries) {
        const QString key = db.adminValue(QString::fromLatin1(r.biggest));
        const QByteArray sql = QString::fromLatin1(r.rename).arg(key).toUtf8();
        PQclear(PQexec(c, "BEGIN"));
        QElapsedTimer t;
        t.start();
        PGresult *res = PQexec(c, sql.constData());
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "rename failed: %s", PQresultErrorMessage(res));
        PQclear(res);
        PGresult *count =
            PQexec(c, "SELECT (SELECT count(*) FROM kavro_mat.material_lista_descricao"
                      " WHERE xmin::text = txid_current()::text),"
                      " (SELECT count(*) FROM kavro_mat.material WHERE xmin::text = txid_current()::text)");
        const QString rows = QString::fromUtf8(PQgetvalue(count, 0, 0));
        const QString items = QString::fromUtf8(PQgetvalue(count, 0, 1));
        PQclear(count);
        PQclear(PQexec(c, "ROLLBACK"));
        std::printf("rename of the largest %s (%s rows of descriptions rewritten, %s items): %.2f s\n", r.what,
                    qPrintable(rows), qPrintable(items), seconds);
        std::fflush(stdout);
    }
    PQfinish(c);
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
    std::printf("load average: %s\n", qPrintable(bench::loadAverage()));
    {
        testing::ModuleSession session(db);
        caseTable(db, session);
    }
    std::printf("load average: %s\n", qPrintable(bench::loadAverage()));
    if (!qEnvironmentVariableIsEmpty("KAVRO_BENCH_CASES"))
        return 0;
    indexCosts(db);
    renameCosts(db);
    std::printf("load average: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
