#pragma once

// Products made for a material without one: one per size or per unit of its family (a type "P"
// material's "Produtos" tab), or the single billing product of a material of type "M" or "S"
// ("Faturamento" tab). Each runs on the caller's connection, inside the caller's transaction
// when one is open.

#include <QVariant>

namespace db {
class Connection;
}

namespace framework {
class Dataset;
}

namespace materials {

// How many products the family of material `codigoMaterial` would make for it now: the sizes of
// a family of kind "T", the units of kind "U"; 0 for another kind or when the material has a
// product already. The window saves the material before generating only when there are some.
int produtosAGerar(db::Connection &connection, const QVariant &codigoMaterial);

// Stores one product per size ("T") or unit ("U") of the material's family, in the order the
// sizes (by code) or units (by code) come, each through `produtos` (open on the material's
// products, with the product save rules installed) and written at once in a transaction of its
// own: code prefix + material code, or material code + suffix (the suffix wins), the size or the
// unit, bar code = code, weights 1, the family's line, the smallest tax situation and ICMS group,
// and everything else the product's defaults. A product the save rules refuse stops the
// generation with their refusal (ProductRefusal); the products stored before it stay. Returns the
// number of products stored.
int geraProdutosDaFamilia(framework::Dataset &produtos, const QVariant &codigoMaterial);

// "Habilita para o Faturamento" ticked on a material without a product: a new row of `produtos`
// (open on the material's products) with the product's defaults, kind of package " ", the
// family's line, the smallest tax situation and the smallest ICMS group. It is not stored:
// "Gerar Produto" saves it.
void novoProdutoFaturamento(framework::Dataset &produtos, const QVariant &codigoMaterial);

// Unticked: the billing products of the material go. The material's save calls this inside its
// transaction, so a save that is cancelled or fails keeps them. Returns how many went.
int excluiProdutoFaturamento(db::Connection &connection, const QVariant &codigoMaterial);

// The sales side's initial parameters after "Gerar Produto" / "Atualizar Produto".
void setarParametrosIniciais(db::Connection &connection, const QVariant &codigoMaterial);

// What closing the window of a type "P" material (and its "Novo") checks, read in one statement:
// whether the material has products, whether one of them sells in the material's main unit, and
// whether the family asks for quotas that no product of box quantity 1 has.
struct FechamentoProdutos {
    bool temProdutos = false;
    bool temUnidadePrincipal = false;
    bool faltaCotaPrincipal = false;
};
FechamentoProdutos verificaFechamento(db::Connection &connection, const QVariant &codigoMaterial);

} // namespace materials
