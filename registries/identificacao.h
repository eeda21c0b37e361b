/*
 * Declares the identification registry: a list window over the dataset Q_Identificacao shown in
 * DBGrid1, and a detail window built over a source dataset with two edit fields and three check
 * boxes.
 */
#pragma once

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

namespace registries {

class TF_Identificacao_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Identificacao_Detalhe(QWidget *parent, framework::Dataset *source);
    framework::DbEdit *DBEdit1;
    framework::DbEdit *DBEdit2;
    framework::DbCheckBox *DBCheckBox1;
    framework::DbCheckBox *DBCheckBox2;
    framework::DbCheckBox *DBCheckBox3;
};

// Identifications: how purchasing treats the materials that carry each one.
class TF_Identificacao : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Identificacao(QWidget *parent = nullptr);
    framework::Dataset *Q_Identificacao;
    QTableView *DBGrid1;
};

} // namespace registries
