// One material save through the material window's pipeline, against a registry of 1,000,000
// materials, beside the same writes sent as raw libpq statements in the same run:
//   - a new material (stored the way the conversions' "Adiciona" stores it), with the stock row
//     of its default warehouse and the two default suppliers of its group, then its conversion;
//   - a name change of a material with 20 products (the products take the name).
// Also the statements each save sends, and the same saves with the product publication to a
// local receiver (not compared: the raw side publishes nothing).
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_query.h"
#include "materials/unit_conversion.h"
#include "shell/module.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace testing;

namespace {

// Times two saves made through the material detail window against a filled registry and, in the
// same loop, the same writes sent by hand over a raw libpq connection. Bench keeps one record
// query and one detail window open for every run. Each of its methods prepares the record untimed,
// then times only the window's save calls and counts the statements the module connection sent
// during them. main fills the database, alternates module and raw saves, prints medians and
// ratios, then repeats the module saves with the product resource active and a webhook receiver
// counting what arrives. kRuns is odd, so each median is one measured value.
constexpr int kRuns = 101;
// main centres its generated code range on this value, so this material exists for any registry
// size of at least one; main also gives it one conversion.
constexpr int kRenamed = 2500000; // the material with 20 products

// The vector is taken by copy, so sorting leaves the caller's vector alone. The element at size/2
// is the 51st smallest for 101 runs, and the upper of the two middle values for an even count
// (size 4 gives index 2).
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One timed module save: wall time in milliseconds, and the statements the module connection
// counted during it.
struct Figures {
    double ms;
    qint64 statements;
};

class Bench {
public:
    // owner is declared before q and w, so it is constructed first and can parent both; q becomes
    // the window's MainTable, so Grava saves this query's row.
    Bench() : q(materials::materialRecordQuery(&owner)), w(new materials::TF_Material_Detalhe(&owner, q)) {
        w->MainTable = q;
        // The saves happen while the windows are showing, as a user makes them: a window that is
        // not showing re-reads its list at once after a save instead of when it closes.
        q->setParam(QStringLiteral("codigo"), kRenamed);
        q->open();
        // WA_DontShowOnScreen lets both the detail window and its conversion window count as
        // showing without drawing anything.
        for (QWidget *janela : {static_cast<QWidget *>(w), static_cast<QWidget *>(w->F_Conversao)}) {
            janela->setAttribute(Qt::WA_DontShowOnScreen);
            janela->show();
        }
    }

    // A new material of group 2/1 (two default suppliers), stored as the conversions' "Adiciona"
    // stores it, then its default conversion.
    Figures novo(int run) {
        // Reopening on code -1 before insert moves the query off the renamed material and onto a
        // new row for the new material.
        q->close();
        q->setParam(QStringLiteral("codigo"), -1);
        q->open();
        q->insert();
        // main set this sequence to 3,000,000, which is above the generated registry and below the
        // raw side's codes, which start at 3,100,000.
        const QVariant codigo = RetornaSequencial(QStringLiteral("KAVRO_MAT.SQ_CODIGO_MATERIAL"));
        // Family 2 and group 1 match the grupo_fornecedor filter in rawNovo, so both sides copy
        // the same default suppliers. The run number keeps each name distinct.
        const QList<QPair<const char *, QVariant>> valores{{"CODIGO_MATERIAL", codigo},
                                                           {"NOME", QStringLiteral("CAIXA BENCH %1").arg(run)},
                                                           {"TIPO_MATERIAL", "M"},
                                                           {"CODIGO_FAMILIA", 2},
                                                           {"CODIGO_GRUPO", 1},
                                                           {"CODIGO_UNIDADE_MEDIDA", "UN"},
                                                           {"CODIGO_ALMOXARIFADO", 4},
                                                           {"CODIGO_IDENTIFICACAO", 1},
                                                           {"XYZ", "X"},
                                                           {"PESO_BRUTO", 1.2},
                                                           {"PESO_LIQUIDO", 1.1},
                                                           {"CODIGO_TIPO_EFD", "02"},
                                                           {"ID_TIPO_ITEM_EFD", 3},
                                                           {"FORMA_COMPRA", "PC"},
                                                           {"APLICACAO_DIRETA", 0},
                                                           {"HABILITA_FATURAMENTO", 0},
                                                           {"DESTACA_IPI_BASE_CALCULO_ICMS", 0},
                                                           {"PAPEL_IMUNE", 0},
                                                           {"LOTE_ECONOMICO", 1},
                                                           {"PADRAO_CODIGO_BARRA", "UI"}};
        // All fields are set before the timer starts, so only the saves are timed.
        for (const auto &[campo, valor] : valores)
            q->setValue(QString::fromLatin1(campo), valor);
        // The conversions grid is open (empty) before the material is stored.
        w->Q_Conversao_Unidade->close();
        w->Q_Conversao_Unidade->setParam(QStringLiteral("codigo_material"), codigo);
        w->Q_Conversao_Unidade->open();
        db::Connection &conn = kernel::moduleConnection();
        // The counter is read around both Grava calls, so the figure covers the material save and
        // the conversion save together.
        const qint64 before = conn.statementCount();
        QElapsedTimer t;
        t.start();
        // The flag is on for this Grava only and is cleared before the conversion row is inserted,
        // so the conversion save runs with it off.
        w->SalvaParaConversao = true;
        w->Tipo_Operacao = QStringLiteral("I");
        w->Grava();
        w->SalvaParaConversao = false;
        w->Q_Conversao_Unidade->insert();
        w->Q_Conversao_Unidade->setValue(QStringLiteral("UNIDADE_MEDIDA_CONVERSAO"), QStringLiteral("UN"));
        w->Q_Conversao_Unidade->setValue(QStringLiteral("FATOR_CONVERSAO"), 1);
        w->Q_Conversao_Unidade->setValue(QStringLiteral("UNIDADE_DEFAULT"), 1);
        // Pointing F_Conversao at the detail window's conversion query makes its Grava write the
        // row inserted just above.
        w->F_Conversao->MainTable = w->Q_Conversao_Unidade;
        w->F_Conversao->Grava();
        // Nanoseconds divided by 1e6 give fractional milliseconds; for example, 2,345,000 ns
        // becomes 2.345.
        return {t.nsecsElapsed() / 1e6, conn.statementCount() - before};
    }

    Figures renomeia(int run) {
        // After novo the query sits on the new material, so the first rename after each new
        // material reopens on kRenamed, before the timer starts.
        if (!q->isOpen() || q->value(QStringLiteral("CODIGO_MATERIAL")).toInt() != kRenamed) {
            q->close();
            q->setParam(QStringLiteral("codigo"), kRenamed);
            q->open();
        }
        q->edit();
        // The run number makes each name differ from the previous run's, so every save carries a
        // real change.
        q->setValue(QStringLiteral("NOME"), QStringLiteral("PRODUTO RENOMEADO %1").arg(run));
        db::Connection &conn = kernel::moduleConnection();
        const qint64 before = conn.statementCount();
        QElapsedTimer t;
        t.start();
        w->Tipo_Operacao = QStringLiteral("U");
        w->Grava();
        return {t.nsecsElapsed() / 1e6, conn.statementCount() - before};
    }

    QWidget owner;
    framework::Dataset *q;
    materials::TF_Material_Detalhe *w;
};

// The same writes by hand: one transaction per save, each statement sent once.
double rawNovo(PGconn *c, int code, int run) {
    // main passes 3,100,000 + run as code, which keeps the raw keys apart from the module's
    // sequence codes in these runs.
    const QByteArray codigo = QByteArray::number(code);
    const QByteArray nome = "CAIXA CRUA " + QByteArray::number(run);
    QElapsedTimer t;
    t.start();
    // Two transactions, one for material, stock and suppliers and one for the conversion, mirror
    // the module's two Grava calls in novo.
    bench::rawExec(c, "BEGIN");
    bench::rawExec(c,
                   "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
                   " codigo_unidade_medida, codigo_almoxarifado, codigo_identificacao, xyz, peso_bruto, peso_liquido,"
                   " id_tipo_item_efd, forma_compra, padrao_codigo_barra)"
                   " VALUES ($1, $2, 'M', 2, 1, 'UN', 4, 1, 'X', 1.2, 1.1, 3, 'PC', 'UI')",
                   {codigo, nome});
    bench::rawExec(c,
                   "INSERT INTO kavro_mat.estoque (codigo_material, codigo_almoxarifado, codigo_unidade_medida,"
                   " codigo_identificacao, xyz) VALUES ($1, 4, 'UN', 1, 'X')",
                   {codigo});
    // One INSERT ... SELECT copies every default supplier of the group. The material code is bound
    // twice: as the material, and as the supplier's own code for it.
    bench::rawExec(c,
                   "INSERT INTO kavro_mat.material_fornecedor (codigo_fornecedor, codigo_material, descricao,"
                   " codigo_unidade_medida, codigo_material_fornecedor)"
                   " SELECT codigo_fornecedor, $1, $2, 'UN', $3 FROM kavro_mat.grupo_fornecedor"
                   " WHERE codigo_familia = 2 AND codigo_grupo = 1",
                   {codigo, nome, codigo});
    bench::rawExec(c, "COMMIT");
    bench::rawExec(c, "BEGIN");
    bench::rawExec(
        c,
        "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao,"
        " unidade_default) VALUES ($1, 'UN', 1, 1)",
        {codigo});
    bench::rawExec(c, "COMMIT");
    return t.nsecsElapsed() / 1e6;
}

double rawRenomeia(PGconn *c, int run) {
    const QByteArray nome = "PRODUTO CRU " + QByteArray::number(run);
    const QByteArray codigo = QByteArray::number(kRenamed);
    QElapsedTimer t;
    t.start();
    bench::rawExec(c, "BEGIN");
    // The products are renamed before the material, in the same transaction. The $1::varchar cast
    // fixes the parameter's type for both uses. substr keeps the first 60 characters for
    // descricao_faturamento.
    bench::rawExec(
        c,
        "UPDATE kavro_ven.produto SET descricao = $1::varchar, descricao_faturamento = substr($1::varchar, 1, 60)"
        " WHERE codigo_material = $2",
        {nome, codigo});
    bench::rawExec(c, "UPDATE kavro_mat.material SET nome = $1 WHERE codigo_material = $2", {nome, codigo});
    bench::rawExec(c, "COMMIT");
    return t.nsecsElapsed() / 1e6;
}

// Prints the module median beside the raw median and their ratio; with an empty raw vector, only
// the module time is printed. The statement count printed is the first run's.
void report(const char *what, const std::vector<Figures> &runs, const std::vector<double> &raw) {
    std::vector<double> ms;
    for (const Figures &f : runs)
        ms.push_back(f.ms);
    const double save = median(ms), crude = raw.empty() ? 0 : median(raw);
    if (raw.empty())
        std::printf("%-44s save %7.2f ms  statements %lld\n", what, save, runs.front().statements);
    else
        std::printf("%-44s save %7.2f ms  raw %7.2f ms  ratio %.2f  statements %lld\n", what, save, crude, save / crude,
                    runs.front().statements);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The registry's size may be given (for a quick look); 1,000,000 materials by default.
    const int materiais = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    TestDatabase db(QStringLiteral("benchsave"));
    std::printf("filling %d materials...\n", materiais);
    std::fflush(stdout);
    // session_replication_role = replica keeps ordinary triggers and foreign-key checks from
    // firing during the bulk fill. Codes run from 2500000 - n/2 for n values: n = 1,000,000 gives
    // 2,000,000 to 2,999,999, and n = 3 gives 2,499,999 to 2,500,001. Every tenth code is type P.
    // setval leaves new module codes above the default range, and ANALYZE gives the planner
    // statistics.
    db.admin(QStringLiteral(
                 "SET session_replication_role = replica;"
                 "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
                 " codigo_unidade_medida, codigo_almoxarifado, codigo_identificacao, xyz, peso_bruto, peso_liquido,"
                 " id_tipo_item_efd, data_criacao, usuario_criacao)"
                 " SELECT g, 'MATERIAL ' || md5(g::text), CASE WHEN g % 10 = 0 THEN 'P' ELSE 'M' END, 5, 1 + g % 5, "
                 "'UN', 5, 2,"
                 " 'X', 1, 1, 8, localtimestamp(0), 'ana'"
                 " FROM generate_series(2500000 - %1 / 2, 2500000 - %1 / 2 + %1 - 1) g;"
                 "INSERT INTO kavro_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao, "
                 "unidade_default)"
                 " VALUES (2500000, 'UN', 1, 1);"
                 "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, sequencial_linha)"
                 " SELECT 'B' || n, 2500000, 'X', (SELECT min(sequencial_linha) FROM kavro_ven.linha) FROM "
                 "generate_series(1, 20) n;"
                 "SELECT setval('kavro_mat.sq_codigo_material', 3000000);"
                 "ANALYZE kavro_mat.material; ANALYZE kavro_ven.produto")
                 .arg(materiais));
    std::printf("materials: %s\n",
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.material"))));

    const bench::Sides sides(db, QStringLiteral("ana"), handOverFor(db));
    PGconn *raw = sides.raw;
    Bench bench;

    // Without publication: the resource is switched off.
    db.admin(QStringLiteral("UPDATE kavro_mat.integracao_recurso SET nome_recurso = 'Produtos (parado)'"
                            " WHERE nome_recurso = 'Produtos'"));
    std::vector<Figures> novos, renomeados;
    std::vector<double> rawNovos, rawRenomeados;
    // Each module save is followed at once by its raw twin, so both sides meet the same database
    // size and load.
    for (int i = 0; i < kRuns; ++i) {
        novos.push_back(bench.novo(i));
        rawNovos.push_back(rawNovo(raw, 3100000 + i, i));
        renomeados.push_back(bench.renomeia(i));
        rawRenomeados.push_back(rawRenomeia(raw, i));
    }
    report("new material + conversion + 2 suppliers", novos, rawNovos);
    report("name change, 20 products", renomeados, rawRenomeados);

    // With the publication to a local receiver.
    db.admin(QStringLiteral("UPDATE kavro_mat.integracao_recurso SET nome_recurso = 'Produtos'"
                            " WHERE nome_recurso = 'Produtos (parado)'"));
    WebhookReceiver receiver(db);
    std::vector<Figures> novosPublicados, renomeadosPublicados;
    // The published runs are numbered from 1000, so their names differ from the first phase's.
    // With no raw side, report gets an empty vector and prints no ratio.
    for (int i = 0; i < 15; ++i) {
        novosPublicados.push_back(bench.novo(1000 + i));
        renomeadosPublicados.push_back(bench.renomeia(1000 + i));
    }
    report("new material, published", novosPublicados, {});
    report("name change, 20 products, published", renomeadosPublicados, {});
    std::printf("publications received: %lld\n", qlonglong(receiver.requests().size()));
    return 0;
}
