#include "materials/product_generation.h"

#include "db/connection.h"
#include "framework/dataset.h"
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

// (Built on first use: they include the product defaults of another file.)
// What the checks of the generation read: the items, the line, the smallest ICMS group, the
// classification, the first code or bar code another product has.
const QString &verificacao() {
    static const QString sql =
        QStringLiteral("WITH ") + kItens +
        QStringLiteral("SELECT (SELECT count(*) FROM itens) AS itens,\n"
                       "       d.sequencial_linha, d.codigo_classificacao_fiscal,\n"
                       "       (SELECT min(sequencial_grupo_icms) FROM kavro_ven.grupo_icms) AS grupo_icms,\n"
                       "       (SELECT min(i.codigo_produto) FROM itens i\n"
                       "         WHERE EXISTS (SELECT 1 FROM kavro_ven.produto p\n"
                       "                        WHERE p.codigo_produto = i.codigo_produto)) AS codigo_existe,\n"
                       "       (SELECT min(i.codigo_produto) FROM itens i\n"
                       "         WHERE EXISTS (SELECT 1 FROM kavro_ven.produto p\n"
                       "                        WHERE p.codigo_barra = i.codigo_produto)) AS barra_existe,\n"
                       "       (SELECT count(DISTINCT codigo_produto) < count(*) FROM itens) AS repetido\n"
                       "  FROM (") +
        kPadroesDoMaterial + QStringLiteral(") d");
    return sql;
}

// One product per item.
const QString &geracao() {
    static const QString sql =
        QStringLiteral("WITH ") + kItens + QStringLiteral(", d AS (") + kPadroesDoMaterial +
        QStringLiteral(
            ")\n"
            "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, descricao_faturamento, tipo,\n"
            "       codigo_grupo, id_tamanho, codigo_almoxarifado, marca, codigo_unidade_medida, peso_bruto, "
            "peso_liquido,\n"
            "       especie_volume, codigo_barra, padrao_codigo_barra, classificacao_fiscal, id_classificacao_fiscal,\n"
            "       destaca_ipi_base_calculo_icms, sequencial_grupo_icms, codigo_situacao_tributaria,\n"
            "       substituicao_pis_cofins, sequencial_linha, situacao, usuario_aprovacao)\n"
            "SELECT i.codigo_produto, d.codigo_material, d.descricao, d.descricao_faturamento,\n"
            "       CASE WHEN i.unidade IS NULL THEN 'T' ELSE 'U' END, d.codigo_grupo, i.id_tamanho, "
            "d.codigo_almoxarifado,\n"
            "       d.marca, coalesce(i.unidade, d.codigo_unidade_medida), 1, 1, ' ', i.codigo_produto,\n"
            "       d.padrao_codigo_barra, coalesce(cf.codigo_ncm, ' '), cf.id_classificacao_fiscal,\n"
            "       CASE WHEN cf.codigo_tipo_tributacao <> 1 THEN 0 ELSE d.destaca_ipi_base_calculo_icms END,\n"
            "       (SELECT min(sequencial_grupo_icms) FROM kavro_ven.grupo_icms),\n"
            "       (SELECT min(codigo_situacao_tributaria) FROM kavro_fis.situacao_tributaria), 0, "
            "d.sequencial_linha, 0, "
            "0\n"
            "  FROM itens i CROSS JOIN d\n"
            "  LEFT JOIN LATERAL (SELECT c.id_classificacao_fiscal, c.codigo_ncm, c.codigo_tipo_tributacao\n"
            "                       FROM kavro_fis.classificacao_fiscal c\n"
            "                      WHERE c.codigo_classificacao = d.codigo_classificacao_fiscal\n"
            "                      ORDER BY c.id_classificacao_fiscal LIMIT 1) cf ON true\n"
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

[[noreturn]] void recusa(const QString &message, const char *field, kernel::MsgIcon icon = kernel::MsgIcon::Warning) {
    throw ProductRefusal(message, icon, QString::fromLatin1(field));
}

void poeSeHouver(framework::Dataset &d, const char *field, const QVariant &v) {
    if (framework::Field *f = d.findField(QString::fromLatin1(field)))
        f->setValue(v);
}

} // namespace

int produtosAGerar(db::Connection &connection, const QVariant &codigoMaterial) {
    return connection
        .exec(QStringLiteral("WITH ") + kItens + QStringLiteral("SELECT count(*) FROM itens"),
              {{QStringLiteral("material"), codigoMaterial}})
        .value(0, 0)
        .toInt();
}

int geraProdutosDaFamilia(db::Connection &connection, const QVariant &codigoMaterial) {
    const db::Params p{{QStringLiteral("material"), codigoMaterial}};
    const db::Result r = connection.exec(verificacao(), p);
    if (r.rows() == 0 || r.value(0, QStringLiteral("itens")).toInt() == 0)
        return 0;
    auto col = [&r](const char *name) { return r.value(0, QString::fromLatin1(name)); };
    // The product save's checks, in its order, on what every generated product would carry.
    if (!col("codigo_existe").isNull() || col("repetido").toBool())
        recusa(kCodigoDuplicado + QStringLiteral(" (") +
                   (col("codigo_existe").isNull() ? QStringLiteral("códigos repetidos na família")
                                                  : col("codigo_existe").toString()) +
                   u')',
               "CODIGO_PRODUTO", kernel::MsgIcon::Error);
    if (col("codigo_classificacao_fiscal").toString().trimmed().isEmpty())
        recusa(QStringLiteral("ATENÇÃO: O campo Classificação Fiscal deve ser preenchido. Por favor verifique!"),
               "CODIGO_CLASSIFICACAO_FISCAL", kernel::MsgIcon::Error);
    if (col("grupo_icms").isNull())
        recusa(QStringLiteral("É obrigatório informar o campo \"Grupo ICMS\"!"), "CODIGO_GRUPO_ICMS");
    if (col("sequencial_linha").isNull())
        recusa(QStringLiteral("É obrigatório informar a Linha do Produto!"), "CODIGO_LINHA");
    if (!col("barra_existe").isNull())
        recusa(QStringLiteral("ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! Por "
                              "favor Verifique "),
               "CODIGO_BARRA");
    return connection.exec(geracao(), p).affectedRows();
}

void novoProdutoFaturamento(framework::Dataset &produtos, const QVariant &codigoMaterial) {
    if (!produtos.isEditing())
        produtos.append();
    iniciaProduto(produtos, codigoMaterial);
    const db::Result r = produtos.connection().exec(kFaturamento);
    produtos.setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral(" "));
    produtos.setValue(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), r.value(0, 0));
    produtos.setValue(QStringLiteral("SEQUENCIAL_GRUPO_ICMS"), r.value(0, 1));
    // The save derives the group's key from its code.
    poeSeHouver(produtos, "CODIGO_GRUPO_ICMS", r.value(0, 2));
    poeSeHouver(produtos, "DESCRICAO_GRUPO_ICMS", r.value(0, 3));
}

int excluiProdutoFaturamento(db::Connection &connection, const QVariant &codigoMaterial) {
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
    if (r.rows() == 0)
        return {};
    return {r.value(0, 0).toBool(), r.value(0, 1).toBool(), r.value(0, 2).toBool()};
}

} // namespace materials
