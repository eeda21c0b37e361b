// The NCM refresh at scale, against the local stand-in of the fiscal service:
//   - a download of 15,000 NCMs: the reply parsed and stored in the local copy (one transaction,
//     one statement) beside a raw COPY of the same rows into the same table, in turns in one run;
//   - the divergence list over those 15,000 NCMs and 10,000 classifications (one statement), read
//     by the window's list beside the same statement sent raw;
//   - the poverty-fund generation over 1,000 classifications, one statement per state, for the 27
//     states in one transaction.
#include "bench_support.h"
#include "db/result.h"
#include "db/transaction.h"
#include "framework/tick_list.h"
#include "integration/fiscal_service.h"
#include "kernel/context.h"
#include "support/fiscal_service.h"
#include "support/testdb.h"
#include "tax/classificacao_fiscal_geracao_fcp.h"
#include "tax/classificacao_fiscal_ncm_download.h"
#include "tax/classificacao_fiscal_ncm_sql.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Each timed step runs this many times, and the printed figure is the median of those runs.
constexpr int kRuns = 7;
constexpr int kNcms = 15000;

// Formats one field for COPY's text format. An empty string becomes \N, COPY's NULL marker, so an
// empty value is stored as NULL rather than ''.
QByteArray campo(const QString &s) {
    if (s.isEmpty())
        return "\\N";
    QByteArray b = s.toUtf8();
    // Backslashes are doubled first. Escaping tab or newline first would let this step double
    // their added backslashes. Tab and newline are COPY's column and row separators: "a<TAB>b"
    // becomes a\tb, so it stays one field.
    b.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n");
    return b;
}

QByteArray quando(const QDateTime &d) {
    // Writes the date as text that COPY reads as a timestamp; an invalid QDateTime becomes NULL.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() : QByteArray("\\N");
}

QByteArray numero(const QVariant &v) {
    // A null QVariant becomes NULL; any other value is written with four fixed decimals, e.g. 1.65
    // becomes "1.6500".
    return v.isNull() ? QByteArray("\\N") : QByteArray::number(v.toDouble(), 'f', 4);
}

// The rows as COPY's text format.
QByteArray copia(const std::vector<std::vector<integration::NcmServico>> &lotes) {
    // Builds one line per NCM, batch after batch, with nine tab-separated fields in the same order
    // as the column list of the COPY in copiaRaw.
    QByteArray out;
    for (const auto &lote : lotes)
        for (const integration::NcmServico &n : lote)
            out += campo(n.ncm) + '\t' + campo(n.ncmFormatado) + '\t' + campo(n.descricao) + '\t' +
                   quando(n.inicioVigencia) + '\t' + quando(n.fimVigencia) + '\t' + campo(n.codigoSituacaoPcFisica) +
                   '\t' + numero(n.aliquotaPisFisica) + '\t' + numero(n.aliquotaCofinsFisica) + '\t' +
                   quando(n.dataUltimaAtualizacao) + '\n';
    return out;
}

// Loads the prepared text with one COPY FROM STDIN on the raw connection. Any failure prints the
// server's message and ends the process, so no timing is taken from a failed load.
void copiaRaw(PGconn *c, const QByteArray &dados) {
    PGresult *r = PQexec(c, "COPY kavro_fis.ncm_ws (ncm, ncm_formatado, descricao, inicio_vigencia, fim_vigencia,"
                            " codigo_situacao_pc_fisica, aliquota_pis_fisica, aliquota_cofins_fisica,"
                            " data_ultima_atualizacao) FROM STDIN");
    // The server answers COPY FROM STDIN with PGRES_COPY_IN when it is ready to take the data.
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        std::fprintf(stderr, "COPY: %s", PQerrorMessage(c));
        std::exit(1);
    }
    PQclear(r);
    PQputCopyData(c, dados.constData(), int(dados.size()));
    PQputCopyEnd(c, nullptr);
    // After PQputCopyEnd, PQgetResult returns the COPY's own outcome; PGRES_COMMAND_OK means the
    // rows were stored.
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "COPY: %s", PQerrorMessage(c));
        std::exit(1);
    }
    PQclear(r);
    // libpq must be read until PQgetResult returns null before the connection accepts the next
    // command.
    while ((r = PQgetResult(c)))
        PQclear(r);
}

void line(const char *name, double module, double raw) {
    // The ratio is module time over raw time, so above 1 means the module is slower: module=30,
    // raw=20 prints 1.50.
    std::printf("%-34s module=%9.2f raw=%9.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The variable is set only when it is absent, so a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("SUPPLIES_BINARY_DIR"))
        qputenv("SUPPLIES_BINARY_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toLocal8Bit());
    TestDatabase db(QStringLiteral("benchncm"));
    FiscalStandIn servico(kNcms);
    ModuleSession session(db);
    db::Connection &conn = kernel::moduleConnection();
    // A separate libpq connection that carries the raw side of each comparison.
    PGconn *raw = db.connect(QStringLiteral("ana"));

    integration::FiscalServiceSettings s;
    s.user = QStringLiteral("TavrolinDesktopApplication");
    s.password = servico.password();
    integration::HttpClient cliente;
    QByteArray corpo;
    // The HTTP fetch is timed once, outside the runs, and every later parse reuses this one reply
    // body.
    const double fetch = elapsedMs([&] { corpo = integration::fetchNcmAtualizados(cliente, servico.base(), s).body; });
    // The COPY text is built once, before the loop, so the raw side times only the COPY.
    const QByteArray dados = copia(integration::parseNcmReply(corpo));

    // --- download: parse + store vs raw COPY, the copy emptied before each.
    std::vector<double> storeModule, storeRaw, parseOnly;
    // Holds the count from the last run; it is printed as stored.
    int gravados = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Both sides start each run from an empty table.
        db.admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws"));
        storeModule.push_back(elapsedMs([&] {
            const auto lotes = integration::parseNcmReply(corpo);
            // The module's time includes parsing. parseOnly, measured next, lets the share spent
            // storing be read as the difference.
            gravados = tax::gravaNcmServico(conn, lotes).gravados;
        }));
        parseOnly.push_back(elapsedMs([&] { integration::parseNcmReply(corpo); }));
        db.admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws"));
        storeRaw.push_back(elapsedMs([&] { copiaRaw(raw, dados); }));
    }
    // Leave the module's copy for what follows.
    db.admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws"));
    // One more store, untimed, so that the steps below read the rows the module wrote, not those
    // of the last raw COPY.
    tax::gravaNcmServico(conn, integration::parseNcmReply(corpo));

    // --- divergences: 10,000 classifications over the copy's NCMs, half plain and half formatted,
    // a third with a start date that differs.
    db.admin(QStringLiteral(
        "INSERT INTO kavro_fis.classificacao_fiscal (codigo_classificacao, codigo_ncm, descricao, inicio_vigencia,"
        " fim_vigencia)"
        " SELECT 'B' || n, CASE WHEN n % 2 = 0 THEN ncm ELSE ncm_formatado END, descricao,"
        "        CASE WHEN n % 3 = 0 THEN date '2014-01-01' ELSE CAST(inicio_vigencia AS date) END,"
        "        CAST(fim_vigencia AS date)"
        "   FROM (SELECT row_number() OVER (ORDER BY ncm) AS n, w.* FROM kavro_fis.ncm_ws w) x WHERE n <= 10000;"
        "ANALYZE kavro_fis.classificacao_fiscal; ANALYZE kavro_fis.ncm_ws"));
    framework::TickList lista(nullptr, {});
    // The statement text is converted once, outside the timing.
    const QByteArray sqlDivergentes = tax::sqlNcmDivergentes().toUtf8();
    std::vector<double> divModule, divRaw;
    for (int i = 0; i < kRuns; ++i) {
        // The module's time includes filling the list; the raw side only runs the statement.
        divModule.push_back(elapsedMs([&] { lista.load(conn, tax::sqlNcmDivergentes(), {}); }));
        divRaw.push_back(elapsedMs([&] { rawExec(raw, sqlDivergentes.constData()); }));
    }

    // --- FCP: 27 states over 1,000 classifications, one statement per state, in one transaction
    // rolled back after each run.
    db.admin(QStringLiteral("INSERT INTO kavro_fis.classificacao_fiscal (codigo_classificacao, codigo_ncm, descricao)"
                            " SELECT CAST(800000 + g AS varchar), '0101.10.10', 'FCP ' || g"
                            "   FROM generate_series(1, 1000) g; ANALYZE kavro_fis.classificacao_fiscal"));
    // The state codes, all except 'EX', sorted and comma-joined by the server, then split here;
    // their count is printed as states.
    const QStringList ufs =
        db.adminValue(QStringLiteral("SELECT string_agg(uf, ',' ORDER BY uf) FROM kavro_mat.estado WHERE uf <> 'EX'"))
            .split(u',');
    std::vector<db::SentStatement> geracao;
    {
        // One untimed pass records what the module sends for every state. The rollback leaves the
        // data as it was, and the recording is what the raw side replays.
        db::Transaction t(conn);
        Recorder r(conn);
        for (const QString &uf : ufs)
            tax::geraFcpIntervalo(conn, QStringLiteral("800001"), QStringLiteral("801000"), uf, 2.0, 0);
        geracao = r.sent;
        t.rollback();
    }
    std::vector<double> fcp, fcpRaw;
    int geradas = 0;
    for (int i = 0; i < kRuns; ++i) {
        db::Transaction t(conn);
        fcp.push_back(elapsedMs([&] {
            // Reset inside each run, so it ends with one run's total rather than the sum of all
            // runs.
            geradas = 0;
            for (const QString &uf : ufs)
                geradas += tax::geraFcpIntervalo(conn, QStringLiteral("800001"), QStringLiteral("801000"), uf, 2.0, 0);
        }));
        // Rolled back so that every run generates from the same data.
        t.rollback();
        // The raw replay gets its own transaction, rolled back the same way, to match the module
        // side.
        rawExec(raw, "BEGIN");
        fcpRaw.push_back(elapsedMs([&] { replay(raw, geracao); }));
        rawExec(raw, "ROLLBACK");
    }

    // The classification count is read from the table at the end, so it includes both inserts
    // above.
    std::printf("ncms=%d stored=%d reply=%.1f MB classifications=%s divergences=%d states=%d fcp_rows=%d load=%s\n",
                kNcms, gravados, double(corpo.size()) / 1e6,
                qPrintable(db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_fis.classificacao_fiscal"))),
                lista.rows(), int(ufs.size()), geradas, qPrintable(loadAverage()));
    std::printf("%-34s %9.2f\n", "fetch (HTTP, loopback)", fetch);
    std::printf("%-34s %9.2f\n", "parse alone", median(parseOnly));
    line("parse+store vs raw COPY", median(storeModule), median(storeRaw));
    line("divergence list", median(divModule), median(divRaw));
    line("FCP 27 states x 1,000", median(fcp), median(fcpRaw));
    // Closes the raw connection opened by db.connect.
    PQfinish(raw);
    return 0;
}
