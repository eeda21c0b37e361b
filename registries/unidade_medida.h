#pragma once

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

#include <memory>

class QToolButton;

namespace registries {

class UnidadeMedidaSaveRules;

class TF_Unidade_Medida_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Unidade_Medida_Detalhe(QWidget *parent, framework::Dataset *source);
    framework::DbEdit *DBEdit2;
    framework::DbEdit *DBEdit3;
    framework::DbRadioGroup *cxDBRadioGroup1;
    framework::DbEdit *DBUnidMedCte;
    QToolButton *b_unidadeCTE;

    // Leaving the CT-e code: an empty code unties the unit; an unknown one is cleared.
    void DBUnidMedCteExit();
};

// Units of measure, each optionally tied to one unit of the CT-e unit list.
class TF_Unidade_Medida : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Unidade_Medida(QWidget *parent = nullptr);
    ~TF_Unidade_Medida() override;
    framework::Dataset *Query1;
    QTableView *DBGrid1;

private:
    std::unique_ptr<UnidadeMedidaSaveRules> rules_;
};

} // namespace registries
