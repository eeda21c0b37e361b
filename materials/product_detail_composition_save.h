#pragma once

#include <QString>

namespace framework {
class Dataset;
}

namespace materials {

// The rules of a composition row's save (KAVRO_VEN.COMPOSICAO), installed on the composition
// dataset and run before the row is accepted, whichever window posts it. Widget-free: a refused
// save raises framework::Refusal with the field to focus. One statement reads what the checks
// need: the warehouses the composed product's material may use, the weight shares of the
// product's other rows in the warehouse, the component's key and the product's "Por Composição
// Produto".
//
// In order: shares and quantity within their range; the warehouse is the material's default one
// or one where it has a storage row; the weight shares of one product and warehouse add up to at
// most 100% (rounded to cents, half to even); the component exists and is not the product
// itself; a new or changed share of 0 only while the product ships "Por Composição Produto". The
// component's key is taken from its code here, whatever the code's exit did.
class ComposicaoSaveRules {
public:
    explicit ComposicaoSaveRules(framework::Dataset &composicao);
    ComposicaoSaveRules(const ComposicaoSaveRules &) = delete;
    ComposicaoSaveRules &operator=(const ComposicaoSaveRules &) = delete;

private:
    void beforePost(framework::Dataset &d);
};

// The messages of the rules, for the windows and the tests.
extern const QString kAlmoxarifadoNaoPermitido;
extern const QString kProdutoNaoEncontrado;
extern const QString kComposicaoPropria;
extern const QString kPercentualPesoObrigatorio;
extern const QString kTituloAdvertenciaComposicao;
// "A soma dos Percentuais para este produto e almoxarifado <code> não pode ultrapassar 100%!"
QString somaPercentuaisExcedida(const QString &almoxarifado);

} // namespace materials
