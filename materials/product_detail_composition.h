#pragma once

#include "framework/detail_grid.h"

#include <QObject>
#include <memory>

class QGroupBox;
class QToolButton;

namespace framework {
class DbCheckBox;
class DbEdit;
class DbRadioGroup;
class FormBuilder;
class PickedLink;
class Satellite;
class Table;
} // namespace framework

namespace materials {

class ComposicaoSaveRules;
class TF_Material_Detalhe_Produto;

// KAVRO_VEN.COMPOSICAO: the components of a product, with the component's code and description
// and the warehouse's name (inner joins: a row always has both).
const framework::Table &composicoes();
// KAVRO_VEN.COMPOSICAO_RASTREABILIDADE: the products whose traceability a product carries.
const framework::PickedLink &composicaoRastreabilidade();

// "Detalhes Composição Produto": one composition row of the product. Its save runs the
// composition's save rules (installed on the dataset by the product window's part); deleting a
// row is refused while orders of the product were shipped by the warehouse's company.
class TF_Produto_Detalhe_Composicao_Produto : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    // `composicao` holds the rows, `produto` the composed product.
    TF_Produto_Detalhe_Composicao_Produto(QWidget *parent, framework::Dataset *composicao, framework::Dataset *produto);

    framework::DbEdit *DBEditProduto, *DBEditQuantidade, *DBEditPercentualFinanceiro, *DBEditPercentualPeso,
        *DBEditAlmoxarifado;
    framework::DbCheckBox *DBCheckBoxBonificado, *DBCheckBoxBaixaEstoque;
    QToolButton *b_material, *b_almoxarifado;

    void FormShow() override;
    void ExcluiRegistro(framework::Dataset *MTable) override;
    // The component's exit: its description and key; an unknown code or the product itself is told.
    void saiProduto();

private:
    framework::Dataset *produto_;
};

// The product window's "Composição" tab: "Converte Quantidade", the composition rows (a child grid
// whose rows open TF_Produto_Detalhe_Composicao_Produto) and the traceability composition (rows
// picked in a lookup that never offers the product itself). A product has either compositions or
// similar products: the composition buttons are offered only while it has no similar rows
// (`temSimilares`, the similar products' part).
class ComposicaoProduto : public QObject {
    Q_OBJECT
public:
    explicit ComposicaoProduto(TF_Material_Detalhe_Produto &window);
    ~ComposicaoProduto() override;

    framework::Dataset *Q_Composicao = nullptr, *Q_Rastreabilidade = nullptr;
    TF_Produto_Detalhe_Composicao_Produto *F_Composicao = nullptr;
    framework::Satellite *SatComposicao = nullptr, *SatRastreabilidade = nullptr;
    framework::DbRadioGroup *RadioGroupConverteCaixa = nullptr;
    QGroupBox *GroupBoxRastreabilidade = nullptr;
    std::function<bool()> temSimilares;

    // The tab on the window's builder (its page is the current one).
    void build(framework::FormBuilder &f);
    // Opening: both grids read for the product.
    void abre();
    bool temComposicao() const;

private:
    TF_Material_Detalhe_Produto &w_;
    std::unique_ptr<ComposicaoSaveRules> regras_;
};

} // namespace materials
