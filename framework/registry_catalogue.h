#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QToolButton;
class QWidget;

namespace framework {

// One catalogue of the registry windows the module has: a name ("marca", "unidade_medida", ...)
// stands for the factory of that registry's list window. Registry buttons of detail windows open
// lists through it, so no window folder includes another's headers; the module registers the
// registries it has when it is loaded, and a registry that is not registered gets no button.

// Makes the list window of a registry (owned by the caller; shown modally).
using ListFactory = std::function<QDialog *(QWidget *parent)>;

void registerRegistry(const QString &name, ListFactory factory);
void unregisterRegistry(const QString &name);
bool hasRegistry(const QString &name);
QStringList registryNames();
// Opens the registry's list window modally, and frees it when it closes. Nothing comes back: the
// user picks the code with the field's lookup afterwards.
void openRegistry(const QString &name, QWidget *parent);

// The registry button of a code field: it focuses the code edit, then opens the registry's list.
// nullptr when the registry is not in the catalogue.
QToolButton *registryButton(QWidget *parent, const QString &objectName, const QString &caption, const QString &name,
                            QWidget *codeEdit);

} // namespace framework
