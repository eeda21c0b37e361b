// Module load + DBSync + first supplies window shown, as a host sees it, in one process.
// Prints one line: "startup_ms load=<ms> dbsync=<ms> window=<ms> total=<ms>".
// Usage: bench_startup LIBSUPPLIES_PATH [CONNINFO]
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <libpq-fe.h>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup LIBSUPPLIES_PATH [CONNINFO]\n");
        return 2;
    }
    // With no second argument, the empty conninfo leaves libpq to its environment variables and
    // defaults.
    PGconn *conn = PQconnectdb(argc > 2 ? argv[2] : "");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        return 1;
    }
    // Company and session rows are set before the clock starts, so they are not part of any
    // figure.
    PQclear(PQexec(conn, "SELECT kavro.pkg_kavro__set_empresa(1)"));
    PQclear(PQexec(conn, "INSERT INTO kavro.kavro_session (name, c_value, n_value) VALUES "
                         "('*BDE*DEFAULT COMPANY', '1', 1), ('*BDE*LANGUAGE', '1', 2)"));

    QElapsedTimer total;
    total.start();
    // RTLD_NOW binds every symbol at load, so the load figure includes symbol resolution.
    void *module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const double load = total.nsecsElapsed() / 1e6;
    auto dbSync = reinterpret_cast<void (*)(void *, PGconn *, void *)>(dlsym(module, "DBSync"));
    auto executa = reinterpret_cast<void (*)(void *, bool)>(dlsym(module, "executa_material"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(module, "LibExit"));
    dbSync(nullptr, conn, nullptr);
    const double sync = total.nsecsElapsed() / 1e6;
    executa(nullptr, false);
    QWidget *window = nullptr;
    // The last visible top-level widget named F_Material is taken as the window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Material") && w->isVisible())
            window = w;
    if (window)
        window->grab(); // painted once, with its first rows
    QApplication::processEvents();
    const double shown = total.nsecsElapsed() / 1e6;
    // Each figure is a difference between readings of one timer: dbsync is sync - load, window is
    // shown - sync.
    std::printf("startup_ms load=%.1f dbsync=%.1f window=%.1f total=%.1f\n", load, sync - load, shown - sync, shown);
    libExit();
    dlclose(module);
    PQfinish(conn);
    // Exits with 1 when no visible window was found, after the figures are printed.
    return window ? 0 : 1;
}
