#pragma once

namespace db {
class Connection;
}

namespace kernel {

class ModuleDatabase;

// What the module's code below the windows needs of the loaded module: its database (the module
// connection, alias "Data_Base") and the active user-interface language. The module sets both at
// load and at DBSync and clears them at exit; nothing here reaches up to the module itself.
ModuleDatabase *moduleDatabase(); // nullptr before the module is loaded and after its exit
void setModuleDatabase(ModuleDatabase *database);
// The module connection; fails with a message when the module is not loaded.
db::Connection &moduleConnection();

// 1 Portuguese (the design language), 2 Spanish, 3 English.
int language();
void setLanguage(int language);

} // namespace kernel
