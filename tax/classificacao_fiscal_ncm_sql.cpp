/*
 * Builds the SQL text of the NCM window's three lists as fixed strings. None of the functions
 * binds anything, and the caller runs each statement on its own connection. Only the suggestion
 * query takes a parameter (:chave). The divergence list computes, in the same statement, the
 * values the window needs to create classifications: a proposed numeric code for each row and two
 * flags read over all existing classifications.
 */
#include "tax/classificacao_fiscal_ncm_sql.h"

namespace tax {

// The base CTE reduces all classifications to one row. maior is the highest purely numeric code,
// or 0 when there is none because coalesce covers an empty table. formatar is 1 when some
// classification in force stores its NCM with a point. igual is 1 when some code equals its own
// id. CROSS JOIN attaches that row to every difference. The proposed code is maior plus the row's
// rank in the output order: with maior 120 and three rows, the rows get 121, 122 and 123.
QString sqlNcmDivergentes() {
    // The rank uses the same ordering as the final ORDER BY, so the proposed codes rise down the
    // list. Within a tie, inclusions (null id) come first by NULLS FIRST. In the update branch, <>
    // on a null date yields null, so a classification with no end date is caught only by the
    // explicit IS NULL / IS NOT NULL test.
    return QStringLiteral(
        "WITH base AS ("
        "  SELECT coalesce(max(CASE WHEN codigo_classificacao ~ '^[0-9]{1,18}$'"
        "                           THEN CAST(codigo_classificacao AS numeric) END), 0) AS maior,"
        "         CASE WHEN bool_or(fim_vigencia IS NULL AND strpos(codigo_ncm, '.') > 0) THEN 1 ELSE 0 END AS "
        "formatar,"
        "         CASE WHEN bool_or(codigo_classificacao = CAST(id_classificacao_fiscal AS varchar)) THEN 1 ELSE 0 END"
        "           AS igual"
        "    FROM kavro_fis.classificacao_fiscal),"
        " d AS ("
        "  SELECT CAST(NULL AS integer) AS id_classificacao_fiscal, CAST(NULL AS varchar) AS "
        "codigo_classificacao_fiscal,"
        "         CAST(w.ncm_formatado AS varchar) AS desc_classificacao_fiscal, w.ncm_formatado, w.ncm,"
        "         w.descricao, w.inicio_vigencia, w.fim_vigencia, w.codigo_situacao_pc_fisica,"
        "         w.aliquota_pis_fisica, w.aliquota_cofins_fisica, 'Incluir' AS operacao"
        "    FROM kavro_fis.ncm_ws w"
        "   WHERE w.fim_vigencia IS NULL"
        "     AND NOT EXISTS (SELECT 1 FROM kavro_fis.classificacao_fiscal cf WHERE cf.codigo_ncm = w.ncm)"
        "     AND NOT EXISTS (SELECT 1 FROM kavro_fis.classificacao_fiscal cf WHERE cf.codigo_ncm = w.ncm_formatado)"
        "  UNION ALL"
        "  SELECT cf.id_classificacao_fiscal, cf.codigo_classificacao, CAST(cf.descricao AS varchar), w.ncm_formatado,"
        "         w.ncm, w.descricao, w.inicio_vigencia, w.fim_vigencia, w.codigo_situacao_pc_fisica,"
        "         w.aliquota_pis_fisica, w.aliquota_cofins_fisica, 'Atualizar'"
        "    FROM kavro_fis.ncm_ws w"
        "    JOIN kavro_fis.classificacao_fiscal cf ON cf.codigo_ncm IN (w.ncm, w.ncm_formatado)"
        "   WHERE cf.inicio_vigencia <> CAST(w.inicio_vigencia AS date)"
        "      OR cf.fim_vigencia <> CAST(w.fim_vigencia AS date)"
        "      OR (cf.fim_vigencia IS NULL AND w.fim_vigencia IS NOT NULL))"
        " SELECT 0 AS aplicar, d.id_classificacao_fiscal, d.codigo_classificacao_fiscal, d.desc_classificacao_fiscal,"
        "        d.ncm_formatado, d.ncm, d.descricao AS desc_ncm, CAST(d.inicio_vigencia AS date) AS inicio_vigencia,"
        "        CAST(d.fim_vigencia AS date) AS fim_vigencia, d.codigo_situacao_pc_fisica AS cst_pis,"
        "        d.aliquota_pis_fisica AS aliquota_pis, d.aliquota_cofins_fisica AS aliquota_cofins, d.operacao,"
        "        b.formatar,"
        "        CAST(b.maior + row_number() OVER (ORDER BY d.ncm_formatado, d.ncm, d.id_classificacao_fiscal NULLS "
        "FIRST)"
        "             AS varchar) AS codigo_classificacao,"
        "        b.igual, d.inicio_vigencia AS inicio_servico, d.fim_vigencia AS fim_servico"
        "   FROM d CROSS JOIN base b"
        "  ORDER BY d.ncm_formatado, d.ncm, d.id_classificacao_fiscal NULLS FIRST");
}

// Each material is joined only to its main product; a null principal counts as main. The LEFT JOIN
// keeps a material that has no product. The classification is the product's when set, otherwise
// the material's. tipo is chosen in order: material product flags, then service flags, then
// whether a product exists, else Material. ORDER BY 2 sorts by the text code, so numeric material
// codes sort as strings ('10' before '9'). A null end date never satisfies <= current_date.
QString sqlNcmExpirados() {
    return QStringLiteral(
        "SELECT 0 AS aplicar, coalesce(p.codigo_produto, CAST(m.codigo_material AS varchar)) AS codigo,"
        "       coalesce(p.descricao, m.nome) AS desc_produto_material, p.codigo_produto, m.codigo_material,"
        "       CASE WHEN m.tipo_produto = '1' OR m.tipo_material = 'P' THEN 'Produto'"
        "            WHEN m.tipo_servico = '1' OR m.tipo_material = 'S' THEN 'Serviço'"
        "            WHEN p.codigo_produto IS NOT NULL THEN 'Produto' ELSE 'Material' END AS tipo,"
        "       cf.codigo_ncm AS ncm_atual, cf.fim_vigencia AS fim_vigencia_atual,"
        "       cf.id_classificacao_fiscal AS id_classificacao_atual,"
        "       substr(cf.descricao, 1, 240) AS desc_classificacao_atual,"
        "       CAST(NULL AS integer) AS id_classificacao_sugerido, CAST(NULL AS varchar) AS "
        "codigo_classificacao_sugerido,"
        "       CAST(NULL AS varchar) AS desc_classificacao_sugerido, CAST(NULL AS varchar) AS ncm_sugerido"
        "  FROM kavro_mat.material m"
        "  LEFT JOIN kavro_ven.produto p ON p.codigo_material = m.codigo_material AND coalesce(p.principal, 1) = 1"
        "  JOIN kavro_fis.classificacao_fiscal cf"
        "    ON cf.id_classificacao_fiscal = coalesce(p.id_classificacao_fiscal, m.id_classificacao_fiscal)"
        " WHERE cf.fim_vigencia <= current_date"
        " ORDER BY 2, m.codigo_material, p.sequencial_produto");
}

// :chave is cast to integer, so the caller may bind the key as text; a key that matches no
// classification returns no rows. Columns come in the order id, code, description cut to 240
// characters, NCM and end date, the same as the suggestion columns of sqlNcmExpirados.
QString sqlClassificacaoSugerida() {
    return QStringLiteral("SELECT id_classificacao_fiscal, codigo_classificacao, substr(descricao, 1, 240), codigo_ncm,"
                          " fim_vigencia FROM kavro_fis.classificacao_fiscal"
                          " WHERE id_classificacao_fiscal = CAST(:chave AS integer)");
}

} // namespace tax
