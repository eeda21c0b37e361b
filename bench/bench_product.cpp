// Products on a registry of 1,000,000 materials and 1,000,000 products, each beside the same
// statements sent raw through libpq in the same run (recorded from the module's own run, then sent
// as they were):
//   - the save of the principal product of a material with 20 products, through the product
//     dataset with its save rules (the other products take its data in one statement);
//   - the products made from a family with 20 sizes;
//   - reading the products of a material with 20 products, as the material window's tab opens them.
// Also the statements each one sends, and those of the save for 2 and for 20 other products.
// Prints "name module_ms raw_ms ratio statements" lines.
#include "bench_support.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/services.h"
#include "materials/product_generation.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "shell/module.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <vector>

using framework::Dataset;

namespace {

constexpr int kItems = 1000000;
constexpr int kRuns = 51;
// The materials the benchmark works on, beside the million.
constexpr int kVinte = 9000001;       // 20 products: the principal and 19 others
constexpr int kDoisOutros = 9000002;  // the principal and 2 others
constexpr int kVinteOutros = 9000003; // the principal and 20 others
constexpr int kTamanhos = 9000004;    // no product; its family makes 20 sizes

// A material of the family of sizes (13), its values copied from the family's first classified
// material, with its principal product and `outros` others (box of 12, sold in "CX"); no product
// at all for -1.
QString materialComProdutos(int codigo, int outros) {
    return QStringLiteral(R"SQL(
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_marca,
                                codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto, peso_liquido,
                                id_classificacao_fiscal, classificacao_fiscal, codigo_barra, padrao_codigo_barra,
                                habilita_faturamento, id_tipo_item_efd, data_criacao, usuario_criacao)
SELECT %1, 'MATERIAL DO BENCHMARK %1', 'P', codigo_familia, codigo_grupo, codigo_marca, codigo_identificacao,
       codigo_unidade_medida, codigo_almoxarifado, 2.5, 2, id_classificacao_fiscal, classificacao_fiscal, NULL, 'UI', 0,
       id_tipo_item_efd, localtimestamp(0), 'carga'
  FROM kavro_mat.material WHERE codigo_familia = 13 AND id_classificacao_fiscal IS NOT NULL
 ORDER BY codigo_material LIMIT 1;
INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, descricao_faturamento, tipo, codigo_grupo,
                               codigo_almoxarifado, codigo_unidade_medida, quantidade_caixa, peso_bruto, peso_liquido,
                               especie_volume, codigo_barra, padrao_codigo_barra, classificacao_fiscal,
                               id_classificacao_fiscal, sequencial_grupo_icms, sequencial_linha, data_criacao_produto,
                               usuario_criacao_produto)
SELECT CASE WHEN n = 0 THEN '%1' ELSE '%1' || lpad(n::text, 2, '0') END, m.codigo_material, m.nome, m.nome, 'T',
       m.codigo_grupo, m.codigo_almoxarifado, CASE WHEN n = 0 THEN m.codigo_unidade_medida ELSE 'CX' END,
       CASE WHEN n = 0 THEN 1 ELSE 12 END, 2.5, 2, 'CAIXA', '8' || lpad(m.codigo_material::text, 10, '0') || lpad(n::text, 2, '0'),
       'UI', m.classificacao_fiscal, m.id_classificacao_fiscal, (SELECT min(sequencial_grupo_icms) FROM kavro_ven.grupo_icms),
       f.sequencial_linha, localtimestamp(0), 'carga'
  FROM kavro_mat.material m JOIN kavro_mat.familia f USING (codigo_familia), generate_series(0, %2) n
 WHERE m.codigo_material = %1;
)SQL")
        .arg(codigo)
        .arg(outros);
}

void generate(const testing::TestDatabase &db) {
    auto indexes = bench::plainIndexes(db, QStringLiteral("kavro_mat"), QStringLiteral("material"));
    indexes << bench::plainIndexes(db, QStringLiteral("kavro_ven"), QStringLiteral("produto"));
    for (const auto &index : indexes)
        db.admin(index.first);
    // One product per material, every material copied from one of the family of sizes; stamps,
    // audit triggers and foreign-key checks are left out of the bulk load.
    db.admin(QStringLiteral(R"SQL(
SET session_replication_role = replica;
INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo, codigo_marca,
                                codigo_identificacao, codigo_unidade_medida, codigo_almoxarifado, peso_bruto, peso_liquido,
                                id_classificacao_fiscal, classificacao_fiscal, padrao_codigo_barra, habilita_faturamento,
                                id_tipo_item_efd, situacao, data_criacao, usuario_criacao)
SELECT 10000000 + n, 'MATERIAL ' || upper(substr(md5(n::text), 1, 12)), 'P', t.codigo_familia, t.codigo_grupo,
       t.codigo_marca, t.codigo_identificacao, t.codigo_unidade_medida, t.codigo_almoxarifado, 1 + n % 7, 1 + n % 5,
       t.id_classificacao_fiscal, t.classificacao_fiscal, 'UI', 0, t.id_tipo_item_efd, 'D',
       localtimestamp(0) - make_interval(mins => n % 500000), 'carga'
  FROM generate_series(1, %1) n,
       (SELECT * FROM kavro_mat.material WHERE codigo_familia = 13 AND id_classificacao_fiscal IS NOT NULL
         ORDER BY codigo_material LIMIT 1) t;
INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, descricao_faturamento, tipo, codigo_grupo,
                               codigo_almoxarifado, codigo_unidade_medida, peso_bruto, peso_liquido, especie_volume,
                               codigo_barra, padrao_codigo_barra, classificacao_fiscal, id_classificacao_fiscal,
                               sequencial_grupo_icms, sequencial_linha, data_criacao_produto, usuario_criacao_produto)
SELECT m.codigo_material::text, m.codigo_material, m.nome, m.nome, 'T', m.codigo_grupo, m.codigo_almoxarifado,
       m.codigo_unidade_medida, m.peso_bruto, m.peso_liquido, 'CAIXA', '789' || lpad((m.codigo_material - 10000000)::text, 10, '0'),
       'UI', m.classificacao_fiscal, m.id_classificacao_fiscal, 2, 4, m.data_criacao, 'carga'
  FROM kavro_mat.material m WHERE m.codigo_material > 10000000;
)SQL")
                 .arg(kItems));
    for (const auto &index : indexes)
        db.admin(index.second);
    // The benchmark's own materials, written as any other (triggers and checks included).
    db.admin(materialComProdutos(kVinte, 19) + materialComProdutos(kDoisOutros, 2) +
             materialComProdutos(kVinteOutros, 20));
    // Family 13 makes one product per size: 20 sizes, the demo's 3 and 17 more with a suffix each.
    db.admin(QStringLiteral(R"SQL(
INSERT INTO kavro_ven.tamanho (codigo_tamanho, sigla, descricao)
SELECT 100 + k, 'T' || k, 'TAMANHO ' || k FROM generate_series(1, 17) k;
INSERT INTO kavro_mat.familia_tamanho (codigo_familia, id_tamanho, sufixo)
SELECT 13, id_tamanho, 'S' || (codigo_tamanho - 100) FROM kavro_ven.tamanho WHERE codigo_tamanho > 100;
)SQL") + materialComProdutos(kTamanhos, -1));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material"));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_ven.produto"));
}

// The products of a material with their save rules, as the material window holds them.
struct Produtos {
    explicit Produtos(int material) : q(materials::productQuery(nullptr, &kernel::moduleConnection())), rules(*q) {
        q->setParam(QStringLiteral("CODIGO_MATERIAL"), material);
        q->open();
        if (!q->locate(QStringLiteral("CODIGO_PRODUTO"), QString::number(material)))
            qFatal("no principal product for %d", material);
    }
    // The principal product saved as the detail window saves it: post, the cached change written
    // and committed. The same values every time, so every run writes the same.
    void grava() {
        q->edit();
        q->setValue(QStringLiteral("PESO_BRUTO"), 2.5);
        q->setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral("CAIXA"));
        db::Transaction t(q->connection());
        q->post();
        q->applyUpdates();
        t.commit();
        q->commitUpdates();
    }
    std::unique_ptr<Dataset> q;
    materials::ProductSaveRules rules;
};

void line(const char *name, double module, double raw, qint64 statements, qint64 rawStatements) {
    std::printf("%-44s %8.2f ms  raw %8.2f ms  %5.2fx  statements %lld (raw %lld)\n", name, module, raw,
                raw > 0 ? module / raw : 0.0, statements, rawStatements);
    std::fflush(stdout);
}

// The plan of the slowest statement but the transaction's own (run again: the statements here
// may be sent any number of times).
void printSlowestPlan(PGconn *raw, const std::vector<db::SentStatement> &sent, const std::vector<double> &each) {
    int slowest = -1;
    for (size_t k = 0; k < sent.size(); ++k) {
        const QByteArray start = bench::opening(sent[k], 6).toUpper();
        if (start.startsWith("BEGIN") || start.startsWith("COMMIT"))
            continue;
        if (slowest < 0 || each[k] > each[size_t(slowest)])
            slowest = int(k);
    }
    if (slowest >= 0)
        for (const QByteArray &l : bench::plan(raw, sent[size_t(slowest)]))
            std::printf("  plan %s\n", l.constData());
}

// The statements `work` sends, counted on the module's connection.
qint64 statementsOf(const std::function<void()> &work) {
    db::Connection &c = kernel::moduleConnection();
    const qint64 before = c.statementCount();
    work();
    return c.statementCount() - before;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db(QStringLiteral("bench_product"));
    db.admin(QStringLiteral("ALTER DATABASE %1 SET jit = off").arg(db.name()));
    QElapsedTimer load;
    load.start();
    generate(db);
    std::printf("generated %s materials and %s products in %.1f s\n",
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.material"))),
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_ven.produto"))),
                double(load.elapsed()) / 1000);
    std::fflush(stdout);

    testing::ModuleSession session(db);
    PGconn *raw = session.connection(); // the module's own connection: the same server session
    db::Connection &conn = kernel::moduleConnection();

    // a) The principal's save, and its statements for 2 and for 20 other products.
    {
        Produtos dois(kDoisOutros), vinteOutros(kVinteOutros);
        dois.grava(); // a first save warms the caches of the server and of the dataset
        vinteOutros.grava();
        const qint64 comDois = statementsOf([&] { dois.grava(); });
        const qint64 comVinte = statementsOf([&] { vinteOutros.grava(); });
        std::printf("principal product save: %lld statements with 2 other products, %lld with 20\n", comDois, comVinte);

        Produtos vinte(kVinte);
        vinte.grava();
        std::vector<db::SentStatement> sent;
        {
            bench::Recorder rec(conn);
            vinte.grava();
            sent = rec.sent;
        }
        std::vector<double> module, crude;
        for (int i = 0; i < kRuns; ++i) {
            module.push_back(bench::elapsedMs([&] { vinte.grava(); }));
            crude.push_back(bench::elapsedMs([&] { bench::replay(raw, sent); }));
        }
        line("save principal, 20 products", bench::median(module), bench::median(crude),
             statementsOf([&] { vinte.grava(); }), qint64(sent.size()));
        const std::vector<double> each = bench::statementMedians(raw, sent, kRuns);
        for (size_t k = 0; k < sent.size(); ++k)
            std::printf("  raw %7.2f ms  %s\n", each[k], bench::opening(sent[k]).constData());
        printSlowestPlan(raw, sent, each);
    }

    // b) The products of a family with 20 sizes; each run starts from a material without products.
    {
        const QByteArray limpa =
            QStringLiteral("DELETE FROM kavro_ven.produto WHERE codigo_material = %1").arg(kTamanhos).toUtf8();
        auto limpar = [&] { PQclear(PQexec(raw, limpa.constData())); };
        // Each product through the product save rules, stored one by one.
        auto gera = [&] {
            std::unique_ptr<Dataset> q(materials::productQuery(nullptr, &conn));
            materials::ProductSaveRules rules(*q);
            q->setParam(QStringLiteral("CODIGO_MATERIAL"), kTamanhos);
            q->open();
            return materials::geraProdutosDaFamilia(*q, kTamanhos);
        };
        std::vector<db::SentStatement> sent;
        {
            bench::Recorder rec(conn);
            if (gera() != 20)
                qFatal("the family did not make 20 products");
            sent = rec.sent;
        }
        limpar();
        std::vector<double> module, crude;
        qint64 statements = 0;
        for (int i = 0; i < kRuns; ++i) {
            module.push_back(bench::elapsedMs([&] { statements = statementsOf([&] { gera(); }); }));
            limpar();
            crude.push_back(bench::elapsedMs([&] { bench::replay(raw, sent); }));
            limpar();
        }
        line("20 products from the family's sizes", bench::median(module), bench::median(crude), statements,
             qint64(sent.size()));
        const std::vector<double> each = bench::statementMedians(raw, sent, kRuns, limpar);
        for (size_t k = 0; k < sent.size(); ++k)
            std::printf("  raw %7.2f ms  %s\n", each[k], bench::opening(sent[k]).constData());
    }

    // c) The products of a material with 20 products, read as the products tab reads them (closed
    //    and opened again on the material).
    {
        std::unique_ptr<Dataset> q(materials::productQuery(nullptr));
        q->setParam(QStringLiteral("CODIGO_MATERIAL"), kVinte);
        q->open();
        if (q->recordCount() != 20)
            qFatal("read %d products", q->recordCount());
        std::vector<db::SentStatement> sent;
        {
            bench::Recorder rec(conn);
            q->close();
            q->open();
            sent = rec.sent;
        }
        std::vector<double> module, crude;
        qint64 statements = 0;
        for (int i = 0; i < kRuns; ++i) {
            module.push_back(bench::elapsedMs([&] {
                statements = statementsOf([&] {
                    q->close();
                    q->open();
                });
            }));
            crude.push_back(bench::elapsedMs([&] { bench::replay(raw, sent); }));
        }
        line("read the 20 products of a material", bench::median(module), bench::median(crude), statements,
             qint64(sent.size()));
        // A dataset of its own each time, as a window opened anew makes it.
        module.clear();
        for (int i = 0; i < kRuns; ++i)
            module.push_back(bench::elapsedMs([&] {
                std::unique_ptr<Dataset> novo(materials::productQuery(nullptr));
                novo->setParam(QStringLiteral("CODIGO_MATERIAL"), kVinte);
                novo->open();
            }));
        line("  the same, a new dataset each time", bench::median(module), bench::median(crude), -1,
             qint64(sent.size()));
        for (const QByteArray &l : bench::plan(raw, sent.back()))
            std::printf("  plan %s\n", l.constData());
    }
    return 0;
}
