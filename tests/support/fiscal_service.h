#pragma once

#include <QString>
#include <memory>

class QProcess;

namespace testing {

// The project's stand-in of the fiscal web service (supplies-fiscal-service), started on a port of
// its own for as long as the object lives. Requests must authenticate as the desktop application
// with `password` (handed over in the environment, never on the command line).
class FiscalStandIn {
public:
    explicit FiscalStandIn(int count = 3000, const QString &password = QStringLiteral("senha-do-servico"));
    ~FiscalStandIn();
    FiscalStandIn(const FiscalStandIn &) = delete;
    FiscalStandIn &operator=(const FiscalStandIn &) = delete;

    // The base address; `fault` ("negado", "erro500", "json-invalido", "formato-errado",
    // "data-invalida", "ncm-letras", "sem-fim", "vazio") chooses a faulty reply.
    QString base(const QString &fault = {}) const;
    const QString &password() const { return password_; }
    // The code of the i-th NCM of the table (as the stand-in numbers them).
    static QString ncm(int i);

private:
    std::unique_ptr<QProcess> process_;
    QString password_;
    quint16 port_ = 0;
};

} // namespace testing
