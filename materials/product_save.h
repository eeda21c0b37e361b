#pragma once

#include "framework/refusal.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
class Params;
} // namespace db

namespace framework {
class Dataset;
enum class UpdateKind;
} // namespace framework

namespace materials {

// A product rule refuses like every save rule: the message with the icon of its box and the
// product field (column name) the window selects the tab of and focuses; the save stops.
using ProductRefusal = framework::Refusal;

// The rules of a product save, installed on a product dataset (productQuery) so they run
// whichever window posts it, inside the transaction of that save:
// - before the row is accepted: the checks in their fixed order and the keys derived from the
//   codes (one statement reads everything they need; a second one only when a new product's code
//   moved on to the next free one and the company makes bar codes from its contract);
// - after it: the principal product hands its fiscal and shipping data to the material's other
//   products in one statement whatever their number, and a classification that differs from
//   the material's is carried back into the material;
// - writing it: a product code taken meanwhile by another user is refused with the duplicate
//   code's message, not the database's.
// `material` is the material window's dataset when the product is saved from there (its values
// count, pending ones included, and it takes the classification back by its own save rules);
// without it the stored material is read and written.
class ProductSaveRules {
public:
    explicit ProductSaveRules(framework::Dataset &produto, framework::Dataset *material = nullptr);
    ProductSaveRules(const ProductSaveRules &) = delete;
    ProductSaveRules &operator=(const ProductSaveRules &) = delete;

    // Whether the "Informações Complementares" tab is shown: its checks of a type "P" product
    // run only then.
    bool complementaresVisivel = false;
    // The languages and GTIN rows' check of a type "P" product (their tabs come with their own
    // windows): raises its own refusal. Not set: nothing to check.
    std::function<void(framework::Dataset &produto)> validaIdiomasGtin;
    // The warehouse found with active labels, remembered by the window; the save clears it.
    QString almoxarifadoEtiquetasAtivas;
    // Whether the product's bar code was typed by the user in the window now saving it (its check
    // digit is then checked against the standard). Not set, or false: a stored or generated bar
    // code, never checked.
    std::function<bool(const framework::Dataset &produto)> barraDigitada;

    // Whether the current record is a product not stored yet (a failed first save included).
    static bool registroNovo(const framework::Dataset &produto);

private:
    void beforePost(framework::Dataset &d);
    void afterPost(framework::Dataset &d);
    bool writeRow(framework::Dataset &d, framework::UpdateKind kind, const db::Params &params);

    framework::Dataset &produto_;
    framework::Dataset *material_;
    // Read before the row is accepted, used after it.
    QString unidadeMaterial_;
    QVariant classificacaoMaterial_;
};

// The bar code of product `codigoProduto` from the company's EAN contract whose product range
// holds the code: the contract's digits, the code's last three digits ("007" for 7) and the
// GTIN-13 check digit. No contract: "Contrato EAN não encontrado para o código do produto!"
// (information, at the product code).
QString geraCodigoBarraEan(db::Connection &connection, const QString &codigoProduto);

// The messages of the save, for the tests and the windows that show them elsewhere; every stop of
// the save is titled kTituloAdvertencia.
extern const QString kTituloAdvertencia;
extern const QString kCodigoDuplicado;
extern const QString kContratoEanNaoEncontrado;

} // namespace materials
