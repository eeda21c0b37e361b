#pragma once

#include "framework/lookup_catalogue.h"

#include <QString>

namespace framework {

// A code column's relation to the registry its codes come from, stated once as QSqlRelation states
// it: the registry's table, the column the code matches and the column shown beside the code; with
// the lookup dialog that picks a code. A table declaration reads the description through it
// (Table::relation) and a code field's check is made from it (checked()).
struct Relation {
    QString table;   // "kavro_mat.unidade_medida"
    QString index;   // "codigo_unidade_medida"
    QString display; // "descricao"
    Lookup lookup;   // the dialog; its check is replaced by the relation's

    // The lookup whose check reads the display column of the code's row.
    Lookup checked() const;
};

// A relation as a table declaration uses it: its code column and the read-only column that shows
// the description.
struct TableRelation {
    QString codeColumn;
    QString descriptionColumn;
    Relation relation;
};

namespace relations {
Relation unidade();     // KAVRO_MAT.UNIDADE_MEDIDA by its abbreviation
Relation moeda();       // KAVRO_FIN.INDICE (currencies)
Relation objetoCusto(); // KAVRO_GER.OBJETO_CUSTO
Relation empenho();     // KAVRO_GER.EMPENHO (commitments; ledger accounts in the unified chart)
} // namespace relations

} // namespace framework
