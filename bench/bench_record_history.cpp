// The change history of one record among many: a family with 10,000 audit rows in an audit trail
// of 5,000,000, its history window's first page (the audited tables read, then the page of the
// family and its two child tables over 50 years) against the raw statement of the family's own
// rows, in turns in one run, medians; then how the server ran the window's page.
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/record_history.h"
#include "kernel/context.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

// Rows in the whole trail; the other records get kTotal - kRecord = 4,990,000 of them.
const int kTotal = 5000000;
const int kRecord = 10000;
// 11 runs per side; the median is the 6th fastest.
const int kRuns = 11;

// PQexec takes several ';'-separated statements and returns the last one's result; any failure
// prints the SQL and ends the benchmark.
void run(PGconn *c, const QString &sql) {
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "failed: %s\n%s\n", PQresultErrorMessage(r), qPrintable(sql));
        std::exit(1);
    }
    PQclear(r);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db(QStringLiteral("bench_record_history"));
    PGconn *admin = db.connect();
    // The lowest family code, whose history the window reads.
    const QString familia = db.adminValue(QStringLiteral("SELECT min(codigo_familia) FROM kavro_mat.familia"));

    // The trail: other records of several tables over five years, then the family's rows over
    // the last ten days; the history's indexes built once after the load.
    QElapsedTimer load;
    load.start();
    // The two history indexes are dropped first and rebuilt once after the inserts. Other rows
    // step back 31 s each (4,990,000 × 31 s is about 4.9 years) and cycle their table by g % 4,
    // only the fourth table getting a chave_pai; the family's rows step back 80 s each, 10,000 ×
    // 80 s being about 9.3 days. Each valores1 joins 'field:before»after' entries with '#'.
    run(admin,
        QStringLiteral(
            "DROP INDEX tavrolin$aud.log_auditoria_registro_ix; DROP INDEX tavrolin$aud.log_auditoria_pai_ix;"
            "INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, chave_pai, operacao,"
            " valores1)"
            " SELECT localtimestamp(0) - make_interval(secs => g * 31), 'ana',"
            "        (ARRAY['KAVRO_MAT','KAVRO_MAT','KAVRO_VEN','KAVRO_MAT'])[g % 4 + 1],"
            "        (ARRAY['FAMILIA','GRUPO','ITEM_GRUPO_ICMS','FAMILIA_TAMANHO'])[g % 4 + 1],"
            "        (g % 100000 + 100000)::text, CASE WHEN g % 4 = 3 THEN (g % 1000 + 100000)::text END, 'U',"
            "        'NOME:antes ' || g || '»depois ' || g || '#ATIVO:1»0'"
            "   FROM generate_series(1, %1) g;"
            "INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, operacao, valores1)"
            " SELECT localtimestamp(0) - make_interval(secs => g * 80), 'ana', 'KAVRO_MAT', 'FAMILIA', '%2', 'U',"
            "        'NOME:antes ' || g || '»depois ' || g || '#LEAD_TIME:' || g || '»' || (g + 1)"
            "   FROM generate_series(1, %3) g;"
            "CREATE INDEX log_auditoria_registro_ix ON tavrolin$aud.log_auditoria"
            " (dono, tabela, chave, data DESC, id_log_auditoria DESC);"
            "CREATE INDEX log_auditoria_pai_ix ON tavrolin$aud.log_auditoria"
            " (dono, tabela, chave_pai, data DESC, id_log_auditoria DESC) WHERE chave_pai IS NOT NULL;"
            "ANALYZE tavrolin$aud.log_auditoria")
            .arg(kTotal - kRecord)
            .arg(familia)
            .arg(kRecord));
    // QElapsedTimer::elapsed is in milliseconds, printed here as seconds.
    std::printf("%d audit rows, %d of family %s; loaded in %.0f s (load %s)\n", kTotal, kRecord, qPrintable(familia),
                load.elapsed() / 1000.0, qPrintable(bench::loadAverage()));

    // The module session and the raw login open only after the load.
    testing::ModuleSession session(db);
    PGconn *raw = db.connect(QStringLiteral("ana"));
    const QDate hoje = QDate::currentDate();
    // Splits each valores1 on '#' with its position, then each entry at ':' and '»': 'NOME:antes
    // 5»depois 5' gives NOME, 'antes 5' and 'depois 5'. The range runs from 50 years back to
    // tomorrow, newest first, LIMIT 101.
    const QByteArray rawSql =
        QStringLiteral(
            "SELECT A.data, A.usuario, A.tabela, btrim(split_part(E.entrada, ':', 1)) AS campo,\n"
            "       btrim(substr(E.entrada, strpos(E.entrada, ':') + 1, strpos(E.entrada, '»') - strpos(E.entrada, "
            "':') - 1)),\n"
            "       btrim(substr(E.entrada, strpos(E.entrada, '»') + 1)), A.id_log_auditoria, E.ordem\n"
            "  FROM tavrolin$aud.log_auditoria A\n"
            " CROSS JOIN LATERAL unnest(string_to_array(A.valores1, '#')) WITH ORDINALITY AS E(entrada, ordem)\n"
            " WHERE A.dono = 'KAVRO_MAT' AND A.tabela = 'FAMILIA' AND A.chave = '%1'\n"
            "   AND A.data >= '%2' AND A.data < '%3'\n"
            " ORDER BY A.data DESC, A.id_log_auditoria DESC, E.ordem LIMIT 101")
            .arg(familia, hoje.addYears(-50).toString(Qt::ISODate), hoje.addDays(1).toString(Qt::ISODate))
            .toUtf8();
    // Supplies the family code for codigo_familia, in any letter case, and a null value for every
    // other field.
    auto valor = [&familia](const QString &field) {
        return field.compare(QLatin1String("codigo_familia"), Qt::CaseInsensitive) == 0 ? QVariant(familia.toInt())
                                                                                        : QVariant();
    };
    // A new window per call, searched from 50 years back; a first page of anything other than 100
    // rows ends the benchmark.
    auto janela = [&] {
        framework::TF_Historico_Registro w(nullptr, QStringLiteral("kavro_mat.familia"), valor);
        w.edtDataInicial->setText(hoje.addYears(-50).toString(QStringLiteral("dd/MM/yyyy")));
        w.pesquisa();
        if (w.Q_Historico->recordCount() != 100) {
            std::fprintf(stderr, "first page: %d rows\n", w.Q_Historico->recordCount());
            std::exit(1);
        }
    };
    // The statement and its page alone, without the window.
    auto pagina = [&] {
        // The window's statement without the window: same table, same key callback, with inicio
        // and fim set to 50 years back and tomorrow.
        const framework::HistoryStatement h =
            framework::historyStatement(kernel::moduleConnection(), QStringLiteral("kavro_mat.familia"), valor);
        framework::Dataset q;
        q.setSql(h.sql);
        q.params() = h.params;
        q.setKeyFields({QStringLiteral("ID_LOG_AUDITORIA"), QStringLiteral("ORDEM")});
        q.setParam(QStringLiteral("inicio"), hoje.addYears(-50));
        q.setParam(QStringLiteral("fim"), hoje.addDays(1));
        q.open();
    };
    // One untimed call of each side first.
    janela(); // warm-up, every side
    pagina();
    bench::rawExec(raw, rawSql.constData());
    std::vector<double> module, page, rawTimes;
    // Window, dataset and raw statement alternate within each run, so machine load weighs on all
    // three alike.
    for (int i = 0; i < kRuns; ++i) {
        module.push_back(bench::elapsedMs(janela));
        page.push_back(bench::elapsedMs(pagina));
        rawTimes.push_back(bench::elapsedMs([&] { bench::rawExec(raw, rawSql.constData()); }));
    }
    // Ratios are against the raw median: a window at 12 ms beside raw 4 ms prints 3.00x.
    const double m = bench::median(module), p = bench::median(page), r = bench::median(rawTimes);
    std::printf("history window's first page (100 rows, 50 years): %.2f ms; its dataset alone %.2f ms; raw statement "
                "%.2f ms (window %.2fx, dataset %.2fx), medians of %d in turns (load %s)\n",
                m, p, r, m / r, p / r, kRuns, qPrintable(bench::loadAverage()));

    // Records one more window search and prints the plan of each statement whose text contains
    // "kavro_page"; plan runs it under EXPLAIN ANALYZE, so it executes again on the raw
    // connection.
    bench::Recorder recorder(kernel::moduleConnection());
    janela();
    for (const db::SentStatement &s : recorder.sent) {
        if (!s.text.contains("kavro_page"))
            continue;
        std::printf("-- the page as the server ran it:\n");
        for (const QByteArray &line : bench::plan(raw, s))
            std::printf("%s\n", line.constData());
    }
    PQfinish(raw);
    PQfinish(admin);
    return 0;
}
