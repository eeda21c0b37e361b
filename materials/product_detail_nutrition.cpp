// The product's nutrition table: the tab, its "Copia" and the window of one fact.
#include "materials/product_detail_nutrition.h"

#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "materials/product_detail.h"
#include "materials/product_texts_rules.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// The definition is built on the first call and the same object is returned afterwards. Rows are
// read under the alias TN and take their key from the sequence. They come ordered by code and then
// by id, so facts with the same code still keep a fixed order.
const Table &tabelaNutricional() {
    static const Table t =
        Table(QStringLiteral("kavro_ven.tabela_nutricional"))
            .readFrom(QStringLiteral("kavro_ven.tabela_nutricional"), QStringLiteral("TN"))
            .key({QStringLiteral("id_tabela_nutricional")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_tabela_nutricional"))
            .orderBy(QStringLiteral("TN.codigo, TN.id_tabela_nutricional"))
            .columns({"sequencial_produto", "codigo", "descricao", "quantidade", "percentual_diario"});
    return t;
}

} // namespace

// The code box is read-only because the dataset's afterInsert hook, set up by
// TabelaNutricionalProduto::build, fills it in. Focus and the first tab field go to the
// description instead.
TF_Produto_Detalhe_Tabela_Nutricional::TF_Produto_Detalhe_Tabela_Nutricional(QWidget *parent, Dataset *fatos)
    : TF_DetailGrid2(parent, fatos) {
    setObjectName(QStringLiteral("F_Produto_Detalhe_Tabela_Nutricional"));
    setWindowTitle(QStringLiteral("Detalhes da Tabela Nutricional"));
    FormBuilder f(this);
    DBEditCodigo = f.edit(QStringLiteral("DBEditCodigo"), QStringLiteral("CODIGO"), 80);
    DBEditCodigo->setReadOnly(true);
    f.row(QStringLiteral("Código"), {DBEditCodigo});
    DBEditDescricao = f.edit(QStringLiteral("DBEditDescricao"), QStringLiteral("DESCRICAO"));
    DBEditDescricao->setMinimumWidth(320);
    f.row(QStringLiteral("Descrição"), {DBEditDescricao}, false);
    DBEditQuantidade = f.edit(QStringLiteral("DBEditQuantidade"), QStringLiteral("QUANTIDADE"), 120);
    f.row(QStringLiteral("Quantidade"), {DBEditQuantidade});
    DBEditPercentualDiario = f.edit(QStringLiteral("DBEditPercentualDiario"), QStringLiteral("PERCENTUAL_DIARIO"), 90);
    f.row(QStringLiteral("Percentual Diário"), {DBEditPercentualDiario});
    f.stretch();

    // Any beforePost hook already on the dataset is kept and called first, so hooks set up
    // elsewhere still run. The quantity and daily-share check then runs after it on each post.
    auto antes = fatos->beforePost;
    fatos->beforePost = [antes](Dataset &row) {
        if (antes)
            antes(row);
        verificaValoresNutricionais(row.value(QStringLiteral("QUANTIDADE")),
                                    row.value(QStringLiteral("PERCENTUAL_DIARIO")));
    };
    FirstTabField = DBEditDescricao;
}

void TF_Produto_Detalhe_Tabela_Nutricional::FormShow() {
    DBEditDescricao->setFocus(Qt::OtherFocusReason);
}

// The window is the QObject parent. escolheOrigem defaults to the lookup dialog, but any function
// that returns a product key, or Null, can replace it.
TabelaNutricionalProduto::TabelaNutricionalProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("TabelaNutricionalProduto"));
    escolheOrigem = [this] { return escolheProduto(); };
}

QWidget *TabelaNutricionalProduto::build(FormBuilder &f) {
    QWidget *page = f.page(QStringLiteral("TabSheetTabelaNutricional"), QStringLiteral("Tabela Nutricional "));
    Q_Nutricional = tabelaNutricional().query(&w_, QStringLiteral("Q_Nutricional"),
                                              QStringLiteral("TN.sequencial_produto = :sequencial_produto"));
    Q_Nutricional->setPageSize(0);
    // The detail window edits the same dataset that the grid shows.
    F_Nutricional = new TF_Produto_Detalhe_Tabela_Nutricional(&w_, Q_Nutricional);
    // The satellite links the facts to the window's record through SEQUENCIAL_PRODUTO. It saves
    // the parent always, also on "Modifica", and re-reads after the detail window. Rows are
    // identified by ID_TABELA_NUTRICIONAL.
    SatNutricional = f.satellite(
        QStringLiteral("GroupBoxNutricional"), QString(), QStringLiteral("DBGridNutricional"),
        {.name = QStringLiteral("Nutricional"),
         .dataset = Q_Nutricional,
         .detail = F_Nutricional,
         .keys = {{QStringLiteral("sequencial_produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}},
         .parentSave = ParentSave::Always,
         .modifySavesParent = true,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("ID_TABELA_NUTRICIONAL"),
         .addButton = {QStringLiteral("B_AdicionaNutricional"), QStringLiteral("Adiciona")},
         .modifyButton = {QStringLiteral("B_ModificaNutricional"), QStringLiteral("Modifica")},
         .removeButton = {QStringLiteral("B_ExcluiNutricional"), QStringLiteral("Exclui")},
         .extraButtons = {{QStringLiteral("B_CopiaNutricional"), QStringLiteral("Copia")}}},
        {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 240},
         {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 100, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("PERCENTUAL_DIARIO"), QStringLiteral("Percentual Diário "), 110,
          Qt::AlignRight | Qt::AlignVCenter}},
        1);
    // Exclui1 and Popup are checked before use.
    if (SatNutricional->Exclui1)
        SatNutricional->Exclui1->setText(QStringLiteral("Excluir"));
    B_CopiaNutricional = SatNutricional->extraButton(QStringLiteral("B_CopiaNutricional"));
    connect(B_CopiaNutricional, &QToolButton::clicked, this, kernel::guard([this] { copia(); }));
    // Ctrl+C inside the grid or its children fires Copiar1. Copiar1 clicks "Copia" only while that
    // button is enabled, so the shortcut follows the button's state.
    if (SatNutricional->Popup) {
        Copiar1 = SatNutricional->Popup->addAction(QStringLiteral("Copiar"));
        Copiar1->setObjectName(QStringLiteral("Copiar1"));
        Copiar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        Copiar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        SatNutricional->grid()->addAction(Copiar1);
        connect(Copiar1, &QAction::triggered, this, [this] {
            if (B_CopiaNutricional->isEnabled())
                B_CopiaNutricional->click();
        });
    }

    // The code of a new fact follows the product's highest.
    auto inicia = Q_Nutricional->afterInsert;
    // The previous afterInsert hook runs first. The code is then taken from the window's current
    // product key, so a product whose highest code is 7 gets 8 for its new fact.
    Q_Nutricional->afterInsert = [this, inicia](Dataset &row) {
        if (inicia)
            inicia(row);
        row.setValue(
            QStringLiteral("CODIGO"),
            proximoCodigoNutricional(row.connection(), w_.DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))));
    };

    DBMemoIngredientes = f.memo(QStringLiteral("DBMemoIngredientes"), QStringLiteral("INGREDIENTES"));
    DBMemoIngredientes->setMaximumHeight(90);
    f.row(QStringLiteral("Ingredientes"), {DBMemoIngredientes}, false);
    return page;
}

// The query leaves out the window's own product. coalesce turns a null key (an unsaved product)
// into -1, so every product is offered. escolhido keeps whatever Open writes into it.
QVariant TabelaNutricionalProduto::escolheProduto() {
    QVariant escolhido;
    pesquisaGlobal2()->Open(QStringLiteral("SELECT codigo_produto \"Código\", descricao \"Descrição\","
                                           " sequencial_produto \"Sequencial\" FROM kavro_ven.produto"
                                           " WHERE sequencial_produto <> coalesce(CAST(:produto AS integer), -1)"
                                           " ORDER BY descricao, sequencial_produto"),
                            3, escolhido, pgWordSearch, 1, 2,
                            {{QStringLiteral("produto"), w_.DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))}});
    return escolhido;
}

// The origin is asked for before the save, so cancelling the dialog still saves an edited product.
// The copy runs only when both the origin and the saved product's key are non-null. The grid is
// re-read in every case.
void TabelaNutricionalProduto::copia() {
    const QVariant origem = escolheOrigem ? escolheOrigem() : QVariant();
    // The product is stored first, chosen or not: the copy never goes onto a product whose own
    // save could still be cancelled.
    if (w_.DataSource->isEditing())
        w_.saveNow();
    if (!origem.isNull()) {
        const QVariant destino = w_.DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"));
        if (!destino.isNull())
            copiaTabelaNutricional(w_.DataSource->connection(), destino, origem);
    }
    SatNutricional->reread();
}

} // namespace materials
