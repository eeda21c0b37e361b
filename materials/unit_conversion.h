#pragma once

#include "framework/detail_grid.h"

class QLabel;
class QToolButton;

namespace materials {

// The purchase units of a material (KAVRO_MAT.V_CONVERSAO_UNIDADE with DESCRICAO_DEFAULT
// 'Sim'/'Não'), parameter :codigo_material, with the statements of KAVRO_MAT.CONVERSAO_UNIDADE.
framework::Dataset *conversaoUnidadeQuery(QObject *owner);
// The equivalent units of a material (rows whose unit is in the unit registry), parameter
// :codigo_material, with the statements of KAVRO_MAT.UNIDADE_EQUIVALENTE.
framework::Dataset *unidadeEquivalenteQuery(QObject *owner);

// One purchase unit of the material being edited.
class TF_Material_Detalhe_Conversao_Unidade : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Conversao_Unidade(QWidget *parent, framework::Dataset *conversoes,
                                          framework::Dataset *material);

    framework::DbEdit *DBEdit1; // UNIDADE_MEDIDA_CONVERSAO
    QToolButton *b_unidade;
    framework::DbEdit *DBEdit2; // FATOR_CONVERSAO
    framework::DbCheckBox *DBCheckBox1;
    framework::Dataset *Material;

    void FormShow() override;
    // A unit missing from the unit registry and a second default unit are refused before the
    // protocol's save.
    void Grava() override;

private:
    bool propria_ = false; // the row shown is the material's own unit
};

// One equivalent unit of the material being edited.
class TF_Material_Detalhe_Unidade_Equivalente : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Unidade_Equivalente(QWidget *parent, framework::Dataset *equivalentes,
                                            framework::Dataset *material);

    framework::DbEdit *DBEdit1; // CODIGO_UNIDADE_MEDIDA
    QToolButton *b_unidade;
    framework::DbEdit *DBEdit2; // FATOR_CONVERSAO
    framework::DbRadioGroup *DBRadioGroup1;
    QLabel *lblProporcao;
    framework::Dataset *Material;

    void FormShow() override;
    // A unit missing from the unit registry is refused before the protocol's save.
    void Grava() override;
    // "1 M = F U" for "Unidade Menor", else "1 U = F M" (M the material's main unit).
    void atualizaProporcao();

protected:
    // Leaving "Método" refills the proportion.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace materials
