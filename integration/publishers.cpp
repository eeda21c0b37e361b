/*
 * Publishes a single product, family or group record. Each Post_ method fills a Publicador with
 * its resource, lookup query, parameter builder and log key. The shared publicar then opens a
 * TConexao and skips a resource that is not enabled. Otherwise it reads the row, wraps it in the
 * envelope and sends it through RequestJson. Failures other than kernel::Abort are caught and
 * returned as the text in result, so callers decide by comparing it with "OK".
 */
#include "integration/publishers.h"

#include "db/params.h"
#include "integration/api_lookup.h"
#include "integration/conexao.h"
#include "integration/record_json.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/services.h"

#include <functional>
#include <optional>

namespace integration {

namespace {

// What one publisher reads and how it names its record.
struct Publicador {
    QString recurso;
    // The message raised when the query returns no row; it is caught in publicar and returned in
    // result.
    QString naoEncontrado;
    QString sql;
    std::function<db::Params()> params; // raises for a key that is not a number
    // The key text: it is written to the log and, when colunaId is empty, parsed into the
    // envelope's id_integracao.
    QString chaveLog;
    QString colunaId; // the row's column that gives id_integracao; empty: the key argument
    // An optional check run before the query; a throw from it ends up in result like any other
    // failure.
    std::function<void()> antes;
    const ConfiguracaoIntegracao *configuracao = nullptr; // read by the caller; null: read here
};

void publicar(const Publicador &p, const QString &operacao, QString &result, const QString &AJsonRetorno) {
    // Built in place from either the caller's configuration or nothing; anything the constructor
    // raises happens outside the try below and reaches the caller.
    std::optional<TConexao> aberta;
    if (p.configuracao)
        aberta.emplace(*p.configuracao);
    else
        aberta.emplace();
    TConexao &conexao = *aberta;
    // A resource that is not enabled counts as published: result is "OK" and nothing is read or
    // sent.
    if (!conexao.RecursoHabilitado(kApiWebhooks, p.recurso)) {
        result = QStringLiteral("OK");
        return;
    }
    try {
        if (p.antes)
            p.antes();
        // Built inside the try, so a non-numeric key raises here and becomes the result text.
        const db::Params params = p.params();
        const db::Result row = kernel::moduleConnection().execGuarded(p.sql, params);
        // Only the first row of the result is encoded.
        if (!row.rows())
            throw kernel::UserError(p.naoEncontrado);
        nlohmann::ordered_json dados = registroParaJson(row, 0);
        nlohmann::ordered_json envelope;
        envelope["documento"] = p.recurso.toStdString();
        envelope["operacao"] = TConexao::RetornaOperacao(operacao).toStdString();
        // Example: Produtos with chave " 42 " gives id_integracao 42 through chaveNumerica. Grupos
        // instead takes the row's codigo_grupo column, which must hold a JSON number.
        if (p.colunaId.isEmpty()) {
            envelope["id_integracao"] = chaveNumerica(p.chaveLog);
        } else {
            const auto id = dados.find(p.colunaId.toStdString());
            if (id == dados.end() || !id->is_number())
                throw kernel::UserError(QStringLiteral("Campo %1 sem valor numérico.").arg(p.colunaId));
            envelope["id_integracao"] = *id;
        }
        envelope["dados"] = std::move(dados);
        const QString servico = conexao.RetornaNomeServico(kApiWebhooks, p.recurso);
        int status = 0;
        // The operation passed as "I" makes the HTTP method POST whatever operacao is; operacao
        // only becomes the log's method, and the returned status is not used here.
        conexao.RequestJson(kApiWebhooks, QStringLiteral("I"), result, AJsonRetorno, operacao, status, envelope,
                            p.chaveLog, servico);
    } catch (const kernel::Abort &) {
        throw;
    } catch (...) {
        // Failures become the result text instead of raising, so the caller treats anything but
        // "OK" as an error.
        result = kernel::currentExceptionMessage();
    }
}

// Parses the key through chaveNumerica and reads it as a double for the query parameter; a
// non-numeric key raises kernel::UserError.
double numeroDaChave(const QString &chave) {
    return chaveNumerica(chave).get<double>();
}

} // namespace

void TProdutos::Post_Produto(const QString &chave, const QString &operacao, QString &result,
                             const QString &AJsonRetorno) {
    Publicador p;
    p.recurso = QStringLiteral("Produtos");
    p.naoEncontrado = QStringLiteral("Produto não foi encontrado, Verifique.");
    p.sql = QStringLiteral("SELECT codigo_material AS codigo_produto, nome, tipo_material AS tipo,"
                           " codigo_unidade_medida, codigo_almoxarifado, codigo_familia, codigo_grupo"
                           " FROM kavro_mat.material WHERE codigo_material = :codigo_material");
    // The lambda holds a reference to chave and is called inside publicar, before this method
    // returns.
    p.params = [&] { return db::Params{{QStringLiteral("codigo_material"), numeroDaChave(chave)}}; };
    p.chaveLog = chave;
    p.configuracao = configuracao_;
    publicar(p, operacao, result, AJsonRetorno);
}

void TFamilia::Post_Familia(const QString &chave, const QString &operacao, QString &result,
                            const QString &AJsonRetorno) {
    Publicador p;
    p.recurso = QStringLiteral("Familia");
    p.naoEncontrado = QStringLiteral("Familia não foi encontrada, Verifique.");
    p.sql = QStringLiteral("SELECT codigo_familia, nome AS descricao FROM kavro_mat.familia"
                           " WHERE codigo_familia = :codigo_familia");
    p.params = [&] { return db::Params{{QStringLiteral("codigo_familia"), numeroDaChave(chave)}}; };
    p.chaveLog = chave;
    // Only the family publisher checks that the module database exists and is connected before
    // querying.
    p.antes = [] {
        if (!(kernel::moduleDatabase() != nullptr) || !kernel::moduleDatabase()->connected())
            throw kernel::UserError(QStringLiteral("Data Base Não Conectado"));
    };
    p.configuracao = configuracao_;
    publicar(p, operacao, result, AJsonRetorno);
}

void TGrupo::Post_Grupo(const QString &codigoFamilia, const QString &codigoGrupo, const QString &operacao,
                        QString &result, const QString &AJsonRetorno) {
    Publicador p;
    p.recurso = QStringLiteral("Grupos");
    p.naoEncontrado = QStringLiteral("Grupo não foi encontrado, Verifique.");
    p.sql = QStringLiteral("SELECT codigo_familia, codigo_grupo, nome AS descricao FROM kavro_mat.grupo"
                           " WHERE codigo_grupo = :codigo_grupo AND codigo_familia = :codigo_familia");
    p.params = [&] {
        return db::Params{{QStringLiteral("codigo_grupo"), numeroDaChave(codigoGrupo)},
                          {QStringLiteral("codigo_familia"), numeroDaChave(codigoFamilia)}};
    };
    // The group code alone names the log entry, so groups of different families with the same code
    // share a log key.
    p.chaveLog = codigoGrupo;
    p.colunaId = QStringLiteral("codigo_grupo");
    p.configuracao = configuracao_;
    publicar(p, operacao, result, AJsonRetorno);
}

} // namespace integration
