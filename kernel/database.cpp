/*
 * Holds the module connection and the host's "NAME=value" parameter lines. connection() opens a
 * connection lazily from connectionKeywords() when nothing was adopted, and then afterConnect()
 * checks the role and prepares the session. adopt() instead wraps a handle the host already has.
 * Datasets register closers here, so close() can shut them before release() drops the connection.
 */
#include "kernel/database.h"

#include "db/error.h"
#include "kernel/errors.h"

namespace kernel {

ModuleDatabase::ModuleDatabase(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("Database1"));
}

ModuleDatabase::~ModuleDatabase() = default;

// An adopted handle never passes through afterConnect: the role check and session setup run only
// on a connection this class opened itself.
db::Connection &ModuleDatabase::connection() {
    if (!conn_) {
        conn_ = db::Connection::open(connectionKeywords());
        afterConnect();
    }
    return *conn_;
}

QMap<QString, QString> ModuleDatabase::connectionKeywords() const {
    QMap<QString, QString> kw;
    // For example, SERVER NAME=srv01 gives host=srv01, while "host=srv01 port=5432" goes in whole
    // as dbname, which libpq then expands into its own keywords.
    const QString server = param(QStringLiteral("SERVER NAME"));
    // A conninfo ("host=... dbname=...") or a URI goes through libpq's own parser; a bare name is a host.
    if (server.contains(u'=') || server.startsWith(QStringLiteral("postgres")))
        kw.insert(QStringLiteral("dbname"), server);
    else
        kw.insert(QStringLiteral("host"), server);
    kw.insert(QStringLiteral("user"), param(QStringLiteral("USER NAME")));
    kw.insert(QStringLiteral("password"), param(QStringLiteral("PASSWORD")));
    kw.insert(QStringLiteral("application_name"), QStringLiteral("supplies"));
    return kw;
}

void ModuleDatabase::afterConnect() {
    // The module's privileges come from kavro_user, which every login of the ERP is a member of.
    const db::Result r = conn_->exec(QStringLiteral("SELECT pg_has_role(session_user, 'kavro_user', 'MEMBER')"));
    if (!r.value(0, 0).toBool())
        throw UserError(QStringLiteral("Usuário sem acesso ao papel KAVRO_USER."));
    conn_->exec(QStringLiteral("CALL kavro.set_nls_parameters()"));
    // A missing or non-numeric DEFAULT COMPANY falls back to company 1; " 3 " gives 3.
    const int company = paramAsInt(param(QStringLiteral("DEFAULT COMPANY")), 1);
    conn_->exec(QStringLiteral("SELECT kavro.pkg_kavro__set_empresa(:empresa)"),
                {{QStringLiteral("empresa"), company}});
}

void ModuleDatabase::adopt(pg_conn *handle) { conn_ = db::Connection::adopt(handle); }

void ModuleDatabase::release() { conn_.reset(); }

void ModuleDatabase::close() {
    closeDatasets();
    release();
}

void ModuleDatabase::setParams(const QStringList &lines) {
    params_ = lines;
}

// The name matches without regard to case, and everything after the first '=' is returned, so the
// line "password=a=b" read as PASSWORD yields "a=b". Only the first matching line counts.
QString ModuleDatabase::param(const QString &name) const {
    const QString prefix = name + u'=';
    for (const QString &line : params_)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

int ModuleDatabase::registerDataset(std::function<void()> closer) {
    // Ids start at 1 and only grow, so an id freed by unregisterDataset is not handed out again to
    // a later dataset.
    const int id = nextDatasetId_++;
    datasets_.insert(id, std::move(closer));
    return id;
}

void ModuleDatabase::unregisterDataset(int id) { datasets_.remove(id); }

void ModuleDatabase::closeDatasets() {
    // Iterating a copy lets each closer call unregisterDataset on the live map without disturbing
    // the loop.
    const auto closers = datasets_; // closing unregisters
    for (const auto &closer : closers)
        closer();
}

int paramAsInt(const QString &value, int fallback) {
    bool ok = false;
    // Surrounding blanks are ignored; an empty value or "1.5" fails toInt and yields the fallback.
    const int n = value.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace kernel
