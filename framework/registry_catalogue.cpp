/*
 * Keeps one process-wide map from registry name to list-window factory. registryButton checks the
 * map when the button is made, so only names already registered get a button; its click focuses
 * the code edit, then openRegistry builds the window, runs it modally and deletes it.
 */
#include "framework/registry_catalogue.h"

#include "kernel/errors.h"
#include "kernel/modal.h"

#include <QDialog>
#include <QMap>
#include <QToolButton>
#include <memory>

namespace framework {

namespace {
QMap<QString, ListFactory> &catalogue() {
    // A function-local static is built on first use, so registrations made while other files are
    // statically initialised still find it.
    static QMap<QString, ListFactory> c;
    return c;
}
} // namespace

void registerRegistry(const QString &name, ListFactory factory) {
    // insert replaces the factory of a name that is already registered.
    catalogue().insert(name, std::move(factory));
}

void unregisterRegistry(const QString &name) {
    catalogue().remove(name);
}

bool hasRegistry(const QString &name) {
    return catalogue().contains(name);
}

QStringList registryNames() {
    return catalogue().keys();
}

void openRegistry(const QString &name, QWidget *parent) {
    // value() gives an empty function for an unknown name, which the check below turns into a
    // silent no-op.
    const ListFactory factory = catalogue().value(name);
    if (!factory)
        return;
    std::unique_ptr<QDialog> window(factory(parent));
    if (window)
        kernel::execModal(window.get());
}

QToolButton *registryButton(QWidget *parent, const QString &objectName, const QString &caption, const QString &name,
                            QWidget *codeEdit) {
    if (!hasRegistry(name))
        return nullptr;
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, b, kernel::guard([parent, name, codeEdit] {
                         if (codeEdit)
                             codeEdit->setFocus(Qt::OtherFocusReason);
                         openRegistry(name, parent);
                     }));
    return b;
}

} // namespace framework
