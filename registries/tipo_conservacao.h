#pragma once

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

namespace registries {

class TF_Tipo_Conservacao_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Tipo_Conservacao_Detalhe(QWidget *parent, framework::Dataset *source);
    framework::DbEdit *DBEdit1;
};

// Conservation types of the products (chilled, frozen, ...).
class TF_Tipo_Conservacao : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Tipo_Conservacao(QWidget *parent = nullptr);
    framework::Dataset *Q_Tipo_Conservacao;
    QTableView *F_Tipo_Conservacao; // the grid

    // Always shows the current rows, read again each time the window is shown.
    void FormShow() override;
};

} // namespace registries
