#pragma once

#include <QDialog>

namespace materials {

// The supplies list, root window of the module.
class TF_Material : public QDialog {
    Q_OBJECT
public:
    explicit TF_Material(QWidget *parent = nullptr);
    // True when the window refused to open while it was being created (configuration check).
    bool closedAtCreation() const { return closedAtCreation_; }

private:
    bool closedAtCreation_ = false;
};

} // namespace materials
