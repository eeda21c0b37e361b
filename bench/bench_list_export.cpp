// Exporting the supplies list to CSV and to an Excel workbook, on the demo registry and then on
// 1,000,000 items, beside COPY (the same statement) TO STDOUT of the same rows, read to the end
// through libpq in the same run. Prints one line per export: rows, milliseconds, the ratio to COPY
// (targets: CSV within 2x, XLSX within 5x), the file's size, and the resident memory after it and
// at its peak (which must not grow with the rows).
#include "bench_support.h"
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/list_export.h"
#include "kernel/context.h"
#include "materials/material_list.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>

using materials::TF_Material;

namespace {

constexpr int kItems = 1000000;

long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The list's statement with its parameters written in as literals (COPY takes none); the values
// are the list's own, quoted.
QByteArray copyStatement(const framework::Dataset &list) {
    QString sql = list.sql();
    for (const QString &name : list.paramNames()) {
        const QVariant v = list.params().value(name);
        QString literal = v.isNull() ? QStringLiteral("NULL") : v.toString();
        literal.replace(u'\'', QStringLiteral("''"));
        if (!v.isNull())
            literal = u'\'' + literal + u'\'';
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(name), QRegularExpression::CaseInsensitiveOption),
                    literal);
    }
    return QStringLiteral("COPY (%1) TO STDOUT WITH (FORMAT csv, DELIMITER ';', HEADER)").arg(sql).toUtf8();
}

// COPY of the statement, every byte read; gives the rows.
qint64 copyOut(PGconn *conn, const QByteArray &statement) {
    PGresult *r = PQexec(conn, statement.constData());
    if (PQresultStatus(r) != PGRES_COPY_OUT) {
        std::fprintf(stderr, "COPY failed: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
    qint64 lines = 0;
    char *buffer = nullptr;
    int n = 0;
    while ((n = PQgetCopyData(conn, &buffer, 0)) > 0) {
        ++lines;
        PQfreemem(buffer);
    }
    while ((r = PQgetResult(conn)) != nullptr)
        PQclear(r);
    return lines - 1;
}

void measure(const char *label, const testing::TestDatabase &db) {
    testing::ModuleSession session(db);
    TF_Material list;
    list.show();
    framework::Dataset &q = *list.Q_Material;
    const QList<framework::ExportColumn> columns = framework::shownColumns(list.DBGrid1);
    QTemporaryDir dir;
    PGconn *raw = db.connect(QStringLiteral("ana"));
    qint64 copied = 0;
    const double copyMs = bench::elapsedMs([&] { copied = copyOut(raw, copyStatement(q)); });
    PQfinish(raw);
    std::printf("%-5s copy  %8lld rows %9.0f ms\n", label, copied, copyMs);
    for (const auto &[name, format] :
         {std::pair{"csv", framework::ExportFormat::Csv}, std::pair{"xlsx", framework::ExportFormat::Xlsx}}) {
        const QString path = dir.filePath(QStringLiteral("lista.") + QString::fromLatin1(name));
        framework::ExportOutcome outcome;
        const double ms = bench::elapsedMs([&] { outcome = framework::exportRows(q, columns, path, format); });
        std::printf("%-5s %-5s %8lld rows %9.0f ms %6.2fx copy %8lld kB  rss %ld kB  peak %ld kB\n", label, name,
                    outcome.rows, ms, copyMs > 0 ? ms / copyMs : 0.0, QFileInfo(path).size() / 1024, bench::rssKb(),
                    peakKb());
        std::fflush(stdout);
        QFile::remove(path);
    }
}

// 1,000,000 materials over the demo's active groups, loaded without triggers, with the rows of
// descriptions the list reads.
void generate(const testing::TestDatabase &db) {
    db.admin(
        QStringLiteral(
            "SET session_replication_role = replica;\n"
            "CREATE TEMP TABLE grupos AS SELECT row_number() OVER (ORDER BY codigo_familia, codigo_grupo) - 1 AS i,"
            " codigo_familia, codigo_grupo FROM kavro_mat.grupo WHERE ativo = 1;\n"
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " codigo_unidade_medida, codigo_almoxarifado, situacao, data_criacao, usuario_criacao,"
            " id_tipo_item_efd, id_classificacao_fiscal)\n"
            "SELECT 10000000 + n, 'ITEM ' || upper(substr(md5(n::text), 1, 12)) || ' ; \"' || n, 'M',"
            " g.codigo_familia, g.codigo_grupo, 'UN', 1 + n % 8, 'D', localtimestamp(0) - make_interval(mins => n),"
            " 'CARGA', 2, 1 + n % 43\n"
            "  FROM generate_series(1, %1) n JOIN grupos g ON g.i = n % (SELECT count(*) FROM grupos);\n"
            "INSERT INTO kavro_mat.material_lista_descricao (codigo_material, tipo_material, situacao, familia,"
            " grupo, nome_almoxarifado)\n"
            "SELECT m.codigo_material, m.tipo_material, m.situacao,"
            " (SELECT f.nome FROM kavro_mat.familia f WHERE f.codigo_familia = m.codigo_familia),"
            " (SELECT g.nome FROM kavro_mat.grupo g WHERE g.codigo_familia = m.codigo_familia"
            " AND g.codigo_grupo = m.codigo_grupo),"
            " (SELECT a.nome FROM kavro_mat.almoxarifado a WHERE a.codigo_almoxarifado = m.codigo_almoxarifado)\n"
            "  FROM kavro_mat.material m WHERE m.codigo_material > 10000000;\n")
            .arg(kItems));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material"));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.material_lista_descricao"));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db(QStringLiteral("bench_list_export"));
    db.admin(QStringLiteral("ALTER DATABASE %1 SET jit = off").arg(db.name()));
    db.admin(QStringLiteral("UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0"));
    measure("demo", db);
    QElapsedTimer load;
    load.start();
    generate(db);
    std::printf("generated %d items in %.1f s\n", kItems, double(load.elapsed()) / 1000);
    measure("1M", db);
    std::printf("load average: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
