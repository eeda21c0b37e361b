/*
 * Runs each modal dialog through an installable driver if one is set. Otherwise it returns
 * Rejected in headless runs and calls QDialog::exec() in all other cases.
 */
#include "kernel/modal.h"

#include "kernel/messages.h"

#include <QDialog>

namespace kernel {

namespace {
ModalDriver g_driver;
}

int execModal(QDialog *dialog) {
    if (g_driver) {
        ModalDriver driver = g_driver; // the driver may replace itself while it runs
        // Marked modal so the driver sees the same modality that exec() would give the dialog.
        dialog->setModal(true);
        return driver(dialog);
    }
    // Headless without a driver there is no screen, so the answer is the same as a user
    // cancelling.
    if (Messages::headless())
        return QDialog::Rejected;
    return dialog->exec();
}

void setModalDriver(ModalDriver driver) { g_driver = std::move(driver); }
ModalDriver modalDriver() { return g_driver; }

} // namespace kernel
