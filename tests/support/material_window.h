#pragma once

#include "support/ui.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace framework {
class Dataset;
}
namespace materials {
class TF_Material_Detalhe;
}

namespace testing {

// The supplies list's defaults for a new row of a kind ("M", "P", "S").
void materialListDefaults(framework::Dataset &q, const QString &tipo);

// The material window over a dataset of one material, opened as the supplies list opens it. Every
// modal window goes to the handler registered in `handlers` under its objectName (see Dialogs);
// the window's own under "F_Material_Detalhe".
class MaterialWindow {
public:
    using Body = std::function<void(QDialog *)>;
    QWidget owner;
    framework::Dataset *q;
    materials::TF_Material_Detalhe *w;
    Dialogs handlers;

    MaterialWindow();
    // A new material of the kind with the list's defaults.
    void novo(const QString &tipo, const Body &body);
    // A stored material, for editing.
    void altera(int codigo, const Body &body);
};

} // namespace testing
