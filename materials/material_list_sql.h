#pragma once

#include <QString>

// The statements of the supplies list (program 1731).
namespace materials::sql {

// The list: every column of the material view, the product's columns (one row per product, one
// for a material without products), the situation as TIPO and the descriptions of what the
// material points to; only items of the kind :tipo_material in the situation :SITUACAO, of the
// groups the connected user maintains. No ordering of its own: a title click or the filter adds
// one, and the server keeps the freedom to read the first rows of a large registry at once.
extern const QString kLista;

// The units of measure.
extern const QString kUnidadesMedida;

// The line of business of the current company.
extern const QString kRamoAtividade;

// Whether unblocking products of the current company goes through the approval workflow.
extern const QString kWorkflowProdutos;

// One block history row for :CODIGO_MATERIAL, taking the description, the type and the key from
// the reason :ID_MOTIVO_BLOQUEIO_MATERIAL; the database sets the material's situation from it.
extern const QString kRegistraHistorico;

} // namespace materials::sql
