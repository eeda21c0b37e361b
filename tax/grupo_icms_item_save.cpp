/*
 * Checks and tidies an ICMS rule row just before its dataset posts it. The constructor puts
 * beforePost on the dataset's hook. Each post then reads the configuration afresh and runs one
 * query for the category and the tax situation. It applies the checks in a fixed order, and the
 * first one that fails throws a Refusal naming the field to focus. Some steps do not refuse but
 * clear or normalize values in the row, and these writes happen only when the stored value
 * differs.
 */
#include "tax/grupo_icms_item_save.h"

#include "tax/grupo_icms_config.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

#include <cmath>

namespace tax {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// The category (found, active) and the tax situation's attributes, in one statement.
const QString kLeitura = QStringLiteral(
    "SELECT /*PRG# 4434*/ (SELECT ativa FROM kavro_ven.categoria_pedido"
    "                       WHERE sequencial_categoria_pedido = CAST(:categoria AS integer)) AS categoria_ativa,"
    "       (SELECT count(*) FROM kavro_ven.categoria_pedido"
    "         WHERE sequencial_categoria_pedido = CAST(:categoria AS integer)) AS categoria_existe,"
    "       st.descricao, st.codigo_tipo_reducao, st.codigo_tipo_tributacao"
    "  FROM (SELECT 1) x"
    "  LEFT JOIN kavro_fis.situacao_tributaria st"
    "    ON st.codigo_situacao_tributaria = CAST(:situacao AS varchar)");

// An absent (null) value counts as zero, so an unfilled rate passes the "== 0" and "< 0" tests as
// zero.
double numero(const Dataset &d, const char *field) {
    const QVariant v = d.value(QString::fromLatin1(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

// Null or whitespace-only counts as empty, while a numeric 0 does not, since its text is "0"; the
// Simples rate 0 therefore satisfies step 6.
bool nulo(const Dataset &d, const char *field) {
    const QVariant v = d.value(QString::fromLatin1(field));
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Always throws. Unlike the category refusals, it passes no title.
[[noreturn]] void recusa(const QString &message, MsgIcon icon, const char *field) {
    throw Refusal(message, icon, QString::fromLatin1(field));
}

} // namespace

// The hook captures this, so this object must stay alive for as long as the dataset can post;
// copying is deleted so no second object claims the same hook.
GrupoIcmsItemSaveRules::GrupoIcmsItemSaveRules(Dataset &itens, std::function<ConfiguracaoIcms()> configuracao)
    : configuracao_(std::move(configuracao)) {
    itens.beforePost = [this](Dataset &d) { beforePost(d); };
}

// The query always yields exactly one row because it selects from (SELECT 1) with a LEFT JOIN.
// Column 0 is the category's ativa (null when the category is missing), column 1 is its count, and
// column 2 is the situation's description (null when the code is unknown). Columns 3 and 4 are the
// reduction and taxation types.
void GrupoIcmsItemSaveRules::beforePost(Dataset &d) const {
    const ConfiguracaoIcms c = configuracao_();
    const db::Result r = d.connection().execPrepared(
        kLeitura, {{QStringLiteral("categoria"), d.value(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))},
                   {QStringLiteral("situacao"), d.value(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"))}});

    // 1. The order category exists and is active (on insert, or when it changed).
    const framework::Field &categoria = d.field(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // On an update that keeps the category, a category deactivated since the rule was saved does
    // not block editing the rule's other fields.
    if (d.state() == framework::DatasetState::Insert || categoria.value() != categoria.oldValue()) {
        if (r.value(0, 1).toInt() == 0)
            throw Refusal(QStringLiteral("Categoria não cadastrada!"), MsgIcon::Warning,
                          QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("Atenção"));
        // A null ativa only comes from a missing category, which the count test above already
        // refused.
        if (!r.isNull(0, 0) && r.value(0, 0).toInt() == 0)
            throw Refusal(QStringLiteral("Atenção! Esta categoria está desativada!"), MsgIcon::Error,
                          QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("Atenção"));
    }

    // 2. The tax situation.
    if (r.isNull(0, 2))
        recusa(QStringLiteral("É necessário informar a Situação Tributária do ICMS"), MsgIcon::Error,
               "CODIGO_SITUACAO_TRIBUTARIA");

    // 3. The exempt-ICMS discount: only where the situation allows it and it is ticked.
    const int tipoReducao = r.value(0, 3).toInt();
    // A null taxation type does not count as "no rate".
    const bool semAliquota = !r.isNull(0, 4) && r.value(0, 4).toInt() == 2;
    const bool descontoHabilitado = semAliquota || tipoReducao == 2 || tipoReducao == 3;
    // Example: a situation with reduction type 0 and taxation type 1 disables the discount. A row
    // with DESCONTA 1 and rate 4 then has both set to 0 by the else branch and is saved, not
    // refused.
    if (descontoHabilitado && numero(d, "DESCONTA_ICMS_ISENTO") == 1) {
        if (numero(d, "ALIQUOTA_DESCONTO_ICMS_ISENTO") == 0)
            recusa(QStringLiteral("É necessário informar a Aliquota de Desconto do Icms Isento na Aba Geral! "),
                   MsgIcon::Error, "ALIQUOTA_DESCONTO_ICMS_ISENTO");
    } else {
        if (numero(d, "ALIQUOTA_DESCONTO_ICMS_ISENTO") > 0)
            d.setValue(QStringLiteral("ALIQUOTA_DESCONTO_ICMS_ISENTO"), 0);
        if (numero(d, "DESCONTA_ICMS_ISENTO") != 0)
            d.setValue(QStringLiteral("DESCONTA_ICMS_ISENTO"), 0);
    }

    // 4. ST paid in advance.
    if (c.utilizaIcmsStAntecipado == 1) {
        // Steps 4 and later read these rates through numero, so blanks are treated as 0.
        const double interno = numero(d, "ICMS_INTERNO_DESTINO");
        const double operacao = numero(d, "ICMS_OPERACAO");
        if (interno > 0 && operacao == 0)
            recusa(QStringLiteral("Na aba Substituição Tributária Antecipada, se o campo \"ICMS Interno do Destino\" "
                                  "estiver preenchido, o campo \"ICMS Sobre Operação\" também deverá conter valor ! "),
                   MsgIcon::Error, "ICMS_OPERACAO");
        const double iva = numero(d, "IVA");
        // The focus goes to IVA only when IVA is out of range; for example, iva 50 with operacao
        // 120 focuses ICMS_INTERNO_DESTINO.
        if (iva > 100 || iva < 0 || interno < 0 || interno > 100 || operacao < 0 || operacao > 100)
            recusa(QStringLiteral("Os Campos ICMS Interno do Destino e ICMS Sobre Operação da aba Substituição "
                                  "Tributária Antecipada , devem ser preenchidos com valor entre 0 e 100 e o campo "
                                  "IVA entre 0 e 100! "),
                   MsgIcon::Error, iva > 100 || iva < 0 ? "IVA" : "ICMS_INTERNO_DESTINO");
        // With the title flag ticked, both rates must be non-zero, not merely consistent as in the
        // first test.
        if (numero(d, "GERAR_TITULO_PAGAR_ICMSST_ANT") == 1 && (interno == 0 || operacao == 0))
            recusa(QStringLiteral("Quando marcar o campo \"Gerar Título a Pagar\" na aba Substituição Tributária "
                                  "Antecipada, é necessário informar os campos: ICMS Interno do Destino e ICMS Sobre "
                                  "Operação! "),
                   MsgIcon::Error, "ICMS_INTERNO_DESTINO");
    }

    // 5. DIFAL, when a destination rate is given.
    const double destino = numero(d, "ALIQUOTA_INTERNA_DEST_DIFAL");
    // A zero or negative destination rate skips the whole DIFAL block, including its range checks.
    if (destino > 0) {
        const double reducaoDestino = numero(d, "ALIQ_INT_REDUCAO_DEST_DIFAL");
        const double pobreza = numero(d, "ALIQUOTA_FUNDO_POBREZA_DIFAL");
        if (destino > 100)
            recusa(QStringLiteral("O valor do campo alíquota interna destino deve ser entre 0 e 100!"),
                   MsgIcon::Information, "ALIQUOTA_INTERNA_DEST_DIFAL");
        if (reducaoDestino < 0 || reducaoDestino > 100)
            recusa(QStringLiteral("O valor do campo alíquota interna redução destino deve ser entre 0 e 100!"),
                   MsgIcon::Information, "ALIQ_INT_REDUCAO_DEST_DIFAL");
        if (pobreza < 0 || pobreza > 100)
            recusa(QStringLiteral("O valor do campo alíquota fundo pobreza deve ser entre 0 e 100!"),
                   MsgIcon::Information, "ALIQUOTA_FUNDO_POBREZA_DIFAL");
        const double aliquota = numero(d, "ALIQUOTA");
        // Example: aliquota 12 with reducao 25 gives 12 − 3 = 9; destino 18 with a destination
        // reduction of 50 also gives 9. Scaled by 1e6 and rounded, both are 9000000, so the rule
        // is accepted; only a strictly higher origin is refused.
        const double origemEfetiva = aliquota - numero(d, "REDUCAO") / 100.0 * aliquota;
        const double destinoEfetivo = destino - reducaoDestino / 100.0 * destino;
        // Rates are stored with four decimals: equal rates compare equal.
        if (std::round(origemEfetiva * 1e6) > std::round(destinoEfetivo * 1e6))
            recusa(QStringLiteral("O valor da Alíquota Interna Destino deve ser maior que o valor da Alíquota!"),
                   MsgIcon::Information, "ALIQUOTA_INTERNA_DEST_DIFAL");
    }

    // 6. The Simples Nacional exception needs every value of its page.
    if (numero(d, "POSSUI_EXCEC_SIMPLES_NACIONAL") == 1) {
        const struct {
            const char *field;
            const char *message;
        } exigidos[] = {
            {"ALIQUOTA_SIMPLES_NACIONAL", "Informar o Alíquota referente a Aba Simples Nacional ! "},
            {"REDUCAO_SIMPLES_NACIONAL", "Informar o Redução referente a Aba Simples Nacional ! "},
            {"OBSERVACAO_SIMPLES_NACIONAL", "Informar o Observação referente a Aba Simples Nacional ! "},
            {"RETENCAO_SIMPLES_NACIONAL",
             "Informar a Retenção de Crédito Presumido referente a Aba Simples Nacional ! "},
            {"PRESUMIDO_SIMPLES_NACIONAL", "Informar o Crédito Presumido referente a Aba Simples Nacional ! "}};
        // The fields are tested in table order, so the refusal always names the first one missing.
        for (const auto &e : exigidos)
            if (nulo(d, e.field))
                recusa(QString::fromUtf8(e.message), MsgIcon::Error, e.field);
    }

    // 7. The DAE code belongs to the DAE document only.
    if (d.value(QStringLiteral("TIPO_DOCUMENTO_ICMSST_ANTEC")).toString() != QLatin1String("D")) {
        // Any type other than "D", an empty one included, loses its DAE code.
        if (!nulo(d, "CODIGO_DAE"))
            d.setValue(QStringLiteral("CODIGO_DAE"), QVariant());
    } else if (nulo(d, "CODIGO_DAE")) {
        recusa(QStringLiteral("Para o Tipo Documento DAE o Código do DAE deve ser Informado! "), MsgIcon::Error,
               "CODIGO_DAE");
    }

    // 8. Fundersul: no negative rate.
    if (numero(d, "ALIQUOTA_FUNDERSUL") < 0)
        recusa(QStringLiteral("A Porcentagem da Aliquota não pode ser negativa. Verifique!"), MsgIcon::Error,
               "ALIQUOTA_FUNDERSUL");

    // 9. The state code as stored.
    const QString uf = d.value(QStringLiteral("DESTINO")).toString();
    // Example: " ms" is stored as "MS"; "MS" is left untouched, so the row is not changed
    // needlessly.
    if (uf != uf.trimmed().toUpper())
        d.setValue(QStringLiteral("DESTINO"), uf.trimmed().toUpper());
}

} // namespace tax
