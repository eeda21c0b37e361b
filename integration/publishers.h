#pragma once

#include <QString>

namespace integration {

// The webhook publishers: each reads its record on the module connection, wraps it in the
// envelope {"documento", "operacao", "id_integracao", "dados"} and sends it to the API
// "TavrolinWebhooks" through its own TConexao. `result` is "OK" when the record was published or
// when the resource is not configured, otherwise the text of the failure (nothing is raised,
// except when the API connection cannot be opened).

class TProdutos {
public:
    // Resource "Produtos": the material `chave` (its code).
    void Post_Produto(const QString &chave, const QString &operacao, QString &result, const QString &AJsonRetorno);
};

class TFamilia {
public:
    // Resource "Familia": the family `chave` (its code).
    void Post_Familia(const QString &chave, const QString &operacao, QString &result, const QString &AJsonRetorno);
};

class TGrupo {
public:
    // Resource "Grupos": the group `codigoGrupo` of the family `codigoFamilia`; the group code is
    // the envelope's id_integracao and the log key.
    void Post_Grupo(const QString &codigoFamilia, const QString &codigoGrupo, const QString &operacao, QString &result,
                    const QString &AJsonRetorno);
};

} // namespace integration
