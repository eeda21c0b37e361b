// supplies-host: a stand-in for the ERP host. It opens its own database connection, hands the
// connection parameters over through kavro.kavro_session, loads the module and drives its three
// exports in the expected order.
//
//   supplies-host [--modeless] [--language N] [--company N] [--screenshot FILE] [CONNINFO]
//
// Without CONNINFO the libpq environment (PGHOST, PGDATABASE, PGUSER, ...) names the database.

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <string>
#include <vector>

namespace {

using DBSyncFn = void (*)(void *, PGconn *, void *);
using ExecutaFn = void (*)(void *, bool);
using LibExitFn = void (*)();

int fail(const std::string &message) {
    std::fprintf(stderr, "supplies-host: %s\n", message.c_str());
    return 1;
}

bool exec(PGconn *conn, const char *sql, const std::vector<std::string> &values) {
    std::vector<const char *> p;
    for (const auto &v : values)
        p.push_back(v.c_str());
    PGresult *r = PQexecParams(conn, sql, int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "supplies-host: %s", PQerrorMessage(conn));
    PQclear(r);
    return ok;
}

std::string moduleDirectory(const char *argv0) {
    std::string self = argv0;
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

} // namespace

int main(int argc, char **argv) {
    bool modal = true;
    std::string language = "1", company = "1", screenshot, conninfo;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--modeless")
            modal = false;
        else if (a == "--language" && i + 1 < argc)
            language = argv[++i];
        else if (a == "--company" && i + 1 < argc)
            company = argv[++i];
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "-h" || a == "--help") {
            std::puts("supplies-host [--modeless] [--language N] [--company N] [--screenshot FILE] [CONNINFO]");
            return 0;
        } else
            conninfo = a;
    }
    if (!screenshot.empty())
        modal = false;

    PGconn *conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK)
        return fail(PQerrorMessage(conn));

    // The host's own session: its company, then the parameters the module reads.
    exec(conn, "SELECT kavro.pkg_kavro__set_empresa($1)", {company});
    std::string server = std::string("host=") + (PQhost(conn) ? PQhost(conn) : "") + " port=" + PQport(conn) +
                         " dbname=" + PQdb(conn);
    const std::vector<std::pair<std::string, std::string>> params = {
        {"SERVER NAME", server},
        {"USER NAME", PQuser(conn)},
        {"PASSWORD", PQpass(conn) ? PQpass(conn) : ""},
        {"DEFAULT COMPANY", company},
        {"LANGUAGE", language},
    };
    for (size_t i = 0; i < params.size(); ++i)
        if (!exec(conn, "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                  {"*BDE*" + params[i].first, params[i].second, std::to_string(i + 1)}))
            return fail("could not write the hand-over rows");

    const std::string path = moduleDirectory(argv[0]) + "/libsupplies.so";
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return fail(dlerror());
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(module, "DBSync"));
    auto executa = reinterpret_cast<ExecutaFn>(dlsym(module, "executa_material"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(module, "LibExit"));
    if (!dbSync || !executa || !libExit)
        return fail("the module lacks one of its exports");

    dbSync(nullptr, conn, nullptr);
    executa(nullptr, modal);

    int rc = 0;
    if (!screenshot.empty()) {
        // The module runs the application object in this process: let it paint, then take the picture.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("F_Material"))
                window = w;
        if (!window || !window->grab().save(QString::fromLocal8Bit(screenshot.c_str())))
            rc = fail("no supplies window to take a picture of");
    } else if (!modal) {
        // Modeless: keep the window up until the user closes every window.
        if (QApplication::instance())
            QApplication::exec();
    }

    libExit();
    dlclose(module);
    PQfinish(conn);
    return rc;
}
