// The product window's own rules: opening, the layout rules of its boxes, the exit handlers of
// its codes, the languages and GTIN check, saving and closing.
#include "db/connection.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/enable.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/product_detail.h"
#include "materials/product_detail_complement.h"
#include "materials/product_detail_composition.h"
#include "materials/product_detail_document.h"
#include "materials/product_detail_fiscal.h"
#include "materials/product_detail_shipping.h"
#include "materials/product_detail_similar.h"
#include "materials/product_save.h"
#include "materials/product_table.h"

#include <QGroupBox>
#include <QLayout>
#include <QTabWidget>
#include <QToolButton>

namespace materials {

using namespace framework;

// Returns the trimmed text, so "  UN " gives "UN". It gives an empty string when the dataset is
// null or closed, has no current row, or lacks the field.
QString textoProduto(const Dataset *d, const char *field) {
    const Field *f = d && d->isOpen() && d->currentRow() >= 0 ? d->findField(QString::fromLatin1(field)) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// Writes only while the dataset is editing and the value really differs. Two nulls are equal, and
// non-null values are compared as text, so 5 and "5" count as the same. An unchanged value leaves
// the field untouched.
void poeProduto(Dataset *d, const char *field, const QVariant &v) {
    Field *f = d->findField(QString::fromLatin1(field));
    if (!f || !d->isEditing())
        return;
    const QVariant now = f->value();
    if (now.isNull() == v.isNull() && (v.isNull() || now.toString() == v.toString()))
        return;
    f->setValue(v);
}

bool TF_Material_Detalhe_Produto::novo() const {
    return ProductSaveRules::registroNovo(*DataSource);
}

// A product is principal when its box quantity is exactly 1 and its sales unit matches the
// material's. Quantity 1 with "KG" on both is principal; quantity 12 is not. A missing Material
// gives an empty unit, which only an empty sales unit matches.
bool TF_Material_Detalhe_Produto::principal() const {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0)
        return false;
    return DataSource->value(QStringLiteral("QUANTIDADE_CAIXA")).toDouble() == 1.0 &&
           textoProduto(DataSource, "CODIGO_UNIDADE_MEDIDA") == textoProduto(Material, "CODIGO_UNIDADE_MEDIDA");
}

// If the table is already inserting, no second insert is started. Otherwise the material code
// comes from the open Material, or failing that from the table's "CODIGO_MATERIAL" parameter.
void TF_Material_Detalhe_Produto::Novo() {
    // The material window's "Adiciona" starts the row itself (after saving the material): the
    // window opens on that row.
    if (MainTable->state() == framework::DatasetState::Insert)
        return;
    TF_DetailGrid2::Novo();
    iniciaProduto(*MainTable, Material && Material->isOpen()
                                  ? Material->value(QStringLiteral("CODIGO_MATERIAL"))
                                  : MainTable->params().value(QStringLiteral("CODIGO_MATERIAL")));
}

// ---------------------------------------------------------------- opening

void TF_Material_Detalhe_Produto::FormShow() {
    // inserindo is read first, so every later step sees the state the window opened with. The
    // opening code is kept so saiCodigoProduto can restore it after a duplicate.
    const bool inserindo = novo();
    // 1.
    CodigoProdutoAbertura = DataSource->value(QStringLiteral("CODIGO_PRODUTO"));
    CodigoBarraAbertura = textoProduto(DataSource, "CODIGO_BARRA");
    aplicaVisibilidadeAbas();
    FirstTabField = DBEdit1;
    // 2.
    if (abreAbas)
        abreAbas();
    Composicao->abre();
    Similares->abre();
    // 3. (The invoice unit is chosen once: a declared rule.)
    // 4.
    {
        // The blocker stops the tab change from firing handlers. mudouAba is then called directly
        // instead.
        const QSignalBlocker block(PageControl2);
        PageControl2->setCurrentWidget(TabSheet1);
    }
    mudouAba();
    PageControlGeral->setCurrentWidget(Expedicao->TabSheetExpedicao);
    aplicaPrincipal();
    // 5.
    Fiscal->aplicaRetencao();
    // 6.
    Expedicao->leTara();
    // 7.
    Fiscal->saiClassificacao();
    // 8.
    validarEan_ = RetornaParametro(QStringLiteral("VALIDAR_EAN_PRODUTO")).toInt() == 1;
    // 9.
    PossuiContaCorrente =
        !inserindo &&
        DataSource->connection()
                .exec(QStringLiteral("SELECT 1 FROM kavro_ven.conta_corrente_produto"
                                     " WHERE sequencial_produto = :produto LIMIT 1"),
                      {{QStringLiteral("produto"), DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))}})
                .rows() > 0;
    // 10.
    Documento->mostraNomeDocumento();
    // 11.
    Expedicao->aplicaAbertura(inserindo);
    Complemento->aplicaAbertura();

    // Set back to 1 on every show, which undoes a 0 left by verificaIdiomasGtin.
    ValidarTabelasFilhasProduto = 1;
    // The complementary data's checks run while its tab shows its fields.
    if (Rules)
        Rules->complementaresVisivel = PageControl2->isTabVisible(PageControl2->indexOf(TabSheet3)) &&
                                       TabSheet3->layout() && TabSheet3->layout()->count() > 0;
    if (DBEdit1->isVisible() && DBEdit1->isEnabled())
        DBEdit1->setFocus(Qt::OtherFocusReason);
}

// FRIG shows the certificate, nutrition and pallet-similar tabs. AGRI shows TabSheet11, and shows
// TabSheetReceituario only for a principal product. Any other branch hides all five.
void TF_Material_Detalhe_Produto::aplicaVisibilidadeAbas() {
    const QString ramo = RetornaRamoAtividade(RetornaEmpresa().toDouble()).trimmed();
    const bool frig = ramo == QLatin1String("FRIG");
    const bool agri = ramo == QLatin1String("AGRI");
    auto tab = [this](QWidget *w, bool visible) { PageControl2->setTabVisible(PageControl2->indexOf(w), visible); };
    tab(TabSheetCertificado, frig);
    tab(TabSheetTabelaNutricional, frig);
    tab(TabSheetSimilaresPallet, frig);
    tab(TabSheet11, agri);
    tab(TabSheetReceituario, agri && principal());
}

// Only a principal product can edit the shipping and fiscal groups.
void TF_Material_Detalhe_Produto::aplicaPrincipal() {
    // The other products take these values from the principal product when it is saved.
    const bool p = principal();
    Expedicao->GroupBoxExpedicao->setEnabled(p);
    Fiscal->GroupBoxFiscal->setEnabled(p);
}

// DBEdit3 and its two buttons are editable only while the record is being inserted.
void TF_Material_Detalhe_Produto::declaraRegras() {
    // The invoice unit is chosen once.
    rule(DBEdit3).insertOnly().with({b_unidade_peso, b_cad_unidade_peso});
    // A bar code the parameter validates is generated, never typed.
    rule(DBEditCodigoBarra).enabledWhen([this] { return !validarEan_; });
}

bool TF_Material_Detalhe_Produto::recordIsNew() const {
    return novo();
}

void TF_Material_Detalhe_Produto::mudouAba() {
    if (PageControlComplementar && PageControlComplementar->count() > 0)
        PageControlComplementar->setCurrentIndex(0);
}

// ---------------------------------------------------------------- exit handlers

void TF_Material_Detalhe_Produto::saiCodigoProduto() {
    // The duplicate check runs only for a new record whose code box is visible and enabled. Its
    // query skips the record's own key, with -1 standing in while that key is null. On a duplicate
    // it shows an error, restores the opening code, refocuses the box and aborts silently.
    if (DBEdit1->isEnabled() && DBEdit1->isVisible() && novo()) {
        const QString codigo = textoProduto(DataSource, "CODIGO_PRODUTO");
        const bool existe =
            !codigo.isEmpty() &&
            DataSource->connection()
                    .exec(QStringLiteral("SELECT 1 FROM kavro_ven.produto WHERE codigo_produto = :codigo"
                                         " AND sequencial_produto <> coalesce(CAST(:sequencial AS integer), -1)"),
                          {{QStringLiteral("codigo"), codigo},
                           {QStringLiteral("sequencial"), DataSource->value(QStringLiteral("SEQUENCIAL_PRODUTO"))}})
                    .rows() > 0;
        if (existe) {
            kernel::Messages::error(kCodigoDuplicado);
            DataSource->setValue(QStringLiteral("CODIGO_PRODUTO"), CodigoProdutoAbertura);
            DBEdit1->setFocus(Qt::OtherFocusReason);
            kernel::abortSilently();
        }
    }
    geraCodigoBarra();
}

// Runs only while editing with EAN validation on. An existing product keeps a bar code it already
// has, but a new one gets a fresh code each time this runs. A ProductRefusal is shown, focus
// returns to the product code and the step aborts.
void TF_Material_Detalhe_Produto::geraCodigoBarra() {
    if (!validarEan_ || !DataSource->isEditing())
        return;
    if (!textoProduto(DataSource, "CODIGO_BARRA").isEmpty() && !novo())
        return;
    QString barra;
    try {
        barra = geraCodigoBarraEan(DataSource->connection(), textoProduto(DataSource, "CODIGO_PRODUTO"));
    } catch (const ProductRefusal &r) {
        kernel::Messages::show(r.message(), r.icon());
        if (DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    poeProduto(DataSource, "CODIGO_BARRA", barra);
}

namespace {
// The unit as the unit registry spells it; empty when it is not registered.
QString unidadeCadastrada(db::Connection &connection, const QString &codigo) {
    // The match ignores case, so "kg" returns the registry's "KG". ORDER BY with LIMIT 1 picks the
    // same row each time when several spellings differ only in case.
    if (codigo.isEmpty())
        return {};
    const db::Result r = connection.exec(
        QStringLiteral("SELECT codigo_unidade_medida FROM kavro_mat.unidade_medida"
                       " WHERE upper(codigo_unidade_medida) = upper(:codigo) ORDER BY codigo_unidade_medida LIMIT 1"),
        {{QStringLiteral("codigo"), codigo}});
    return r.rows() ? r.value(0, 0).toString() : QString();
}
} // namespace

// An unregistered sales unit is set to null. Only a new product whose print unit differs is asked.
// Ok copies the sales unit, or an empty string, into the print unit.
void TF_Material_Detalhe_Produto::saiUnidadeVenda() {
    if (!DataSource->isEditing())
        return;
    const QString unidade =
        unidadeCadastrada(DataSource->connection(), textoProduto(DataSource, "CODIGO_UNIDADE_MEDIDA"));
    poeProduto(DataSource, "CODIGO_UNIDADE_MEDIDA", unidade.isEmpty() ? QVariant() : QVariant(unidade));
    // Asked whenever the two differ, an unregistered (emptied) sales unit included.
    if (!novo() || unidade == textoProduto(DataSource, "CODIGO_UNIDADE_PESO"))
        return;
    if (kernel::Messages::question(QStringLiteral("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?"),
                                   kernel::MB_Ok | kernel::MB_Cancel) == kernel::MB_Ok)
        poeProduto(DataSource, "CODIGO_UNIDADE_PESO", unidade);
}

// The print unit is only normalised here and is never asked about.
void TF_Material_Detalhe_Produto::saiUnidadeImpressao() {
    if (!DataSource->isEditing())
        return;
    const QString unidade =
        unidadeCadastrada(DataSource->connection(), textoProduto(DataSource, "CODIGO_UNIDADE_PESO"));
    poeProduto(DataSource, "CODIGO_UNIDADE_PESO", unidade.isEmpty() ? QVariant() : QVariant(unidade));
}

// ---------------------------------------------------------------- languages and GTIN rows

void TF_Material_Detalhe_Produto::verificaIdiomasGtin() {
    // Skipped unless the flag is 1. A tab is exempt when it has no count function, is hidden, or
    // already has rows. Both warnings can appear, and the last missing tab is the one left
    // showing. For a new product the flag then drops to 0, so the next check passes and the
    // product can be stored first.
    if (ValidarTabelasFilhasProduto != 1)
        return;
    bool falta = false;
    auto exige = [&](QWidget *tab, const std::function<int()> &conta, const QString &mensagem) {
        if (!conta || !PageControl2->isTabVisible(PageControl2->indexOf(tab)) || conta() > 0)
            return;
        kernel::Messages::warning(mensagem, kTituloAdvertencia);
        if (isVisible())
            PageControl2->setCurrentWidget(tab);
        falta = true;
    };
    exige(TabSheetIdiomas, contaIdiomas, QStringLiteral("É obrigatório informar ao menos um Idioma para o Produto!"));
    exige(TabSheetGtin, contaGtin, QStringLiteral("É obrigatório informar ao menos registro GTIN"));
    if (!falta)
        return;
    // A new product may be stored before its rows exist (adding a row saves it first).
    if (novo())
        ValidarTabelasFilhasProduto = 0;
    kernel::abortSilently();
}

// ---------------------------------------------------------------- saving and closing

void TF_Material_Detalhe_Produto::Grava() {
    // The description is read before the base save. The material's NOME follows it only when it
    // changed, the window is visible, the material is editing and the two texts differ.
    const Field *descricao = MainTable ? MainTable->findField(QStringLiteral("DESCRICAO_PRODUTO")) : nullptr;
    const QVariant nova = descricao ? descricao->value() : QVariant();
    // A new product's description is new as well: one typed over the material's name reaches it too.
    const bool mudou = descricao && nova != descricao->oldValue();
    TF_DetailGrid2::Grava();
    if (mudou && isVisible() && Material && Material->isEditing() &&
        Material->value(QStringLiteral("NOME")).toString() != nova.toString())
        Material->setValue(QStringLiteral("NOME"), nova);
}

// Forces the languages and GTIN check, saves, and closes.
void TF_Material_Detalhe_Produto::gravaBotao() {
    ValidarTabelasFilhasProduto = 1;
    Grava();
    close();
}

// Returns true at once when there is no open table or the view is read-only. Cancel keeps the
// window open. Yes counts as saved only if Grava returns without throwing inside kernel::guarded.
// No cancels the edit.
bool TF_Material_Detalhe_Produto::FormCloseQuery() {
    if (!MainTable || !MainTable->isOpen() || readOnlyView())
        return true;
    // The descriptions' exit handlers run as the focus passes through them.
    for (DbEdit *e : {DBEdit8, DBEdit32, DBEdit9})
        if (e->isVisible() && e->isEnabled())
            e->setFocus(Qt::OtherFocusReason);
    if (MainTable->updatesPending() || RegistroAlterado(MainTable)) {
        const int answer = kernel::Messages::question(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                                      kernel::MB_Yes | kernel::MB_No | kernel::MB_Cancel);
        if (answer == kernel::MB_Cancel)
            return false;
        if (answer == kernel::MB_Yes) {
            ValidarTabelasFilhasProduto = 1;
            bool gravou = false;
            kernel::guarded([&] {
                Grava();
                gravou = true;
            });
            if (!gravou)
                return false;
        } else {
            Cancela();
        }
    }
    // A record still editing after the prompt must pass the languages and GTIN check. If the check
    // throws, the window stays open.
    if (MainTable->isEditing()) {
        ValidarTabelasFilhasProduto = 1;
        bool ok = false;
        kernel::guarded([&] {
            verificaIdiomasGtin();
            ok = true;
        });
        if (!ok)
            return false;
    }
    // The material window's list of its products shows the product's code.
    if (Material && Material->isOpen() && Material->isEditing() &&
        textoProduto(Material, "TIPO_MATERIAL") == QLatin1String("P") && DataSource->currentRow() >= 0)
        if (Field *f = Material->findField(QStringLiteral("CODIGO_PRODUTO")))
            f->setValue(DataSource->value(QStringLiteral("CODIGO_PRODUTO")));
    return true;
}

} // namespace materials
