/*
 * Declares the brand list window and its detail form, which edits the brand's code and description
 * fields.
 */
#pragma once

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

namespace registries {

class TF_Marca_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Marca_Detalhe(QWidget *parent, framework::Dataset *source);
    framework::DbEdit *DBEdit1;
    framework::DbEdit *DBEdit2;
};

// Brands.
class TF_Marca : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Marca(QWidget *parent = nullptr);
    framework::Dataset *Q_Marca;
    QTableView *DBGrid1;
};

} // namespace registries
