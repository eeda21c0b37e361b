#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"

#include <QObject>

class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe;

// One storage row of the material (KAVRO_MAT.ESTOQUE): its warehouse (fixed once stored), the
// address found by its description, the unit, the stock limits, the identification and the
// material's XYZ class.
class TF_Detalhe_Material_Enderecamento : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Detalhe_Material_Enderecamento(QWidget *parent, framework::Dataset *armazenagem, framework::Dataset *material);

    framework::CodeField Almoxarifado, Enderecamento, Unidade, Identificacao;
    framework::DbEdit *DBEdit5, *DBEdit6;   // ESTOQUE_MINIMO, ESTOQUE_MAXIMO
    framework::DbCheckBox *DBCheckBox1;     // ATIVO
    framework::DbRadioGroup *RadioGroupXYZ; // the material's XYZ

    void FormShow() override;
    // A row with stock movements of the material in its warehouse is never deleted.
    void ExcluiRegistro(framework::Dataset *MTable) override;
    // Leaving the address: found and active gives its key; inactive or unknown is refused.
    void saiEnderecamento();
};

// The material's storage rows in the box "Almoxarifados" of its "Estoque" tab: rows of warehouses
// of companies the user may not use are listed but neither changed nor deleted.
class ArmazenagemMaterial : public QObject {
    Q_OBJECT
public:
    explicit ArmazenagemMaterial(TF_Material_Detalhe &window);

    framework::Dataset *Q_Enderecamento;
    framework::Satellite *SatEnderecamento = nullptr;
    QTableView *DBGridEnderecamento = nullptr;
    TF_Detalhe_Material_Enderecamento *F_Enderecamento;

    // The box on the current page of the window's builder.
    void build(framework::FormBuilder &f);
    // The window's seam (reopening the rows) and the buttons' state.
    void liga();
    void abre();

private:
    void habilitaBotoes();
    TF_Material_Detalhe &w_;
};

} // namespace materials
