/*
 * Reads the module's flags and the current company's country and line of business in one query.
 * le() copies them into a ConfiguracaoIcms. With no configuration row, le() returns the defaults.
 * Null flags come back as 0 through coalesce.
 */
#include "tax/grupo_icms_config.h"

#include "kernel/context.h"
#include "kernel/services.h"

namespace tax {

namespace {
const QString kConfiguracao = QStringLiteral(
    "SELECT /*PRG# 4434*/ coalesce(c.plano_contas_unificado, 0), coalesce(c.utiliza_credito_presumido, 0),"
    "       coalesce(c.utiliza_icms_st_antecipado, 0), coalesce(c.utiliza_fundersul, 0),"
    "       coalesce(c.codigo_pais_empresa, 0),"
    "       (SELECT p.codigo_pais FROM kavro_fis.empresa e JOIN kavro_fis.pais p ON p.id_pais = e.id_pais"
    "         WHERE e.codigo_empresa = kavro.pkg_kavro__get_empresa()),"
    "       (SELECT e.ramo_atividade FROM kavro_fis.empresa e WHERE e.codigo_empresa = kavro.pkg_kavro__get_empresa())"
    "  FROM kavro.config_kavro c LIMIT 1");
}

ConfiguracaoIcms ConfiguracaoIcms::le() {
    ConfiguracaoIcms c;
    const db::Result r = kernel::moduleConnection().exec(kConfiguracao);
    if (r.rows() == 0)
        return c;
    c.planoContasUnificado = r.value(0, 0).toInt();
    c.utilizaCreditoPresumido = r.value(0, 1).toInt();
    c.utilizaIcmsStAntecipado = r.value(0, 2).toInt();
    c.utilizaFundersul = r.value(0, 3).toInt();
    c.codigoPaisEmpresa = r.value(0, 4).toInt();
    // The country and line of business come from subqueries that give null when the company has no
    // match; toString then makes them empty text.
    c.paisEmpresa = r.value(0, 5).toString().trimmed();
    c.ramoAtividade = r.value(0, 6).toString().trimmed();
    return c;
}

} // namespace tax
