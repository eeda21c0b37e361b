#pragma once

#include <QString>

namespace integration {

struct ConfiguracaoIntegracao;

// The webhook publishers: each reads its record on the module connection, wraps it in the
// envelope {"documento", "operacao", "id_integracao", "dados"} and sends it to the API
// "TavrolinWebhooks" through its own TConexao. `result` is "OK" when the record was published or
// when the resource is not configured, otherwise the text of the failure (nothing is raised,
// except when the API connection cannot be opened). A publisher given the configuration its
// caller read (publica) reads it no more.

class TProdutos {
public:
    explicit TProdutos(const ConfiguracaoIntegracao *configuracao = nullptr) : configuracao_(configuracao) {}
    // Resource "Produtos": the material `chave` (its code).
    void Post_Produto(const QString &chave, const QString &operacao, QString &result, const QString &AJsonRetorno);

private:
    const ConfiguracaoIntegracao *configuracao_;
};

class TFamilia {
public:
    explicit TFamilia(const ConfiguracaoIntegracao *configuracao = nullptr) : configuracao_(configuracao) {}
    // Resource "Familia": the family `chave` (its code).
    void Post_Familia(const QString &chave, const QString &operacao, QString &result, const QString &AJsonRetorno);

private:
    const ConfiguracaoIntegracao *configuracao_;
};

class TGrupo {
public:
    explicit TGrupo(const ConfiguracaoIntegracao *configuracao = nullptr) : configuracao_(configuracao) {}
    // Resource "Grupos": the group `codigoGrupo` of the family `codigoFamilia`; the group code is
    // the envelope's id_integracao and the log key.
    void Post_Grupo(const QString &codigoFamilia, const QString &codigoGrupo, const QString &operacao, QString &result,
                    const QString &AJsonRetorno);

private:
    const ConfiguracaoIntegracao *configuracao_;
};

} // namespace integration
