// A group's accounts per company with 20 companies, 50 branches and 50,000 ledger accounts, each
// action through the module beside the same statements replayed raw with libpq in the same run:
//   - opening the group's accounts (the grid of the group window: one row per company, every
//     account number and history code read by its key);
//   - saving one row with a changed stock account: the save checks resolve the row's twelve
//     accounts and twelve histories in one statement, then the row is written and committed.
// Also the statements each action sends.
#include "bench_support.h"
#include "framework/dataset.h"
#include "groups/grupo.h"
#include "groups/grupo_conta.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Timed runs per action; every printed figure is a median of these.
constexpr int kRuns = 15;
constexpr int kCompanies = 20;
constexpr int kBranches = 50;
// Account ids are 100000 + c * 2500 + i; every i divisible by 50 is a synthetic parent of the next
// 49.
constexpr int kPerCompany = 2500; // 50,000 accounts: 50 synthetic ones per company, 49 children each
// Family code of the bench group; the list scan below stops on the row with this family.
constexpr int kFamily = 70;

// Ratio of module to raw median; the raw median is assumed nonzero.
void line(const char *name, double module, double raw) {
    std::printf("%-22s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchgroupaccounts"));
    // Creates companies 1000 to 1019 and branches 2000 to 2049. Each company is its own branch,
    // and branch b belongs to company 1000 + b % 20. For i = 53 the account is '10053',
    // classification '001.03', type D, parent 100000 + c * 2500 + 50; i = 50 is type S with no
    // parent.
    db.admin(
        QStringLiteral("UPDATE kavro.config_kavro SET utiliza_grupo_contas = 1;"
                       "DELETE FROM kavro_mat.integracao_api WHERE upper(nome) = 'TAVROLINWEBHOOKS';"
                       "INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social)"
                       " SELECT 1000 + c, 'EMPRESA BENCH ' || c FROM generate_series(0, %1 - 1) c;"
                       "INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social)"
                       " SELECT 2000 + b, 'FILIAL BENCH ' || b FROM generate_series(0, %2 - 1) b;"
                       "INSERT INTO kavro_fis.filial (codigo_empresa, codigo_empresa_filial, coligada)"
                       " SELECT 1000 + c, 1000 + c, 0 FROM generate_series(0, %1 - 1) c"
                       " UNION ALL SELECT 1000 + b % %1, 2000 + b, b % 2 FROM generate_series(0, %2 - 1) b;"
                       "INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
                       " classificacao, tipo_classificacao, codigo_conta_contabil_pai, ativa)"
                       " SELECT 100000 + c * %3 + i, 1000 + c, (10000 + i)::text, 'CONTA ' || c || '.' || i,"
                       "        lpad((i / 50)::text, 3, '0') || '.' || lpad((i % 50)::text, 2, '0'),"
                       "        CASE WHEN i % 50 = 0 THEN 'S' ELSE 'D' END,"
                       "        CASE WHEN i % 50 = 0 THEN NULL ELSE 100000 + c * %3 + (i / 50) * 50 END, 1"
                       "   FROM generate_series(0, %1 - 1) c, generate_series(0, %3 - 1) i"
                       "  ORDER BY 1;"
                       "INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (%4, 'BENCH');"
                       "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (%4, 1, 'BENCH');")
            .arg(kCompanies)
            .arg(kBranches)
            .arg(kPerCompany)
            .arg(kFamily));
    // Every row names twelve leaf accounts of its company, each with a history.
    QString contas, historicos;
    // Twelve account columns, paired by index with the history columns below.
    const char *colunas[] = {"conta_estoque",
                             "conta_devolucao_venda",
                             "conta_devolucao_compra",
                             "conta_venda",
                             "conta_custo",
                             "conta_transferencia_expedida",
                             "conta_transferencia_recebida",
                             "conta_acerto_estoque_entrada",
                             "conta_acerto_estoque_saida",
                             "conta_ordem_producao",
                             "conta_despesa_estoque",
                             "conta_ajuste_saida"};
    const char *hist[] = {"id_historico_estoque",
                          "id_historico_devolucao_venda",
                          "id_historico_devolucao_compra",
                          "id_historico_venda",
                          "id_historico_custo",
                          "id_historico_transf_expedida",
                          "id_historico_transf_recebida",
                          "id_hist_acerto_estoque_entrada",
                          "id_hist_acerto_estoque_saida",
                          "id_historico_ordem_producao",
                          "id_historico_despesa_estoque",
                          "id_historico_ajuste_saida"};
    QString valores;
    // Account k takes offset 1 + 3k (1, 4, ..., 34). None of these is a multiple of 50, so every
    // row names twelve D leaf accounts of its own company.
    for (int i = 0; i < 12; ++i) {
        contas += QStringLiteral(", %1").arg(QString::fromLatin1(colunas[i]));
        historicos += QStringLiteral(", %1").arg(QString::fromLatin1(hist[i]));
        valores += QStringLiteral(", 100000 + c * %1 + %2").arg(kPerCompany).arg(1 + i * 3);
    }
    QString ids;
    // Every history column gets id 2.
    for (int i = 0; i < 12; ++i)
        ids += QStringLiteral(", 2");
    // Inserts one row per company for family kFamily, group 1, so 20 rows. The two-string arg
    // calls fill %1/%2 and %4/%5, and each single arg fills the lowest marker still left (%3, then
    // %6).
    db.admin(
        QStringLiteral("INSERT INTO kavro_mat.grupo_conta_contabil (codigo_familia, codigo_grupo, codigo_empresa%1%2)"
                       " SELECT %3, 1, 1000 + c%4%5 FROM generate_series(0, %6 - 1) c;"
                       "ANALYZE kavro_fis.conta_contabil; ANALYZE kavro_fis.filial;"
                       "ANALYZE kavro_mat.grupo_conta_contabil")
            .arg(contas, historicos)
            .arg(kFamily)
            .arg(valores, ids)
            .arg(kCompanies));
    // Sides supplies both the module's connection and a raw libpq connection.
    const Sides sides(db);
    PGconn *raw = sides.raw;
    db::Connection &conn = sides.module;

    groups::TF_Grupo list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    auto *detail = static_cast<groups::TF_Grupo_Detalhe *>(list.Detail.data());
    // Reads the whole list so the scan can reach the bench family; the loop breaks with the list
    // positioned on that row.
    list.MainTable->fetchAll();
    for (bool more = list.MainTable->first(); more; more = list.MainTable->next())
        if (list.MainTable->value(QStringLiteral("CODIGO_FAMILIA")).toInt() == kFamily)
            break;
    groups::ContasGrupo &contasGrupo = *detail->Contas;

    // --- opening the group's accounts.
    auto abre = [&] { contasGrupo.reread(); };
    // An untimed warm read comes first, then one recorded read that the raw side replays.
    abre();
    std::vector<db::SentStatement> opening;
    {
        Recorder r(conn);
        abre();
        opening = r.sent;
    }
    std::vector<double> openModule, openRaw;
    // Module and raw reads alternate each run.
    for (int i = 0; i < kRuns; ++i) {
        openModule.push_back(elapsedMs(abre));
        openRaw.push_back(elapsedMs([&] { replay(raw, opening); }));
    }
    // Rows the grid holds after the last read; the setup gave one per company.
    const int rows = contasGrupo.Q_GrupoConta->recordCount();

    // --- saving the first company's row with another stock account, each run a different one.
    framework::Dataset *q = contasGrupo.Q_GrupoConta;
    // Its save runs against whatever dataset MainTable names, so grava points it at the grid's
    // dataset before every save.
    groups::TF_Grupo_Detalhe_Conta *janela = contasGrupo.F_Grupo_Detalhe_Conta;
    // The stock account is set by account number as text: i = 5 gives '10006', the number of
    // offset 6 in every company. cancel() then drops whatever edit state the save leaves.
    auto grava = [&](int i) {
        q->first();
        q->edit();
        q->setValue(QStringLiteral("NR_CONTA_ESTOQUE"), QString::number(10000 + 1 + (i % 40)));
        janela->MainTable = q;
        janela->saveNow();
        q->cancel();
    };
    // One untimed save with i = kRuns (15) writes '10016', so the first timed save (i = 0,
    // '10001') still changes the value. A refusal ends the bench with the module's last message.
    try {
        abre();
        grava(kRuns);
    } catch (const kernel::Abort &) {
        std::fprintf(stderr, "the save was refused: %s\n", qPrintable(testing::lastMessage()));
        return 1;
    }
    std::vector<double> saveModule, saveRaw;
    std::vector<db::SentStatement> saving;
    for (int i = 0; i < kRuns; ++i) {
        abre(); // the rows as the group window shows them before each change (untimed)
        std::vector<db::SentStatement> sent;
        {
            Recorder r(conn);
            // Only the module's save is timed inside the recorder; the re-read before it is not.
            saveModule.push_back(elapsedMs([&] {
                try {
                    grava(i);
                } catch (const kernel::Abort &) {
                    std::fprintf(stderr, "the save was refused: %s\n", qPrintable(testing::lastMessage()));
                    std::exit(1);
                }
            }));
            sent = r.sent;
        }
        // Raw: the same checks and the row written by its key, in a transaction.
        const int chave = q->value(QStringLiteral("ID_GRUPO_CONTA_CONTABIL")).toInt();
        // The raw transaction replays only the recorded check statement, found by its WITH
        // contas(n, conta) text, then updates the stock account by key. It writes id 100000 + 1 +
        // i % 40, the id that number '1000x' has in company 1000 (c = 0).
        saveRaw.push_back(elapsedMs([&] {
            rawExec(raw, "BEGIN");
            for (const db::SentStatement &s : sent)
                if (s.text.contains("WITH contas(n, conta)"))
                    replay(raw, s);
            rawExec(raw,
                    "UPDATE kavro_mat.grupo_conta_contabil SET conta_estoque = $1::integer"
                    " WHERE id_grupo_conta_contabil = $2::integer",
                    {QByteArray::number(100000 + 1 + (i % 40)), QByteArray::number(chave)});
            rawExec(raw, "COMMIT");
        }));
        // Keeps the last run's statements for printing the count, the texts and the plans.
        saving = sent;
    }

    std::printf("companies=%d branches=%d accounts=%d rows=%d load=%s\n", kCompanies, kBranches,
                kCompanies * kPerCompany, rows, qPrintable(loadAverage()));
    line("open_accounts_ms", median(openModule), median(openRaw));
    line("save_row_ms", median(saveModule), median(saveRaw));
    // Counts of statements sent by one opening and by one save.
    std::printf("statements_open=%zu statements_save=%zu\n", opening.size(), saving.size());
    // Prints the opening text of each statement the last save sent.
    for (const db::SentStatement &s : saving)
        std::printf("    %s\n", bench::opening(s).constData());
    // How the server runs the opening and the save's checks.
    for (const db::SentStatement &s : opening)
        for (const QByteArray &l : plan(raw, s))
            if (l.contains("Planning Time") || l.contains("Execution Time"))
                std::printf("open: %s\n", l.constData());
    // Full plan of the save's check statement, run on the raw connection.
    for (const db::SentStatement &s : saving)
        if (s.text.contains("WITH contas(n, conta)"))
            for (const QByteArray &l : plan(raw, s))
                std::printf("checks: %s\n", l.constData());
    return 0;
}
