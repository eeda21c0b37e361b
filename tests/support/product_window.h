#pragma once

// The product window as the material window opens it, over the products of one stored material,
// and a stored product with what its save asks for: the suites of the product's tabs drive it.

#include "support/ui.h"

#include <QString>
#include <QStringList>
#include <QVariant>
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

    // Over every product of the material, or over the one product `sequencialProduto` names.
    explicit ProductWindow(int codigoMaterial, int sequencialProduto = 0);
    ~ProductWindow();
    // A new product of the material.
    void novo(Body b);
    // The material's first product.
    void altera(Body b);
    // The product `sequencial` of the material.
    void altera(int sequencial, Body b);
    // The product's save counts no language or GTIN rows of its own (the suites whose products
    // keep none).
    void semIdiomasNemGtin();
    // The next lookup dialog chooses the row whose column `column` holds `value`; `oferecidos`
    // gets the values of `codeColumn` it offered.
    void escolhe(const QString &column, const QVariant &value, QStringList *oferecidos = nullptr,
                 const QString &codeColumn = QStringLiteral("Código"));
};

// A new product of a stored material, copied from its first product (unit, weights, line, fiscal
// keys), neither principal nor single (two to a box), with the conservation type and shelf life a
// product needs. An empty description or bar code keeps the first product's; the classification
// kind is the column's default unless given.
struct CopiaProduto {
    QString codigo = {}; // required
    QString descricao = {};
    QString codigoBarra = {};
    QString tipoClassificacao = QStringLiteral("CSO");
};
// Gives the new product's SEQUENCIAL_PRODUTO.
int copiaProduto(const TestDatabase &db, int material, const CopiaProduto &copia);

// Where each test of a product suite starts: the products' bar codes not validated
// (`validar_ean_produto` 0), companies of the "FRIG" line (so every product tab is there), no
// answer waiting and no message shown.
void inicioDeTeste(const TestDatabase &db);

// A new type "P" material of family 13 with one stored product (saved through the window), one
// language row (Portuguese) and one internal-use GTIN row of company 1: gives the material's code.
int materialComProduto(const TestDatabase &db);
// The product of a material made by materialComProduto (its SEQUENCIAL_PRODUTO).
QString produtoDoMaterial(const TestDatabase &db, int material);

} // namespace testing
