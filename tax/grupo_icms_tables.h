#pragma once

// The ICMS groups, their rules and the rules' aggregated taxes, declared once; and the lookups of
// the codes a rule is keyed by.

#include "framework/lookup_catalogue.h"
#include "framework/table.h"

namespace tax {

const framework::Table &gruposIcms();   // kavro_ven.grupo_icms: the database assigns the key
const framework::Table &itensIcms();    // kavro_ven.item_grupo_icms, read through its view
const framework::Table &impostosItem(); // kavro_ven.item_grupo_icms_imposto

// The rules of one group (":sequencial_grupo_icms"), in the grid's order.
QString itensDoGrupoWhere();

namespace lookups {
framework::Lookup regiaoUf();           // states: "Descrição", "Região UF"
framework::Lookup categoriaPedido();    // active order categories
framework::Lookup naturezaOperacao();   // CFOPs: "Descrição" (nome), "Natureza Operação"
framework::Lookup situacaoTributaria(); // CSTs
framework::Lookup tipoImposto();        // output tax kinds of the current company's country
} // namespace lookups

} // namespace tax
