// Fiscal classifications at the full TIPI size: 10,000 classifications and 1,000,000 materials
// pointing to them, one classification with 100 IPI variations by CFOP. Each action through the
// module beside the same statements sent raw through libpq in the same run:
//   - opening the list (its first page);
//   - a quick search by the beginning of the NCM's digits, through the list's declared table;
//   - opening the classification window with its six grids (100 IPI rows among them).
//   bench_classification [materials] [runs]
#include "bench_support.h"
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "support/testdb.h"
#include "tax/classificacao_fiscal.h"
#include "tax/classificacao_fiscal_detalhe.h"
#include "tax/classificacao_fiscal_tables.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Classifications take ids kPrimeira to kPrimeira + 9999; materials spread over them by n %
// kClassificacoes.
constexpr int kClassificacoes = 10000;
// IPI-by-CFOP rows, all attached to the first classification, with CFOP codes 5.501 to 5.600.
constexpr int kCfops = 100;
// First classification id: it holds the 100 CFOP rows and is the one the detail window is
// positioned on.
constexpr int kPrimeira = 100001;

// For n = 5 the code is '06000005' (1 + 5 % 97 = 6) and the NCM is '0600.00.05'. Every 13th
// classification gets an end of validity. ON CONFLICT DO NOTHING keeps any operation nature
// already present with one of these codes.
void load(const TestDatabase &db, int materials) {
    db.admin(QStringLiteral(R"SQL(
INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, descricao,
    codigo_situacao_ipi, codigo_tipo_tributacao, aliquota_ipi, codigo_situacao_pis_cofins, aliquota_pis,
    aliquota_cofins, inicio_vigencia, fim_vigencia)
SELECT %1 + n - 1, lpad(CAST(1 + n % 97 AS text), 2, '0') || lpad(CAST(n AS text), 6, '0'),
       lpad(CAST(1 + n % 97 AS text), 2, '0') || substr(lpad(CAST(n AS text), 6, '0'), 1, 2) || '.'
           || substr(lpad(CAST(n AS text), 6, '0'), 3, 2) || '.' || substr(lpad(CAST(n AS text), 6, '0'), 5, 2),
       'MERCADORIA DA TABELA TIPI NUMERO ' || n || ' - ' || repeat('DESCRICAO ', 20),
       '50', 1, n % 20, '01', 1.65, 7.60, DATE '2017-01-01', CASE WHEN n % 13 = 0 THEN DATE '2021-12-31' END
  FROM generate_series(1, %2) n;
INSERT INTO kavro_mat.natureza_operacao (codigo_natureza_operacao, nome, operacao, tipo_natureza)
SELECT 5.500 + g / 1000.0, 'CFOP BENCH ' || g, 'S', 'DE' FROM generate_series(1, %3) g ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.classificacao_fiscal_cfop (id_classificacao_fiscal, codigo_natureza_operacao,
    tipo_tributacao_ipi, aliquota_ipi, observacao, codigo_situacao_ipi)
SELECT %1, 5.500 + g / 1000.0, 1, 5, repeat('OBSERVACAO ', 40), '50' FROM generate_series(1, %3) g;
)SQL")
                 .arg(kPrimeira)
                 .arg(kClassificacoes)
                 .arg(kCfops));
    // Each pair's first statement runs before the million-row insert and its second after it, so
    // the material indexes are handled once around the load rather than row by row.
    auto indexes = plainIndexes(db, QStringLiteral("kavro_mat"), QStringLiteral("material"));
    for (const auto &index : indexes)
        db.admin(index.first);
    // With session_replication_role set to replica, ordinary triggers and foreign-key checks do
    // not fire during the load. Material n points to kPrimeira + n % 10000: n = 1 gives 100002 and
    // n = 10000 gives 100001.
    db.admin(QStringLiteral(R"SQL(
SET session_replication_role = replica;
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_unidade_medida,
                                codigo_almoxarifado, situacao, data_criacao, usuario_criacao, id_tipo_item_efd,
                                id_classificacao_fiscal)
SELECT 30000000 + n, 'MATERIAL DE CARGA ' || n, 'M', g.codigo_familia, g.codigo_grupo, 'UN', 1, 'D', localtimestamp(0),
       'CARGA', 2, %1 + n % %2
  FROM generate_series(1, %3) n,
       (SELECT codigo_familia, codigo_grupo FROM kavro_mat.grupo ORDER BY 1, 2 LIMIT 1) g;
)SQL")
                 .arg(kPrimeira)
                 .arg(kClassificacoes)
                 .arg(materials));
    for (const auto &index : indexes)
        db.admin(index.second);
    // VACUUM ANALYZE gives the planner statistics for the loaded rows, so the first timed query is
    // not planned against empty tables.
    for (const char *t :
         {"kavro_mat.material", "kavro_fis.classificacao_fiscal", "kavro_fis.classificacao_fiscal_cfop"})
        db.admin(QStringLiteral("VACUUM ANALYZE ") + QString::fromLatin1(t));
}

// Ratio of module time to raw time; a zero raw median prints 0 instead of dividing by zero.
void line(const char *name, double module, double raw) {
    std::printf("%-28s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, raw > 0 ? module / raw : 0.0);
}

} // namespace

int main(int argc, char **argv) {
    // Keeps a platform set by the caller and otherwise falls back to offscreen, so widgets can be
    // built without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // A negative material count becomes 0; runs never drop below 5, so each median has at least
    // five samples.
    const int materials = argc > 1 ? std::max(0, atoi(argv[1])) : 1000000;
    const int runs = argc > 2 ? std::max(5, atoi(argv[2])) : 15;
    TestDatabase db(QStringLiteral("benchclassification"));
    load(db, materials);
    ModuleSession session(db);
    // The raw side uses its own libpq connection, logged in as ana, separate from the module's
    // connection.
    PGconn *raw = db.connect(QStringLiteral("ana"));
    db::Connection &conn = kernel::moduleConnection();

    tax::TF_Classificacao_Fiscal list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    // The cast assumes the list's detail window is a TF_Classificacao_Fiscal_Detalhe.
    auto *detail = static_cast<tax::TF_Classificacao_Fiscal_Detalhe *>(list.Detail.data());

    // Measures `work` through the module and its recorded statements replayed raw.
    auto compare = [&](const char *name, const std::function<void()> &work) {
        // One untimed call first, so one-time work is not recorded or timed.
        work();
        std::vector<db::SentStatement> sent;
        {
            // The recorder collects the statements sent on the module connection only while it
            // exists; closing the scope stops recording before timing starts.
            Recorder r(conn);
            work();
            sent = r.sent;
        }
        std::vector<double> module, plain;
        // Module and raw runs alternate, so any drift in server load affects both medians alike.
        for (int i = 0; i < runs; ++i) {
            module.push_back(elapsedMs(work));
            plain.push_back(elapsedMs([&] { replay(raw, sent); }));
        }
        line(name, median(module), median(plain));
        return sent.size();
    };

    // --- the list's first page
    const size_t listStatements = compare("open_list_ms", [&] {
        // Closing first makes open() query the server again rather than reuse rows already read.
        list.MainTable->close();
        list.MainTable->open();
    });

    // --- a quick search by NCM prefix through the declared table
    framework::Dataset *busca = tax::classificacoesFiscais().query(
        &list, QStringLiteral("Q_Busca"), QStringLiteral("kavro.so_numero(CF.codigo_ncm) LIKE :prefixo"));
    // so_numero matches on the NCM's digits: n = 21 gives NCM '2200.00.21', digits '22000021',
    // which begins with 220.
    busca->setParam(QStringLiteral("prefixo"), QStringLiteral("220%"));
    int found = 0;
    compare("ncm_prefix_search_ms", [&] {
        busca->close();
        busca->open();
        // Fetching everything makes recordCount the full number of matches, not just the first
        // page.
        busca->fetchAll();
        found = busca->recordCount();
    });

    // --- the classification window's grids for the classification with 100 CFOP rows
    list.MainTable->close();
    list.MainTable->open();
    list.MainTable->locate(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), kPrimeira);
    const size_t detailStatements = compare("open_detail_100_cfop_ms", [&] {
        for (framework::Satellite *s : {detail->SatIpiCfop, detail->SatSuspensaoIpi, detail->SatPisCofinsCfop,
                                        detail->SatPisCofinsCfopFisica, detail->SatPisCofinsCliente, detail->SatFcp})
            s->reread();
        // Fetches every IPI row, so the 100 rows are all counted, not just those of a first page.
        detail->Q_Ipi_Cfop->fetchAll();
    });

    std::printf("classifications=%s materials=%d cfop_rows=%d found=%d statements_list=%zu statements_detail=%zu"
                " rss_kb=%ld load=%s\n",
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal"))),
                materials, detail->Q_Ipi_Cfop->recordCount(), found, listStatements, detailStatements, rssKb(),
                qPrintable(loadAverage()));
    PQfinish(raw);
    return 0;
}
