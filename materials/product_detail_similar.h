#pragma once

#include <QObject>
#include <functional>

namespace framework {
class Dataset;
class FormBuilder;
class PickedLink;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// KAVRO_VEN.GRUPO_PRODUTO: the products that may replace a product.
const framework::PickedLink &produtosSimilares();
// KAVRO_VEN.PRODUTO_SIMILAR_PALLET: the products that may share a pallet with a product.
const framework::PickedLink &similaresPallet();

// The product window's "Similares" and "Similares Pallet" tabs: rows picked in a lookup that offers
// neither the product itself nor a product already listed, each written at once (a new or changed
// product is saved first). A composed product has no similar products: their buttons are offered
// only while it has no composition rows (`temComposicao`, the composition's part), and a
// composition written meanwhile refuses "Adiciona" with its message.
class SimilaresProduto : public QObject {
    Q_OBJECT
public:
    explicit SimilaresProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Similar = nullptr, *Q_SimilarPallet = nullptr;
    framework::Satellite *SatSimilar = nullptr, *SatSimilarPallet = nullptr;
    std::function<bool()> temComposicao;

    // Each tab on the window's builder (its page is the current one).
    void buildSimilares(framework::FormBuilder &f);
    void buildPallet(framework::FormBuilder &f);
    // Opening: both grids read for the product.
    void abre();
    bool temSimilares() const;

private:
    TF_Material_Detalhe_Produto &w_;
};

// "Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o mesmo é um produto
// composto."
extern const QString kSimilarDeComposto;

} // namespace materials
