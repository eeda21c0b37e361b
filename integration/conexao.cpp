/*
 * TConexao works on the held API connection and keeps one resource configuration per publication.
 * porRecurso reads it again only when the API or resource name differs, case ignored, from the
 * last read. Reads go through naConexao, which turns a lost connection into a kernel::UserError.
 */
#include "integration/conexao.h"

#include "db/connection.h"
#include "db/error.h"
#include "integration/conexao_api.h"
#include "kernel/errors.h"

namespace integration {

namespace {

// Statements of the API connection: a lost connection is told as such.
template <class F> auto naConexao(F &&f) {
    try {
        return f();
    } catch (const db::Error &e) {
        if (e.connectionLost())
            throw kernel::UserError(QStringLiteral("A conexão de integração com o banco de dados foi perdida. ") +
                                   e.message());
        // Database errors other than a lost connection propagate unchanged.
        throw;
    }
}

bool mesmoNome(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QMap<QString, QString> TConexao::connectionKeywords() {
    return palavrasConexaoApi();
}

TConexao::TConexao() : conexao_(conexaoApi()) {}

TConexao::TConexao(const ConfiguracaoIntegracao &configuracao)
    : conexao_(conexaoApi()), configuracao_(configuracao), lida_(true) {}

TConexao::~TConexao() = default;

const ConfiguracaoIntegracao *TConexao::porRecurso(const QString &ANomeApi, const QString &ANomeRecurso) {
    // The cache counts only when a read found something: after a read that found nothing, the next
    // call reads again.
    const bool mesma = lida_ && configuracao_ && mesmoNome(configuracao_->nomeApiPedido, ANomeApi) &&
                       mesmoNome(configuracao_->nomeRecurso, ANomeRecurso);
    if (!mesma) {
        configuracao_ = naConexao([&] { return leConfiguracao(*conexao_, ANomeApi, ANomeRecurso); });
        lida_ = true;
    }
    return configuracao_ ? &*configuracao_ : nullptr;
}

bool TConexao::RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso) {
    return porRecurso(ANomeApi, ANomeRecurso) != nullptr;
}

QString TConexao::RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso) {
    const ConfiguracaoIntegracao *c = porRecurso(ANomeApi, ANomeRecurso);
    // Without a configuration, the resource name itself serves as the service.
    return c ? c->servico : ANomeRecurso;
}

// Only "D" and "I" are recognised, case included; anything else, even empty, is "update".
QString TConexao::RetornaOperacao(const QString &AOperacao) {
    if (AOperacao == QLatin1String("D"))
        return QStringLiteral("delete");
    if (AOperacao == QLatin1String("I"))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

QString TConexao::errorReply(const QString &message) {
    nlohmann::ordered_json o;
    o["errorCode"] = "404";
    o["status"] = "Erro";
    o["message"] = message.toStdString();
    // Compact output; invalid UTF-8 is replaced instead of making dump throw.
    return QString::fromStdString(o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace integration
