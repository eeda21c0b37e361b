// The product window's similar products and pallet similars.
#include "materials/product_detail_similar.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/picked_link.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"

namespace materials {

using namespace framework;

const QString kSimilarDeComposto = QStringLiteral(
    "Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o mesmo é um produto composto.");

const PickedLink &produtosSimilares() {
    static const PickedLink l = [] {
        // The products not similar to this one yet, never the product itself; the result is the key.
        Lookup produtos;
        produtos.dialog = Lookup::Second;
        produtos.select = QStringLiteral(
            "SELECT P.codigo_produto \"Código\", P.descricao \"Descrição\", P.sequencial_produto \"Sequencial\""
            " FROM kavro_ven.produto P"
            " WHERE P.sequencial_produto <> CAST(:sequencial_produto AS integer)"
            " AND NOT EXISTS (SELECT 1 FROM kavro_ven.grupo_produto G"
            " WHERE G.sequencial_produto = CAST(:sequencial_produto AS integer)"
            " AND G.produto_substituido = P.sequencial_produto)");
        produtos.resultField = 3;
        produtos.searchField = 2;
        produtos.searchOperator = 1;
        produtos.bind(LookupParam(QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")));
        return PickedLink(
                   Table(QStringLiteral("kavro_ven.grupo_produto"))
                       .readFrom(QStringLiteral("kavro_ven.grupo_produto"), QStringLiteral("G"))
                       .join(QStringLiteral("JOIN kavro_ven.produto P ON P.sequencial_produto = G.produto_substituido"))
                       .key({QStringLiteral("id_grupo_produto")}, KeySource::Sequence,
                            QStringLiteral("kavro_ven.sq_grupo_produto"))
                       .orderBy(QStringLiteral("P.codigo_produto, G.id_grupo_produto"))
                       .columns({"sequencial_produto", "produto_substituido",
                                 TableColumn("codigo_produto").readOnly(QStringLiteral("P.codigo_produto")),
                                 TableColumn("descricao_produto").readOnly(QStringLiteral("P.descricao"))}))
            .parent(QStringLiteral("sequencial_produto"))
            .linked(QStringLiteral("produto_substituido"), produtos);
    }();
    return l;
}

const PickedLink &similaresPallet() {
    static const PickedLink l = [] {
        // The products not pallet similars of this one yet, never the product itself; the result is the code.
        Lookup produtos;
        produtos.dialog = Lookup::Second;
        produtos.select =
            QStringLiteral("SELECT P.descricao \"Produto\", P.codigo_produto \"Código\" FROM kavro_ven.produto P"
                           " WHERE P.sequencial_produto <> CAST(:sequencial_produto AS integer)"
                           " AND NOT EXISTS (SELECT 1 FROM kavro_ven.produto_similar_pallet S"
                           " WHERE S.sequencial_produto = CAST(:sequencial_produto AS integer)"
                           " AND S.sequencial_produto_filho = P.sequencial_produto)");
        produtos.resultField = 2;
        produtos.searchField = 1;
        produtos.searchOperator = 1;
        produtos.bind(LookupParam(QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")));
        return PickedLink(Table(QStringLiteral("kavro_ven.produto_similar_pallet"))
                              .readFrom(QStringLiteral("kavro_ven.produto_similar_pallet"), QStringLiteral("S"))
                              .join(QStringLiteral(
                                  "JOIN kavro_ven.produto P ON P.sequencial_produto = S.sequencial_produto_filho"))
                              .key({QStringLiteral("id_produto_similar_pallet")}, KeySource::Sequence,
                                   QStringLiteral("kavro_ven.sq_produto_similar_pallet"))
                              .orderBy(QStringLiteral("P.codigo_produto, S.id_produto_similar_pallet"))
                              .columns({"sequencial_produto", "sequencial_produto_filho",
                                        TableColumn("codigo_produto").readOnly(QStringLiteral("P.codigo_produto")),
                                        TableColumn("descricao").readOnly(QStringLiteral("P.descricao"))}))
            .parent(QStringLiteral("sequencial_produto"))
            .linked(QStringLiteral("sequencial_produto_filho"), produtos, QStringLiteral("varchar"))
            // The chosen code finds the product's key.
            .codeFinds(QStringLiteral("(SELECT sequencial_produto AS sequencial_produto_filho, codigo_produto"
                                      " FROM kavro_ven.produto)"),
                       QStringLiteral("codigo_produto"));
    }();
    return l;
}

SimilaresProduto::SimilaresProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("SimilaresProduto"));
}

bool SimilaresProduto::temSimilares() const {
    return Q_Similar && Q_Similar->isOpen() && !Q_Similar->isEmpty();
}

void SimilaresProduto::buildSimilares(FormBuilder &f) {
    Q_Similar = produtosSimilares().query(&w_, QStringLiteral("Q_Similar"));
    // A composition written since the window read it (by another user, say) also refuses them.
    auto pick = [this]() -> QVariant {
        const db::Result r = w_.DataSource->connection().exec(
            QStringLiteral("SELECT 1 FROM kavro_ven.composicao WHERE sequencial_produto = CAST(:produto AS integer)"
                           " LIMIT 1"),
            {{QStringLiteral("produto"), w_.DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))}});
        if (r.rows() > 0) {
            kernel::Messages::error(kSimilarDeComposto);
            return {};
        }
        return runLookup(produtosSimilares().lookup(), *w_.DataSource, &w_);
    };
    SatSimilar = f.satellite(QStringLiteral("GroupBoxSimilares"), QString(), QStringLiteral("DBGridSimilares"),
                             {.name = QStringLiteral("Similar"),
                              .dataset = Q_Similar,
                              .parentSave = ParentSave::WhenNewOrChanged,
                              .pick = pick,
                              .addButton = {QStringLiteral("b_adiciona_similar"), QStringLiteral("Adiciona")},
                              .removeButton = {QStringLiteral("b_exclui_similar"), QStringLiteral("Exclui")},
                              .link = &produtosSimilares(),
                              .offeredWhen = [this] { return !temComposicao || !temComposicao(); }},
                             {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90},
                              {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 300}},
                             1);
}

void SimilaresProduto::buildPallet(FormBuilder &f) {
    Q_SimilarPallet = similaresPallet().query(&w_, QStringLiteral("Q_SimilarPallet"));
    SatSimilarPallet =
        f.satellite(QStringLiteral("GroupBoxSimilaresPallet"), QString(), QStringLiteral("DBGridSimilaresPallet"),
                    {.name = QStringLiteral("SimilarPallet"),
                     .dataset = Q_SimilarPallet,
                     .parentSave = ParentSave::WhenNewOrChanged,
                     .addButton = {QStringLiteral("b_adiciona_similar_pallet"), QStringLiteral("&Adiciona")},
                     .removeButton = {QStringLiteral("b_exclui_similar_pallet"), QStringLiteral("&Exclui")},
                     .link = &similaresPallet()},
                    {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}},
                    1);
}

void SimilaresProduto::abre() {
    SatSimilar->reread();
    SatSimilarPallet->reread();
}

} // namespace materials
