#pragma once

#include "framework/block_dialog.h"

namespace materials {

// The reason of a block ("B") or an unblock ("D") of a supply item: the framework's block dialog
// over the items' reasons. The supplies list writes the history row with the reason chosen.
class TF_Motivo_Bloqueio : public framework::BlockDialog {
    Q_OBJECT
public:
    explicit TF_Motivo_Bloqueio(QWidget *parent = nullptr);
    ~TF_Motivo_Bloqueio() override;
};

} // namespace materials
