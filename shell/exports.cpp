// The module's three exports; nothing else leaves the library (see cmake/exports.map).

#include "kernel/errors.h"
#include "shell/module.h"

#include <cstdio>

struct pg_conn;

namespace {

// Loading the library creates the module's global instances.
__attribute__((constructor)) void moduleLoad() {
    try {
        shell::Module::load();
    } catch (...) {
        std::fputs("supplies: the module could not be initialised\n", stderr);
    }
}

} // namespace

extern "C" {

// Adopts the host's open connection and its hand-over parameters. A failure (a missing hand-over
// table, a lost connection) is shown through the error window: an exception must not unwind into a
// host that may not be C++.
__attribute__((visibility("default"))) void DBSync(void * /*application*/, pg_conn *connection, void * /*screen*/) {
    kernel::guarded([connection] { shell::Module::dbSync(connection); });
}

// Opens the supplies list, modally or not. Errors are shown to the user, never thrown to the host.
__attribute__((visibility("default"))) void executa_material(void * /*application*/, bool modal) {
    kernel::guarded([modal] { shell::Module::executaMaterial(modal); });
}

__attribute__((visibility("default"))) void LibExit(void) {
    shell::Module::libExit();
}

}
