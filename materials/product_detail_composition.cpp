// The product window's "Composição" tab: the composition rows with their window, the traceability
// composition and the quantity conversion.
#include "materials/product_detail_composition.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/picked_link.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"
#include "materials/product_detail_composition_save.h"
#include "materials/product_link.h"

#include <QGroupBox>
#include <QToolButton>

namespace materials {

using namespace framework;

// The table is built once, on the first call, and shared afterwards. `sequencial_produto` is
// insert-only, so an existing row cannot move to another product. The three flag and share columns
// start at 0, and a null in them reads as the given zero text. The code, description and name come
// from the joins and are never written.
const Table &composicoes() {
    // Rows are ordered by warehouse name, then component code, then key. This keeps one
    // warehouse's components together in the grid.
    static const Table t =
        Table(QStringLiteral("kavro_ven.composicao"))
            .readFrom(QStringLiteral("kavro_ven.composicao"), QStringLiteral("C"))
            .join(QStringLiteral("JOIN kavro_ven.produto P ON P.sequencial_produto = C.sequencial_produto_filho"))
            .join(QStringLiteral("JOIN kavro_mat.almoxarifado A ON A.codigo_almoxarifado = C.codigo_almoxarifado"))
            .key({QStringLiteral("sequencial_composicao")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_composicao"))
            .orderBy(QStringLiteral("A.nome, P.codigo_produto, C.sequencial_composicao"))
            .columns({TableColumn("sequencial_produto").insertOnly(), "sequencial_produto_filho", "codigo_almoxarifado",
                      "quantidade", TableColumn("baixa_estoque").initial(0).nullAs(QStringLiteral("0")),
                      TableColumn("bonificado").initial(0).nullAs(QStringLiteral("0")), "percentual_financeiro",
                      TableColumn("percentual_peso").initial(0).nullAs(QStringLiteral("0.0")),
                      TableColumn("codigo_produto").readOnly(QStringLiteral("P.codigo_produto")),
                      TableColumn("descricao").readOnly(QStringLiteral("P.descricao")),
                      TableColumn("nome").readOnly(QStringLiteral("A.nome"))});
    return t;
}

// The link is built once. Its picked rows store the component's key in `sequencial_produto_filho`
// and get new keys from their own sequence. It shows code and description, ordered by description
// and then code.
const PickedLink &composicaoRastreabilidade() {
    static const PickedLink l = vinculoProduto({.tabela = QStringLiteral("kavro_ven.composicao_rastreabilidade"),
                                                .alias = QStringLiteral("CR"),
                                                .chave = QStringLiteral("id_composicao_rastreabilidade"),
                                                .sequencia = QStringLiteral("kavro_ven.sq_composicao_rastreabilidade"),
                                                .vinculado = QStringLiteral("sequencial_produto_filho"),
                                                .descricao = QStringLiteral("descricao"),
                                                .colunas = QStringLiteral("P.codigo_produto \"Código\","
                                                                          " P.descricao \"Descrição\""),
                                                .resultado = 1,
                                                .busca = 2,
                                                .operador = 2,
                                                .ordem = QStringLiteral("P.descricao, P.codigo_produto")});
    return l;
}

namespace {

// Products by description (word search), the code as the result; never the composed product.
Lookup produtoComponente() {
    // The parameter `produto` is bound from the field SEQUENCIAL_PRODUTO. The `coalesce` to -1
    // matters for a product with no key yet: comparing with a null key would reject every row,
    // whereas -1 rejects none. `resultField` 2 makes the code, the second column, the value
    // returned.
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_produto \"Código\" FROM kavro_ven.produto"
                              " WHERE upper(descricao) LIKE :wordsearch"
                              " AND sequencial_produto <> coalesce(CAST(:produto AS integer), -1)"
                              " ORDER BY descricao, codigo_produto");
    l.resultField = 2;
    l.wordSearch = true;
    l.bind(LookupParam(QStringLiteral("produto"), QStringLiteral("SEQUENCIAL_PRODUTO")));
    return l;
}

// The warehouses the composed product's material may use: its default one and those where it has a
// storage row.
Lookup almoxarifadoComponente() {
    // A null product key makes the inner EXISTS false, so no warehouse is offered. The `check`
    // statement lets a typed code be validated by its name without opening the list.
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral(
        "SELECT A.nome \"Descrição\", A.codigo_almoxarifado \"Código\" FROM kavro_mat.v_almoxarifado A"
        " WHERE upper(A.nome) LIKE :wordsearch"
        " AND EXISTS (SELECT 1 FROM kavro_ven.produto P JOIN kavro_mat.material M ON M.codigo_material = "
        "P.codigo_material"
        " WHERE P.sequencial_produto = CAST(:produto AS integer)"
        " AND (M.codigo_almoxarifado = A.codigo_almoxarifado OR EXISTS (SELECT 1 FROM kavro_mat.estoque E"
        " WHERE E.codigo_material = M.codigo_material AND E.codigo_almoxarifado = A.codigo_almoxarifado)))"
        " ORDER BY A.nome, A.codigo_almoxarifado");
    l.resultField = 2;
    l.wordSearch = true;
    l.bind(LookupParam(QStringLiteral("produto"), QStringLiteral("SEQUENCIAL_PRODUTO")));
    l.check = QStringLiteral("SELECT nome FROM kavro_mat.v_almoxarifado WHERE codigo_almoxarifado = :codigo");
    return l;
}

} // namespace

// ---------------------------------------------------------------- the composition row's window

TF_Produto_Detalhe_Composicao_Produto::TF_Produto_Detalhe_Composicao_Produto(QWidget *parent, Dataset *composicao,
                                                                             Dataset *produto)
    : TF_DetailGrid2(parent, composicao), produto_(produto) {
    setObjectName(QStringLiteral("F_Produto_Detalhe_Composicao_Produto"));
    setWindowTitle(QStringLiteral("Detalhes Composição Produto"));
    // Used as the record's name by the base grid window.
    nomeRegistro = QStringLiteral("a composição");
    FormBuilder f(this);
    CodeOptions proprio;
    // Only the product code gets an exit handler. The warehouse code relies on its lookup's
    // `check`.
    proprio.exit = [this] { saiProduto(); };
    const CodeField produtoField =
        f.code(QStringLiteral("DBEditProduto"), QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("b_material"),
               produtoComponente(), {QStringLiteral("DESCRICAO")}, proprio);
    DBEditProduto = produtoField.edit;
    b_material = produtoField.button;
    f.row(QStringLiteral("Produto"), produtoField.widgets());
    DBEditQuantidade = f.edit(QStringLiteral("DBEditQuantidade"), QStringLiteral("QUANTIDADE"), 120);
    f.row(QStringLiteral("Quantidade"), {DBEditQuantidade});
    DBCheckBoxBonificado =
        f.check(QStringLiteral("DBCheckBoxBonificado"), QStringLiteral("BONIFICADO"), QStringLiteral("Bonificado"));
    f.row({}, {DBCheckBoxBonificado});
    DBEditPercentualFinanceiro =
        f.edit(QStringLiteral("DBEditPercentualFinanceiro"), QStringLiteral("PERCENTUAL_FINANCEIRO"), 90);
    f.row(QStringLiteral("Participação Financeira"), {DBEditPercentualFinanceiro, f.label(QStringLiteral("%"))});
    DBEditPercentualPeso = f.edit(QStringLiteral("DBEditPercentualPeso"), QStringLiteral("PERCENTUAL_PESO"), 90);
    f.row(QStringLiteral("Percentual Peso"), {DBEditPercentualPeso, f.label(QStringLiteral("%"))});
    DBCheckBoxBaixaEstoque = f.check(QStringLiteral("DBCheckBoxBaixaEstoque"), QStringLiteral("BAIXA_ESTOQUE"),
                                     QStringLiteral("Baixa Estoque"));
    f.row({}, {DBCheckBoxBaixaEstoque});
    const CodeField almoxarifado =
        f.code(QStringLiteral("DBEditAlmoxarifado"), QStringLiteral("CODIGO_ALMOXARIFADO"),
               QStringLiteral("b_almoxarifado"), almoxarifadoComponente(), {QStringLiteral("NOME")});
    DBEditAlmoxarifado = almoxarifado.edit;
    b_almoxarifado = almoxarifado.button;
    f.row(QStringLiteral("Almoxarifado"), almoxarifado.widgets());
    f.stretch();
    // Together with `FormShow`, this puts the cursor on the component code when the window opens.
    FirstTabField = DBEditProduto;
}

void TF_Produto_Detalhe_Composicao_Produto::FormShow() {
    DBEditProduto->setFocus(Qt::OtherFocusReason);
}

// This exit gives feedback at once. The save rules read the component's key again from the code,
// so a row cannot be saved without passing the same checks.
void TF_Produto_Detalhe_Composicao_Produto::saiProduto() {
    // Outside edit mode the exit writes nothing.
    if (!DataSource->isEditing())
        return;
    const QString codigo = DataSource->value(QStringLiteral("CODIGO_PRODUTO")).toString().trimmed();
    // Clearing the code clears the description only. The save rules then refuse the empty code.
    if (codigo.isEmpty()) {
        DataSource->setValue(QStringLiteral("DESCRICAO"), QVariant());
        return;
    }
    const db::Result r = DataSource->connection().exec(
        QStringLiteral("SELECT descricao, sequencial_produto FROM kavro_ven.produto WHERE codigo_produto = :codigo"),
        {{QStringLiteral("codigo"), codigo}});
    DataSource->setValue(QStringLiteral("DESCRICAO"), r.rows() ? r.value(0, 0) : QVariant());
    // An unknown code clears the child key. The description has already been set to null above.
    if (r.rows() == 0) {
        DataSource->setValue(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO"), QVariant());
        kernel::Messages::error(QStringLiteral("Produto não encontrado! "));
        return;
    }
    // The keys are compared as text, so the product's own key and the found key match whatever
    // variant types the dataset and the query return. For example, product 10 cannot list the
    // product whose key is 10.
    if (r.value(0, 1).toString() == DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO")).toString()) {
        DataSource->setValue(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO"), QVariant());
        kernel::Messages::error(kComposicaoPropria);
        return;
    }
    DataSource->setValue(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO"), r.value(0, 1));
}

// A null, closed or empty dataset gives nothing to delete, so nothing happens.
void TF_Produto_Detalhe_Composicao_Produto::ExcluiRegistro(Dataset *MTable) {
    if (!MTable || !MTable->isOpen() || MTable->isEmpty())
        return;
    // Orders of the product shipped by the warehouse's company keep the composition.
    const db::Result expedidos = MTable->connection().exec(
        QStringLiteral("SELECT 1 FROM kavro_ven.item_pedido I"
                       " JOIN kavro_ven.pedido PE ON PE.sequencial_pedido = I.sequencial_pedido"
                       " WHERE I.sequencial_produto = CAST(:produto AS integer) AND I.expedido = 1"
                       " AND PE.codigo_empresa = (SELECT A.codigo_empresa FROM kavro_mat.almoxarifado A"
                       " WHERE A.codigo_almoxarifado = CAST(:almoxarifado AS integer)) LIMIT 1"),
        {{QStringLiteral("produto"), MTable->value(QStringLiteral("SEQUENCIAL_PRODUTO"))},
         {QStringLiteral("almoxarifado"), MTable->value(QStringLiteral("CODIGO_ALMOXARIFADO"))}});
    // `LIMIT 1` is enough because only the existence of one shipped item matters. The message
    // names the composed product's code, read from `produto_`.
    if (expedidos.rows() > 0) {
        kernel::Messages::warning(QStringLiteral("Atenção! A Composição não pode ser excluída!\rExistem Pedidos "
                                                 "Expedidos com o Produto ") +
                                      produto_->value(QStringLiteral("CODIGO_PRODUTO")).toString().trimmed() +
                                      QStringLiteral("."),
                                  QStringLiteral("Atenção"));
        return;
    }
    // The base class deletes the row. The flag reset below runs only after that and only when no
    // rows remain.
    TF_DetailGrid2::ExcluiRegistro(MTable);
    // Without compositions the product no longer ships by them.
    if (MTable->isOpen() && MTable->isEmpty())
        poeProduto(produto_, "ROMANEIO_COMPOSICAO", 0);
}

// ---------------------------------------------------------------- the tab

ComposicaoProduto::ComposicaoProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    // Parented to the window, so Qt deletes this object with it.
    setObjectName(QStringLiteral("ComposicaoProduto"));
}

// Defined here rather than in the header because `regras_` is a `unique_ptr` to a type that the
// header only declares.
ComposicaoProduto::~ComposicaoProduto() = default;

// False when the grid has not been built yet, when its dataset is closed, or when it has no rows.
bool ComposicaoProduto::temComposicao() const {
    return Q_Composicao && Q_Composicao->isOpen() && !Q_Composicao->isEmpty();
}

// The order matters. The query must exist before the save rules hook its `beforePost`, before the
// row window, and before the satellite that uses both.
void ComposicaoProduto::build(FormBuilder &f) {
    RadioGroupConverteCaixa = f.radio(QStringLiteral("RadioGroupConverteCaixa"), QStringLiteral("CONVERTE_CAIXA"),
                                      QStringLiteral("Converte Quantidade"),
                                      {{QStringLiteral("Cotas"), QStringLiteral("C")},
                                       {QStringLiteral("Vendas"), QStringLiteral("V")},
                                       {QStringLiteral("Ambos"), QStringLiteral("A")}},
                                      3);
    f.add(RadioGroupConverteCaixa);

    // The rows are filtered by the `sequential_produto` parameter, which the satellite's `keys`
    // fill from the product's SEQUENCIAL_PRODUTO.
    Q_Composicao = composicoes().query(&w_, QStringLiteral("Q_Composicao"),
                                       QStringLiteral("C.sequencial_produto = :sequencial_produto"));
    Q_Composicao->setPageSize(0);
    // Quantity is shown with thousands separators and two decimals. Both shares are shown with two
    // decimals.
    Q_Composicao->setDisplayFormat(QStringLiteral("QUANTIDADE"), QStringLiteral("##,###,##0.00"));
    Q_Composicao->setDisplayFormat(QStringLiteral("PERCENTUAL_FINANCEIRO"), QStringLiteral("##0.00"));
    Q_Composicao->setDisplayFormat(QStringLiteral("PERCENTUAL_PESO"), QStringLiteral("##0.00"));
    // Installed once here, so every post of a composition row runs the rules, whether it comes
    // from the window or not.
    regras_ = std::make_unique<ComposicaoSaveRules>(*Q_Composicao);
    // The product window's dataset is passed as `produto`, which the row window uses for the
    // composed product's code in the delete message.
    F_Composicao = new TF_Produto_Detalhe_Composicao_Produto(&w_, Q_Composicao, w_.DataSource);
    // Row key SEQUENCIAL_COMPOSICAO, with `rereadAfterDetail` set. `offeredWhen` offers the
    // buttons when `temSimilares` is unset or returns false. With no similar-products part wired,
    // the buttons are therefore always offered.
    SatComposicao = f.satellite(
        QStringLiteral("GroupBoxComposicao"), QString(), QStringLiteral("DBGridComposicao"),
        {.name = QStringLiteral("Composicao"),
         .dataset = Q_Composicao,
         .detail = F_Composicao,
         .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
         .parentSave = ParentSave::WhenNewOrChanged,
         .modifySavesParent = true,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("SEQUENCIAL_COMPOSICAO"),
         .addButton = {QStringLiteral("b_adiciona_composicao"), QStringLiteral("Adi&ciona")},
         .modifyButton = {QStringLiteral("b_modifica_composicao"), QStringLiteral("Modifica")},
         .removeButton = {QStringLiteral("b_exclui_composicao"), QStringLiteral("E&xclui")},
         .offeredWhen = [this] { return !temSimilares || !temSimilares(); }},
        {{QStringLiteral("NOME"), QStringLiteral("Almoxarifado"), 160},
         {QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 240},
         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PERCENTUAL_FINANCEIRO"), QStringLiteral("%Financeiro"), 80,
          Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PERCENTUAL_PESO"), QStringLiteral("% Peso"), 80, Qt::AlignRight | Qt::AlignVCenter}},
        1);

    // The traceability grid has no detail window. Its rows are added through the picked link
    // passed as `link`.
    Q_Rastreabilidade = composicaoRastreabilidade().query(&w_, QStringLiteral("Q_Rastreabilidade"));
    SatRastreabilidade =
        f.satellite(QStringLiteral("GroupBoxRastreabilidade"), QStringLiteral("Composição Rastreabilidade"),
                    QStringLiteral("DBGridRastreabilidade"),
                    {.name = QStringLiteral("Rastreabilidade"),
                     .dataset = Q_Rastreabilidade,
                     .parentSave = ParentSave::WhenNewOrChanged,
                     .addButton = {QStringLiteral("b_adiciona_rastreabilidade"), QStringLiteral("Adi&ciona")},
                     .removeButton = {QStringLiteral("b_exclui_rastreabilidade"), QStringLiteral("E&xclui")},
                     .link = &composicaoRastreabilidade()},
                    {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90},
                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}},
                    1);
    // Kept so other parts of the window can reach the traceability box.
    GroupBoxRastreabilidade = SatRastreabilidade->Box;
}

// Must run after `build`, because both satellites are created there and are null before it.
void ComposicaoProduto::abre() {
    SatComposicao->reread();
    SatRastreabilidade->reread();
}

} // namespace materials
