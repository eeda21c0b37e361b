/*
 * Declares the ICMS group window's three tables (the groups, their rules and each rule's
 * aggregated taxes) and the lookups for the codes a rule is keyed by. Each accessor builds its
 * description once, in a function-local static on its first call, and returns that same object on
 * every later call. The rule table is assembled from the name lists in the anonymous namespace,
 * and each list gets one treatment: written as given, starting at zero, or read-only from the
 * view. A few columns get their own SQL expression or default. The rules filter is a named
 * parameter that the caller binds, and all lookups share one helper.
 */
#include "tax/grupo_icms_tables.h"

namespace tax {

using namespace framework;

// Groups are written to their table but read through its view under alias G. The key source is the
// database rather than a named sequence as for the other two tables, and rows list by code with
// the key as tie-breaker.
const Table &gruposIcms() {
    static const Table t = Table(QStringLiteral("kavro_ven.grupo_icms"))
                               .tag(QStringLiteral("/*PRG# 4433*/"))
                               .readFrom(QStringLiteral("kavro_ven.v_grupo_icms"), QStringLiteral("G"))
                               .key({QStringLiteral("sequencial_grupo_icms")}, KeySource::Database)
                               .orderBy(QStringLiteral("G.codigo_grupo_icms, G.sequencial_grupo_icms"))
                               .columns({"codigo_grupo_icms", "descricao"});
    return t;
}

namespace {

// Rates and flags a new rule starts with.
const char *const kZeroInitial[] = {"reducao",
                                    "gera_comissao",
                                    "gera_contas_receber",
                                    "gera_saida_estoque",
                                    "regime_ricms_decreto_49113",
                                    "desconto_suframa",
                                    "desconta_icms_isento",
                                    "aliquota_desconto_icms_isento",
                                    "agregar_ipi_icms",
                                    "icms_diferido",
                                    "aliquota_fundeinfra",
                                    "possui_excecao_base_pis_cofins",
                                    "deduz_icms_base_pis",
                                    "deduz_icms_base_cofins",
                                    "deduz_fecp_base_pis",
                                    "deduz_fecp_base_cofins",
                                    "iva",
                                    "icms_interno_destino",
                                    "icms_operacao",
                                    "gerar_titulo_pagar_icmsst_ant",
                                    "aliquota_interna_dest_difal",
                                    "aliq_int_reducao_dest_difal",
                                    "aliquota_fundo_pobreza_difal",
                                    "retencao_simples_nacional",
                                    "presumido_simples_nacional",
                                    "margem_lucro_ssn",
                                    "reducao_substituicao_ssn",
                                    "anulacao_proporcional_ssn",
                                    "icms_interno_ssn",
                                    "calcula_icmsst_retido_ssn",
                                    "icms_diferido_simples_nacional",
                                    "margem_lucro_ssc",
                                    "reducao_substituicao_ssc",
                                    "anulacao_proporcional_ssc",
                                    "icms_interno_ssc",
                                    "calcula_icmsst_retido_ssc",
                                    "icms_diferido_consumidor_final",
                                    "aliquota_retencao",
                                    "gerar_titulo_pagar_retencao",
                                    "aliquota_credito_presumido_mt",
                                    "aliquota_fundersul",
                                    "gerar_titulo_pagar_fundersul",
                                    "aliquota_desoneracao_beneficio"};

// Columns written as they are.
const char *const kPlain[] = {"sequencial_grupo_icms",
                              "sequencial_categoria_pedido",
                              "codigo_natureza_operacao",
                              "codigo_situacao_tributaria",
                              "aliquota",
                              "iva_inciso",
                              "observacao",
                              "codigo_dae",
                              "cst_simples_nacional",
                              "aliquota_simples_nacional",
                              "reducao_simples_nacional",
                              "observacao_simples_nacional",
                              "cst_consumidor_final",
                              "aliquota_consumidor_final",
                              "reducao_consumidor_final",
                              "observacao_consumidor_final",
                              "aliquota_credito_presumido",
                              "empresa_local_retencao",
                              "especie_retencao",
                              "fornecedor_retencao",
                              "conta_contabil_retencao",
                              "objeto_custo_retencao",
                              "empresa_local_fundersul",
                              "especie_fundersul",
                              "fornecedor_fundersul",
                              "conta_contabil_fundersul",
                              "objeto_custo_fundersul",
                              "operacao_st_dief",
                              "operacao_st_dief_sem"};

// What the view adds: read, never written.
const char *const kViewColumns[] = {"nome",
                                    "descricao_destino",
                                    "descricao_categoria",
                                    "descricao_situacao_tributaria",
                                    "codigo_tipo_tributacao",
                                    "descricao_cst_simples_nacional",
                                    "descricao_cst_consumidor_final",
                                    "codigo_especie",
                                    "nome_especie",
                                    "nome_empresa",
                                    "nome_fornecedor",
                                    "conta",
                                    "nome_conta_contabil",
                                    "nome_obj_custo"};

} // namespace

// An immediately invoked lambda is used because the column list is assembled in loops that a
// single builder chain cannot express. The static keeps the finished description for every later
// call.
const Table &itensIcms() {
    static const Table t = [] {
        Table t(QStringLiteral("kavro_ven.item_grupo_icms"));
        t.tag(QStringLiteral("/*PRG# 4433*/"))
            .readFrom(QStringLiteral("kavro_ven.v_item_grupo_icms"), QStringLiteral("I"))
            .key({QStringLiteral("sequencial_item_grupo_icms")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_item_grupo_icms"))
            .orderBy(QStringLiteral("I.destino, I.sequencial_categoria_pedido, I.codigo_natureza_operacao,"
                                    " I.codigo_situacao_tributaria, I.nome, I.sequencial_item_grupo_icms"));
        // The state code is stored upper-cased and trimmed.
        t.column(TableColumn("destino").value(QStringLiteral("upper(btrim(CAST(%1 AS varchar)))")));
        // These get no starting value and no substitution for null.
        for (const char *c : kPlain)
            t.column(TableColumn(c));
        for (const char *c : kZeroInitial)
            t.column(TableColumn(c).initial(0));
        // These four substitute the text 0 for null, but unlike the zero-initial list they set no
        // starting value for a new row.
        for (const char *c : {"margem_lucro", "reducao_substituicao", "anulacao_proporcional", "icms_interno"})
            t.column(TableColumn(c).nullAs(QStringLiteral("0")));
        // Both treatments apply here: null becomes 0 and a new rule starts at 0.
        t.column(TableColumn("calcula_icmsst_retido_ant").nullAs(QStringLiteral("0")).initial(0));
        t.column(TableColumn("possui_excec_simples_nacional").nullAs(QStringLiteral("0")).initial(0));
        // nullAsOnInsert limits the substitution of 0 for null to inserts, unlike the two columns
        // above.
        t.column(TableColumn("reducao_st_antecipado").nullAsOnInsert(QStringLiteral("0")).initial(0));
        // New rules start with G for the ICMS-ST document type and for the poverty-fund type; no
        // null substitution is declared for either.
        t.column(TableColumn("tipo_documento_icmsst_antec").initial(QStringLiteral("G")));
        t.column(TableColumn("tipo_fundo_pobreza_difal").initial(QStringLiteral("G")));
        // The coalesce turns a null into N and a new rule also starts at N. For example, a null
        // value becomes 'N', while a stored 'S' stays 'S' as text.
        t.column(TableColumn("forma_difal_consumidor_final")
                     .value(QStringLiteral("coalesce(CAST(%1 AS varchar), 'N')"))
                     .initial(QStringLiteral("N")));
        // Same pattern as the column above, with U as the fallback and as the starting value.
        t.column(TableColumn("forma_difal_nao_contribuinte")
                     .value(QStringLiteral("coalesce(CAST(%1 AS varchar), 'U')"))
                     .initial(QStringLiteral("U")));
        for (const char *c : kViewColumns)
            t.column(TableColumn(c).readOnly());
        // The descriptions of the Fundersul page's codes.
        t.column(TableColumn("nome_empresa_fundersul")
                     .readOnly(QStringLiteral("(SELECT E.razao_social FROM kavro_fis.empresa E"
                                              " WHERE E.codigo_empresa = I.empresa_local_fundersul)")));
        t.column(TableColumn("nome_especie_fundersul")
                     .readOnly(QStringLiteral("(SELECT ET.codigo_especie || ' - ' || ET.descricao"
                                              " FROM kavro_fin.especie_titulo ET"
                                              " WHERE ET.sequencial_especie_titulo = I.especie_fundersul)")));
        t.column(TableColumn("nome_fornecedor_fundersul")
                     .readOnly(QStringLiteral("(SELECT FO.razao_social FROM kavro_mat.fornecedor FO"
                                              " WHERE FO.codigo_fornecedor = I.fornecedor_fundersul)")));
        // min() makes the scalar subquery return one value even when several ledger-account rows
        // share the account code.
        t.column(TableColumn("nome_conta_fundersul")
                     .readOnly(QStringLiteral("(SELECT min(CC.descricao) FROM kavro_fis.conta_contabil CC"
                                              " WHERE CC.conta = I.conta_contabil_fundersul)")));
        t.column(TableColumn("nome_objeto_fundersul")
                     .readOnly(QStringLiteral("(SELECT OC.descricao FROM kavro_ger.objeto_custo OC"
                                              " WHERE OC.codigo_objeto_custo = I.objeto_custo_fundersul)")));
        return t;
    }();
    return t;
}

// This fits only queries built from itensIcms(), since it relies on alias I; the caller must bind
// :sequencial_grupo_icms to the group's key.
QString itensDoGrupoWhere() {
    return QStringLiteral("I.sequencial_grupo_icms = :sequencial_grupo_icms");
}

// Taxes are read straight from their table under alias II. The left join keeps a tax whose kind
// has no row, with a null description. Rows go by their explicit order, then by id.
const Table &impostosItem() {
    static const Table t =
        Table(QStringLiteral("kavro_ven.item_grupo_icms_imposto"))
            .tag(QStringLiteral("/*PRG# 4435*/"))
            .readFrom(QStringLiteral("kavro_ven.item_grupo_icms_imposto"), QStringLiteral("II"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_fis.tipo_imposto TI ON TI.codigo_tipo_imposto = II.codigo_tipo_imposto"))
            .key({QStringLiteral("id_item_grupo_icms_imposto")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_item_grupo_icms_imposto"))
            .orderBy(QStringLiteral("II.ordem, II.id_item_grupo_icms_imposto"))
            .columns({TableColumn("sequencial_item_grupo_icms").insertOnly(), "codigo_tipo_imposto",
                      TableColumn("aliquota").initial(0), "ordem", "formula", "formula_devolucao",
                      TableColumn("descricao_tipo_imposto").readOnly(QStringLiteral("TI.descricao"))});
    return t;
}

namespace lookups {

namespace {
// Every lookup below uses this shape: its listing puts the description first and the code second,
// and its check returns only the description for a given :codigo. Whole-value search is used, with
// result field 2.
Lookup primeiro(const QString &select, const QString &check) {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = select;
    l.resultField = 2;
    l.wordSearch = false;
    l.check = check;
    return l;
}
} // namespace

// Both the listing and the check upper-case and trim the state code, matching how the rule table
// stores its destination. For example, ' sp ' is checked as 'SP'.
Lookup regiaoUf() {
    return primeiro(QStringLiteral("SELECT descricao \"Descrição\", upper(btrim(codigo_regiao_uf)) \"Região UF\""
                                   " FROM kavro_fis.regiao_uf ORDER BY descricao"),
                    QStringLiteral("SELECT descricao FROM kavro_fis.regiao_uf"
                                   " WHERE codigo_regiao_uf = upper(btrim(CAST(:codigo AS varchar)))"));
}

// Only active categories appear in the list or pass the check. zeroIsEmpty is set for this lookup
// alone among the five.
Lookup categoriaPedido() {
    Lookup l =
        primeiro(QStringLiteral("SELECT descricao \"Descrição\", sequencial_categoria_pedido \"Categoria Pedido\""
                                " FROM kavro_ven.categoria_pedido WHERE ativa = 1 ORDER BY descricao"),
                 QStringLiteral("SELECT descricao FROM kavro_ven.categoria_pedido"
                                " WHERE sequencial_categoria_pedido = :codigo AND ativa = 1"));
    l.zeroIsEmpty = true;
    return l;
}

// The CFOP's nome column serves as its description.
Lookup naturezaOperacao() {
    return primeiro(QStringLiteral("SELECT nome \"Descrição\", codigo_natureza_operacao \"Natureza Operação\""
                                   " FROM kavro_mat.natureza_operacao ORDER BY nome"),
                    QStringLiteral("SELECT nome FROM kavro_mat.natureza_operacao"
                                   " WHERE codigo_natureza_operacao = :codigo"));
}

Lookup situacaoTributaria() {
    return primeiro(QStringLiteral("SELECT descricao \"Descrição\", codigo_situacao_tributaria \"Situação Tributária\""
                                   " FROM kavro_fis.situacao_tributaria ORDER BY descricao"),
                    QStringLiteral("SELECT descricao FROM kavro_fis.situacao_tributaria"
                                   " WHERE codigo_situacao_tributaria = :codigo"));
}

// The listing is limited to output kinds (saida = 1) linked to the country of the session's
// company. The check only tests that the code exists, so a code typed directly passes regardless
// of country or direction.
Lookup tipoImposto() {
    return primeiro(
        QStringLiteral("SELECT TI.descricao \"Nome\", TI.codigo_tipo_imposto \"Código\""
                       "  FROM kavro_fis.tipo_imposto TI"
                       "  JOIN kavro_fis.pais_tipo_imposto PTI ON PTI.codigo_tipo_imposto = TI.codigo_tipo_imposto"
                       "  JOIN kavro_fis.empresa E ON E.id_pais = PTI.id_pais"
                       " WHERE E.codigo_empresa = kavro.pkg_kavro__get_empresa() AND TI.saida = 1"
                       " ORDER BY TI.descricao"),
        QStringLiteral("SELECT descricao FROM kavro_fis.tipo_imposto WHERE codigo_tipo_imposto = :codigo"));
}

} // namespace lookups

} // namespace tax
