#pragma once

// The product window as the material window opens it, over the products of one stored material,
// and a stored product with what its save asks for: the suites of the product's tabs drive it.

#include "support/ui.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace framework {
class Dataset;
}
namespace materials {
class ProductSaveRules;
class TF_Material_Detalhe_Produto;
} // namespace materials

namespace testing {

class TestDatabase;

// The product window over the products of one material, with the material's record in edit as the
// material window holds it. Every modal window goes to the handler registered in `dialogs` under
// its objectName; the product window's own runs `body`.
class ProductWindow {
public:
    using Body = std::function<void(materials::TF_Material_Detalhe_Produto *)>;
    QWidget owner;
    framework::Dataset *material;
    framework::Dataset *produto;
    std::unique_ptr<materials::ProductSaveRules> rules;
    materials::TF_Material_Detalhe_Produto *w;
    Body body;
    Dialogs dialogs;

    explicit ProductWindow(int codigoMaterial);
    ~ProductWindow();
    // A new product of the material.
    void novo(Body b);
    // The material's first product.
    void altera(Body b);
};

// A new type "P" material of family 13 with one stored product (saved through the window), one
// language row (Portuguese) and one internal-use GTIN row of company 1: gives the material's code.
int materialComProduto(const TestDatabase &db);
// The product of a material made by materialComProduto (its SEQUENCIAL_PRODUTO).
QString produtoDoMaterial(const TestDatabase &db, int material);

} // namespace testing
