#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QToolButton;
class QWidget;

namespace db {
class Connection;
}

namespace framework {
class Dataset;
class DbEdit;
class DbMemo;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// The save rule of a prescription row: the crop, pest and application form codes and both units
// must be registered (the list joins all of them: a row without one would vanish from it); the
// row then takes their ids and the dosage text as the list composes it from what was typed.
void verificaReceituario(db::Connection &connection, framework::Dataset &receita);

// One prescription row of the product ("Detalhes do Receituário"): crop, pest, dose per area,
// application form and the technical recommendations.
class TF_Material_Receituario_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Receituario_Detalhe(QWidget *parent, framework::Dataset *receitas);

    framework::DbEdit *DBEditCultura, *DBEditPraga, *DBEditUnidade, *DBEditUnidadeArea, *DBEditFormaAplicacao;
    QToolButton *b_cultura, *b_praga, *b_unidade, *b_unidade_area, *b_forma_aplicacao;
    framework::DbEdit *DBEditDose, *DBEditFormulacao, *DBEditConcentracao, *DBEditIntervaloSeguranca,
        *DBEditEpocaAplicacao, *DBEditNumeroAplicacao;
    framework::DbMemo *DBMemoManejo, *DBMemoRecomendacao;

    void FormShow() override;
};

// The product window's "Receituário" tab (agricultural companies, principal product).
class ReceituarioProduto : public QObject {
    Q_OBJECT
public:
    explicit ReceituarioProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Receituario = nullptr;
    framework::Satellite *SatReceituario = nullptr;
    TF_Material_Receituario_Detalhe *F_Receituario = nullptr;

    QWidget *build(framework::FormBuilder &f);

private:
    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
