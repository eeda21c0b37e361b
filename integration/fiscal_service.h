#pragma once

#include "integration/http_client.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace integration {

// The maker's fiscal web service: its address is the installation's configuration
// (kavro.config_kavro.url_base_webservice_fiscal); the user and password of its basic
// authentication are settings of the installation's environment, never of the code:
// SUPPLIES_FISCAL_USER (the desktop application's name when unset) and SUPPLIES_FISCAL_PASSWORD.
// The time-outs are the integration connection's, unless SUPPLIES_FISCAL_CONNECT_TIMEOUT_MS or
// SUPPLIES_FISCAL_TIMEOUT_MS say otherwise.
struct FiscalServiceSettings {
    QString user;
    QString password;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    static FiscalServiceSettings fromEnvironment();
};

// The path of the NCMs changed since the last download, after the base address.
inline const QString kCaminhoNcmAtualizados = QStringLiteral("/datasnap/rest/TTavrolinFiscal/NCM/atualizados");

// A base address the download may use: https, or http to this machine only (basic authentication
// travels in the clear over http). Raises kernel::UserError with the reason otherwise.
QString fiscalServiceUrl(const QString &base, const QString &path);

// A reply of the service that is not what the download expects; the copy is left as it was.
class FiscalReplyError : public std::runtime_error {
public:
    explicit FiscalReplyError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// One NCM as the service publishes it. An absent date ("null", empty or a JSON null) is a null
// QDateTime; a date is the service's wall-clock time, held as UTC (no zone); a rate is a number or
// null.
struct NcmServico {
    QString ncm; // digits only
    QString ncmFormatado;
    QString descricao;
    QDateTime inicioVigencia;
    QDateTime fimVigencia;
    QString codigoSituacaoPcFisica;
    QVariant aliquotaPisFisica;
    QVariant aliquotaCofinsFisica;
    QDateTime dataUltimaAtualizacao;
};

// The reply's "result": arrays of NCMs, in the order given. The body is read as UTF-8. A body that
// is not JSON, JSON of another shape, a date not written "yyyy-mm-dd hh:mm:ss", a code that is not
// digits or a rate that is not a number raise FiscalReplyError naming the fault.
std::vector<std::vector<NcmServico>> parseNcmReply(const QByteArray &body);

// GET of the NCMs changed since the last download. Any status is returned; a request without a
// reply raises HttpFailure (time-out, refused, too large).
HttpResponse fetchNcmAtualizados(HttpClient &client, const QString &base, const FiscalServiceSettings &settings);

} // namespace integration
