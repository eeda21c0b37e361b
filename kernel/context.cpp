/*
 * Holds the module's process-wide database and language. moduleConnection calls fail while no
 * database is set, and setLanguage keeps values 1 to 3, storing 1 for anything else.
 */
#include "kernel/context.h"

#include "kernel/database.h"
#include "kernel/errors.h"

namespace kernel {

namespace {
ModuleDatabase *g_database = nullptr;
int g_language = 1;
} // namespace

ModuleDatabase *moduleDatabase() {
    return g_database;
}

void setModuleDatabase(ModuleDatabase *database) {
    g_database = database;
}

db::Connection &moduleConnection() {
    if (!g_database)
        fail(QStringLiteral("O módulo não foi carregado."));
    return g_database->connection();
}

int language() {
    return g_language;
}

void setLanguage(int language) {
    g_language = (language < 1 || language > 3) ? 1 : language;
}

} // namespace kernel
