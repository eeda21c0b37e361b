#include "support/fiscal_service.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace testing {

FiscalStandIn::FiscalStandIn(int count, const QString &password)
    : process_(std::make_unique<QProcess>()), password_(password) {
    const QString dir = qEnvironmentVariable("SUPPLIES_BINARY_DIR");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FISCAL_STAND_IN_PASSWORD"), password_);
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(dir + QStringLiteral("/supplies-fiscal-service"),
                    {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--count"), QString::number(count),
                     QStringLiteral("--user"), QStringLiteral("TavrolinDesktopApplication"),
                     QStringLiteral("--password-env"), QStringLiteral("FISCAL_STAND_IN_PASSWORD")});
    if (!process_->waitForStarted(10000))
        qFatal("supplies-fiscal-service did not start from %s", qPrintable(dir));
    // "listening on http://127.0.0.1:PORT"
    while (!process_->canReadLine() && process_->waitForReadyRead(10000)) {
    }
    const QByteArray line = process_->readLine().trimmed();
    port_ = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
    if (port_ == 0)
        qFatal("supplies-fiscal-service gave no port: %s", line.constData());
}

FiscalStandIn::~FiscalStandIn() {
    process_->kill();
    process_->waitForFinished(5000);
}

QString FiscalStandIn::base(const QString &fault) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + (fault.isEmpty() ? QString() : u'/' + fault);
}

// For example, i = 2 gives 1010074, which is padded to eight digits as 01010074.
QString FiscalStandIn::ncm(int i) {
    return QString::number(1010000 + i * 37).rightJustified(8, u'0');
}

} // namespace testing
