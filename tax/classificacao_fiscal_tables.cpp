/*
 * Declares the database tables behind the fiscal classification screens and their child rows,
 * along with the code lookups those screens use. Each table getter builds its framework::Table on
 * its first call into a function-local static and returns that same object to every later caller.
 * The child tables tie to a classification through id_classificacao_fiscal, which all of them
 * except the IPI-suspension link mark as insert-only. daClassificacao gives the filter that
 * selects one classification's rows under a table's alias. Joined descriptions come in as
 * read-only columns, and every lookup, including the one inside the IPI-suspension link, is built
 * through primeiro.
 */
#include "tax/classificacao_fiscal_tables.h"

namespace tax {

using namespace framework;

namespace {

// Tag given to every child table and to the IPI-suspension link; only the classification itself
// carries a different one.
const QString kTag = QStringLiteral("/*PRG #1501*/");
// An empty rate is stored as 0.
const QString kTaxa = QStringLiteral("coalesce(CAST(%1 AS numeric), 0)");

// The PIS/COFINS by CFOP tables differ only by name, key and sequence.
Table pisCofinsCfop(const QString &table, const QString &key, const QString &sequence) {
    // The CFOP join is inner, so a row whose codigo_natureza_operacao has no natureza_operacao row
    // is not read. The situation, revenue nature and observation joins are left joins, so those
    // ids may be empty and their read-only descriptions then come back null. The order is by CFOP
    // and then by the passed key, e.g. "P.codigo_natureza_operacao, P.id_classificacao_pc" for the
    // legal-entity table. Both rates start at 0 and are written through kTaxa.
    return Table(table)
        .tag(kTag)
        .readFrom(table, QStringLiteral("P"))
        .join(QStringLiteral("JOIN kavro_mat.natureza_operacao N"
                             " ON N.codigo_natureza_operacao = P.codigo_natureza_operacao"))
        .join(QStringLiteral("LEFT JOIN kavro_fis.situacao_tributaria_pis_cofins S"
                             " ON S.codigo_situacao_pis_cofins = P.codigo_situacao_pis_cofins"))
        .join(QStringLiteral("LEFT JOIN kavro_fis.natureza_receita_pis_cofins R"
                             " ON R.id_natureza_receita_pis_cofins = P.id_natureza_receita_pis_cofins"))
        .join(QStringLiteral("LEFT JOIN kavro_fis.observacao_pis_cofins O"
                             " ON O.id_observacao_pis_cofins = P.id_observacao_pis_cofins"))
        .key({key}, KeySource::Sequence, sequence)
        .orderBy(QStringLiteral("P.codigo_natureza_operacao, P.") + key)
        .columns({TableColumn("id_classificacao_fiscal").insertOnly(), "codigo_natureza_operacao",
                  "codigo_situacao_pis_cofins", TableColumn("aliquota_pis").initial(0).value(kTaxa),
                  TableColumn("aliquota_cofins").initial(0).value(kTaxa), "id_natureza_receita_pis_cofins",
                  "id_observacao_pis_cofins", TableColumn("natureza_operacao").readOnly(QStringLiteral("N.nome")),
                  TableColumn("situacao_tributaria").readOnly(QStringLiteral("S.descricao")),
                  TableColumn("concat_situacao")
                      .readOnly(QStringLiteral("P.codigo_situacao_pis_cofins || ' - ' || S.descricao")),
                  TableColumn("codigo_natureza_receita").readOnly(QStringLiteral("R.codigo_natureza_receita")),
                  TableColumn("desc_natureza_receita_pc").readOnly(QStringLiteral("R.descricao")),
                  TableColumn("concat_natureza_receita_pc")
                      .readOnly(QStringLiteral("R.codigo_natureza_receita || ' - ' || R.descricao")),
                  TableColumn("desc_observacao_pis_cofins").readOnly(QStringLiteral("substr(O.observacao, 1, 250)"))});
}

// Every lookup here opens with the First dialog. result is a column position in select: all
// lookups pass 1 except estado, whose select lists the state's name before its UF and passes 2.
// check is the query run with :codigo for a typed code, and lookups without one pass an empty
// QString.
Lookup primeiro(const QString &select, int result, const QString &check) {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = select;
    l.resultField = result;
    l.check = check;
    return l;
}

} // namespace

// Builds the filter text for one classification's rows under the given alias; for alias "P" it
// yields "P.id_classificacao_fiscal = :id_classificacao_fiscal", with the parameter left for the
// caller to bind.
QString daClassificacao(const QString &alias) {
    return alias + QStringLiteral(".id_classificacao_fiscal = :id_classificacao_fiscal");
}

// C++ initializes the local static once, even when the first calls happen at the same time. The
// revenue nature, situation and observation tables are each joined twice: once for the
// classification's own columns and once, under the F-suffixed aliases, for the individual-buyer
// (fisica) columns. All joins are left joins, so a classification with none of them set is still
// read.
const Table &classificacoesFiscais() {
    // Rows come in key order, since the key leads the ordering. codigo_tipo_tributacao starts at 1
    // and the flag and adjustment-method columns at 0, each with the same value given for a null;
    // forma_calculo_difal starts at 'U'. Only aliquota_ipi goes through kTaxa, while the
    // PIS/COFINS rates of both buyer kinds are written as given. The read-only description and
    // observations are cut to 255 characters.
    static const Table t =
        Table(QStringLiteral("kavro_fis.classificacao_fiscal"))
            .tag(QStringLiteral("/*PRG #1500*/"))
            .readFrom(QStringLiteral("kavro_fis.classificacao_fiscal"), QStringLiteral("CF"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.natureza_receita_pis_cofins NR"
                                 " ON NR.id_natureza_receita_pis_cofins = CF.id_natureza_receita_pis_cofins"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.natureza_receita_pis_cofins NRF"
                                 " ON NRF.id_natureza_receita_pis_cofins = CF.id_natureza_receita_pc_fisica"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.situacao_tributaria_ipi SI"
                                 " ON SI.codigo_situacao_ipi = CF.codigo_situacao_ipi"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.situacao_tributaria_pis_cofins SP"
                                 " ON SP.codigo_situacao_pis_cofins = CF.codigo_situacao_pis_cofins"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.situacao_tributaria_pis_cofins SPF"
                                 " ON SPF.codigo_situacao_pis_cofins = CF.codigo_situacao_pc_fisica"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.observacao_pis_cofins OP"
                                 " ON OP.id_observacao_pis_cofins = CF.id_observacao_pis_cofins"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.observacao_pis_cofins OPF"
                                 " ON OPF.id_observacao_pis_cofins = CF.id_observacao_pc_fisica"))
            .key({QStringLiteral("id_classificacao_fiscal")}, KeySource::Sequence,
                 QStringLiteral("kavro_fis.sq_classificacao_fiscal"))
            .orderBy(QStringLiteral("CF.id_classificacao_fiscal, CF.codigo_classificacao, CF.codigo_ncm"))
            .columns(
                {"codigo_classificacao",
                 "codigo_ncm",
                 "descricao",
                 TableColumn("descricao_sif").readOnly(),
                 "codigo_cest",
                 "unidade_tributavel",
                 "inicio_vigencia",
                 "fim_vigencia",
                 "codigo_situacao_ipi",
                 TableColumn("codigo_tipo_tributacao").initial(1).nullAs(QStringLiteral("1")),
                 TableColumn("aliquota_ipi").value(kTaxa),
                 "codigo_situacao_pis_cofins",
                 "aliquota_pis",
                 "aliquota_cofins",
                 "id_natureza_receita_pis_cofins",
                 "id_observacao_pis_cofins",
                 TableColumn("isencao_pis_cofins").initial(0).nullAs(QStringLiteral("0")),
                 TableColumn("credito_presumido_pis_cofins").initial(0).nullAs(QStringLiteral("0")),
                 "codigo_situacao_pc_fisica",
                 "aliquota_pis_fisica",
                 "aliquota_cofins_fisica",
                 "id_natureza_receita_pc_fisica",
                 "id_observacao_pc_fisica",
                 TableColumn("isencao_pis_cofins_fisica").initial(0).nullAs(QStringLiteral("0")),
                 TableColumn("credito_presumido_pc_fisica").initial(0).nullAs(QStringLiteral("0")),
                 TableColumn("metodo_ajuste_pis_cofins_a").initial(0).nullAs(QStringLiteral("0")),
                 TableColumn("metodo_ajuste_pis_cofins_b").initial(0).nullAs(QStringLiteral("0")),
                 TableColumn("metodo_ajuste_pis_cofins_c").initial(0).nullAs(QStringLiteral("0")),
                 "codigo_ibge",
                 "descricao_ibge",
                 "unidade_medida_ibge",
                 TableColumn("possui_excecao_regra_difal").initial(0).nullAs(QStringLiteral("0")),
                 TableColumn("forma_calculo_difal").initial(QStringLiteral("U")).nullAs(QStringLiteral("'U'")),
                 TableColumn("codigo_natureza_receita").readOnly(QStringLiteral("NR.codigo_natureza_receita")),
                 TableColumn("desc_natureza_receita_pc").readOnly(QStringLiteral("NR.descricao")),
                 TableColumn("codigo_natureza_receita_fisica").readOnly(QStringLiteral("NRF.codigo_natureza_receita")),
                 TableColumn("desc_nat_receita_pc_fisica").readOnly(QStringLiteral("NRF.descricao")),
                 TableColumn("descricao_situacao_ipi").readOnly(QStringLiteral("SI.descricao")),
                 TableColumn("descricao_pis_cofins").readOnly(QStringLiteral("SP.descricao")),
                 TableColumn("descricao_pis_cofins_fisica").readOnly(QStringLiteral("SPF.descricao")),
                 TableColumn("descricao_reduzida").readOnly(QStringLiteral("substr(CF.descricao, 1, 255)")),
                 TableColumn("desc_observacao_pis_cofins").readOnly(QStringLiteral("substr(OP.observacao, 1, 255)")),
                 TableColumn("desc_observacao_pc_fisica").readOnly(QStringLiteral("substr(OPF.observacao, 1, 255)"))});
    return t;
}

// The observation is read whole: the modify writes back what the row holds.
const Table &ipiPorCfop() {
    // Both joins are left joins, so a row whose CFOP or IPI situation is not found is still read,
    // with a null description. tipo_tributacao_ipi starts at 2 and a null is written as 2. Its
    // read-only description maps 1 to '(1) Tributado', 3 to '(3) Outros' and anything else, 2 and
    // null included, to '(2) Isento', cast to varchar(15). The rate starts at 0 and goes through
    // kTaxa.
    static const Table t =
        Table(QStringLiteral("kavro_fis.classificacao_fiscal_cfop"))
            .tag(kTag)
            .readFrom(QStringLiteral("kavro_fis.classificacao_fiscal_cfop"), QStringLiteral("C"))
            .join(QStringLiteral("LEFT JOIN kavro_mat.natureza_operacao N"
                                 " ON N.codigo_natureza_operacao = C.codigo_natureza_operacao"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.situacao_tributaria_ipi S"
                                 " ON S.codigo_situacao_ipi = C.codigo_situacao_ipi"))
            .key({QStringLiteral("id_classificacao_fiscal_cfop")}, KeySource::Sequence,
                 QStringLiteral("kavro_fis.sq_classificacao_fiscal_cfop"))
            .orderBy(QStringLiteral("C.codigo_natureza_operacao, C.id_classificacao_fiscal_cfop"))
            .columns({TableColumn("id_classificacao_fiscal").insertOnly(), "codigo_natureza_operacao",
                      TableColumn("tipo_tributacao_ipi").initial(2).nullAs(QStringLiteral("2")),
                      TableColumn("aliquota_ipi").initial(0).value(kTaxa), "observacao", "codigo_situacao_ipi",
                      TableColumn("descricao_cfop").readOnly(QStringLiteral("N.nome")),
                      TableColumn("descricao_situacao_ipi").readOnly(QStringLiteral("S.descricao")),
                      TableColumn("descricao_tipo_tributacao_ipi")
                          .readOnly(QStringLiteral("CAST(CASE C.tipo_tributacao_ipi WHEN 1 THEN '(1) Tributado'"
                                                   " WHEN 3 THEN '(3) Outros' ELSE '(2) Isento' END"
                                                   " AS varchar(15))"))});
    return t;
}

// Legal-entity PIS/COFINS rows: the table, its key and its sequence are handed to pisCofinsCfop,
// so any change to the shared columns or joins there reaches the individual-buyer table too.
const Table &pisCofinsPorCfop() {
    static const Table t =
        pisCofinsCfop(QStringLiteral("kavro_fis.classificacao_fiscal_pc"), QStringLiteral("id_classificacao_pc"),
                      QStringLiteral("kavro_fis.sq_classificacao_fiscal_pc"));
    return t;
}

// Same shape as pisCofinsPorCfop, over the individual-buyer table; the sequence name is passed on
// its own because it does not follow the table's name.
const Table &pisCofinsPorCfopFisica() {
    static const Table t = pisCofinsCfop(QStringLiteral("kavro_fis.classificacao_fiscal_pc_fisica"),
                                         QStringLiteral("id_classificacao_pc_fisica"),
                                         QStringLiteral("kavro_fis.sq_classificacao_fiscal_pc_fis"));
    return t;
}

// The customer and situation joins are both inner, so a row is read only when its customer and its
// PIS/COFINS situation both exist; the revenue nature and the observation are optional. Rows come
// grouped by customer and then by key, and the revenue-nature description and the observation are
// cut to 250 characters.
const Table &pisCofinsPorCliente() {
    static const Table t =
        Table(QStringLiteral("kavro_fis.classificacao_fiscal_cliente"))
            .tag(kTag)
            .readFrom(QStringLiteral("kavro_fis.classificacao_fiscal_cliente"), QStringLiteral("P"))
            .join(QStringLiteral("JOIN kavro_fin.cliente CL ON CL.codigo_cliente = P.codigo_cliente"))
            .join(QStringLiteral("JOIN kavro_fis.situacao_tributaria_pis_cofins S"
                                 " ON S.codigo_situacao_pis_cofins = P.codigo_situacao_pis_cofins"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.natureza_receita_pis_cofins R"
                                 " ON R.id_natureza_receita_pis_cofins = P.id_natureza_receita_pis_cofins"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.observacao_pis_cofins O"
                                 " ON O.id_observacao_pis_cofins = P.id_observacao_pis_cofins"))
            .key({QStringLiteral("id_cf_cliente")}, KeySource::Sequence, QStringLiteral("kavro_fis.sq_cf_cliente"))
            .orderBy(QStringLiteral("P.codigo_cliente, P.id_cf_cliente"))
            .columns({TableColumn("id_classificacao_fiscal").insertOnly(), "codigo_cliente",
                      "codigo_situacao_pis_cofins", TableColumn("aliquota_pis").initial(0).value(kTaxa),
                      TableColumn("aliquota_cofins").initial(0).value(kTaxa), "id_natureza_receita_pis_cofins",
                      "id_observacao_pis_cofins",
                      TableColumn("razao_social").readOnly(QStringLiteral("CL.razao_social")),
                      TableColumn("desc_situacao_tributaria").readOnly(QStringLiteral("S.descricao")),
                      TableColumn("codigo_natureza_receita").readOnly(QStringLiteral("R.codigo_natureza_receita")),
                      TableColumn("obs_natureza_receita").readOnly(QStringLiteral("substr(R.descricao, 1, 250)")),
                      TableColumn("desc_observacao").readOnly(QStringLiteral("substr(O.observacao, 1, 250)"))});
    return t;
}

// The database assigns the key of a poverty-fund row.
const Table &fcpDaClassificacao() {
    // uf is written through upper(btrim(...)), so a typed " sp" is stored as "SP". The inner join
    // with kavro_mat.estado then reads back only rows whose uf matches a state. aliquota_fcp
    // starts at 0, while aliquota_icms has no initial value, and neither rate goes through kTaxa.
    static const Table t = Table(QStringLiteral("kavro_fis.classificacao_fiscal_fcp"))
                               .tag(kTag)
                               .readFrom(QStringLiteral("kavro_fis.classificacao_fiscal_fcp"), QStringLiteral("F"))
                               .join(QStringLiteral("JOIN kavro_mat.estado E ON E.uf = F.uf"))
                               .key({QStringLiteral("id_classificacao_fiscal_fcp")}, KeySource::Database)
                               .orderBy(QStringLiteral("F.uf, F.id_classificacao_fiscal_fcp"))
                               .columns({TableColumn("id_classificacao_fiscal").insertOnly(),
                                         TableColumn("uf").value(QStringLiteral("upper(btrim(CAST(%1 AS varchar)))")),
                                         TableColumn("aliquota_fcp").initial(0), "aliquota_icms",
                                         TableColumn("nome_estado").readOnly(QStringLiteral("E.nome"))});
    return t;
}

// parent ties the link table to the classification through id_classificacao_fiscal. codigo_cliente
// is chosen through a lookup that lists only customers not yet linked to the bound classification,
// so a customer already linked is not offered again. The lookup's :id_classificacao_fiscal is
// bound to the ID_CLASSIFICACAO_FISCAL field, and its check query returns the typed customer's
// razao_social.
const PickedLink &clientesSuspensaoIpi() {
    static const PickedLink l =
        PickedLink(Table(QStringLiteral("kavro_fis.classificacao_fis_sem_ipi"))
                       .tag(kTag)
                       .readFrom(QStringLiteral("kavro_fis.classificacao_fis_sem_ipi"), QStringLiteral("SI"))
                       .join(QStringLiteral("JOIN kavro_fin.cliente C ON C.codigo_cliente = SI.codigo_cliente"))
                       .key({QStringLiteral("id_classificacao_fis_sem_ipi")}, KeySource::Sequence,
                            QStringLiteral("kavro_fis.sq_classificacao_fis_sem_ipi"))
                       .orderBy(QStringLiteral("SI.codigo_cliente, SI.id_classificacao_fis_sem_ipi"))
                       .columns({"id_classificacao_fiscal", "codigo_cliente",
                                 TableColumn("razao_social").readOnly(QStringLiteral("C.razao_social"))}))
            .parent(QStringLiteral("id_classificacao_fiscal"))
            .linked(
                QStringLiteral("codigo_cliente"),
                primeiro(QStringLiteral("SELECT C.codigo_cliente \"Código\", C.razao_social \"Razão Social\""
                                        "  FROM kavro_fin.cliente C"
                                        " WHERE NOT EXISTS (SELECT 1 FROM kavro_fis.classificacao_fis_sem_ipi S"
                                        "    WHERE S.codigo_cliente = C.codigo_cliente"
                                        "      AND S.id_classificacao_fiscal = :id_classificacao_fiscal)"
                                        " ORDER BY C.codigo_cliente"),
                         1, QStringLiteral("SELECT razao_social FROM kavro_fin.cliente WHERE codigo_cliente = :codigo"))
                    .bind({QStringLiteral("id_classificacao_fiscal"), QStringLiteral("ID_CLASSIFICACAO_FISCAL")}));
    return l;
}

namespace lookups {

// For a typed :codigo, the check query returns the situation's description, its
// codigo_tipo_tributacao and tributado_aliquota_zero, in that order.
Lookup situacaoIpi() {
    return primeiro(QStringLiteral("SELECT codigo_situacao_ipi \"Código\", descricao \"Descrição\""
                                   " FROM kavro_fis.situacao_tributaria_ipi ORDER BY codigo_situacao_ipi"),
                    1,
                    QStringLiteral("SELECT descricao, codigo_tipo_tributacao, tributado_aliquota_zero"
                                   " FROM kavro_fis.situacao_tributaria_ipi WHERE codigo_situacao_ipi = :codigo"));
}

// Lists every PIS/COFINS situation, unlike situacaoPisCofinsDaCfop, and its check returns only the
// description.
Lookup situacaoPisCofins() {
    return primeiro(
        QStringLiteral("SELECT codigo_situacao_pis_cofins \"Código\", descricao \"Descrição\""
                       " FROM kavro_fis.situacao_tributaria_pis_cofins ORDER BY codigo_situacao_pis_cofins"),
        1,
        QStringLiteral("SELECT descricao FROM kavro_fis.situacao_tributaria_pis_cofins"
                       " WHERE codigo_situacao_pis_cofins = :codigo"));
}

// Lists only the situations whose operacao equals that of the row's CFOP, taken from
// CODIGO_NATUREZA_OPERACAO and cast to numeric. With no CFOP, or one not in natureza_operacao, the
// subquery yields null and the comparison never holds, so the list is empty. There is no check
// query.
Lookup situacaoPisCofinsDaCfop() {
    return primeiro(QStringLiteral("SELECT S.codigo_situacao_pis_cofins \"Código\", S.descricao \"Descrição\""
                                   "  FROM kavro_fis.situacao_tributaria_pis_cofins S"
                                   " WHERE S.operacao = (SELECT N.operacao FROM kavro_mat.natureza_operacao N"
                                   "    WHERE N.codigo_natureza_operacao = CAST(:cfop AS numeric))"
                                   " ORDER BY S.codigo_situacao_pis_cofins"),
                    1, QString())
        .bind({QStringLiteral("cfop"), QStringLiteral("CODIGO_NATUREZA_OPERACAO")});
}

// The caller names the field that holds the situation, so the same lookup serves both buyer kinds;
// the situation is cast to varchar before the comparison. The revenue-nature code is column 1 and
// the ID is the third column, and natures that share a code are ordered by ID.
Lookup naturezaReceita(const QString &situacaoField) {
    return primeiro(QStringLiteral("SELECT codigo_natureza_receita \"Código\", descricao \"Descrição\","
                                   " id_natureza_receita_pis_cofins \"ID\" FROM kavro_fis.natureza_receita_pis_cofins"
                                   " WHERE codigo_situacao_pis_cofins = CAST(:situacao AS varchar)"
                                   " ORDER BY codigo_natureza_receita, id_natureza_receita_pis_cofins"),
                    1, QString())
        .bind({QStringLiteral("situacao"), situacaoField});
}

// Keyed by id, with the observation cut to 250 characters as in the tables' read-only columns.
Lookup observacaoPisCofins() {
    return primeiro(QStringLiteral("SELECT id_observacao_pis_cofins \"Código\", substr(observacao, 1, 250)"
                                   " \"Observação\" FROM kavro_fis.observacao_pis_cofins"
                                   " ORDER BY id_observacao_pis_cofins"),
                    1, QString());
}

// A permitted NCM row with ncm_iniciado_por null or 0 must match the record's CODIGO_NCM exactly,
// after both go through kavro.so_numero; a row with ncm_iniciado_por = 1 matches as a prefix. For
// example, if kavro.so_numero gives "04021010" for the record and "0402" for a row flagged 1, the
// LIKE '0402%' holds and that CEST is listed. A CEST appears once for each matching NCM row.
Lookup cest() {
    return primeiro(QStringLiteral("SELECT C.codigo_cest \"Código CEST\", substr(C.descricao, 1, 60)"
                                   " \"Descririção CEST\", P.codigo_ncm \"NCM\""
                                   "  FROM kavro_fis.cest C JOIN kavro_fis.cest_ncm_permitido P"
                                   "    ON P.codigo_cest = C.codigo_cest"
                                   " WHERE (coalesce(P.ncm_iniciado_por, 0) = 0"
                                   "        AND kavro.so_numero(P.codigo_ncm) = kavro.so_numero(CAST(:ncm AS text)))"
                                   "    OR (P.ncm_iniciado_por = 1 AND kavro.so_numero(CAST(:ncm AS text))"
                                   "        LIKE kavro.so_numero(P.codigo_ncm) || '%')"
                                   " ORDER BY C.codigo_cest, P.codigo_ncm"),
                    1, QString())
        .bind({QStringLiteral("ncm"), QStringLiteral("CODIGO_NCM")});
}

// Lists every CFOP in kavro_mat.natureza_operacao, with no check query.
Lookup cfop() {
    return primeiro(QStringLiteral("SELECT codigo_natureza_operacao \"CFOP\", nome \"Descrição\""
                                   " FROM kavro_mat.natureza_operacao ORDER BY codigo_natureza_operacao"),
                    1, QString());
}

// Leaves out customers that already have a row in classificacao_fiscal_cliente for the bound
// classification, so this list never offers a customer a second PIS/COFINS row there. The
// classification id comes from ID_CLASSIFICACAO_FISCAL, cast to integer.
Lookup clienteSemVariacao() {
    return primeiro(QStringLiteral("SELECT C.codigo_cliente \"Código\", C.razao_social \"Razão Social\""
                                   "  FROM kavro_fin.cliente C"
                                   " WHERE NOT EXISTS (SELECT 1 FROM kavro_fis.classificacao_fiscal_cliente P"
                                   "    WHERE P.codigo_cliente = C.codigo_cliente"
                                   "      AND P.id_classificacao_fiscal = CAST(:classificacao AS integer))"
                                   " ORDER BY C.codigo_cliente"),
                    1, QString())
        .bind({QStringLiteral("classificacao"), QStringLiteral("ID_CLASSIFICACAO_FISCAL")});
}

// Ordered by state name; result 2 points at the UF column, the second in the select.
Lookup estado() {
    return primeiro(QStringLiteral("SELECT nome \"Estado\", uf \"UF\" FROM kavro_mat.estado ORDER BY nome, uf"), 2,
                    QString());
}

} // namespace lookups

} // namespace tax
