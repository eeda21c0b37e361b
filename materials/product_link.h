#pragma once

#include "framework/picked_link.h"

#include <QString>

namespace materials {

// A table that links a product to other products picked in a lookup (its traced, similar and
// pallet-similar products): the link rows, with the linked product's code and description beside
// them, and a lookup that offers neither the product itself nor a product it already links.
struct VinculoProduto {
    QString tabela = {}; // kavro_ven.grupo_produto
    QString alias = {};  // of the link table in the list's statement
    QString chave = {};  // the row's id, from the sequence `sequencia`
    QString sequencia = {};
    QString vinculado = {}; // the column that holds the linked product's key
    QString descricao = {}; // the name the list gives the linked product's description

    // The lookup (second dialog): its select list over the products `P`, with the titles, the
    // result and search columns, the dialog's operator, and an optional ordering. The result is
    // the product's code, turned into its key on insert, unless `resultadoChave`.
    QString colunas = {};
    int resultado = 1;
    int busca = 2;
    int operador = 1;
    QString ordem = {};
    bool resultadoChave = false;
};

framework::PickedLink vinculoProduto(const VinculoProduto &v);

} // namespace materials
