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
#include "materials/product_link.h"

namespace materials {

using namespace framework;

// Shown when "Adiciona" finds that the product has gained a composition since the window read it.
const QString kSimilarDeComposto = QStringLiteral(
    "Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o mesmo é um produto composto.");

// Built once on first call and then shared. The dataset, the lookup and the satellite link
// therefore all use the same object, which ties kavro_ven.grupo_produto rows to products through
// produto_substituido.
const PickedLink &produtosSimilares() {
    // The lookup's result is the product's key.
    static const PickedLink l = vinculoProduto({.tabela = QStringLiteral("kavro_ven.grupo_produto"),
                                                .alias = QStringLiteral("G"),
                                                .chave = QStringLiteral("id_grupo_produto"),
                                                .sequencia = QStringLiteral("kavro_ven.sq_grupo_produto"),
                                                .vinculado = QStringLiteral("produto_substituido"),
                                                .descricao = QStringLiteral("descricao_produto"),
                                                .colunas = QStringLiteral("P.codigo_produto \"Código\","
                                                                          " P.descricao \"Descrição\","
                                                                          " P.sequencial_produto \"Sequencial\""),
                                                .resultado = 3,
                                                .busca = 2,
                                                .operador = 1,
                                                .resultadoChave = true});
    return l;
}

// Same pattern for pallet similars, linked through sequencial_produto_filho, with its own sequence
// and without resultadoChave.
const PickedLink &similaresPallet() {
    static const PickedLink l = vinculoProduto({.tabela = QStringLiteral("kavro_ven.produto_similar_pallet"),
                                                .alias = QStringLiteral("S"),
                                                .chave = QStringLiteral("id_produto_similar_pallet"),
                                                .sequencia = QStringLiteral("kavro_ven.sq_produto_similar_pallet"),
                                                .vinculado = QStringLiteral("sequencial_produto_filho"),
                                                .descricao = QStringLiteral("descricao"),
                                                .colunas = QStringLiteral("P.descricao \"Produto\","
                                                                          " P.codigo_produto \"Código\""),
                                                .resultado = 2,
                                                .busca = 1,
                                                .operador = 1});
    return l;
}

// The window is the QObject parent, and w_ gives access to its product dataset.
SimilaresProduto::SimilaresProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("SimilaresProduto"));
}

bool SimilaresProduto::temSimilares() const {
    // False before buildSimilares has created the dataset, and also while it is closed or has no
    // rows.
    return Q_Similar && Q_Similar->isOpen() && !Q_Similar->isEmpty();
}

void SimilaresProduto::buildSimilares(FormBuilder &f) {
    // Must run before abre and temSimilares can report rows, since Q_Similar is only created here.
    Q_Similar = produtosSimilares().query(&w_, QStringLiteral("Q_Similar"));
    // A composition written since the window read it (by another user, say) also refuses them.
    auto pick = [this]() -> QVariant {
        // Reads the composition directly from the database for the current SEQUENCIAL_PRODUTO, so
        // a composition stored by someone else after the window opened is still caught.
        const db::Result r = w_.DataSource->connection().exec(
            QStringLiteral("SELECT 1 FROM kavro_ven.composicao WHERE sequencial_produto = CAST(:produto AS integer)"
                           " LIMIT 1"),
            {{QStringLiteral("produto"), w_.DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))}});
        if (r.rows() > 0) {
            kernel::Messages::error(kSimilarDeComposto);
            // An empty QVariant goes back instead of running the lookup, after the error message
            // has been shown.
            return {};
        }
        // With no composition, the lookup's pick against the window's product row is the result.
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
    // This satellite has no pick or offeredWhen, so pallet similars are offered whether or not the
    // product has a composition.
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
    // Both build methods must have run first, since both satellites are dereferenced without a
    // check.
    SatSimilar->reread();
    SatSimilarPallet->reread();
}

} // namespace materials
