// The bulk grant of one login over 2,000 family and group pairs: the window's "&Confirmar" (the
// login's check, the administrator's check and the one transaction of the bulk routine) beside
// the raw equivalent in the same run, one INSERT ... ON CONFLICT of the same pairs in a
// transaction (and, for scale, the same statement sent once per pair). Each run starts with the
// login holding no grant, then again with every pair already granted (the flags replaced).
#include "bench_support.h"
#include "framework/tick_list.h"
#include "groups/grupo_permissao.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Runs per case; each run repeats every case, and medians are printed.
constexpr int kRuns = 11;
// Families 5001 to 5040, each with groups 1 to 50, giving 2000 pairs.
constexpr int kFamilies = 40;
constexpr int kGroupsPerFamily = 50;

void line(const char *name, double module, double raw) {
    std::printf("%-28s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchgrants"));
    // Analyzing grupo_usuario along with grupo gives the planner statistics for the grants table
    // too, before it is written.
    db.admin(QStringLiteral("INSERT INTO kavro_mat.familia (codigo_familia, nome)"
                            " SELECT 5000 + f, 'FAMILIA ' || f FROM generate_series(1, %1) f;"
                            "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome, ativo)"
                            " SELECT 5000 + f, g, 'GRUPO ' || f || '/' || g, 1"
                            " FROM generate_series(1, %1) f, generate_series(1, %2) g;"
                            "ANALYZE kavro_mat.grupo; ANALYZE kavro_mat.grupo_usuario")
                 .arg(kFamilies)
                 .arg(kGroupsPerFamily));
    const int pairs = kFamilies * kGroupsPerFamily;
    QStringList familias, grupos;
    // Two parallel lists in the order the pairs are made: index 0 is (5001, 1), index 50 is (5002,
    // 1).
    for (int f = 1; f <= kFamilies; ++f)
        for (int g = 1; g <= kGroupsPerFamily; ++g) {
            familias << QString::number(5000 + f);
            grupos << QString::number(g);
        }
    // Array literals such as '{5001,5001,...}', bound as the routine's and the bulk statement's
    // two array parameters.
    const QByteArray arrayF = (u'{' + familias.join(u',') + u'}').toUtf8();
    const QByteArray arrayG = (u'{' + grupos.join(u',') + u'}').toUtf8();
    // Deletes DIEGO's grants on the bench families only (codes above 5000), so the next case
    // starts with none held.
    const auto limpa = [&db] {
        db.admin(
            QStringLiteral("DELETE FROM kavro_mat.grupo_usuario WHERE usuario = 'DIEGO' AND codigo_familia > 5000"));
    };

    ModuleSession session(db, QStringLiteral("ana"));
    groups::TF_GrupoAdicionaPermissao window;
    window.show();
    // Selects that option once; it stays for every confirm below.
    window.findChild<QRadioButton *>(QStringLiteral("RDTodosMatProd"))->click();
    // Fills the login and ticks every pair untimed; only the click on OK is timed.
    const auto confirma = [&window] {
        window.Edit_Usuario->setText(QStringLiteral("DIEGO"));
        window.B_SelecionaTodos->click();
        return elapsedMs([&window] { window.B_OK->click(); });
    };

    PGconn *raw = db.connect(QStringLiteral("ana"));
    // ROWS FROM unnests both arrays side by side, so element k of each forms one pair. On conflict
    // every flag is replaced by the new values.
    const char *kBulk =
        "INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao,"
        " confirma_compra, requisitar, manutencao, permite_compra_direta, solicita_compra)"
        " SELECT f, g, 'DIEGO', 0, 0, 1, 1, 1, 1 FROM ROWS FROM (unnest($1::numeric[]), unnest($2::numeric[])) p(f, g)"
        " ON CONFLICT (codigo_familia, codigo_grupo, usuario) DO UPDATE SET autoriza_requisicao ="
        " EXCLUDED.autoriza_requisicao, confirma_compra = EXCLUDED.confirma_compra, requisitar = EXCLUDED.requisitar,"
        " manutencao = EXCLUDED.manutencao, permite_compra_direta = EXCLUDED.permite_compra_direta,"
        " solicita_compra = EXCLUDED.solicita_compra";
    // The per-pair statement, used only for scale: on conflict it sets just manutencao.
    const char *kOne =
        "INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao,"
        " confirma_compra, requisitar, manutencao, permite_compra_direta, solicita_compra)"
        " VALUES ($1, $2, 'DIEGO', 0, 0, 1, 1, 1, 1)"
        " ON CONFLICT (codigo_familia, codigo_grupo, usuario) DO UPDATE SET manutencao = 1";
    // Logins do not write grants: the raw side runs as the cluster's administrator.
    PQfinish(raw);
    raw = db.connect();
    // One transaction with one bulk statement for all 2000 pairs.
    const auto rawBulk = [&] {
        return elapsedMs([&] {
            rawExec(raw, "BEGIN");
            rawExec(raw, kBulk, {arrayF, arrayG});
            rawExec(raw, "COMMIT");
        });
    };
    // One transaction sending 2000 statements, one round trip per pair.
    const auto rawEach = [&] {
        return elapsedMs([&] {
            rawExec(raw, "BEGIN");
            for (int i = 0; i < pairs; ++i)
                rawExec(raw, kOne, {familias[i].toUtf8(), grupos[i].toUtf8()});
            rawExec(raw, "COMMIT");
        });
    };

    // The bulk routine called directly as ana, with the same arrays and flags, in its own
    // transaction.
    const char *kRoutine = "SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissoes('DIEGO', 0, 0, 1, 1, 1, 1,"
                           " $1::numeric[], $2::numeric[])";
    PGconn *ana = db.connect(QStringLiteral("ana"));
    const auto rotina = [&] {
        return elapsedMs([&] {
            rawExec(ana, "BEGIN");
            rawExec(ana, kRoutine, {arrayF, arrayG});
            rawExec(ana, "COMMIT");
        });
    };
    std::vector<double> moduleNew, moduleAgain, rawNew, rawAgain, eachNew, routineNew, reload;
    // Each run: clear, window with none held, window with all held; clear, raw bulk twice; clear,
    // one statement per pair; clear, routine alone; then the list re-read. Without the clears, the
    // "none held" cases would find grants left by the case before.
    for (int i = 0; i < kRuns; ++i) {
        limpa();
        moduleNew.push_back(confirma());
        moduleAgain.push_back(confirma());
        limpa();
        rawNew.push_back(rawBulk());
        rawAgain.push_back(rawBulk());
        limpa();
        eachNew.push_back(rawEach());
        limpa();
        routineNew.push_back(rotina());
        // The routine's grants stay in place while the list is re-read; the next run's first clear
        // removes them.
        reload.push_back(elapsedMs([&window] { window.B_DesmarcarTodos->click(); }));
    }
    PQfinish(ana);
    // Counts DIEGO's bench grants as the last run left them, after the routine.
    const QString check = db.adminValue(QStringLiteral(
        "SELECT count(*) FROM kavro_mat.grupo_usuario WHERE usuario = 'DIEGO' AND codigo_familia > 5000"));
    // One last untimed grant through the window from a clean state, counted to show what the
    // window writes.
    limpa();
    window.Edit_Usuario->setText(QStringLiteral("DIEGO"));
    window.B_SelecionaTodos->click();
    window.B_OK->click();
    const QString granted = db.adminValue(QStringLiteral(
        "SELECT count(*) FROM kavro_mat.grupo_usuario WHERE usuario = 'DIEGO' AND codigo_familia > 5000"));

    std::printf("pairs=%d runs=%d (medians, ms) load=%s\n", pairs, kRuns, qPrintable(loadAverage()));
    std::printf("granted by the window=%s, by the raw statement=%s\n", qPrintable(granted), qPrintable(check));
    line("grant, none held", median(moduleNew), median(rawNew));
    line("grant, all held", median(moduleAgain), median(rawAgain));
    std::printf("%-28s raw=%8.2f\n", "raw, one statement per pair", median(eachNew));
    std::printf("%-28s raw=%8.2f\n", "the bulk routine alone", median(routineNew));
    std::printf("%-28s module=%8.2f\n", "list read again after", median(reload));
    PQfinish(raw);
    return 0;
}
