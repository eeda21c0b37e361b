// The copy of a product with 200 composition rows, 20 descriptions by language, a nutrition table
// and 50 pallet similars (and rows in every other satellite), through the module beside the same
// statements sent raw with libpq in the same run (one INSERT ... SELECT per table, one transaction),
// and the publication of the new item to a local webhook receiver on top.
#include "bench_support.h"
#include "kernel/context.h"
#include "materials/material_copy.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"

#include <QApplication>
#include <QRegularExpression>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

// Each timed phase runs this many copies per side; cru is filled in both phases and ends with 2 ×
// kRuns = 14 samples, while modulo and publicado get 7 each.
constexpr int kRuns = 7;

// ":name" placeholders as libpq's "$n", in the order of `names`.
QByteArray positional(QString sql, const QStringList &names) {
    // Each name becomes $(i+1), so the order of `names` fixes the numbering: with {origem, novo},
    // ":origem" gives "$1" and ":novo" gives "$2". The \b stops a name from matching the start of
    // a longer one, since ":novo\b" does not match inside ":novo_x".
    for (int i = 0; i < names.size(); ++i)
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(names[i])), QStringLiteral("$%1").arg(i + 1));
    return sql.toUtf8();
}

// Sends a statement with the first of `params` it uses ($1 .. $n).
void rawExecUsed(PGconn *c, const QByteArray &sql, const std::vector<QByteArray> &params) {
    // Counts down from params.size() and stops at the highest $n the text contains. Only that many
    // values are sent, so a product statement with $3 but no $4 gets {po, pn, n}, and one with no
    // placeholder gets none.
    int usados = 0;
    for (int i = int(params.size()); i > 0 && !usados; --i)
        if (sql.contains("$" + QByteArray::number(i)))
            usados = i;
    std::vector<const char *> values;
    for (int i = 0; i < usados; ++i)
        values.push_back(params[size_t(i)].constData());
    // With no type array, the server infers each parameter's type, and all values go as text.
    PGresult *r = PQexecParams(c, sql.constData(), usados, nullptr, values.data(), nullptr, nullptr, 0);
    // Any failure ends the process with status 1, so no timing is ever printed for a partial copy.
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "raw statement failed: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

// Reads the first column of the first row as an integer, so the query must return at least one
// row.
qint64 scalar(PGconn *c, const char *sql) {
    PGresult *r = PQexec(c, sql);
    const qint64 v = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    return v;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchcopy"));
    ModuleSession session(db, QStringLiteral("ana"), handOverFor(db));
    // The receiver records each request the module publishes; its count is read after the first
    // phase.
    WebhookReceiver receiver(db);

    // The origin: a material with its product, and 200 other products to point at.
    const int material =
        db.adminValue(QStringLiteral("INSERT INTO kavro_mat.material (nome, tipo_material, codigo_familia,"
                                     " codigo_grupo, codigo_unidade_medida, codigo_almoxarifado)"
                                     " VALUES ('ORIGEM DA COPIA', 'M', 1, 1, 'UN', 1) RETURNING codigo_material"))
            .toInt();
    // The product's code is the material's code as text, and its generated key is kept in
    // `produto` as %2 of the script below.
    const int produto = db.adminValue(QStringLiteral("INSERT INTO kavro_ven.produto (codigo_produto, codigo_material,"
                                                     " descricao, sequencial_linha) VALUES ('%1', %1, 'ORIGEM', 1)"
                                                     " RETURNING sequencial_produto")
                                          .arg(material))
                            .toInt();
    // The temp table filhos numbers the 200 'BQ' children 1..200 so satellites can take the first
    // 10 or 50. The origin product gets 200 composition rows, 20 language descriptions (id_idioma
    // = 1 + g % 6 cycles through 1..6) and 50 pallet similars. The closing ANALYZE gives the
    // planner these sizes before the first copy.
    db.admin(QStringLiteral(
                 "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, sequencial_linha)"
                 " SELECT 'BQ' || g, %1, 'FILHO ' || g, 1 FROM generate_series(1, 200) g;"
                 "CREATE TEMP TABLE filhos AS SELECT sequencial_produto AS s, row_number() OVER () AS n"
                 " FROM kavro_ven.produto WHERE codigo_produto LIKE 'BQ%%';"
                 "INSERT INTO kavro_mat.unidade_equivalente (codigo_material, codigo_unidade_medida, fator_conversao)"
                 " SELECT %1, u, 2 FROM unnest(ARRAY['KG', 'CX', 'LT']) u;"
                 "INSERT INTO kavro_mat.estoque (codigo_almoxarifado, codigo_material) SELECT a, %1"
                 " FROM generate_series(1, 3) a;"
                 "INSERT INTO kavro_mat.observacao_material (codigo_material, observacao)"
                 " SELECT %1, 'nota ' || g FROM generate_series(1, 5) g;"
                 "INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho, codigo_almoxarifado,"
                 " quantidade, percentual_peso) SELECT %2, s, 1, 1, 0.5 FROM filhos;"
                 "INSERT INTO kavro_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho)"
                 " SELECT %2, s FROM filhos WHERE n <= 10;"
                 "INSERT INTO kavro_ven.grupo_produto (sequencial_produto, produto_substituido)"
                 " SELECT %2, s FROM filhos WHERE n <= 10;"
                 "INSERT INTO kavro_ven.produto_pcp (id_idioma, sequencial_produto, descricao, descricao_ministerio)"
                 " SELECT 1 + g % 6, %2, 'descricao ' || g, 'ministerio ' || g FROM generate_series(1, 20) g;"
                 "INSERT INTO kavro_ven.composicao_certificado (sequencial_produto, descricao, quantidade, percentual)"
                 " SELECT %2, 'item ' || g, g, 10 FROM generate_series(1, 10) g;"
                 "INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao, quantidade,"
                 " percentual_diario) SELECT %2, g, 'nutriente ' || g, g, g FROM generate_series(1, 20) g;"
                 "INSERT INTO kavro_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho)"
                 " SELECT %2, s FROM filhos WHERE n <= 50;"
                 "INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)"
                 " SELECT id_cota_venda, %2 FROM kavro_ven.cota_venda;"
                 "ANALYZE kavro_mat.material; ANALYZE kavro_ven.produto; ANALYZE kavro_ven.composicao;"
                 "ANALYZE kavro_ven.produto_similar_pallet")
                 .arg(material)
                 .arg(produto));

    // A separate libpq connection as the same user, so the raw side runs apart from the module's
    // connection.
    PGconn *raw = db.connect(QStringLiteral("ana"));
    db::Connection &conn = kernel::moduleConnection();
    materials::MaterialCopy copy(conn, QStringLiteral("Produto"));
    const QStringList nomesMaterial = {QStringLiteral("origem"), QStringLiteral("novo")};
    // The positions must match the values bound at the raw product loop: $1 = produto_origem, $2 =
    // produto_novo, and both novo and codigo_novo receive the new material code.
    const QStringList nomesProduto = {QStringLiteral("produto_origem"), QStringLiteral("produto_novo"),
                                      QStringLiteral("novo"), QStringLiteral("codigo_novo")};
    std::vector<QByteArray> sqlMaterial, sqlProduto;
    // Statements are translated once here, outside the timed lambdas.
    for (const QString &s : materials::MaterialCopy::instrucoesMaterial())
        sqlMaterial.push_back(positional(s, nomesMaterial));
    for (const QString &s : materials::MaterialCopy::instrucoesProduto())
        sqlProduto.push_back(positional(s, nomesProduto));

    // The raw side: the same statements in one transaction, a code and a product key drawn alike.
    auto copiaCrua = [&] {
        rawExec(raw, "BEGIN");
        qint64 novo = 0;
        // Draws from the sequence until it yields a code that no existing material already uses.
        do
            novo = scalar(raw, "SELECT nextval('kavro_mat.sq_codigo_material')");
        while (scalar(raw, QStringLiteral("SELECT count(*) FROM kavro_mat.material WHERE codigo_material = %1")
                               .arg(novo)
                               .toUtf8()
                               .constData()) > 0);
        const qint64 novoProduto = scalar(raw, "SELECT nextval('kavro_ven.sq_produto')");
        const QByteArray o = QByteArray::number(material), n = QByteArray::number(novo),
                         po = QByteArray::number(produto), pn = QByteArray::number(novoProduto);
        // Takes a share lock on the origin row, so it cannot change while its rows are copied
        // inside this transaction.
        rawExec(raw, "SELECT 1 FROM kavro_mat.material WHERE codigo_material = $1 FOR SHARE", {o});
        for (const QByteArray &s : sqlMaterial)
            rawExecUsed(raw, s, {o, n});
        for (const QByteArray &s : sqlProduto)
            rawExecUsed(raw, s, {po, pn, n, n});
        rawExec(raw, "COMMIT");
    };
    auto copiaModulo = [&] {
        const qint64 novo = copy.novoCodigo();
        copy.copia(material, novo);
    };

    // Warm both sides once (plans, caches).
    copiaCrua();
    // Warms the module side once; its publication also reaches the receiver.
    copiaModulo();
    std::vector<double> modulo, cru, publicado;
    // The module and raw runs alternate, so both sides see the same machine load in each round.
    for (int i = 0; i < kRuns; ++i) {
        publicado.push_back(elapsedMs(copiaModulo));
        cru.push_back(elapsedMs(copiaCrua));
    }
    // Covers every request received so far, the one from the warm-up copy included.
    const int publicacoes = int(receiver.requests().size());
    // Without the integration configured the copy publishes nothing: the copy alone.
    withoutWebhooks(db);
    // The second phase runs with webhooks removed, so modulo holds the copy's own cost.
    for (int i = 0; i < kRuns; ++i) {
        modulo.push_back(elapsedMs(copiaModulo));
        cru.push_back(elapsedMs(copiaCrua));
    }
    // Counts the rows of all copies together: each side copies 15 times (1 warm-up + 7 + 7), so 30
    // copies of 200 rows would give 6000.
    const long linhas = db.adminValue(QStringLiteral("SELECT count(*) FROM kavro_ven.composicao c JOIN"
                                                     " kavro_ven.produto p USING (sequencial_produto)"
                                                     " WHERE p.codigo_material <> %1")
                                          .arg(material))
                            .toLong();

    std::printf("load average %s; %d runs each, medians\n", qPrintable(loadAverage()), kRuns);
    std::printf("copy (module)          %8.3f ms\n", median(modulo));
    std::printf("same statements raw    %8.3f ms   ratio=%.2f (target <= 1.5)\n", median(cru),
                median(modulo) / median(cru));
    // The publication cost is the difference of the two phase medians, not a direct measurement.
    std::printf("copy with publication  %8.3f ms   publication=%.3f ms (%d requests)\n", median(publicado),
                median(publicado) - median(modulo), publicacoes);
    std::printf("composition rows copied in all: %ld\n", linhas);
    PQfinish(raw);
    // The exit status is 0 only when the ratio is at most 1.5: for example 12 ms against 9 ms
    // (1.33) gives 0, while 15 ms against 9 ms (1.67) gives 1.
    return median(modulo) / median(cru) <= 1.5 ? 0 : 1;
}
