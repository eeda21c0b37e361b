/*
 * Turns a saved record into one webhook publication. The three builders fill a Registro with its
 * resource name and key. publica checks the operation and the flag, reads the integration
 * configuration once and hands it to the publisher for that resource. The publisher's text result
 * decides between success and a kernel::UserError, and only success clears the caller's flag.
 */
#include "integration/publica.h"

#include "integration/api_lookup.h"
#include "integration/publishers.h"
#include "integration/record_json.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/services.h"

namespace integration {

Registro produto(const QVariant &codigoMaterial) {
    return {QStringLiteral("Produtos"), codigoMaterial, {}};
}
Registro familia(const QVariant &codigoFamilia) {
    return {QStringLiteral("Familia"), codigoFamilia, {}};
}
// A group is identified by two codes: the group code is the key, and the family code travels
// beside it for the lookup.
Registro grupo(const QVariant &codigoFamilia, const QVariant &codigoGrupo) {
    return {QStringLiteral("Grupos"), codigoGrupo, codigoFamilia};
}

bool publica(const Registro &registro, const QString &operacao, QString *enviaWebHooks) {
    if (operacao != QLatin1String("I") && operacao != QLatin1String("U"))
        return false;
    if (enviaWebHooks && *enviaWebHooks != QLatin1String("S"))
        return false;
    try {
        // The configuration is read once, on the module connection (the test of IntegracaoConfigurada),
        // and serves the whole publication.
        const std::optional<ConfiguracaoIntegracao> configuracao =
            leConfiguracao(kernel::moduleConnection(), kApiWebhooks, registro.recurso);
        if (!configuracao)
            return false;
        // The pointer is valid only while configuracao lives, which is this try block; each
        // publisher is built and run inside it.
        const ConfiguracaoIntegracao *c = &*configuracao;
        const QString chave = textoDaChave(registro.chave);
        QString result;
        if (registro.recurso == QLatin1String("Produtos"))
            TProdutos(c).Post_Produto(chave, operacao, result, QStringLiteral("N"));
        else if (registro.recurso == QLatin1String("Familia"))
            TFamilia(c).Post_Familia(chave, operacao, result, QStringLiteral("N"));
        else if (registro.recurso == QLatin1String("Grupos"))
            TGrupo(c).Post_Grupo(textoDaChave(registro.codigoFamilia), chave, operacao, result, QStringLiteral("N"));
        else
            throw kernel::UserError(QStringLiteral("Recurso de integração desconhecido: ") + registro.recurso);
        // Any text other than "OK" is the publisher's failure message; it is raised as is and then
        // rewrapped by the catch-all below.
        if (result != QLatin1String("OK"))
            throw kernel::UserError(result);
    } catch (const kernel::Abort &) {
        // Abort passes through unchanged, so it is not turned into a communication error.
        throw;
    } catch (...) {
        throw kernel::UserError(QStringLiteral("Erro ao comunicar com o WebHooks \r") +
                               kernel::currentExceptionMessage());
    }
    // This is reached only after a successful send, so a failure leaves the flag at "S".
    if (enviaWebHooks)
        *enviaWebHooks = QStringLiteral("N");
    return true;
}

} // namespace integration
