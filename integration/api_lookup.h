#pragma once

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace integration {

// The API every publication of the ERP goes to.
inline const QString kApiWebhooks = QStringLiteral("TavrolinWebhooks");

// An integration API as a call uses it: the URL without trailing "/", credentials trimmed.
struct ApiIntegracao {
    int id = 0;
    QString nome;
    QString url;
    QString usuario;
    QString senha;
    int tempoLimiteConexaoMs = 10000;
    int tempoLimiteTotalMs = 30000;
};

// Finds the API a name stands for, the same way for the configuration test and for the call:
// APIs whose name contains `nome` (without regard to case) and that have a URL; with `recurso`,
// only those that have a resource of that name. With `servico` (a call), an API that has a
// resource with that service path comes first; then an API of exactly that name; then the oldest.
std::optional<ApiIntegracao> localizaApi(db::Connection &conn, const QString &nome, const QString &recurso = {},
                                         const QString &servico = {});

} // namespace integration
