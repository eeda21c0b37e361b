#pragma once

#include "db/connection.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace kernel {

// The module connection (alias "Data_Base"): normally the host's own libpq handle, adopted by
// DBSync and never closed here. Its parameter list holds "NAME=value" lines handed over by the
// host; when no handle was adopted, the module opens its own connection from them.
class ModuleDatabase : public QObject {
    Q_OBJECT
public:
    explicit ModuleDatabase(QObject *parent = nullptr);
    ~ModuleDatabase() override;

    static QString aliasName() { return QStringLiteral("Data_Base"); }

    // The connection every query of the module runs on; connects with the parameter list when
    // nothing was adopted yet.
    db::Connection &connection();
    bool connected() const { return bool(conn_); }
    bool adopted() const { return conn_ && !conn_->owned(); }

    void adopt(pg_conn *handle);
    void release(); // forgets an adopted handle, closes an own connection
    void close();   // closes every dataset on this connection, then releases it

    const QStringList &params() const { return params_; }
    void setParams(const QStringList &lines); // only while nothing is connected
    QString param(const QString &name) const;  // value of the first "name=" line, empty when absent

    // Datasets opened on the connection register a closer so that DBSync can close them.
    int registerDataset(std::function<void()> closer);
    void unregisterDataset(int id);
    void closeDatasets();

    // The keyword/value pairs of a connection built from the parameter list.
    QMap<QString, QString> connectionKeywords() const;

private:
    void afterConnect();

    std::unique_ptr<db::Connection> conn_;
    QStringList params_;
    QMap<int, std::function<void()>> datasets_;
    int nextDatasetId_ = 1;
};

// Number of a parameter line's value: the fallback when absent or not a whole number.
int paramAsInt(const QString &value, int fallback);

} // namespace kernel
