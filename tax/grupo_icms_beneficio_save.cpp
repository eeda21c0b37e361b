/*
 * Validates a fiscal benefit row just before the dataset posts it, and fills the columns that are
 * derived from stored data. GrupoIcmsBeneficioSaveRules hooks its beforePost onto the benefits
 * dataset. It first runs the checks that need only the row itself. Then one kLeitura statement
 * fetches every lookup at once, and the remaining checks read from that result. The first failed
 * check throws framework::Refusal carrying the field to focus, which stops the post.
 * mensagemDuplicado and contaNaoCadastrada are shared with the window's field exits, so the exit
 * warnings and the save refusals use the same wording.
 */
#include "tax/grupo_icms_beneficio_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

namespace tax {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// Everything the checks read, in one statement.
const QString kLeitura = QStringLiteral(
    "SELECT /*PRG# 4437*/"
    "  (SELECT descricao_beneficio_fiscal FROM kavro_ven.v_beneficio_fiscal"
    "    WHERE codigo_beneficio_fiscal = CAST(:beneficio AS varchar)) AS beneficio,"
    "  (SELECT count(*) FROM kavro_ven.v_beneficio_fiscal"
    "    WHERE codigo_beneficio_fiscal = CAST(:beneficio AS varchar)) AS beneficio_existe,"
    "  (SELECT descricao FROM kavro_fis.historico_icms WHERE id_historico_icms = CAST(:historico AS integer))"
    "    AS historico,"
    "  (SELECT count(*) FROM kavro_fis.historico_icms WHERE id_historico_icms = CAST(:historico AS integer))"
    "    AS historico_existe,"
    "  (SELECT count(*) FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:empresa_local AS integer))"
    "    AS empresa_local_existe,"
    "  (SELECT min(sequencial_especie_titulo) FROM kavro_fin.especie_titulo"
    "    WHERE codigo_especie = CAST(:especie AS varchar)) AS especie,"
    "  (SELECT count(*) FROM kavro_mat.fornecedor WHERE codigo_fornecedor = CAST(:fornecedor AS integer))"
    "    AS fornecedor_existe,"
    "  C.codigo_conta_contabil, C.ativa, C.visivel_financeiro,"
    "  (SELECT ativo FROM kavro_ger.objeto_custo WHERE codigo_objeto_custo = CAST(:objeto AS integer))"
    "    AS objeto_ativo,"
    "  (SELECT count(*) FROM kavro_ven.grupo_icms_beneficio_fiscal B"
    "    WHERE B.sequencial_item_grupo_icms = CAST(:item AS integer)"
    "      AND B.beneficio_fiscal = CAST(:beneficio AS varchar)"
    "      AND B.uf = (SELECT uf FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:empresa AS integer))"
    "      AND B.codigo_empresa = CAST(:empresa AS integer)"
    "      AND B.id_grupo_icms_beneficio_fiscal IS DISTINCT FROM CAST(:id AS integer)) AS duplicados,"
    "  (SELECT uf FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:empresa AS integer)) AS uf,"
    "  (SELECT razao_social FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:empresa AS integer)) AS empresa"
    "  FROM (SELECT 1) x"
    "  LEFT JOIN LATERAL (SELECT CC.codigo_conta_contabil, CC.ativa, CC.visivel_financeiro"
    "                       FROM kavro_fis.conta_contabil CC"
    "                      WHERE CC.conta = CAST(:conta AS varchar)"
    "                        AND (CC.codigo_empresa = kavro.pkg_kavro__get_empresa()"
    "                             OR CC.codigo_empresa IN (SELECT FI.codigo_empresa FROM kavro_fis.filial FI"
    "                                    WHERE FI.codigo_empresa_filial = kavro.pkg_kavro__get_empresa()))"
    "                      ORDER BY CC.codigo_conta_contabil LIMIT 1) C ON true");

QString F(const char *name) {
    return QString::fromLatin1(name);
}

// Null and whitespace-only values count as missing, as in the window's own check.
bool vazio(const Dataset &d, const char *field) {
    const QVariant v = d.value(F(field));
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A null value reads as 0.0, so an empty rate fails every "greater than zero" check.
double numero(const Dataset &d, const char *field) {
    const QVariant v = d.value(F(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

// Missing-value refusals keep the Information icon; lookup failures pass Warning.
[[noreturn]] void recusa(const QString &message, const char *field, MsgIcon icon = MsgIcon::Information) {
    throw Refusal(message, icon, F(field));
}

void exige(const Dataset &d, const char *field, const QString &message) {
    if (vazio(d, field))
        recusa(message, field);
}

} // namespace

// The text is built from the rule's NOME and the benefit row's description, company name and UF;
// empty fields are inserted as empty strings.
QString mensagemDuplicado(const Dataset &item, const Dataset &beneficio) {
    return QStringLiteral("Atenção! Para o Grupo Icms \"") + item.field(F("NOME")).asString() +
           QStringLiteral("\", já existe Benefício Fiscal do \"") +
           beneficio.field(F("DESCRICAO_BENEFICIO_FISCAL")).asString() +
           QStringLiteral("\" cadastado para Empresa \"") + beneficio.field(F("RAZAO_SOCIAL")).asString() +
           QStringLiteral("\" e UF \"") + beneficio.field(F("UF")).asString() + QStringLiteral("\".");
}

QString contaNaoCadastrada() {
    return QStringLiteral("Conta Contábil não cadastrada.");
}

// The hook captures this, so the rules object must outlive every post on beneficios. Copying is
// deleted because a copy would leave the hook pointing at the original object.
GrupoIcmsBeneficioSaveRules::GrupoIcmsBeneficioSaveRules(Dataset &beneficios, const Dataset &item,
                                                         std::function<bool()> utilizaCredito)
    : item_(item), utilizaCredito_(std::move(utilizaCredito)) {
    beneficios.beforePost = [this](Dataset &d) { beforePost(d); };
}

// Checks stop at the first refusal, so their order decides which message is shown. Example: with
// retention off, a retention rate of 0 and a presumed credit of 0, the post is refused at step 3;
// a presumed credit of 150 is refused there too.
void GrupoIcmsBeneficioSaveRules::beforePost(Dataset &d) const {
    // 1, 2. Benefit and company.
    exige(d, "BENEFICIO_FISCAL", QStringLiteral("O campo Benefício Fiscal deve ser informado!"));
    exige(d, "CODIGO_EMPRESA", QStringLiteral("O campo Empresa deve ser informado!"));

    const int retencao = d.value(F("GERAR_TITULO_PAGAR_RETENCAO")).toInt();
    // 3. Without retention, the presumed credit is the benefit.
    if (retencao == 0 && numero(d, "ALIQUOTA_RETENCAO") == 0) {
        const double aliquota = numero(d, "ALIQUOTA_CREDITO_PRESUMIDO");
        if (aliquota <= 0)
            recusa(QStringLiteral("O valor do campo Alíquota deve ser maior que 0(zero)!"),
                   "ALIQUOTA_CREDITO_PRESUMIDO");
        if (aliquota > 100)
            recusa(QStringLiteral("O valor do campo Alíquota não por ser maior que 100%!"),
                   "ALIQUOTA_CREDITO_PRESUMIDO");
    }
    // 4. The decree.
    exige(d, "DECRETO", QStringLiteral("O campo Decreto deve ser informado!"));
    // 5. The ICMS cost rate.
    if (d.value(F("ALIQUOTA_CUSTO_ICMS")).isNull())
        d.setValue(F("ALIQUOTA_CUSTO_ICMS"), 0);
    if (numero(d, "ALIQUOTA_CUSTO_ICMS") < 0)
        recusa(QStringLiteral("O valor do campo Alíquota Custo ICMS deve ser maior que 0 (zero)!"),
               "ALIQUOTA_CUSTO_ICMS");
    if (numero(d, "ALIQUOTA_CUSTO_ICMS") > 100)
        recusa(QStringLiteral("O valor do campo Alíquota Custo ICMS não por ser maior que 100%!"),
               "ALIQUOTA_CUSTO_ICMS");
    // With a retention the presumed credit may be 0, never below it nor above 100 (the table's own
    // check would refuse it in its words).
    if (numero(d, "ALIQUOTA_CREDITO_PRESUMIDO") < 0)
        recusa(QStringLiteral("O valor do campo Alíquota deve ser maior que 0(zero)!"), "ALIQUOTA_CREDITO_PRESUMIDO");
    if (numero(d, "ALIQUOTA_CREDITO_PRESUMIDO") > 100)
        recusa(QStringLiteral("O valor do campo Alíquota não por ser maior que 100%!"), "ALIQUOTA_CREDITO_PRESUMIDO");

    // The statement runs even without retention, because the benefit, history, UF and duplicate
    // checks read it too. The LEFT JOIN LATERAL on SELECT 1 always yields exactly one row; when no
    // account matches, the account columns are null.
    const db::Result r = d.connection().execPrepared(
        kLeitura, {{QStringLiteral("beneficio"), d.value(F("BENEFICIO_FISCAL"))},
                   {QStringLiteral("historico"), d.value(F("ID_HISTORICO_ICMS"))},
                   {QStringLiteral("empresa_local"), d.value(F("EMPRESA_LOCAL_RETENCAO"))},
                   {QStringLiteral("especie"), d.field(F("CODIGO_ESPECIE")).asString().trimmed()},
                   {QStringLiteral("fornecedor"), d.value(F("FORNECEDOR_RETENCAO"))},
                   {QStringLiteral("conta"), d.field(F("CONTA")).asString().trimmed()},
                   {QStringLiteral("objeto"), d.value(F("OBJETO_CUSTO_RETENCAO"))},
                   {QStringLiteral("item"), d.value(F("SEQUENCIAL_ITEM_GRUPO_ICMS"))},
                   {QStringLiteral("empresa"), d.value(F("CODIGO_EMPRESA"))},
                   {QStringLiteral("id"), d.value(F("ID_GRUPO_ICMS_BENEFICIO_FISCAL"))}});
    // Columns are looked up by name, so reordering kLeitura's select list does not break the
    // checks.
    const auto col = [&r](const char *name) { return r.value(0, r.columnIndex(F(name))); };

    // 6. The retention, with the presumed credit in use.
    if (utilizaCredito_() && retencao == 1) {
        const double aliquota = numero(d, "ALIQUOTA_RETENCAO");
        if (aliquota <= 0)
            recusa(QStringLiteral("O valor do campo Alíquota Retenção deve ser maior que zero(0)!"),
                   "ALIQUOTA_RETENCAO");
        if (aliquota > 100)
            recusa(QStringLiteral("O valor do campo Alíquota Retenção não por ser maior que 100%!"),
                   "ALIQUOTA_RETENCAO");
        exige(d, "EMPRESA_LOCAL_RETENCAO", QStringLiteral("O campo Empresa Local deve ser informado!"));
        if (col("empresa_local_existe").toInt() == 0)
            recusa(QStringLiteral("Empresa Local não cadastrada."), "EMPRESA_LOCAL_RETENCAO", MsgIcon::Warning);
        exige(d, "CODIGO_ESPECIE", QStringLiteral("O campo Espécie deve ser informado!"));
        if (col("especie").isNull())
            recusa(QStringLiteral("Espécie não cadastrada."), "CODIGO_ESPECIE", MsgIcon::Warning);
        // The stored species key is replaced by the lowest matching sequence, whatever the exit
        // wrote earlier.
        d.setValue(F("ESPECIE_RETENCAO"), col("especie"));
        exige(d, "FORNECEDOR_RETENCAO", QStringLiteral("O campo Fornecedor deve ser informado!"));
        if (col("fornecedor_existe").toInt() == 0)
            recusa(QStringLiteral("Fornecedor não cadastrado."), "FORNECEDOR_RETENCAO", MsgIcon::Warning);
        exige(d, "CONTA", QStringLiteral("O campo Conta Contábil deve ser informado!"));
        if (col("codigo_conta_contabil").isNull())
            recusa(contaNaoCadastrada(), "CONTA", MsgIcon::Warning);
        // A null ativa would read as 0, but a missing account has already been refused above.
        if (col("ativa").toInt() != 1)
            recusa(QStringLiteral("Conta Desativada!!"), "CONTA", MsgIcon::Warning);
        if (col("visivel_financeiro").toInt() != 1)
            recusa(QStringLiteral("Conta não permitida para Financeiro!!"), "CONTA", MsgIcon::Warning);
        d.setValue(F("CONTA_CONTABIL_RETENCAO"), col("codigo_conta_contabil"));
        if (!vazio(d, "OBJETO_CUSTO_RETENCAO")) {
            // A null objeto_ativo means no object has that code; an existing object must have
            // ativo exactly 1.
            if (col("objeto_ativo").isNull())
                recusa(QStringLiteral("Objeto de Custo não cadastrado!"), "OBJETO_CUSTO_RETENCAO", MsgIcon::Warning);
            if (col("objeto_ativo").toInt() != 1)
                recusa(QStringLiteral("Objeto de Custo não está Ativo!"), "OBJETO_CUSTO_RETENCAO", MsgIcon::Warning);
        }
    }

    // 7. A presumed credit needs its assessment and EFD codes.
    if (d.field(F("BENEFICIO_FISCAL")).asString().trimmed() == QLatin1String("CP")) {
        exige(d, "CODIGO_AJUSTE",
              QStringLiteral("O campo Código Ajuste Doc. Fiscal da Apuração e EFD deve ser informado!"));
        exige(d, "CODIGO_AJUSTE_APURACAO",
              QStringLiteral("O campo Código Ajuste Apuração ICMS da Apuração e EFD deve ser informado!"));
        exige(d, "ID_HISTORICO_ICMS", QStringLiteral("O campo Histórico da Apuração e EFD deve ser informado!"));
        exige(d, "OBSERVACAO", QStringLiteral("O campo Observação da Apuração e EFD deve ser informado!"));
    }

    // 8. The benefit kind.
    if (col("beneficio_existe").toInt() == 0)
        recusa(QStringLiteral("Benefício Fiscal não cadastrado."), "BENEFICIO_FISCAL", MsgIcon::Warning);
    // The description is overwritten from the view, so the one copied from the combo is not what
    // gets stored.
    d.setValue(F("DESCRICAO_BENEFICIO_FISCAL"), col("beneficio"));
    // 9. The history.
    if (!vazio(d, "ID_HISTORICO_ICMS")) {
        if (col("historico_existe").toInt() == 0)
            recusa(QStringLiteral("Histórico não cadastrado."), "ID_HISTORICO_ICMS", MsgIcon::Warning);
        d.setValue(F("HISTORICO_ICMS"), col("historico"));
    }
    // The state is the company's.
    d.setValue(F("UF"), col("uf"));
    d.setValue(F("RAZAO_SOCIAL"), col("empresa"));
    // 10. One benefit of a kind per company and state in the rule.
    if (col("duplicados").toInt() > 0)
        recusa(mensagemDuplicado(item_, d), "CODIGO_EMPRESA", MsgIcon::Warning);
}

} // namespace tax
