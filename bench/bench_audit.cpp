// The change history's cost per row: updates of many materials and products with the audit
// trigger as installed (one expression made from the table's columns), with the generic
// column-by-column loop it replaced (installed here under another name, for the comparison
// only), and with no audit at all. The same rows, the same change, in
// turns, medians of several runs.
#include "bench_support.h"

#include <QCoreApplication>

namespace {

// Rows inserted into each of the two tables and changed by every timed UPDATE; the keys run from
// 880001 to 882000, so the `> 880000` filters below match exactly these rows, and each median is
// divided by this count to give milliseconds per row.
const int kRows = 2000;
// Timed updates per setup; `timed` returns the median of these five, so one slow run among them
// does not move the result.
const int kRuns = 5;

// The trigger as it was: one PL/pgSQL iteration per column.
const char *kLoop = R"SQL(
CREATE FUNCTION tavrolin$aud.valores_alterados(p_old jsonb, p_new jsonb, p_colunas text[])
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_col text; v_antes text; v_depois text; v_entradas text[] := '{}';
BEGIN
    FOREACH v_col IN ARRAY p_colunas LOOP
        v_antes := p_old ->> v_col;
        v_depois := p_new ->> v_col;
        IF v_antes IS DISTINCT FROM v_depois THEN
            v_entradas := v_entradas || (upper(v_col) || ':'
                || replace(replace(coalesce(v_antes, ''), '#', '＃'), '»', '>>') || '»'
                || replace(replace(coalesce(v_depois, ''), '#', '＃'), '»', '>>'));
        END IF;
    END LOOP;
    RETURN array_to_string(v_entradas, '#');
END
$$;
CREATE FUNCTION tavrolin$aud.audita_registro_laco() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tavrolin$aud, pg_temp AS $$
DECLARE
    v_old jsonb; v_new jsonb; v_colunas text[]; v_valores text; v_chave text;
BEGIN
    IF TG_OP <> 'INSERT' THEN v_old := pg_catalog.to_jsonb(OLD); END IF;
    IF TG_OP <> 'DELETE' THEN v_new := pg_catalog.to_jsonb(NEW); END IF;
    SELECT pg_catalog.array_agg(a.attname::text ORDER BY a.attnum) INTO v_colunas
      FROM pg_catalog.pg_attribute a WHERE a.attrelid = TG_RELID AND a.attnum > 0 AND NOT a.attisdropped;
    v_valores := tavrolin$aud.valores_alterados(v_old, v_new, v_colunas);
    IF TG_OP = 'UPDATE' AND v_valores = '' THEN RETURN NULL; END IF;
    v_chave := pg_catalog.jsonb_extract_path_text(coalesce(v_new, v_old), TG_ARGV[0]);
    INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, operacao, valores1)
    VALUES (localtimestamp(0), session_user, pg_catalog.upper(TG_TABLE_SCHEMA),
            pg_catalog.upper(TG_TABLE_NAME), v_chave, pg_catalog.left(TG_OP, 1), v_valores);
    RETURN NULL;
END
$$;
)SQL";

// PQexec sends the whole string at once, so the callers' several semicolon-separated statements
// travel in one call. Any result other than command-ok or tuples-ok prints the server's message
// with the SQL and ends the process, so a broken setup never yields timings.
void run(PGconn *c, const QByteArray &sql) {
    PGresult *r = PQexec(c, sql.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "failed: %s\n%s\n", PQresultErrorMessage(r), sql.constData());
        std::exit(1);
    }
    PQclear(r);
}

// One measured table: its qualified name, the name of the audit trigger it already carries, and
// the UPDATE template whose %1 takes the run number.
struct Table {
    const char *name;
    const char *trigger;
    const char *update; // %1: the run number, so every run changes every row
};

} // namespace

// Setup order matters: the loop functions must exist before any trigger points at them, and the
// seed rows must exist before the first timed UPDATE.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    testing::TestDatabase db(QStringLiteral("bench_audit"));
    PGconn *c = db.connect();
    // Installs the loop version once, in the audit schema; both tables use it later.
    run(c, kLoop);
    // kRows materials of the demo's first product material, each with one product.
    run(c, QStringLiteral("ALTER TABLE kavro_mat.material DISABLE TRIGGER USER;"
                          "ALTER TABLE kavro_ven.produto DISABLE TRIGGER USER;"
                          "INSERT INTO kavro_mat.material SELECT (m).* FROM ("
                          "  SELECT jsonb_populate_record(m, jsonb_build_object('codigo_material', 880000 + g,"
                          "                                                     'nome', 'AUDITADO ' || g)) AS m"
                          "    FROM kavro_mat.material m, generate_series(1, %1) g"
                          "   WHERE m.codigo_material = (SELECT min(codigo_material) FROM kavro_ven.produto)) x;"
                          "INSERT INTO kavro_ven.produto SELECT (p).* FROM ("
                          "  SELECT jsonb_populate_record(p, jsonb_build_object('sequencial_produto', 880000 + g,"
                          "           'codigo_produto', 880000 + g, 'codigo_material', 880000 + g)) AS p"
                          "    FROM kavro_ven.produto p, generate_series(1, %1) g"
                          "   WHERE p.sequencial_produto = (SELECT min(sequencial_produto) FROM kavro_ven.produto)) x;"
                          "ALTER TABLE kavro_mat.material ENABLE TRIGGER USER;"
                          "ALTER TABLE kavro_ven.produto ENABLE TRIGGER USER;"
                          "ANALYZE kavro_mat.material; ANALYZE kavro_ven.produto")
               .arg(kRows)
               .toUtf8());

    // Each template changes a single column to the run number. The loop trigger returns without
    // writing when no column differs, so a value repeated from the previous run would time an
    // update with no audit row at all.
    const Table tables[] = {
        {"kavro_mat.material", "material_auditoria",
         "UPDATE kavro_mat.material SET lead_time = %1 WHERE codigo_material > 880000"},
        {"kavro_ven.produto", "produto_auditoria",
         "UPDATE kavro_ven.produto SET peso_liquido = %1 WHERE sequencial_produto > 880000"},
    };
    std::printf("%d rows updated at once, median of %d runs (ms per row)\n", kRows, kRuns);
    // Shared by both tables and all three setups and raised before every UPDATE, so run 1 sets 1,
    // run 2 sets 2, and no update writes the value it just read.
    int round = 0;
    // Per table the setups run in a fixed order: trigger disabled, loop trigger, then the
    // installed audit.
    for (const Table &t : tables) {
        const QByteArray name(t.name), trigger(t.trigger);
        // Runs the setup untimed, then times kRuns updates and returns the median per row: a
        // median of 400 ms over 2000 rows gives 0.200.
        auto timed = [&](const QByteArray &setup) {
            run(c, setup);
            std::vector<double> times;
            for (int i = 0; i < kRuns; ++i) {
                const QByteArray sql = QString::fromLatin1(t.update).arg(++round).toUtf8();
                times.push_back(bench::elapsedMs([&] { run(c, sql); }));
            }
            return bench::median(times) / kRows;
        };
        // Drops the table's trigger and recreates it after every change, ending at the schema
        // prefix so the caller appends the function name and its key argument.
        const QByteArray use = "DROP TRIGGER " + trigger + " ON " + name + ";CREATE TRIGGER " + trigger +
                               " AFTER INSERT OR UPDATE OR DELETE ON " + name +
                               " FOR EACH ROW EXECUTE FUNCTION tavrolin$aud.";
        // Baseline: the trigger is disabled, so the update pays for no audit; it is subtracted
        // from both other figures.
        const double none = timed("ALTER TABLE " + name + " DISABLE TRIGGER " + trigger);
        // The trigger was just disabled, so it is enabled before being dropped and recreated on
        // the loop function. Both tables pass codigo_material, which the trigger reads from the
        // row's JSON as the logged key.
        const double loop = timed("ALTER TABLE " + name + " ENABLE TRIGGER " + trigger + ";" + use +
                                  "audita_registro_laco('codigo_material')");
        // The third setup is whatever tavrolin$aud.gera_auditoria installs when given the table
        // name and the key column.
        const double now = timed("SELECT tavrolin$aud.gera_auditoria('" + name + "', 'codigo_material')");
        // Audit cost is the difference from the baseline: loop 0.300 against none 0.100 prints
        // audit 0.200.
        std::printf("%-20s no audit %.3f | column loop %.3f (audit %.3f) | one statement %.3f (audit %.3f)\n", t.name,
                    none, loop, loop - none, now, now - none);
    }
    PQfinish(c);
    return 0;
}
