#pragma once

// Answering the module's save dialog ("SaveDialog", a QFileDialog run through the modal service).
#include "support/ui.h"

namespace testing {

// A handler for Dialogs: chooses the file type `filter` (when given) and the file `path`, and
// accepts, as a user typing the name and pressing "Save" does.
Dialogs::Handler saveAs(const QString &path, const QString &filter = {});

// Runs a Python script of Debian's own interpreter (the one whose modules the Debian packages
// install) with the arguments; gives its standard output, or fails the test with its errors.
QByteArray runPython(const QString &script, const QStringList &arguments);

} // namespace testing
