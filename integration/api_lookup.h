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

// An API with the resource a call goes to: everything one publication needs of the configuration,
// read in one statement.
struct ConfiguracaoIntegracao {
    QString nomeApiPedido; // the name the API was looked up by
    ApiIntegracao api;
    int idRecurso = 0; // 0: the API has no such resource
    QString nomeRecurso;
    QString servico; // the resource's service path, trimmed; its name when the path is empty
};

// Finds the API a name stands for, the same way for the configuration test and for the call:
// APIs whose name contains `nome` (without regard to case) and that have a URL; with `recurso`,
// only those that have a resource of that name. With `servico` (a call), an API that has a
// resource with that service path comes first; then an API of exactly that name; then the oldest.
// The resource found is the one named `recurso`, or for a call the one whose service path is
// `servico` (else the one named so).
std::optional<ConfiguracaoIntegracao> leConfiguracao(db::Connection &conn, const QString &nome,
                                                     const QString &recurso = {}, const QString &servico = {});

// leConfiguracao's API alone.
std::optional<ApiIntegracao> localizaApi(db::Connection &conn, const QString &nome, const QString &recurso = {},
                                         const QString &servico = {});

// A service path as a call may use it: letters, digits, "_", "-" and "/" only, not empty, without
// "//". Blanks around it are not part of it; leading "/" are dropped. std::nullopt when refused.
std::optional<QString> caminhoDeServico(const QString &servico);

} // namespace integration

// Whether the resource of the API is configured on the module connection: the same lookup as the
// call itself, so that a configured resource is also one a call finds.
bool IntegracaoConfigurada(const QString &api, const QString &resource);
