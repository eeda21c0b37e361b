/*
 * Reads the fiscal NCM download. fetchNcmAtualizados sends a GET to an address that
 * fiscalServiceUrl has checked, using the user, password and time-outs from
 * FiscalServiceSettings::fromEnvironment. parseNcmReply then turns the reply body into batches of
 * NcmServico. Each helper in the anonymous namespace reads one JSON member and raises
 * FiscalReplyError on a value of the wrong kind, so one bad NCM rejects the whole reply instead of
 * giving a partial list.
 */
#include "integration/fiscal_service.h"

#include "integration/api_lookup.h"
#include "kernel/errors.h"

#include <QStringList>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace integration {

namespace {

// Unset, non-numeric, zero or negative values fall back to padrao: "0" or "abc" gives padrao,
// while "5000" gives 5000.
int tempoDoAmbiente(const char *variavel, int padrao) {
    bool ok = false;
    const int valor = qEnvironmentVariableIntValue(variavel, &ok);
    return ok && valor > 0 ? valor : padrao;
}

bool enderecoLocal(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    const QStringList partes = host.split(u'.');
    if (partes.size() != 4 || partes[0] != QLatin1String("127"))
        return false;
    for (const QString &p : partes) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

QString texto(const nlohmann::json &objeto, const char *membro) {
    const auto it = objeto.find(membro);
    if (it == objeto.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number())
        return QString::fromStdString(it->dump());
    throw FiscalReplyError(QStringLiteral("O campo \"%1\" não é um texto.").arg(QLatin1String(membro)));
}

// Two digits at `at` of an ASCII text, or -1.
int digitos(const std::string &s, size_t at, size_t n) {
    // Reads without bounds checks, because data calls it only after confirming 19 characters; a
    // non-digit returns -1, which later leaves the QDate or QTime invalid.
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd hh:mm:ss" (year in characters 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16,
// second 18-19); "null", empty or absent: no date. Read by position: a download holds tens of
// thousands of dates.
QDateTime data(const nlohmann::json &objeto, const char *membro, const QString &ncm) {
    const auto it = objeto.find(membro);
    if (it == objeto.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw FiscalReplyError(QStringLiteral("O campo \"%1\" não é um texto.").arg(QLatin1String(membro)));
    const std::string &valor = it->get_ref<const std::string &>();
    if (valor.empty() || valor == "null" || valor == "NULL")
        return {};
    // The separators are checked before any digits are read. "15/01/2019" has size 10, skips the
    // block and reaches the throw. "2019-01-15 08:30:00" gives 2019, 1, 15 and 08:30:00.
    if (valor.size() == 19 && valor[4] == '-' && valor[7] == '-' && valor[10] == ' ' && valor[13] == ':' &&
        valor[16] == ':') {
        const QDate d(digitos(valor, 0, 4), digitos(valor, 5, 2), digitos(valor, 8, 2));
        const QTime t(digitos(valor, 11, 2), digitos(valor, 14, 2), digitos(valor, 17, 2));
        // A -1 from digitos or an impossible value such as month 13 or hour 25 makes d or t
        // invalid, which ends at the throw below.
        if (d.isValid() && t.isValid())
            return QDateTime(d, t, Qt::UTC); // the service's wall-clock time, no zone lookups
    }
    throw FiscalReplyError(QStringLiteral("Data inválida no campo \"%1\" do NCM %2: \"%3\" (esperado "
                                          "aaaa-mm-dd hh:mm:ss).")
                               .arg(QLatin1String(membro), ncm, QString::fromStdString(valor)));
}

// Empty text, a JSON null or the word null gives an invalid QVariant, otherwise a double; a
// decimal comma is accepted, so "7,60" becomes "7.60" and then 7.6.
QVariant aliquota(const nlohmann::json &objeto, const char *membro, const QString &ncm) {
    QString valor = texto(objeto, membro).trimmed();
    if (valor.isEmpty() || valor.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return {};
    valor.replace(u',', u'.');
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok)
        throw FiscalReplyError(QStringLiteral("Alíquota inválida no campo \"%1\" do NCM %2: \"%3\".")
                                   .arg(QLatin1String(membro), ncm, valor));
    return numero;
}

// "01012100" passes, while "" or "0101AB00" fails, as does anything longer than 10 characters.
bool soDigitos(const QString &s) {
    if (s.isEmpty() || s.size() > 10)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// Rereads the environment on each call; invalid time-out values keep the integration connection's
// defaults through tempoDoAmbiente.
FiscalServiceSettings FiscalServiceSettings::fromEnvironment() {
    FiscalServiceSettings s;
    const ApiIntegracao conexao; // the integration connection's time-outs
    s.user = qEnvironmentVariable("SUPPLIES_FISCAL_USER", QStringLiteral("TavrolinDesktopApplication"));
    s.password = qEnvironmentVariable("SUPPLIES_FISCAL_PASSWORD");
    s.connectTimeoutMs = tempoDoAmbiente("SUPPLIES_FISCAL_CONNECT_TIMEOUT_MS", conexao.tempoLimiteConexaoMs);
    s.totalTimeoutMs = tempoDoAmbiente("SUPPLIES_FISCAL_TIMEOUT_MS", conexao.tempoLimiteTotalMs);
    return s;
}

QString fiscalServiceUrl(const QString &base, const QString &path) {
    QString limpo = base.trimmed();
    while (limpo.endsWith(u'/'))
        limpo.chop(1);
    const QUrl url(limpo, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("https") && esquema != QLatin1String("http")))
        kernel::fail(QStringLiteral("A URL Base do serviço fiscal (%1) não é um endereço válido.").arg(limpo));
    // Plain http is allowed only toward enderecoLocal hosts; HttpClient::send applies its own
    // loopback test again when credentials are set.
    if (esquema == QLatin1String("http") && !enderecoLocal(url.host()))
        kernel::fail(QStringLiteral("A URL Base do serviço fiscal (%1) deve usar https: o usuário e a senha do serviço "
                                    "não são enviados sem criptografia. Somente o endereço local pode usar http.")
                         .arg(limpo));
    return limpo + path;
}

std::vector<std::vector<NcmServico>> parseNcmReply(const QByteArray &body) {
    nlohmann::json raiz;
    try {
        // Parses straight from the byte range; a parse error becomes a FiscalReplyError that
        // carries the library's message.
        raiz = nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &e) {
        throw FiscalReplyError(
            QStringLiteral("A resposta do serviço fiscal não é um JSON válido: %1").arg(QString::fromUtf8(e.what())));
    }
    // {"result":{...}} is refused here, while {"result":[[]]} yields one empty batch.
    if (!raiz.is_object() || !raiz.contains("result") || !raiz["result"].is_array())
        throw FiscalReplyError(QStringLiteral("A resposta do serviço fiscal não traz a lista \"result\"."));
    std::vector<std::vector<NcmServico>> lotes;
    for (const nlohmann::json &lote : raiz["result"]) {
        if (!lote.is_array())
            throw FiscalReplyError(QStringLiteral("Um item de \"result\" não é uma lista de NCMs."));
        std::vector<NcmServico> ncms;
        ncms.reserve(lote.size());
        for (const nlohmann::json &o : lote) {
            if (!o.is_object())
                throw FiscalReplyError(QStringLiteral("Um NCM da resposta não é um objeto."));
            NcmServico n;
            // The code is read and validated first because every later error message names it.
            n.ncm = texto(o, "ncm").trimmed();
            if (!soDigitos(n.ncm))
                throw FiscalReplyError(
                    QStringLiteral("NCM inválido na resposta: \"%1\" (somente dígitos, até 10).").arg(n.ncm));
            n.ncmFormatado = texto(o, "ncm_formatado").trimmed();
            n.descricao = texto(o, "descricao");
            n.inicioVigencia = data(o, "inicio_vigencia", n.ncm);
            n.fimVigencia = data(o, "fim_vigencia", n.ncm);
            n.codigoSituacaoPcFisica = texto(o, "codigo_situacao_pc_fisica").trimmed();
            n.aliquotaPisFisica = aliquota(o, "aliquota_pis_fisica", n.ncm);
            n.aliquotaCofinsFisica = aliquota(o, "aliquota_cofins_fisica", n.ncm);
            n.dataUltimaAtualizacao = data(o, "data_ultima_atualizacao", n.ncm);
            ncms.push_back(std::move(n));
        }
        lotes.push_back(std::move(ncms));
    }
    return lotes;
}

// The reply is returned whatever its status, so callers check the status before passing the body
// to parseNcmReply.
HttpResponse fetchNcmAtualizados(HttpClient &client, const QString &base, const FiscalServiceSettings &settings) {
    HttpRequest r;
    r.method = "GET";
    r.url = fiscalServiceUrl(base, kCaminhoNcmAtualizados);
    r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
    r.user = settings.user;
    r.password = settings.password;
    r.connectTimeoutMs = settings.connectTimeoutMs;
    r.totalTimeoutMs = settings.totalTimeoutMs;
    return client.send(r);
}

} // namespace integration
