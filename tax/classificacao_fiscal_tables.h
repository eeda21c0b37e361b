#pragma once

// The fiscal classifications (TIPI) and the rows that belong to one: IPI and PIS/COFINS by CFOP,
// PIS/COFINS by customer, poverty-fund rates per state and the customers with IPI suspension,
// declared once; and the lookups of their codes.

#include "framework/lookup_catalogue.h"
#include "framework/picked_link.h"
#include "framework/table.h"

namespace tax {

const framework::Table &classificacoesFiscais();     // kavro_fis.classificacao_fiscal
const framework::Table &ipiPorCfop();                // kavro_fis.classificacao_fiscal_cfop
const framework::Table &pisCofinsPorCfop();          // kavro_fis.classificacao_fiscal_pc (legal entities)
const framework::Table &pisCofinsPorCfopFisica();    // kavro_fis.classificacao_fiscal_pc_fisica
const framework::Table &pisCofinsPorCliente();       // kavro_fis.classificacao_fiscal_cliente
const framework::Table &fcpDaClassificacao();        // kavro_fis.classificacao_fiscal_fcp
const framework::PickedLink &clientesSuspensaoIpi(); // kavro_fis.classificacao_fis_sem_ipi

// The rows of one classification (":id_classificacao_fiscal"), for each table's alias.
QString daClassificacao(const QString &alias);

namespace lookups {
framework::Lookup situacaoIpi();                                 // "Código", "Descrição" of the IPI situations
framework::Lookup situacaoPisCofins();                           // every PIS/COFINS situation
framework::Lookup situacaoPisCofinsDaCfop();                     // the situations of the row's CFOP direction
framework::Lookup naturezaReceita(const QString &situacaoField); // of the record's situation
framework::Lookup observacaoPisCofins();
framework::Lookup cest();               // CESTs whose permitted NCM fits CODIGO_NCM
framework::Lookup cfop();               // "CFOP", "Descrição"
framework::Lookup clienteSemVariacao(); // customers without a PIS/COFINS row here
framework::Lookup estado();             // "Estado", "UF"
} // namespace lookups

} // namespace tax
