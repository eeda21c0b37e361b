/*
 * Declares KAVRO_MAT.MATERIAL once and hands out the SQL generated from that declaration.
 * declare() keys the table by codigo_material taken from a sequence, reads it through view
 * V_MATERIAL under alias M, and names the change user and date columns. It then adds the read-only
 * description subqueries, the type column, the plain columns, the numeric columns that fall back
 * to 0, and abc for the modify alone. materialTable() builds the declaration on its first call and
 * every later caller shares that instance. The select, insert, modify and delete statements and
 * the dataset from materialRecordQuery therefore all come from one declaration.
 */
#include "materials/material_detail_query.h"

#include "framework/dataset.h"
#include "framework/table.h"

#include <QStringList>

namespace materials {

namespace {

// Columns written as they stand (the window's own and the carried ones).
const QStringList kPlainColumns = {
    QStringLiteral("nome"),
    QStringLiteral("codigo_familia"),
    QStringLiteral("codigo_grupo"),
    QStringLiteral("codigo_marca"),
    QStringLiteral("codigo_identificacao"),
    QStringLiteral("codigo_unidade_medida"),
    QStringLiteral("xyz"),
    QStringLiteral("codigo_almoxarifado"),
    QStringLiteral("enderecamento"),
    QStringLiteral("codigo_barra"),
    QStringLiteral("padrao_codigo_barra"),
    QStringLiteral("estoque_minimo"),
    QStringLiteral("estoque_maximo"),
    QStringLiteral("periodo_utilizacao"),
    QStringLiteral("agendamento_compra"),
    QStringLiteral("forma_compra"),
    QStringLiteral("permitir_alteracao_compra"),
    QStringLiteral("minimo_participante"),
    QStringLiteral("lote_economico"),
    QStringLiteral("consumo_abc"),
    QStringLiteral("valor_relativo"),
    QStringLiteral("valor_acumulado"),
    QStringLiteral("quantidade_acumulada"),
    QStringLiteral("perc_ind_quantidade"),
    QStringLiteral("perc_ind_valor"),
    QStringLiteral("per_acu_quantidade"),
    QStringLiteral("per_acu_valor"),
    QStringLiteral("ultima_conferencia"),
    QStringLiteral("preco_revenda"),
    QStringLiteral("tipo_produto"),
    QStringLiteral("codigo_antigo"),
    QStringLiteral("sequencial_parametros"),
    QStringLiteral("classificacao_fiscal"),
    QStringLiteral("id_classificacao_fiscal"),
    QStringLiteral("id_classif_pis_cofins"),
    QStringLiteral("id_classificacao_cofins"),
    QStringLiteral("sequencial_grupo_icms"),
    QStringLiteral("peso_bruto"),
    QStringLiteral("peso_liquido"),
    QStringLiteral("largura"),
    QStringLiteral("razao_social_fabricante"),
    QStringLiteral("cgc_fabricante"),
    QStringLiteral("pais_origem"),
    QStringLiteral("composicao1"),
    QStringLiteral("composicao2"),
    QStringLiteral("composicao3"),
    QStringLiteral("arquivo1"),
    QStringLiteral("arquivo2"),
    QStringLiteral("arquivo3"),
    QStringLiteral("arquivo4"),
    QStringLiteral("arquivo5"),
    QStringLiteral("utiliza_lote_validade"),
    QStringLiteral("id_layout_exp"),
    QStringLiteral("observacao"),
    QStringLiteral("tipo_devolucao_default"),
    QStringLiteral("tipo_validacao_durabilidade"),
    QStringLiteral("id_tipo_item_efd"),
    QStringLiteral("id_genero_item"),
    QStringLiteral("id_classificacao_item_nfe"),
    QStringLiteral("codigo_ex_ipi"),
    QStringLiteral("codigo_lst"),
    QStringLiteral("aliquota_icms_interno"),
    QStringLiteral("codigo_produto_anp"),
    QStringLiteral("anp_percentual_mixgn"),
    QStringLiteral("descricao_produto_anp"),
    QStringLiteral("numero_recopi"),
    QStringLiteral("tipo_servico"),
    QStringLiteral("quantidade_servico"),
    QStringLiteral("id_codigo_atividade"),
    QStringLiteral("id_grupo_picking"),
};

// Columns written as 0 when empty.
const QStringList kZeroWhenEmpty = {
    QStringLiteral("lead_time"),
    QStringLiteral("aplicacao_direta"),
    QStringLiteral("preco_vista"),
    QStringLiteral("preco_prazo"),
    QStringLiteral("preco_atacado"),
    QStringLiteral("custo_mercado"),
    QStringLiteral("reducao_icms"),
    QStringLiteral("durabilidade_epi"),
    QStringLiteral("habilita_faturamento"),
    QStringLiteral("destaca_ipi_base_calculo_icms"),
    QStringLiteral("papel_imune"),
};

// Descriptions by key, per row (as the view does): a dozen joins would cost more to plan than the
// statement costs to run.
const std::pair<const char *, const char *> kDescriptions[] = {
    {"DESCRICAO_LAYOUT_EXP",
     "(SELECT LE.DESCRICAO FROM KAVRO_VEN.LAYOUT_EXP LE WHERE LE.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP)"},
    {"CODIGO_TIPO_DEVOLUCAO", "(SELECT TD.CODIGO_TIPO_DEVOLUCAO FROM KAVRO_MAT.TIPO_DEVOLUCAO TD\n"
                              "         WHERE TD.ID_TIPO_DEVOLUCAO = M.TIPO_DEVOLUCAO_DEFAULT)"},
    {"DESCRICAO_TIPO_DEVOLUCAO", "(SELECT TD.DESCRICAO FROM KAVRO_MAT.TIPO_DEVOLUCAO TD\n"
                                 "         WHERE TD.ID_TIPO_DEVOLUCAO = M.TIPO_DEVOLUCAO_DEFAULT)"},
    {"CODIGO_GRUPO_ICMS", "(SELECT GI.CODIGO_GRUPO_ICMS FROM KAVRO_VEN.GRUPO_ICMS GI\n"
                          "         WHERE GI.SEQUENCIAL_GRUPO_ICMS = M.SEQUENCIAL_GRUPO_ICMS)"},
    {"DESCRICAO", "(SELECT GI.DESCRICAO FROM KAVRO_VEN.GRUPO_ICMS GI\n"
                  "         WHERE GI.SEQUENCIAL_GRUPO_ICMS = M.SEQUENCIAL_GRUPO_ICMS)"},
    {"CODIGO_TIPO_EFD", "(SELECT EFD.CODIGO_TIPO_EFD FROM KAVRO_FIS.TIPO_ITEM_EFD EFD\n"
                        "         WHERE EFD.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD)"},
    {"DESC_TIPO_EFD", "(SELECT EFD.DESCRICAO FROM KAVRO_FIS.TIPO_ITEM_EFD EFD\n"
                      "         WHERE EFD.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD)"},
    {"CODIGO_GENERO", "(SELECT GEN.CODIGO_GENERO FROM KAVRO_FIS.GENERO_ITEM GEN\n"
                      "         WHERE GEN.ID_GENERO_ITEM = M.ID_GENERO_ITEM)"},
    {"DESC_GENERO", "(SELECT CAST(substr(GEN.DESCRICAO, 1, 150) AS varchar(150)) FROM KAVRO_FIS.GENERO_ITEM GEN\n"
                    "         WHERE GEN.ID_GENERO_ITEM = M.ID_GENERO_ITEM)"},
    {"CODIGO_CLASSIFICACAO", "(SELECT NFE.CODIGO_CLASSIFICACAO FROM KAVRO_FIS.CLASSIFICACAO_ITEM_NFE NFE\n"
                             "         WHERE NFE.ID_CLASSIFICACAO_ITEM_NFE = M.ID_CLASSIFICACAO_ITEM_NFE)"},
    {"DESC_CLASSIFICACAO", "(SELECT CAST(substr(NFE.DESCRICAO, 1, 150) AS varchar(150))"
                           " FROM KAVRO_FIS.CLASSIFICACAO_ITEM_NFE NFE\n"
                           "         WHERE NFE.ID_CLASSIFICACAO_ITEM_NFE = M.ID_CLASSIFICACAO_ITEM_NFE)"},
    {"DESCRICAO_GRUPO_PICKING", "(SELECT GP.DESCRICAO FROM KAVRO_VEN.GRUPO_PICKING GP\n"
                                "         WHERE GP.ID_GRUPO_PICKING = M.ID_GRUPO_PICKING)"},
    {"TIPO", "M.SITUACAO"},
};

// Columns are added in a fixed order: the kDescriptions entries, tipo_material, kPlainColumns,
// kZeroWhenEmpty and finally abc, each list walked as written.
framework::Table declare() {
    using framework::TableColumn;
    framework::Table t(QStringLiteral("KAVRO_MAT.MATERIAL"));
    // The alias M given to the view is the one every kDescriptions subquery and the `where` of
    // materialRecordSelect refer to, so it cannot change in one place alone. A new row's key comes
    // from sequence KAVRO_MAT.SQ_CODIGO_MATERIAL.
    t.program(1731)
        .key({QStringLiteral("codigo_material")}, framework::KeySource::Sequence,
             QStringLiteral("KAVRO_MAT.SQ_CODIGO_MATERIAL"))
        .readFrom(QStringLiteral("KAVRO_MAT.V_MATERIAL"), QStringLiteral("M"))
        .stamp(QStringLiteral("usuario_alteracao"), QStringLiteral("data_alteracao"))
        .allColumns()
        .orderBy({});
    // Each pair becomes a read-only column named by its key and computed by its subquery, which is
    // correlated with the current M row. Names are read as Latin-1 and expressions decoded as
    // UTF-8.
    for (const auto &[name, expression] : kDescriptions)
        t.column(TableColumn(QString::fromLatin1(name)).readOnly(QString::fromUtf8(expression)));
    // The written value takes the place of %1. An empty text gives NULL through nullif and then
    // 'M' through coalesce, a Null also gives 'M', and 'P' or 'S' is written unchanged.
    t.column(TableColumn("tipo_material").value(QStringLiteral("coalesce(nullif(%1, ''), 'M')")));
    // Plain names with no expression, written as the record holds them.
    for (const QString &c : kPlainColumns)
        t.column(c);
    // Each value is cast to numeric and a Null becomes 0. For example, a Null preco_vista is
    // written as 0, while 12.5 stays 12.5.
    for (const QString &c : kZeroWhenEmpty)
        t.column(TableColumn(c).value(QStringLiteral("coalesce(CAST(%1 AS numeric), 0)")));
    // ABC is carried by the modify only.
    t.column(TableColumn("abc").modifyOnly());
    // Returned by value; materialTable keeps the single copy.
    return t;
}

} // namespace

const framework::Table &materialTable() {
    // The function-local static is built on the first call, and the language runs that
    // initialisation once even with concurrent first callers. Every reference returned points at
    // it.
    static const framework::Table table = declare();
    return table;
}

QString materialRecordSelect(const QString &where) {
    // `where` is passed through to the generated select as the condition on the view, for example
    // M.CODIGO_MATERIAL = :codigo.
    return materialTable().selectSql(where);
}

QString materialInsertSql() {
    // Insert, modify and delete come from the same shared declaration as the select.
    return materialTable().insertSql();
}

QString materialModifySql() {
    return materialTable().modifySql();
}

QString materialDeleteSql() {
    return materialTable().deleteSql();
}

framework::Dataset *materialRecordQuery(QObject *owner, const QString &where) {
    // The caller receives a new Dataset created with `owner` as its parent argument and named
    // Q_Material.
    auto *q = new framework::Dataset(owner);
    q->setObjectName(QStringLiteral("Q_Material"));
    q->setSql(materialRecordSelect(where));
    // The select is set before the table binds its insert, modify and delete statements to the
    // same dataset.
    materialTable().bindStatements(*q);
    return q;
}

} // namespace materials
