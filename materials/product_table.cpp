/*
 * Declares the KAVRO_VEN.PRODUTO table once and serves every product dataset from that
 * declaration. The declaration covers its sequence key, the V_PRODUTO view it reads under alias P,
 * the user and date stamp columns, and each column with the value a new row starts with or the
 * literal written when it is empty. productQuery gives a dataset the declaration's select,
 * filtered by a where clause, and binds the table's statements to it. iniciaProduto fills a new
 * row in two passes. It first takes the declaration's starting values, then overlays the stored
 * material's defaults, which it reads with kPadroesDoMaterial and matches to fields by column
 * name.
 */
#include "materials/product_table.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/table.h"

namespace materials {

using framework::TableColumn;

namespace {

// A column written as it stands.
TableColumn plain(const char *name) {
    return TableColumn(name);
}

// A column a new product starts with `initial`, written as `literal` when empty (the database
// keeps these columns filled). The literal gives the parameter its type: a decimal column's is
// written with a decimal point ("0.0"), so that its fractions are taken.
TableColumn constant(const char *name, const QVariant &initial, const char *literal) {
    // initial takes the typed value a new row shows, while nullAs takes the SQL text written in
    // place of an empty value. For example, quantidade_caixa starts as the integer 1 but is
    // written as 1.0 when cleared, so the parameter is a decimal.
    return TableColumn(name).initial(initial).nullAs(QString::fromLatin1(literal));
}

// Builds the single declaration; only productTable calls it, on its first use.
framework::Table declare() {
    framework::Table t(QStringLiteral("KAVRO_VEN.PRODUTO"));
    // The key comes from SQ_PRODUTO, and rows are read from the view under alias P, so where
    // clauses and the order must use the P prefix. Ordering by code and then by the sequence key
    // keeps products sharing a code in the order they were created.
    t.key({QStringLiteral("sequencial_produto")}, framework::KeySource::Sequence,
          QStringLiteral("KAVRO_VEN.SQ_PRODUTO"))
        .readFrom(QStringLiteral("KAVRO_VEN.V_PRODUTO"), QStringLiteral("P"))
        .stamp(QStringLiteral("usuario_alteracao_produto"), QStringLiteral("data_alteracao_produto"))
        .allColumns()
        .orderBy(QStringLiteral("P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO"));
    // Identity and description. The insert writes the description the window shows and edits
    // (DESCRICAO_PRODUTO); afterwards it follows the material's name.
    t.columns({plain("codigo_produto"), plain("codigo_material"),
               TableColumn("descricao")
                   .insertOnly()
                   .insertValue(QStringLiteral("coalesce(CAST(:DESCRICAO_PRODUTO AS varchar(120)), %1)")),
               plain("descricao_faturamento"), plain("descricao_exportacao"), plain("tipo"),
               constant("natureza", QStringLiteral("P"), "'P'"), plain("codigo_grupo"), plain("id_tamanho"),
               plain("codigo_almoxarifado"), plain("observacao"), plain("marca"),
               TableColumn("situacao").value(QStringLiteral("0")),
               TableColumn("usuario_aprovacao").value(QStringLiteral("0")), constant("principal", 1, "1")});
    // Units, packing and weights.
    t.columns({plain("codigo_unidade_medida"),
               plain("codigo_unidade_peso"),
               constant("quantidade_caixa", 1, "1.0"),
               plain("quantidade_caixa_pallet"),
               plain("embalagem"),
               plain("id_embalagem"),
               plain("peso_bruto"),
               plain("peso_liquido"),
               plain("especie_volume"),
               constant("volume", 0, "0.0"),
               constant("romaneio_composicao", 0, "0"),
               plain("quantidade_embalagem"),
               constant("tipo_unidade_expedicao", QStringLiteral("U"), "'U'"),
               constant("percentual_limite_peso", 0, "0.0"),
               constant("forma_expedicao_padrao", QStringLiteral("L"), "'L'"),
               constant("emitir_etiqueta", 0, "0"),
               constant("permite_pedido_sem_leitor", 1, "1"),
               constant("permite_carregar_producao_dia", 0, "0"),
               constant("exige_expedir_todas_etiquetas", 0, "0"),
               constant("multiplas_etq_expedicao", 0, "0"),
               plain("inf_peso_bruto_fecha_romaneio"),
               constant("validar_limite_peso", 0, "0"),
               constant("tipo_limite_peso", QStringLiteral("L"), "'L'"),
               plain("peso_exped_minimo"),
               plain("peso_exped_maximo"),
               constant("utiliza_etq_peso_prefixo2", 0, "0")});
    // Bar code and fiscal data (the IPI columns are copied between products, never written here).
    t.columns({plain("codigo_barra"), plain("padrao_codigo_barra"), plain("classificacao_fiscal"),
               plain("id_classificacao_fiscal"), constant("destaca_ipi_base_calculo_icms", 0, "0"),
               plain("sequencial_grupo_icms"), plain("codigo_situacao_tributaria"),
               TableColumn("aliquota_icms").nullAs(QStringLiteral("0.0")), constant("substituicao_pis_cofins", 0, "0"),
               constant("substituicao_retencao", 0, "0"), plain("valor_unitario_retencao"), plain("aliquota_retencao"),
               constant("desconta_diferenca_icms", 0, "0"),
               constant("metodo_conversao_unidade", QStringLiteral("E"), "'E'"),
               constant("epdv_quantidade_secundaria", QStringLiteral("1"), "'1'")});
    // Production, labelling and regulatory data.
    for (const char *zero : {"embalagem_individual",
                             "embalagem_coletiva",
                             "tara_gancheira",
                             "tara_carretilha",
                             "tara_vara",
                             "tara_producao",
                             "utiliza_gancheira",
                             "utiliza_recipiente_industrial",
                             "utiliza_pre_pesagem",
                             "utiliza_atualizacao_etq_recp",
                             "exige_etiqueta_interna",
                             "enderecar_automaticamente",
                             "rendimento_composto",
                             "pertence_varias_familias",
                             "permite_peso_padrao",
                             "valida_producao_peso_padrao",
                             "comestivel",
                             "utiliza_pagamento_icms",
                             "apuracao_quantidade_expedida",
                             "credito_presumido",
                             "rendimento_padrao",
                             "fator_rastreabilidade_desossa",
                             "variacao_peso_padrao_minimo",
                             "variacao_peso_padrao_maximo"})
        t.column(TableColumn(zero).initial(0));
    // These columns have a starting value but no literal, so a value the user clears is written as
    // null. dias_incubacao is the reverse: it starts empty, and an empty value is written as 0.
    t.columns({TableColumn("tipo_frete").initial(QStringLiteral("C")),
               TableColumn("tipo_classificacao").initial(QStringLiteral("CSO")),
               TableColumn("sexo").initial(QStringLiteral("S")), TableColumn("quantidade_minima_pecas").initial(1),
               TableColumn("quantidade_maxima_pecas").initial(99),
               TableColumn("tipo_peso_padrao").initial(QStringLiteral("A")),
               TableColumn("movimentacao_producao").initial(QStringLiteral("A")),
               TableColumn("forma_movimentacao").initial(QStringLiteral("C")),
               TableColumn("imprimir_etiqueta_producao").initial(1), TableColumn("tipo_linha").initial(1),
               TableColumn("calcula_validade_sobre").initial(QStringLiteral("E")),
               TableColumn("converte_caixa").initial(QStringLiteral("A")),
               TableColumn("dias_incubacao").nullAs(QStringLiteral("0"))});
    // These columns have neither a starting value nor a literal; a new product starts them empty,
    // unless the material's defaults name them.
    for (const char *c : {"sequencial_linha",
                          "dias_validade",
                          "tempo_incubacao",
                          "registro_rotulo",
                          "descricao_etiqueta",
                          "id_tipo_conservacao",
                          "id_inspecao_federal",
                          "sif",
                          "id_categoria_sif",
                          "id_layout_etq_interna",
                          "cpe",
                          "tipo_peca",
                          "nbm",
                          "codigo_inac",
                          "ham",
                          "descricao_ministerio",
                          "descricao_certificado",
                          "id_grupo",
                          "id_ficha_tecnica",
                          "ingredientes",
                          "limite_peso_minimo",
                          "limite_peso_maximo",
                          "tara_balancim",
                          "id_camara",
                          "id_endereco_almoxarifado",
                          "registro_ministerio",
                          "codigo_tipo_embalagem",
                          "unidade_medida_indea",
                          "codigo_embalagem_indea"})
        t.column(plain(c));
    // Returned by value; productTable keeps the only lasting copy.
    return t;
}

} // namespace

// Each result column is aliased to a product field name so that iniciaProduto can copy it by name.
// The product code starts as the material's code cast to text, and the invoice description as the
// first 90 characters of the material's name. The family join is inner, so a material without a
// matching family yields no row. The brand, classification and line joins are outer, so a missing
// one only leaves its columns null.
const QString kPadroesDoMaterial = QStringLiteral(
    "SELECT CAST(m.codigo_material AS varchar(20)) AS codigo_produto, m.codigo_material,\n"
    "       m.nome AS descricao, m.nome AS descricao_produto,\n"
    "       CAST(substr(m.nome, 1, 90) AS varchar(90)) AS descricao_faturamento,\n"
    "       f.tipo_produto AS tipo, m.codigo_grupo, m.codigo_almoxarifado, ma.descricao AS marca,\n"
    "       m.codigo_unidade_medida, m.peso_bruto, m.peso_liquido,\n"
    "       m.codigo_barra, m.padrao_codigo_barra, m.classificacao_fiscal,\n"
    "       cf.codigo_classificacao AS codigo_classificacao_fiscal,\n"
    "       coalesce(m.destaca_ipi_base_calculo_icms, 0) AS destaca_ipi_base_calculo_icms,\n"
    "       l.sequencial_linha, l.codigo_linha, l.descricao AS descricao_linha\n"
    "  FROM kavro_mat.material m\n"
    "  JOIN kavro_mat.familia f ON f.codigo_familia = m.codigo_familia\n"
    "  LEFT JOIN kavro_mat.marca ma ON ma.codigo_marca = m.codigo_marca\n"
    "  LEFT JOIN kavro_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = m.id_classificacao_fiscal\n"
    "  LEFT JOIN kavro_ven.linha l ON l.sequencial_linha = f.sequencial_linha\n"
    " WHERE m.codigo_material = CAST(:material AS integer)");

// Every caller shares one declaration.
const framework::Table &productTable() {
    // A function-local static is built once, on the first call, and C++ makes that first
    // initialisation happen only once even across threads.
    static const framework::Table table = declare();
    return table;
}

// The default where clause selects the products of one material through the :CODIGO_MATERIAL
// parameter.
framework::Dataset *productQuery(QObject *owner, db::Connection *connection, const QString &where) {
    auto *q = new framework::Dataset(owner, connection);
    q->setObjectName(QStringLiteral("Q_Produto"));
    // The select and the bound statements come from the same declaration, so the fields the
    // dataset reads match the columns its statements write.
    q->setSql(productTable().selectSql(where));
    productTable().bindStatements(*q);
    return q;
}

// The row must already be in insert. Its key and constants are set before the material is read, so
// that the material's values win wherever both set a column.
void iniciaProduto(framework::Dataset &produto, const QVariant &codigoMaterial) {
    productTable().startRow(produto);
    // For example, the declaration starts destaca_ipi_base_calculo_icms at 0, but a material
    // holding 1 replaces it here. The query coalesces a null to 0, so the material's value always
    // overwrites the constant.
    const db::Result r = produto.connection().exec(kPadroesDoMaterial, {{QStringLiteral("material"), codigoMaterial}});
    // No row (an unknown material, or one without a family) leaves the product with only its key
    // and the declared constants.
    if (r.rows() == 0)
        return;
    // Only the first row is used, and result columns with no field of the same name in the dataset
    // (such as codigo_linha, when absent) are skipped.
    for (int c = 0; c < r.columns(); ++c)
        if (framework::Field *f = produto.findField(r.columnName(c)))
            f->setValue(r.value(0, c));
}

} // namespace materials
