#pragma once

#include "framework/detail_grid.h"

#include <QObject>
#include <functional>

class QAction;
class QToolButton;
class QWidget;

namespace framework {
class Dataset;
class DbEdit;
class DbMemo;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// One nutrition fact of a product ("Detalhes da Tabela Nutricional"): its code is one more than the
// product's highest; quantities and daily shares are never negative.
class TF_Produto_Detalhe_Tabela_Nutricional : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Produto_Detalhe_Tabela_Nutricional(QWidget *parent, framework::Dataset *fatos);

    framework::DbEdit *DBEditCodigo, *DBEditDescricao, *DBEditQuantidade, *DBEditPercentualDiario;

    void FormShow() override;
};

// The product window's "Tabela Nutricional " tab: the facts, "Copia" from another product, and the
// product's ingredients below.
class TabelaNutricionalProduto : public QObject {
    Q_OBJECT
public:
    explicit TabelaNutricionalProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Nutricional = nullptr;
    framework::Satellite *SatNutricional = nullptr;
    TF_Produto_Detalhe_Tabela_Nutricional *F_Nutricional = nullptr;
    QToolButton *B_CopiaNutricional = nullptr;
    QAction *Copiar1 = nullptr;
    framework::DbMemo *DBMemoIngredientes = nullptr;

    // The product whose facts "Copia" takes (its key), or Null when none was chosen: by default the
    // second lookup dialog over the other products.
    std::function<QVariant()> escolheOrigem;

    QWidget *build(framework::FormBuilder &f);
    // "Copia": the product chosen, the window's product saved first, then the chosen product's facts
    // copied onto it and committed at once.
    void copia();

private:
    QVariant escolheProduto();
    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
