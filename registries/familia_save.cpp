/*
 * Enforces the family save rules in the dataset's beforePost and runs the publication step on
 * commit. FamiliaSaveRules holds references to the family dataset and to the window's
 * EnviaWebHooks flag. beforePost may raise that flag to S, and commit hands the flag, the current
 * family code and the operation type to integration::publica. The constructor assigns beforePost,
 * replacing any handler set there earlier.
 */
#include "registries/familia_save.h"

#include "framework/dataset.h"
#include "framework/refusal.h"
#include "integration/publica.h"
#include "kernel/services.h"

namespace registries {

using framework::Dataset;
using framework::Refusal;

namespace {

bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

struct Obrigatorio {
    const char *field;
    const char *message;
};

// The defaults a family must have while products are kept in the supplies registry, in the order
// they are checked.
constexpr Obrigatorio kObrigatorios[] = {
    {"CODIGO_IDENTIFICACAO", "Atenção! É Obrigatório informar a Identificação. Por favor verifique!"},
    {"CODIGO_MARCA", "Atenção! É Obrigatório informar a Marca. Por favor verifique!"},
    {"CODIGO_UNIDADE_MEDIDA", "Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"},
    {"CODIGO_ALMOXARIFADO", "Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"},
    {"CODIGO_TIPO_EFD", "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"},
    {"CODIGO_LINHA", "Atenção! É Obrigatório informar a Linha Por favor verifique!"},
    {"CODIGO_GRUPO_ICMS", "Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"},
    {"ESPECIE_VOLUME", "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"},
};

} // namespace

FamiliaSaveRules::FamiliaSaveRules(Dataset &familia, QString &enviaWebHooks)
    : familia_(familia), enviaWebHooks_(enviaWebHooks) {
    familia.beforePost = [this](Dataset &d) { beforePost(d); };
}

void FamiliaSaveRules::beforePost(Dataset &d) {
    // 1. The defaults products need.
    if (RetornaParametro(QStringLiteral("ATIVA_CAD_PRODUTO_SUPRIMENTO")).toInt() == 1)
        for (const Obrigatorio &o : kObrigatorios)
            if (vazio(d.value(QString::fromLatin1(o.field))))
                throw Refusal(QString::fromUtf8(o.message), kernel::MsgIcon::Information, QString::fromLatin1(o.field));
    // 2. A new name is published.
    const framework::Field &nome = d.field(QStringLiteral("NOME"));
    // Both the text and the null-ness are compared. Going from null to an empty string keeps the
    // text "" but changes null-ness, so it still sets S. This step only raises the flag and never
    // clears it.
    if (nome.value().toString() != nome.oldValue().toString() || nome.value().isNull() != nome.oldValue().isNull())
        enviaWebHooks_ = QStringLiteral("S");
}

void FamiliaSaveRules::commit(bool deleting, const QString &tipoOperacao) {
    // A deletion publishes nothing.
    if (deleting)
        return;
    integration::publica(integration::familia(familia_.value(QStringLiteral("CODIGO_FAMILIA"))), tipoOperacao,
                         &enviaWebHooks_);
}

} // namespace registries
