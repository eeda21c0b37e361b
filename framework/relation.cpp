/*
 * Builds a code field's check query from its relation, and declares the module's shared relations,
 * each pairing a table, its code column and its description column with the matching lookup
 * dialog.
 */
#include "framework/relation.h"

namespace framework {

Lookup Relation::checked() const {
    Lookup l = lookup;
    // For unidade() this gives SELECT descricao FROM kavro_mat.unidade_medida WHERE
    // codigo_unidade_medida = :codigo, replacing the lookup's own check.
    l.check = QStringLiteral("SELECT ") + display + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
              index + QStringLiteral(" = :codigo");
    return l;
}

namespace relations {

Relation unidade() {
    return {QStringLiteral("kavro_mat.unidade_medida"), QStringLiteral("codigo_unidade_medida"),
            QStringLiteral("descricao"), lookups::unidade()};
}

Relation moeda() {
    return {QStringLiteral("kavro_fin.indice"), QStringLiteral("codigo_indice"), QStringLiteral("descricao"),
            lookups::moeda()};
}

Relation objetoCusto() {
    return {QStringLiteral("kavro_ger.objeto_custo"), QStringLiteral("codigo_objeto_custo"),
            QStringLiteral("descricao"), lookups::objetoCusto()};
}

Relation empenho() {
    return {QStringLiteral("kavro_ger.empenho"), QStringLiteral("codigo_empenho"), QStringLiteral("descricao"),
            lookups::empenho()};
}

} // namespace relations

} // namespace framework
