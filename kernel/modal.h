#pragma once

#include <functional>

class QDialog;

namespace kernel {

// Every modal window of the module is run through here. Tests install a driver that receives the
// window instead of an event loop: it shows it, works its controls by objectName, closes it and
// returns the result. Without a driver the window runs its own modal loop, except in headless
// runs (a message responder installed), where it is not shown at all.
int execModal(QDialog *dialog);

using ModalDriver = std::function<int(QDialog *)>;
void setModalDriver(ModalDriver driver);
ModalDriver modalDriver();

} // namespace kernel
