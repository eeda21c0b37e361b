// Links from a product to other products picked in a lookup.
#include "materials/product_link.h"

#include "framework/lookup_catalogue.h"
#include "framework/table.h"

namespace materials {

using namespace framework;

// Builds both the link table's list and its product lookup from one description; each text in `v`
// goes into the statements exactly as given.
PickedLink vinculoProduto(const VinculoProduto &v) {
    const QString &a = v.alias;
    Lookup produtos;
    produtos.dialog = Lookup::Second;
    // The lookup leaves out the current product and any product the link table already ties to it
    // through `vinculado`; `%1`, `%2` and `%3` take the columns, the table and the linked column.
    produtos.select = QStringLiteral("SELECT %1 FROM kavro_ven.produto P"
                                     " WHERE P.sequencial_produto <> CAST(:sequencial_produto AS integer)"
                                     " AND NOT EXISTS (SELECT 1 FROM %2 L"
                                     " WHERE L.sequencial_produto = CAST(:sequencial_produto AS integer)"
                                     " AND L.%3 = P.sequencial_produto)")
                          .arg(v.colunas, v.tabela, v.vinculado);
    // Ordering is added only when `ordem` is given; when it is empty, the statement has no ORDER
    // BY.
    if (!v.ordem.isEmpty())
        produtos.select += QStringLiteral(" ORDER BY ") + v.ordem;
    produtos.resultField = v.resultado;
    produtos.searchField = v.busca;
    produtos.searchOperator = v.operador;
    produtos.bind(LookupParam(QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")));
    // Each link row is joined to its linked product so that the product's code and description
    // show read-only beside it; rows take their key from the sequence and are sorted by code, then
    // row key.
    PickedLink link(
        Table(v.tabela)
            .readFrom(v.tabela, a)
            .join(QStringLiteral("JOIN kavro_ven.produto P ON P.sequencial_produto = %1.%2").arg(a, v.vinculado))
            .key({v.chave}, KeySource::Sequence, v.sequencia)
            .orderBy(QStringLiteral("P.codigo_produto, %1.%2").arg(a, v.chave))
            .columns({"sequencial_produto", TableColumn(v.vinculado),
                      TableColumn("codigo_produto").readOnly(QStringLiteral("P.codigo_produto")),
                      TableColumn(v.descricao).readOnly(QStringLiteral("P.descricao"))}));
    link.parent(QStringLiteral("sequencial_produto"));
    // A lookup that returns the key stores it directly; otherwise the picked code is varchar and
    // the subquery below turns it into the key.
    if (v.resultadoChave)
        return link.linked(v.vinculado, produtos);
    // The chosen code finds the product's key.
    return link.linked(v.vinculado, produtos, QStringLiteral("varchar"))
        .codeFinds(
            QStringLiteral("(SELECT sequencial_produto AS %1, codigo_produto FROM kavro_ven.produto)").arg(v.vinculado),
            QStringLiteral("codigo_produto"));
}

} // namespace materials
