/*
 * Creates sales products for a material: one per size or unit of its family, stored one by one, or
 * a single unsaved billing product row, and reads what closing the material window checks. The
 * kItens query drives both the count and the generation, so the window's count always agrees with
 * what geraProdutosDaFamilia would store. Generated products pass through the caller's product
 * Dataset, so the save rules run for each one in its own transaction. The other functions run
 * single statements on the caller's connection.
 */
#include "materials/product_generation.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "materials/product_save.h"
#include "materials/product_table.h"

namespace materials {

namespace {

// The sizes or units a material's family makes products in, each with the product code it gives.
// Parameter :material.
const QString kItens = QStringLiteral(
    "itens AS (\n"
    "  SELECT i.ordem, i.id_tamanho, i.unidade,\n"
    "         CAST(CASE WHEN coalesce(i.sufixo, '') <> '' THEN CAST(m.codigo_material AS varchar) || i.sufixo\n"
    "                   WHEN coalesce(i.prefixo, '') <> '' THEN i.prefixo || CAST(m.codigo_material AS varchar)\n"
    "                   ELSE CAST(m.codigo_material AS varchar) END AS varchar(20)) AS codigo_produto\n"
    "    FROM kavro_mat.material m\n"
    "    JOIN kavro_mat.familia f ON f.codigo_familia = m.codigo_familia\n"
    "    JOIN LATERAL (\n"
    "      SELECT t.codigo_tamanho AS ordem, t.id_tamanho, CAST(NULL AS varchar) AS unidade, ft.prefixo, ft.sufixo\n"
    "        FROM kavro_mat.familia_tamanho ft JOIN kavro_ven.tamanho t ON t.id_tamanho = ft.id_tamanho\n"
    "       WHERE ft.codigo_familia = f.codigo_familia AND f.tipo_produto = 'T'\n"
    "      UNION ALL\n"
    "      SELECT row_number() OVER (ORDER BY fu.codigo_unidade_medida), NULL, fu.codigo_unidade_medida, fu.prefixo,\n"
    "             fu.sufixo\n"
    "        FROM kavro_mat.familia_unidade_medida fu\n"
    "       WHERE fu.codigo_familia = f.codigo_familia AND f.tipo_produto = 'U') i ON true\n"
    "   WHERE m.codigo_material = CAST(:material AS integer)\n"
    "     AND NOT EXISTS (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_material = m.codigo_material))\n");

// What each product of the family takes besides the product's defaults, one row per size or unit
// in the order they come: its code and size or unit, the family's line, the smallest tax
// situation and ICMS group.
const QString &itensAGerar() {
    // Built once on first use by prefixing kItens. The LEFT JOINs keep a row even when a size,
    // line or ICMS group is missing, leaving those columns null. For material 123, a suffix "A"
    // gives "123A", a prefix "X" with no suffix gives "X123", and neither gives "123". Rows are
    // ordered by size code for kind "T" or by row number over unit code for kind "U"; there are
    // none when the material already has a product.
    static const QString sql =
        QStringLiteral("WITH ") + kItens +
        QStringLiteral("SELECT i.codigo_produto, t.codigo_tamanho, t.sigla, i.unidade, m.nome,\n"
                       "       l.codigo_linha, l.descricao AS descricao_linha, l.sequencial_linha,\n"
                       "       (SELECT min(codigo_situacao_tributaria) FROM kavro_fis.situacao_tributaria) AS cst,\n"
                       "       g.sequencial_grupo_icms, g.codigo_grupo_icms, g.descricao AS descricao_grupo_icms\n"
                       "  FROM itens i\n"
                       "  JOIN kavro_mat.material m ON m.codigo_material = CAST(:material AS integer)\n"
                       "  JOIN kavro_mat.familia f ON f.codigo_familia = m.codigo_familia\n"
                       "  LEFT JOIN kavro_ven.tamanho t ON t.id_tamanho = i.id_tamanho\n"
                       "  LEFT JOIN kavro_ven.linha l ON l.sequencial_linha = f.sequencial_linha\n"
                       "  LEFT JOIN LATERAL (SELECT sequencial_grupo_icms, codigo_grupo_icms, descricao\n"
                       "                       FROM kavro_ven.grupo_icms ORDER BY sequencial_grupo_icms LIMIT 1) g ON "
                       "true\n"
                       " ORDER BY i.ordem");
    return sql;
}

// What a billing product takes besides the product's defaults.
const QString kFaturamento = QStringLiteral(
    "SELECT (SELECT min(codigo_situacao_tributaria) FROM kavro_fis.situacao_tributaria) AS cst,\n"
    "       g.sequencial_grupo_icms, g.codigo_grupo_icms, g.descricao\n"
    "  FROM (SELECT 1) um\n"
    "  LEFT JOIN LATERAL (SELECT sequencial_grupo_icms, codigo_grupo_icms, descricao\n"
    "                       FROM kavro_ven.grupo_icms ORDER BY sequencial_grupo_icms LIMIT 1) g ON true");

// Fields the dataset does not have are skipped, so generation works with datasets that lack the
// display columns of size, line or ICMS group.
void poeSeHouver(framework::Dataset &d, const char *field, const QVariant &v) {
    if (framework::Field *f = d.findField(QString::fromLatin1(field)))
        f->setValue(v);
}

} // namespace

int produtosAGerar(db::Connection &connection, const QVariant &codigoMaterial) {
    // count(*) always returns one row, so value(0, 0) is present; it is 0 when kItens yields
    // nothing.
    return connection
        .exec(QStringLiteral("WITH ") + kItens + QStringLiteral("SELECT count(*) FROM itens"),
              {{QStringLiteral("material"), codigoMaterial}})
        .value(0, 0)
        .toInt();
}

int geraProdutosDaFamilia(framework::Dataset &produtos, const QVariant &codigoMaterial) {
    // The list is read once before the loop. The first stored product would make kItens' NOT
    // EXISTS exclude the material, so the remaining rows come from this snapshot and not from a
    // re-query.
    const db::Result itens = produtos.connection().exec(itensAGerar(), {{QStringLiteral("material"), codigoMaterial}});
    db::Connection &conn = produtos.connection();
    for (int i = 0; i < itens.rows(); ++i) {
        auto item = [&](const char *column) { return itens.value(i, QString::fromLatin1(column)); };
        // Each product is stored by itself: a refusal stops the generation there, and the
        // products already stored stay.
        db::Transaction t(conn, framework::kSaveLockTimeoutMs);
        try {
            produtos.append();
            iniciaProduto(produtos, codigoMaterial);
            // Unit rows carry a unit and size rows carry a null one, so a non-null unit marks a
            // kind "U" product.
            const bool porUnidade = !item("unidade").isNull();
            produtos.setValue(QStringLiteral("CODIGO_PRODUTO"), item("codigo_produto"));
            // The material name becomes the billing description, cut to its first 90 characters.
            produtos.setValue(QStringLiteral("DESCRICAO_FATURAMENTO"), item("nome").toString().left(90));
            produtos.setValue(QStringLiteral("TIPO"), porUnidade ? QStringLiteral("U") : QStringLiteral("T"));
            if (porUnidade) {
                produtos.setValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), item("unidade"));
            } else {
                poeSeHouver(produtos, "CODIGO_TAMANHO", item("codigo_tamanho"));
                poeSeHouver(produtos, "SIGLA_TAMANHO", item("sigla"));
            }
            produtos.setValue(QStringLiteral("CODIGO_BARRA"), item("codigo_produto"));
            produtos.setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral(" "));
            produtos.setValue(QStringLiteral("CLASSIFICACAO_FISCAL"), QStringLiteral(" "));
            produtos.setValue(QStringLiteral("PESO_BRUTO"), 1);
            produtos.setValue(QStringLiteral("PESO_LIQUIDO"), 1);
            poeSeHouver(produtos, "CODIGO_LINHA", item("codigo_linha"));
            poeSeHouver(produtos, "DESCRICAO_LINHA", item("descricao_linha"));
            produtos.setValue(QStringLiteral("SEQUENCIAL_LINHA"), item("sequencial_linha"));
            produtos.setValue(QStringLiteral("SUBSTITUICAO_PIS_COFINS"), 0);
            // With no tax situation rows, min() yields null and the dataset's default situation is
            // kept.
            if (!item("cst").isNull())
                produtos.setValue(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), item("cst"));
            if (!item("sequencial_grupo_icms").isNull()) {
                produtos.setValue(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"), item("sequencial_grupo_icms"));
                // The save derives the group's key from its code.
                poeSeHouver(produtos, "CODIGO_GRUPO_ICMS", item("codigo_grupo_icms"));
                poeSeHouver(produtos, "DESCRICAO_GRUPO_ICMS", item("descricao_grupo_icms"));
            }
            // Post, applyUpdates and commit happen inside the try, so a refusal at any of them
            // rolls back only this product.
            produtos.post();
            produtos.applyUpdates();
            t.commit();
        } catch (...) {
            // Rolls back this product's transaction, leaves edit mode if still in it, discards the
            // pending cached change and rethrows. Products committed in earlier iterations stay
            // stored.
            t.rollback();
            if (produtos.isEditing())
                produtos.cancel();
            produtos.cancelUpdates();
            throw;
        }
        // Runs only after a successful commit, so the dataset marks the cached change as applied
        // only once it is really stored.
        produtos.commitUpdates();
    }
    // Every row was stored by the time this is reached, because any failure has already thrown.
    return itens.rows();
}

void novoProdutoFaturamento(framework::Dataset &produtos, const QVariant &codigoMaterial) {
    // A row already being edited is reused instead of appending a second one.
    if (!produtos.isEditing())
        produtos.append();
    iniciaProduto(produtos, codigoMaterial);
    // The single-row FROM with a LEFT JOIN always yields one row, so the value(0, n) reads exist
    // even with no ICMS group. Those values are then null, and unlike generation they are written
    // as they are.
    const db::Result r = produtos.connection().exec(kFaturamento);
    produtos.setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral(" "));
    produtos.setValue(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), r.value(0, 0));
    produtos.setValue(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"), r.value(0, 1));
    // The save derives the group's key from its code.
    poeSeHouver(produtos, "CODIGO_GRUPO_ICMS", r.value(0, 2));
    poeSeHouver(produtos, "DESCRICAO_GRUPO_ICMS", r.value(0, 3));
}

int excluiProdutoFaturamento(db::Connection &connection, const QVariant &codigoMaterial) {
    // Removes every product of the material, not only one, and reports how many rows went.
    return connection
        .exec(QStringLiteral("DELETE FROM kavro_ven.produto WHERE codigo_material = CAST(:material AS integer)"),
              {{QStringLiteral("material"), codigoMaterial}})
        .affectedRows();
}

void setarParametrosIniciais(db::Connection &connection, const QVariant &codigoMaterial) {
    connection.exec(
        QStringLiteral("SELECT kavro_ven.pkg_produto__setar_parametros_inciais(CAST(:material AS varchar))"),
        {{QStringLiteral("material"), codigoMaterial.toString()}});
}

FechamentoProdutos verificaFechamento(db::Connection &connection, const QVariant &codigoMaterial) {
    const db::Result r = connection.exec(
        QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_material = m.codigo_material),\n"
            "       EXISTS (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_material = m.codigo_material\n"
            "                  AND p.codigo_unidade_medida = m.codigo_unidade_medida),\n"
            "       f.obrigatorio_controle_cota = 1\n"
            "         AND EXISTS (SELECT 1 FROM kavro_ven.produto p WHERE p.codigo_material = m.codigo_material)\n"
            "         AND NOT EXISTS (SELECT 1 FROM kavro_ven.produto p\n"
            "                           JOIN kavro_ven.cota_venda_produto c ON c.sequencial_produto = "
            "p.sequencial_produto\n"
            "                          WHERE p.codigo_material = m.codigo_material AND p.quantidade_caixa = 1)\n"
            "  FROM kavro_mat.material m JOIN kavro_mat.familia f ON f.codigo_familia = m.codigo_familia\n"
            " WHERE m.codigo_material = CAST(:material AS integer)"),
        {{QStringLiteral("material"), codigoMaterial}});
    // An unknown material yields no row, and all three answers stay false.
    if (r.rows() == 0)
        return {};
    // Example: a family with obrigatorio_controle_cota = 1 whose material has products, none of
    // which has quantidade_caixa = 1 with a row in cota_venda_produto, gives faltaCotaPrincipal
    // true. A null flag makes the comparison null, which toBool reads as false.
    return {r.value(0, 0).toBool(), r.value(0, 1).toBool(), r.value(0, 2).toBool()};
}

} // namespace materials
