#pragma once

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

#include <memory>

class QTableView;
class QToolButton;

namespace framework {
class Satellite;
}

namespace tax {

class TF_Grupo_Icms_Item;
struct ConfiguracaoIcms;

// One ICMS group: its code and description, and its rules (added, changed, deleted, copied and
// printed from here). Edits the list's current row.
class TF_Grupo_Icms_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Icms_Detalhe(QWidget *parent, framework::Dataset *grupos);
    ~TF_Grupo_Icms_Detalhe() override;

    framework::DbEdit *DBEdit1; // CODIGO_GRUPO_ICMS
    framework::DbEdit *DBEdit2; // DESCRICAO
    framework::Dataset *Q_Item_Grupo_Icms;
    framework::Satellite *SatItens;
    QTableView *DBGrid1;
    QToolButton *b_adiciona, *b_modifica, *b_exclui, *SpeedButton2, *SpeedButton1;
    TF_Grupo_Icms_Item *F_Grupo_Icms_Item;

    // The configuration the rule checks read, refreshed each time the window is shown.
    const ConfiguracaoIcms &configuracao() const { return *configuracao_; }

    void FormShow() override;
    // Saves a group that was never saved, finds its row again by the code (the database gave it
    // its key) and puts it back in edit.
    void salvaGrupoNovo();
    // "&Copiar": exactly one rule selected, then the copy dialog.
    void SpeedButton2Click();
    // "&Imprime": the group's rules in the report preview.
    void SpeedButton1Click();

private:
    std::unique_ptr<ConfiguracaoIcms> configuracao_;
};

// ICMS groups ("Grupo Icms"), opened from the ICMS-group buttons of the material, product and
// family windows.
class TF_Grupo_Icms : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo_Icms(QWidget *parent = nullptr);
    framework::Dataset *Q_Grupo_Icms;
    QTableView *DBGrid1;
};

} // namespace tax
