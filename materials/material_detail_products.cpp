// The material window's products: the "Produtos" tab of a product ("P") with its grid, its
// quotas and the products made from the family's sizes or units; the "Faturamento" tab's billing
// product of goods and services ("M", "S"); the closing and "Novo" checks of a product material.
// Each is a part of its own, composed by the window.
#include "materials/material_detail_products.h"
#include "db/connection.h"
#include "framework/code_field.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup.h"
#include "framework/lookup_catalogue.h"
#include "framework/picked_link.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"
#include "materials/material_save.h"
#include "materials/product_detail.h"
#include "materials/product_generation.h"
#include "materials/product_save.h"
#include "materials/product_table.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// The button's text doubles as its state: gravaProduto compares it with kGerarProduto to choose
// between the "gerado" and "atualizado" messages.
const QString kGerarProduto = QStringLiteral("Gerar Produto");
const QString kAtualizarProduto = QStringLiteral("Atualizar Produto");

// The quotas of the family's line (:familia) that the product (:sequencial_produto of the
// product's row) does not have yet: "Contendo" on the description.
Lookup cotasDisponiveis() {
    Lookup l;
    l.dialog = Lookup::Second;
    // :familia is not in selectParams; escolheCota binds it to the window's current family.
    // :produto comes from the SEQUENCIAL_PRODUTO of the row the lookup runs on, so quotas the
    // product already has are left out.
    l.select =
        QStringLiteral("SELECT cv.codigo_cota \"Código\", cv.descricao \"Descrição\", cv.id_cota_venda \"Sequencial\"\n"
                       "  FROM kavro_ven.cota_venda cv\n"
                       "  JOIN kavro_mat.familia f ON f.sequencial_linha = cv.sequencial_linha\n"
                       " WHERE f.codigo_familia = CAST(:familia AS integer)\n"
                       "   AND NOT EXISTS (SELECT 1 FROM kavro_ven.cota_venda_produto cp\n"
                       "                    WHERE cp.id_cota_venda = cv.id_cota_venda\n"
                       "                      AND cp.sequencial_produto = CAST(:produto AS integer))");
    l.resultField = 3;
    l.searchField = 2;
    // The lookup run in escolheCota is on Q_Produto, so this reads the current product's
    // SEQUENCIAL_PRODUTO.
    l.selectParams = {{QStringLiteral("produto"), QStringLiteral("SEQUENCIAL_PRODUTO")}};
    return l;
}

// The quotas of a product: only linked to it and unlinked, one row at a time.
const PickedLink &cotasDoProduto() {
    // Rows belong to a product through sequencial_produto. id_cota_venda is the column filled by
    // the quota lookup, and the quota's code and description are read from the joined cota_venda
    // without ever being written. The static is built once and shared by the query, the satellite
    // and escolheCota.
    static const PickedLink l =
        PickedLink(Table(QStringLiteral("kavro_ven.cota_venda_produto"))
                       .readFrom(QStringLiteral("kavro_ven.cota_venda_produto"), QStringLiteral("CP"))
                       .join(QStringLiteral("JOIN kavro_ven.cota_venda CV ON CV.id_cota_venda = CP.id_cota_venda"))
                       .key({QStringLiteral("id_cota_venda_produto")}, KeySource::Sequence,
                            QStringLiteral("kavro_ven.sq_cota_venda_produto"))
                       .orderBy(QStringLiteral("CV.codigo_cota, CP.id_cota_venda_produto"))
                       .columns({"sequencial_produto", "id_cota_venda",
                                 TableColumn("codigo_cota").readOnly(QStringLiteral("CV.codigo_cota")),
                                 TableColumn("descricao").readOnly(QStringLiteral("CV.descricao"))}))
            .parent(QStringLiteral("sequencial_produto"))
            .linked(QStringLiteral("id_cota_venda"), cotasDisponiveis());
    return l;
}

// How many products the family (:familia) makes: its sizes ("T") or its units ("U").
const QString kItensDaFamilia =
    QStringLiteral("SELECT CASE f.tipo_produto\n"
                   "         WHEN 'T' THEN (SELECT count(*) FROM kavro_mat.familia_tamanho t\n"
                   "                         WHERE t.codigo_familia = f.codigo_familia)\n"
                   "         WHEN 'U' THEN (SELECT count(*) FROM kavro_mat.familia_unidade_medida u\n"
                   "                         WHERE u.codigo_familia = f.codigo_familia)\n"
                   "         ELSE 0 END\n"
                   "  FROM kavro_mat.familia f WHERE f.codigo_familia = CAST(:familia AS integer)");

// Both closing checks show this text: verificaCotasPrincipal and verificaAoFechar.
const QString kCotaPrincipal = QStringLiteral("ATENÇÃO: É necessário configurar as cotas para o produto principal !");
const QString kUnidadePrincipal =
    QStringLiteral("ATENÇÃO! É necessário definir um produto com a unidade de venda igual a unidade principal!");
const QString kMaterialSeraExcluido =
    QStringLiteral("Não foi gravado nenhum produto. O Material será excluído! Deseja continuar?");

// Empty when the dataset is closed, has no current row or lacks TIPO_MATERIAL. The value is
// trimmed, so a padded "P " still compares equal to "P".
QString tipoDe(const Dataset *d) {
    const Field *f = d->isOpen() && d->currentRow() >= 0 ? d->findField(QStringLiteral("TIPO_MATERIAL")) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

// A current row exists only on an open, non-empty dataset with a row selected; temLinha and both
// billing exits rely on it.
bool temLinhaEm(const Dataset *d) {
    return d->isOpen() && !d->isEmpty() && d->currentRow() >= 0;
}

} // namespace

// ---------------------------------------------------------------- the products tab

ProdutosMaterial::ProdutosMaterial(TF_Material_Detalhe &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ProdutosMaterial"));
    // The products query and the quota query are both parented to the window, not to this object.
    Q_Produto = productQuery(&window);
    Q_Cota_Produto = cotasDoProduto().query(&window, QStringLiteral("Q_Cota_Produto"));
}

bool ProdutosMaterial::temLinha() const {
    return temLinhaEm(Q_Produto);
}

void ProdutosMaterial::build(FormBuilder &f) {
    // The page is added to the builder's page control. Both satellites below land on it.
    TabSheet4 = f.page(QStringLiteral("TabSheet4"), QStringLiteral("Produtos"));
    // "Adiciona" stores the material first (its own flavour of that save, below) and is offered
    // only while the material has no product; "Tabela Preços" is the price tables' part's
    // (materials/material_price_table.h).
    SatProduto = f.satellite(QStringLiteral("GroupBoxProdutos"), QString(), QStringLiteral("DBGrid3"),
                             {.name = QStringLiteral("Produto"),
                              .dataset = Q_Produto,
                              .detail = w_.F_Produto,
                              .keys = {{QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_MATERIAL")}},
                              .parentSave = ParentSave::Always,
                              .rowKey = QStringLiteral("SEQUENCIAL_PRODUTO"),
                              .addButton = {QStringLiteral("b_adiciona_produto"), QStringLiteral("Adiciona")},
                              .modifyButton = {QStringLiteral("b_modifica_produto"), QStringLiteral("Modifica")},
                              .removeButton = {QStringLiteral("b_exclui_produto"), QStringLiteral("Exclui")},
                              .extraButtons = {{QStringLiteral("b_tabela_precos"), QStringLiteral("Tabela Preços")}},
                              .layout = ButtonLayout::Below,
                              .openRow = [this](bool novo) { abreProduto(novo); },
                              .addWhen = [this] { return Q_Produto->isOpen() && Q_Produto->isEmpty(); },
                              .rowWhen = [this] { return temLinha(); }},
                             {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 110},
                              {QStringLiteral("SIGLA_TAMANHO"), QStringLiteral("Tam."), 50},
                              {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 280},
                              {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("UND."), 50},
                              {QStringLiteral("CODIGO_BARRA"), QStringLiteral("Código Barras"), 130},
                              {QStringLiteral("CODIGO_LINHA"), QStringLiteral("Linha"), 60}},
                             2);
    // The current product's quotas, written at once; none while the product is not stored.
    SatCota = f.satellite(QStringLiteral("GroupBoxCotas"), QStringLiteral("Cotas"), QStringLiteral("DBGrid8"),
                          {.name = QStringLiteral("Cota"),
                           .dataset = Q_Cota_Produto,
                           .parentSave = ParentSave::Never,
                           .pick = [this] { return escolheCota(); },
                           .addButton = {QStringLiteral("b_adiciona_cota"), QStringLiteral("Adiciona")},
                           .removeButton = {QStringLiteral("b_exclui_cota"), QStringLiteral("Exclui")},
                           .layout = ButtonLayout::Below,
                           .link = &cotasDoProduto(),
                           .parentRows = Q_Produto,
                           .offeredWhen = [this] { return aceitaCotas(); }},
                          {{QStringLiteral("CODIGO_COTA"), QStringLiteral("Cota"), 80},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}},
                          1);
}

// Each hook calls back into this object, so the window's reopening, tab entry, closing and "Novo"
// checks reach the product logic only after liga has run.
void ProdutosMaterial::liga() {
    w_.reabreProdutos = [this] { abre(); };
    w_.entraAbaProdutos = [this] { geraDaFamilia(); };
    w_.verificaProdutosAoFechar = [this] { return verificaAoFechar(); };
    w_.verificaCotasAoNovo = [this] { return verificaCotasPrincipal(); };
    // A product refers to a stored material: the material's own save for a child row.
    SatProduto->saveParent = [this] { w_.gravaParaFilho(false); };
}

void ProdutosMaterial::abre() {
    // A product being edited (the billing product not generated yet, or one "Atualizar Produto"
    // will store) keeps what was typed in it.
    if (Q_Produto->isEditing())
        return;
    SatProduto->reread();
}

// Quotas are refused only for a unit product ("U") whose box holds other than one. For example,
// TIPO "U" with QUANTIDADE_CAIXA 12 gives false, "U" with 1 gives true, and any other TIPO gives
// true.
bool ProdutosMaterial::aceitaCotas() const {
    return !(Q_Produto->value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("U") &&
             Q_Produto->value(QStringLiteral("QUANTIDADE_CAIXA")).toDouble() != 1);
}

void ProdutosMaterial::abreProduto(bool novo) {
    // A new row is filled with the product defaults and the material's code before the window
    // opens. Without an abreJanelaProduto hook, the row is still started.
    if (novo)
        iniciaProduto(*Q_Produto, w_.DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
    if (w_.abreJanelaProduto)
        w_.abreJanelaProduto(novo);
}

QVariant ProdutosMaterial::escolheCota() {
    // The family as the window shows it.
    const Lookup cotas =
        Lookup(cotasDoProduto().lookup()).bind(LookupParam(QStringLiteral("familia"), [this](const Dataset &) {
            return w_.DataSource->value(QStringLiteral("CODIGO_FAMILIA"));
        }));
    // Run against Q_Produto, the lookup takes :produto from the current product. The picked
    // id_cota_venda, or Null, goes back to the quota satellite.
    return runLookup(cotas, *Q_Produto, &w_);
}

void ProdutosMaterial::geraDaFamilia() {
    Dataset *material = w_.DataSource;
    // Generation only happens for a product material ("P") in an editable window, and never while
    // a product row is being edited.
    if (tipoDe(material) != QLatin1String("P") || w_.readOnlyView() || Q_Produto->isEditing())
        return;
    if (!Q_Produto->isOpen())
        abre();
    // A material that already has any product gets nothing generated.
    if (!Q_Produto->isEmpty())
        return;
    db::Connection &conn = Q_Produto->connection();
    // The count comes from the family's type. For example, a "T" family with 4 sizes gives 4,
    // while a family of another type than "T" or "U" gives 0.
    const int itens =
        conn.exec(kItensDaFamilia, {{QStringLiteral("familia"), material->value(QStringLiteral("CODIGO_FAMILIA"))}})
            .value(0, 0)
            .toInt();
    // Nothing to make: the material is not saved either.
    if (itens == 0)
        return;
    // The material is stored first, because each generated product needs its code.
    w_.gravaParaFilho(false);
    try {
        // Each product goes through the product save rules and is stored at once; a refused one
        // stops the generation, and those stored before it stay.
        geraProdutosDaFamilia(*Q_Produto, material->value(QStringLiteral("CODIGO_MATERIAL")));
    } catch (const Refusal &refusal) {
        // The products stored before the refused one are read again and shown, then the refusal is
        // shown and the call ends silently.
        abre();
        w_.showRefusal(refusal);
        kernel::abortSilently();
    } catch (...) {
        // Any other failure also re-reads the grid before it propagates.
        abre();
        throw;
    }
    abre();
}

bool ProdutosMaterial::verificaCotasPrincipal() {
    Dataset *material = w_.DataSource;
    // Without a current material row there is nothing to check, and "Novo" goes on.
    if (!material->isOpen() || material->currentRow() < 0)
        return true;
    const FechamentoProdutos f =
        materials::verificaFechamento(material->connection(), material->value(QStringLiteral("CODIGO_MATERIAL")));
    // Only the principal product's quotas matter here. The unit and empty-material checks are
    // verificaAoFechar's.
    if (!f.faltaCotaPrincipal)
        return true;
    kernel::Messages::error(kCotaPrincipal);
    return false;
}

bool ProdutosMaterial::verificaAoFechar() {
    Dataset *source = w_.DataSource;
    // A window with no current row, or one only for viewing, closes without checks.
    if (!source->isOpen() || source->currentRow() < 0 || w_.readOnlyView())
        return true;
    // Each refusal below puts the material back into edit and returns false, so the window stays
    // open for the user to fix it.
    auto ficaEmEdicao = [source] {
        if (!source->isEditing())
            source->edit();
        return false;
    };
    // The checks run in a fixed order: missing principal quotas first, then the main-unit product,
    // and only with no products at all the question about deleting the material.
    const FechamentoProdutos f =
        materials::verificaFechamento(source->connection(), source->value(QStringLiteral("CODIGO_MATERIAL")));
    // 1.
    if (f.faltaCotaPrincipal) {
        kernel::Messages::error(kCotaPrincipal);
        return ficaEmEdicao();
    }
    // 2.
    if (f.temProdutos) {
        if (f.temUnidadePrincipal)
            return true;
        kernel::Messages::error(kUnidadePrincipal);
        return ficaEmEdicao();
    }
    if (kernel::Messages::question(kMaterialSeraExcluido) != kernel::MB_Yes)
        return ficaEmEdicao();
    // The row to drop is MainTable's when the window has one; otherwise it is the data source.
    Dataset *material = w_.MainTable ? w_.MainTable : source;
    // A record never stored is just cancelled; a stored one is deleted and the window announces a
    // commit.
    if (MaterialSaveRules::registroNovo(*material)) {
        // Never stored: the new row and whatever of it was cached go.
        material->cancelUpdates();
    } else {
        excluiRegistro(material, w_.OnCommit, w_.nomeRegistro);
        Q_EMIT w_.committed(true);
    }
    // After deleting or cancelling, the window may close.
    return true;
}

// ---------------------------------------------------------------- the billing product

FaturamentoMaterial::FaturamentoMaterial(TF_Material_Detalhe &window, ProdutosMaterial &produtos)
    : QObject(&window), w_(window), produtos_(produtos) {
    setObjectName(QStringLiteral("FaturamentoMaterial"));
}

void FaturamentoMaterial::build(FormBuilder &f) {
    // The billing box edits the products dataset, not the material, so its line and ICMS group are
    // the billing product's columns.
    Dataset *Q_Produto = produtos_.Q_Produto;
    GroupBoxFaturamento = f.box(QStringLiteral("GroupBoxFaturamento"), QStringLiteral("Faturamento"));
    DBCheckBox4 = f.check(QStringLiteral("DBCheckBox4"), QStringLiteral("HABILITA_FATURAMENTO"),
                          QStringLiteral("Habilita para o Faturamento"));
    f.row({}, {DBCheckBox4});

    // The line and the ICMS group are the billing product's.
    CodeOptions linha;
    // Leaving the line's field checks the code and fills the line's description and sequence
    // (saiLinha).
    linha.exit = [this] { saiLinha(); };
    linha.descriptionName = QStringLiteral("txt_descricao_linha");
    CodeField l = codeField(&w_, Q_Produto, QStringLiteral("DBEdit35"), QStringLiteral("CODIGO_LINHA"),
                            QStringLiteral("b_linha"), lookups::linha(), {QStringLiteral("DESCRICAO_LINHA")}, linha);
    DBEdit35 = l.edit;
    b_linha = l.button;
    // The registry button opens the "linha" register for DBEdit35.
    b_cad_linha =
        f.registry(QStringLiteral("b_cad_linha"), QStringLiteral("Linhas"), QStringLiteral("linha"), DBEdit35);
    f.row(QStringLiteral("Linha"), l.widgets() << b_cad_linha);

    CodeOptions icms;
    // Leaving the ICMS field checks the code and fills its description, but only on a row already
    // in edit (saiGrupoIcms).
    icms.exit = [this] { saiGrupoIcms(); };
    icms.descriptionName = QStringLiteral("txt_descricao_grupo_icms");
    CodeField g =
        codeField(&w_, Q_Produto, QStringLiteral("DBEdit39"), QStringLiteral("CODIGO_GRUPO_ICMS"),
                  QStringLiteral("SpeedButton8"), lookups::grupoIcms(), {QStringLiteral("DESCRICAO_GRUPO_ICMS")}, icms);
    DBEdit39 = g.edit;
    SpeedButton8 = g.button;
    SpeedButton9 = f.registry(QStringLiteral("SpeedButton9"), QStringLiteral("Grupo Icms"),
                              QStringLiteral("grupo_icms"), DBEdit39);
    f.row(QStringLiteral("Grupo ICMS"), g.widgets() << SpeedButton9);

    // The button starts as "Gerar Produto"; aplicaAbertura and mudouHabilita switch it to
    // "Atualizar Produto" once a billing product exists.
    SpeedButton7 = f.button(QStringLiteral("SpeedButton7"), kGerarProduto);
    f.row({}, {SpeedButton7});
    f.end();
}

void FaturamentoMaterial::liga() {
    // The material's save calls this hook with the material row, so billed products are rewritten
    // inside that save.
    w_.saveRules().atualizaProdutosFaturados = [this](Dataset &material) { atualizaFaturados(material); };
    // Changes applied inside the material's save are marked as committed only after the window
    // reports the commit. The flag makes this happen once per such save.
    connect(&w_, &TF_DetailBase::committed, this, [this](bool) {
        if (gravadosComMaterial_) {
            gravadosComMaterial_ = false;
            produtos_.Q_Produto->commitUpdates();
        }
    });
    // The billing product's line and ICMS group, with their buttons, while billing is enabled.
    w_.rule(DBEdit35).enabledWhen([this] { return habilitado_; }).with({b_linha, b_cad_linha, SpeedButton7});
    w_.rule(DBEdit39).enabledWhen([this] { return habilitado_; }).with({SpeedButton8, SpeedButton9});
    // Both handlers are wrapped by kernel::guard and are reached only by user clicks.
    connect(DBCheckBox4, &QCheckBox::clicked, this, kernel::guard([this] { mudouHabilita(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, kernel::guard([this] { gravaProduto(); }));
}

void FaturamentoMaterial::habilitaControles(bool habilita) {
    habilitado_ = habilita;
    // Re-evaluates every enabledWhen rule, which read habilitado_.
    w_.applyFieldRules();
}

void FaturamentoMaterial::aplicaAbertura() {
    Dataset *material = w_.DataSource;
    const QString tipo = tipoDe(material);
    SpeedButton7->setText(kGerarProduto);
    // Billing counts only for a material ("M") or service ("S") with HABILITA_FATURAMENTO equal to
    // 1; any other type leaves the controls disabled.
    const bool marcado = (tipo == QLatin1String("M") || tipo == QLatin1String("S")) &&
                         material->value(QStringLiteral("HABILITA_FATURAMENTO")).toInt() == 1;
    habilitaControles(marcado);
    if (!marcado)
        return;
    // With a product present, it is put in edit for typing and the button offers the update.
    if (produtos_.temLinha()) {
        produtos_.Q_Produto->edit();
        SpeedButton7->setText(kAtualizarProduto);
        return;
    }
    // Ticked without a product: unticked again, and with it the controls that need one.
    material->setValue(QStringLiteral("HABILITA_FATURAMENTO"), 0);
    habilitaControles(false);
}

void FaturamentoMaterial::novaLinha() {
    // The products are opened first, so the new row lands on a read dataset.
    if (!produtos_.Q_Produto->isOpen())
        produtos_.abre();
    novoProdutoFaturamento(*produtos_.Q_Produto, w_.DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
}

void FaturamentoMaterial::mudouHabilita() {
    Dataset *material = w_.DataSource;
    Dataset *Q_Produto = produtos_.Q_Produto;
    // A change is acted on only when it is made by hand: in a visible, editable window, on the
    // billing page, with the material in edit.
    if (!w_.isVisible() || w_.readOnlyView() || w_.PageControl1->currentWidget() != w_.TabSheet7 ||
        !material->isOpen() || !material->isEditing())
        return;
    const bool marcado = DBCheckBox4->isChecked();
    material->setValue(QStringLiteral("HABILITA_FATURAMENTO"), marcado ? 1 : 0);
    // A billing product not generated yet goes with the tick.
    if (!marcado && Q_Produto->state() == DatasetState::Insert)
        Q_Produto->cancel();
    // The material is saved with the new tick. A product edit left open is then cancelled so the
    // reread below is not skipped by abre.
    w_.gravaParaFilho(false);
    if (Q_Produto->state() == DatasetState::Edit)
        Q_Produto->cancel();
    produtos_.abre();
    habilitaControles(marcado);
    if (marcado) {
        // Ticked: a material without a product gets a new unsaved row to fill in, and one with a
        // product opens it for edit.
        if (Q_Produto->isEmpty()) {
            SpeedButton7->setText(kGerarProduto);
            novaLinha();
        } else {
            SpeedButton7->setText(kAtualizarProduto);
            Q_Produto->edit();
        }
        return;
    }
    SpeedButton7->setText(kGerarProduto);
    // Unticked: the billing product goes at once (the material's save took it already, unless
    // it was stored meanwhile).
    if (!produtos_.temLinha())
        return;
    // The delete happens without the window's commit hook, under the name "o produto".
    excluiRegistro(Q_Produto, {}, QStringLiteral("o produto"));
    produtos_.abre();
}

void FaturamentoMaterial::gravaProduto() {
    Dataset *Q_Produto = produtos_.Q_Produto;
    // The choice is read before anything is saved, so the message matches what the user clicked.
    const bool gerar = SpeedButton7->text() == kGerarProduto;
    // 1.
    w_.gravaParaFilho(false);
    w_.SalvaParaConversao = false;
    const QVariant codigo = w_.DataSource->value(QStringLiteral("CODIGO_MATERIAL"));
    try {
        // 2. (A billing product dropped by an earlier failure starts again.)
        if (!produtos_.temLinha())
            novaLinha();
        if (!Q_Produto->isEditing())
            Q_Produto->edit();
        // An empty ESPECIE_VOLUME is replaced by a single space before the save.
        if (Q_Produto->value(QStringLiteral("ESPECIE_VOLUME")).toString().isEmpty())
            Q_Produto->setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral(" "));
        w_.saveRow(Q_Produto, {}, QStringLiteral("o produto"));
        // 3.
        kernel::Messages::information(gerar ? QStringLiteral("Produto gerado! ")
                                            : QStringLiteral("Produto atualizado! "));
        // 4.
        if (produtos_.temLinha()) {
            SpeedButton7->setText(kAtualizarProduto);
            Q_Produto->edit();
        }
        // 5.
        setarParametrosIniciais(Q_Produto->connection(), codigo);
    } catch (...) {
        // 6. The product's cached changes go; a billing material keeps a new product to fill in.
        Q_Produto->cancelUpdates();
        // A billing material keeps a new row to fill in. If creating it fails too, that error is
        // dropped and the first one is rethrown.
        if (w_.DataSource->value(QStringLiteral("HABILITA_FATURAMENTO")).toInt() == 1 && !produtos_.temLinha()) {
            try {
                novaLinha();
            } catch (...) {
                // The original failure is the one told.
            }
        }
        throw;
    }
}

void FaturamentoMaterial::saiLinha() {
    Dataset *Q_Produto = produtos_.Q_Produto;
    // Without a product row there is no line to check. A row not in edit is put in edit first, so
    // the check can fill DESCRICAO_LINHA and SEQUENCIAL_LINHA.
    if (!produtos_.temLinha())
        return;
    if (!Q_Produto->isEditing())
        Q_Produto->edit();
    runCheck(lookups::linha(), *Q_Produto, QStringLiteral("CODIGO_LINHA"),
             {QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("SEQUENCIAL_LINHA")});
}

void FaturamentoMaterial::saiGrupoIcms() {
    Dataset *Q_Produto = produtos_.Q_Produto;
    // Unlike saiLinha, a row not already in edit is left alone.
    if (!produtos_.temLinha() || !Q_Produto->isEditing())
        return;
    runCheck(lookups::grupoIcms(), *Q_Produto, QStringLiteral("CODIGO_GRUPO_ICMS"),
             {QStringLiteral("DESCRICAO_GRUPO_ICMS")});
}

void FaturamentoMaterial::atualizaFaturados(Dataset &material) {
    Dataset *Q_Produto = produtos_.Q_Produto;
    // Stored products only (a billing product not generated yet is stored by "Gerar Produto"),
    // and never again from inside a product's own save.
    if (atualizando_ || !produtos_.temLinha() || Q_Produto->state() == DatasetState::Insert)
        return;
    atualizando_ = true;
    try {
        // All rows are fetched, so recordCount covers every product. For example, with 3 products
        // there are three edit/post rounds, then one applyUpdates.
        Q_Produto->fetchAll();
        const int atual = Q_Produto->currentRow();
        for (int row = 0; row < Q_Produto->recordCount(); ++row) {
            Q_Produto->setCurrentRow(row);
            Q_Produto->edit();
            Q_Produto->setValue(QStringLiteral("CODIGO_BARRA"), material.value(QStringLiteral("CODIGO_BARRA")));
            Q_Produto->setValue(QStringLiteral("ID_CLASSIFICACAO_FISCAL"),
                                material.value(QStringLiteral("ID_CLASSIFICACAO_FISCAL")));
            Q_Produto->setValue(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL"),
                                material.value(QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")));
            Q_Produto->post();
        }
        // The row the user was on is restored before the changes are applied.
        Q_Produto->setCurrentRow(atual);
        // Written inside the material's transaction; forgotten as written once it commits.
        Q_Produto->applyUpdates();
        // Tells the committed handler in liga to commit these changes once the material's save
        // commits.
        gravadosComMaterial_ = true;
    } catch (...) {
        // On failure, the flag is cleared and a product left in edit is cancelled, then the error
        // goes on to the material's save.
        atualizando_ = false;
        if (Q_Produto->isEditing())
            Q_Produto->cancel();
        throw;
    }
    atualizando_ = false;
}

} // namespace materials
