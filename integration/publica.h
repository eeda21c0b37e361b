#pragma once

#include <QString>
#include <QVariant>

namespace integration {

// A record a save publishes: its resource and its key (groups: the family code too).
struct Registro {
    QString recurso;
    QVariant chave;
    QVariant codigoFamilia;
};
Registro produto(const QVariant &codigoMaterial);
Registro familia(const QVariant &codigoFamilia);
Registro grupo(const QVariant &codigoFamilia, const QVariant &codigoGrupo);

// What every save hook (and the copy of materials) does to publish its record, inside its save
// transaction:
// - nothing when `operacao` (the window's Tipo_Operacao) is neither "I" nor "U" (a deletion
//   included), when `enviaWebHooks` is given and is not "S", or when the resource of
//   "TavrolinWebhooks" is not configured (IntegracaoConfigurada); gives false;
// - otherwise runs the record's publisher; on success sets *enviaWebHooks to "N" and gives true;
// - any failure raises kernel::UserError "Erro ao comunicar com o WebHooks \r" + the reason, which
//   rolls the save back. The log rows written stay.
// Example, in a material's commit hook:
//     integration::publica(integration::produto(codigo), Tipo_Operacao, &EnviaWebHooks);
bool publica(const Registro &registro, const QString &operacao, QString *enviaWebHooks = nullptr);

} // namespace integration
