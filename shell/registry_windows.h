#pragma once

namespace shell {

// Puts the registry windows the module has into the framework's registry catalogue (the registry
// buttons of the detail windows open them through it). Run when the module is loaded.
void registraCadastros();

} // namespace shell
