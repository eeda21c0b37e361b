// The material window's products: the "Produtos" tab of a product ("P") with its grid, its
// quotas and the products made from the family's sizes or units; the "Faturamento" tab's billing
// product of goods and services ("M", "S"); the closing and "Novo" checks of a product material.
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/code_field.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup.h"
#include "framework/lookup_catalogue.h"
#include "framework/refusal.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"
#include "materials/material_save.h"
#include "materials/product_generation.h"
#include "materials/product_save.h"
#include "materials/product_table.h"

#include <QAction>
#include <QGroupBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

const QString kGerarProduto = QStringLiteral("Gerar Produto");
const QString kAtualizarProduto = QStringLiteral("Atualizar Produto");
const QString kDesejaExcluir = QStringLiteral("Deseja excluir registro?");

// The quotas of one product (:sequencial_produto) with the quota's code and description.
const QString kCotasDoProduto =
    QStringLiteral("SELECT cp.id_cota_venda_produto, cp.id_cota_venda, cp.sequencial_produto, cv.codigo_cota,\n"
                   "       cv.descricao\n"
                   "  FROM kavro_ven.cota_venda_produto cp\n"
                   "  JOIN kavro_ven.cota_venda cv ON cv.id_cota_venda = cp.id_cota_venda\n"
                   " WHERE cp.sequencial_produto = :sequencial_produto\n"
                   " ORDER BY cv.codigo_cota, cp.id_cota_venda_produto");

// The quotas of the family's line (:familia) that the product (:produto) does not have yet.
const QString kCotasDisponiveis =
    QStringLiteral("SELECT cv.codigo_cota \"Código\", cv.descricao \"Descrição\", cv.id_cota_venda \"Sequencial\"\n"
                   "  FROM kavro_ven.cota_venda cv\n"
                   "  JOIN kavro_mat.familia f ON f.sequencial_linha = cv.sequencial_linha\n"
                   " WHERE f.codigo_familia = CAST(:familia AS integer)\n"
                   "   AND NOT EXISTS (SELECT 1 FROM kavro_ven.cota_venda_produto cp\n"
                   "                    WHERE cp.id_cota_venda = cv.id_cota_venda\n"
                   "                      AND cp.sequencial_produto = CAST(:produto AS integer))");

const QString kInsereCota = QStringLiteral(
    "INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda_produto, id_cota_venda, sequencial_produto)\n"
    "VALUES (nextval('kavro_ven.sq_cota_venda_produto'), CAST(:cota AS integer),\n"
    "        CAST(:produto AS integer))");

const QString kExcluiCota =
    QStringLiteral("DELETE FROM kavro_ven.cota_venda_produto WHERE id_cota_venda_produto = CAST(:id AS integer)");

// How many products the family (:familia) makes: its sizes ("T") or its units ("U").
const QString kItensDaFamilia =
    QStringLiteral("SELECT CASE f.tipo_produto\n"
                   "         WHEN 'T' THEN (SELECT count(*) FROM kavro_mat.familia_tamanho t\n"
                   "                         WHERE t.codigo_familia = f.codigo_familia)\n"
                   "         WHEN 'U' THEN (SELECT count(*) FROM kavro_mat.familia_unidade_medida u\n"
                   "                         WHERE u.codigo_familia = f.codigo_familia)\n"
                   "         ELSE 0 END\n"
                   "  FROM kavro_mat.familia f WHERE f.codigo_familia = CAST(:familia AS integer)");

const QString kCotaPrincipal = QStringLiteral("ATENÇÃO: É necessário configurar as cotas para o produto principal !");
const QString kUnidadePrincipal =
    QStringLiteral("ATENÇÃO! É necessário definir um produto com a unidade de venda igual a unidade principal!");
const QString kMaterialSeraExcluido =
    QStringLiteral("Não foi gravado nenhum produto. O Material será excluído! Deseja continuar?");

QString tipoDe(const Dataset *d) {
    const Field *f = d->isOpen() && d->currentRow() >= 0 ? d->findField(QStringLiteral("TIPO_MATERIAL")) : nullptr;
    return f ? f->asString().trimmed() : QString();
}

bool temLinha(const Dataset *d) {
    return d->isOpen() && !d->isEmpty() && d->currentRow() >= 0;
}

// Writes one statement in a transaction of its own.
void gravaJa(db::Connection &conn, const QString &sql, const db::Params &params) {
    db::Transaction t(conn, kSaveLockTimeoutMs);
    conn.exec(sql, params);
    t.commit();
}

QToolButton *botao(FormBuilder &f, const char *name, const char *caption) {
    return f.button(QString::fromLatin1(name), QString::fromUtf8(caption));
}

} // namespace

// ---------------------------------------------------------------- building

void TF_Material_Detalhe::buildProdutoDatasets() {
    Q_Produto = productQuery(this);
    Q_Cota_Produto = new Dataset(this);
    Q_Cota_Produto->setObjectName(QStringLiteral("Q_Cota_Produto"));
    Q_Cota_Produto->setSql(kCotasDoProduto);
    Q_Cota_Produto->setKeyFields({QStringLiteral("id_cota_venda_produto")});
}

void TF_Material_Detalhe::buildProdutos(FormBuilder &f) {
    TabSheet4 = f.page(QStringLiteral("TabSheet4"), QStringLiteral("Produtos"));
    DBGrid3 = f.grid(QStringLiteral("DBGrid3"), Q_Produto,
                     {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 110},
                      {QStringLiteral("SIGLA_TAMANHO"), QStringLiteral("Tam."), 50},
                      {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 280},
                      {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("UND."), 50},
                      {QStringLiteral("CODIGO_BARRA"), QStringLiteral("Código Barras"), 130},
                      {QStringLiteral("CODIGO_LINHA"), QStringLiteral("Linha"), 60}});
    f.add(DBGrid3, 2);
    b_adiciona_produto = botao(f, "b_adiciona_produto", "Adiciona");
    b_modifica_produto = botao(f, "b_modifica_produto", "Modifica");
    b_exclui_produto = botao(f, "b_exclui_produto", "Exclui");
    // The price table of a product comes with its own window, which this module does not have yet:
    // the button stays hidden until it does.
    b_tabela_precos = botao(f, "b_tabela_precos", "Tabela Preços");
    b_tabela_precos->setVisible(false);
    b_tabela_precos->setEnabled(false);
    f.row({}, {b_adiciona_produto, b_modifica_produto, b_exclui_produto, b_tabela_precos});

    GroupBoxCotas = f.box(QStringLiteral("GroupBoxCotas"), QStringLiteral("Cotas"), 1);
    DBGrid8 = f.grid(QStringLiteral("DBGrid8"), Q_Cota_Produto,
                     {{QStringLiteral("CODIGO_COTA"), QStringLiteral("Cota"), 80},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300}});
    f.add(DBGrid8, 1);
    b_adiciona_cota = botao(f, "b_adiciona_cota", "Adiciona");
    b_exclui_cota = botao(f, "b_exclui_cota", "Exclui");
    f.row({}, {b_adiciona_cota, b_exclui_cota});
    f.end();

    // Enter in the grid, like a double click, modifies the current product.
    auto *modifica = new QAction(QStringLiteral("&Modifica"), DBGrid3);
    modifica->setObjectName(QStringLiteral("DBGrid3Modifica"));
    modifica->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    modifica->setShortcutContext(Qt::WidgetShortcut);
    DBGrid3->addAction(modifica);
    auto pressiona = [this] {
        if (b_modifica_produto->isEnabled())
            b_modifica_produto->click();
    };
    connect(modifica, &QAction::triggered, this, pressiona);
    connect(DBGrid3, &QTableView::doubleClicked, this, pressiona);
}

void TF_Material_Detalhe::buildFaturamentoProduto(FormBuilder &f) {
    GroupBoxFaturamento = f.box(QStringLiteral("GroupBoxFaturamento"), QStringLiteral("Faturamento"));
    DBCheckBox4 = f.check(QStringLiteral("DBCheckBox4"), QStringLiteral("HABILITA_FATURAMENTO"),
                          QStringLiteral("Habilita para o Faturamento"));
    f.row({}, {DBCheckBox4});

    // The line and the ICMS group are the billing product's.
    CodeOptions linha;
    linha.exit = [this] { saiLinhaFaturamento(); };
    linha.descriptionName = QStringLiteral("txt_descricao_linha");
    CodeField l = codeField(this, Q_Produto, QStringLiteral("DBEdit35"), QStringLiteral("CODIGO_LINHA"),
                            QStringLiteral("b_linha"), lookups::linha(), {QStringLiteral("DESCRICAO_LINHA")}, linha);
    DBEdit35 = l.edit;
    b_linha = l.button;
    b_cad_linha =
        f.registry(QStringLiteral("b_cad_linha"), QStringLiteral("Linhas"), QStringLiteral("linha"), DBEdit35);
    f.row(QStringLiteral("Linha"), l.widgets() << b_cad_linha);

    CodeOptions icms;
    icms.exit = [this] { saiGrupoIcmsFaturamento(); };
    icms.descriptionName = QStringLiteral("txt_descricao_grupo_icms");
    CodeField g =
        codeField(this, Q_Produto, QStringLiteral("DBEdit39"), QStringLiteral("CODIGO_GRUPO_ICMS"),
                  QStringLiteral("SpeedButton8"), lookups::grupoIcms(), {QStringLiteral("DESCRICAO_GRUPO_ICMS")}, icms);
    DBEdit39 = g.edit;
    SpeedButton8 = g.button;
    SpeedButton9 = f.registry(QStringLiteral("SpeedButton9"), QStringLiteral("Grupo Icms"),
                              QStringLiteral("grupo_icms"), DBEdit39);
    f.row(QStringLiteral("Grupo ICMS"), g.widgets() << SpeedButton9);

    SpeedButton7 = f.button(QStringLiteral("SpeedButton7"), kGerarProduto);
    f.row({}, {SpeedButton7});
    f.end();
}

void TF_Material_Detalhe::ligaProdutos() {
    reabreProdutos = [this] { abreProdutos(); };
    entraAbaProdutos = [this] { geraProdutosFamilia(); };
    verificaProdutosAoFechar = [this] { return verificaFechamentoProdutos(); };
    verificaCotasAoNovo = [this] { return verificaCotasPrincipal(); };
    rules_->atualizaProdutosFaturados = [this](Dataset &material) { atualizaProdutosFaturados(material); };

    connect(Q_Produto, &Dataset::currentChanged, this, [this] {
        kernel::guarded([this] {
            abreCotas();
            habilitaBotoesProdutos();
        });
    });
    connect(this, &TF_DetailBase::committed, this, [this](bool) {
        if (produtosGravadosComMaterial_) {
            produtosGravadosComMaterial_ = false;
            Q_Produto->commitUpdates();
        }
    });
    connect(b_adiciona_produto, &QToolButton::clicked, this, kernel::guard([this] { adicionaProduto(); }));
    connect(b_modifica_produto, &QToolButton::clicked, this, kernel::guard([this] { modificaProduto(); }));
    connect(b_exclui_produto, &QToolButton::clicked, this, kernel::guard([this] { excluiProduto(); }));
    connect(b_adiciona_cota, &QToolButton::clicked, this, kernel::guard([this] { adicionaCota(); }));
    connect(b_exclui_cota, &QToolButton::clicked, this, kernel::guard([this] { excluiCota(); }));
    connect(DBCheckBox4, &QCheckBox::clicked, this, kernel::guard([this] { mudouHabilitaFaturamento(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, kernel::guard([this] { gravaProdutoFaturamento(); }));
}

// ---------------------------------------------------------------- the products and their quotas

void TF_Material_Detalhe::abreProdutos() {
    // A product being edited (the billing product not generated yet, or one "Atualizar Produto"
    // will store) keeps what was typed in it.
    if (Q_Produto->isEditing())
        return;
    const QVariant atual = temLinha(Q_Produto) ? Q_Produto->value(QStringLiteral("SEQUENCIAL_PRODUTO")) : QVariant();
    Q_Produto->close();
    Q_Produto->setParam(QStringLiteral("CODIGO_MATERIAL"), DataSource->isOpen() && DataSource->currentRow() >= 0
                                                               ? DataSource->value(QStringLiteral("CODIGO_MATERIAL"))
                                                               : QVariant());
    Q_Produto->open();
    if (!atual.isNull())
        Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), atual);
    abreCotas();
    habilitaBotoesProdutos();
}

void TF_Material_Detalhe::abreCotas() {
    Q_Cota_Produto->close();
    Q_Cota_Produto->setParam(QStringLiteral("sequencial_produto"),
                             temLinha(Q_Produto) ? Q_Produto->value(QStringLiteral("SEQUENCIAL_PRODUTO")) : QVariant());
    Q_Cota_Produto->open();
}

void TF_Material_Detalhe::habilitaBotoesProdutos() {
    // A read-only view keeps every button as the view left it.
    if (readOnlyView())
        return;
    const bool tem = temLinha(Q_Produto);
    b_adiciona_produto->setEnabled(Q_Produto->isOpen() && Q_Produto->isEmpty());
    b_modifica_produto->setEnabled(tem);
    b_exclui_produto->setEnabled(tem);
    // A product sold in boxes of a unit family's other units has no quotas of its own.
    bool cotas = tem;
    if (tem && Q_Produto->value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("U") &&
        Q_Produto->value(QStringLiteral("QUANTIDADE_CAIXA")).toDouble() != 1)
        cotas = false;
    b_adiciona_cota->setEnabled(cotas);
    b_exclui_cota->setEnabled(cotas);
}

void TF_Material_Detalhe::adicionaProduto() {
    if (!abreJanelaProduto)
        return;
    // The product refers to a stored material.
    gravaParaFilho(false);
    abreProdutos();
    if (!Q_Produto->isEmpty())
        return;
    Q_Produto->append();
    try {
        iniciaProduto(*Q_Produto, DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
        abreJanelaProduto(true);
    } catch (...) {
        if (Q_Produto->isEditing())
            Q_Produto->cancel();
        abreProdutos();
        throw;
    }
    // The product window stored what it kept; a row it left unsaved goes.
    if (Q_Produto->isEditing())
        Q_Produto->cancel();
    abreProdutos();
}

void TF_Material_Detalhe::modificaProduto() {
    if (!abreJanelaProduto || !temLinha(Q_Produto))
        return;
    try {
        abreJanelaProduto(false);
    } catch (...) {
        if (Q_Produto->isEditing())
            Q_Produto->cancel();
        abreProdutos();
        throw;
    }
    if (Q_Produto->isEditing())
        Q_Produto->cancel();
    abreProdutos();
}

void TF_Material_Detalhe::excluiProduto() {
    if (!temLinha(Q_Produto) || Q_Produto->isEditing())
        return;
    if (kernel::Messages::question(kDesejaExcluir) != kernel::MB_Yes)
        return;
    excluiRegistro(Q_Produto, {}, QStringLiteral("o produto"));
    abreProdutos();
}

void TF_Material_Detalhe::adicionaCota() {
    if (!b_adiciona_cota->isEnabled() || !temLinha(Q_Produto))
        return;
    const QVariant produto = Q_Produto->value(QStringLiteral("SEQUENCIAL_PRODUTO"));
    QVariant cota;
    if (!pesquisaGlobal2()->Open(kCotasDisponiveis, 3, cota, pgWordSearch, 1, 2,
                                 {{QStringLiteral("familia"), DataSource->value(QStringLiteral("CODIGO_FAMILIA"))},
                                  {QStringLiteral("produto"), produto}}) ||
        cota.isNull())
        return;
    gravaJa(Q_Produto->connection(), kInsereCota,
            {{QStringLiteral("cota"), cota}, {QStringLiteral("produto"), produto}});
    abreCotas();
}

void TF_Material_Detalhe::excluiCota() {
    if (!b_exclui_cota->isEnabled() || !temLinha(Q_Cota_Produto))
        return;
    if (kernel::Messages::question(kDesejaExcluir) != kernel::MB_Yes)
        return;
    gravaJa(Q_Cota_Produto->connection(), kExcluiCota,
            {{QStringLiteral("id"), Q_Cota_Produto->value(QStringLiteral("ID_COTA_VENDA_PRODUTO"))}});
    abreCotas();
}

void TF_Material_Detalhe::geraProdutosFamilia() {
    if (tipoDe(DataSource) != QLatin1String("P") || readOnlyView() || Q_Produto->isEditing())
        return;
    if (!Q_Produto->isOpen())
        abreProdutos();
    if (!Q_Produto->isEmpty())
        return;
    db::Connection &conn = Q_Produto->connection();
    const int itens =
        conn.exec(kItensDaFamilia, {{QStringLiteral("familia"), DataSource->value(QStringLiteral("CODIGO_FAMILIA"))}})
            .value(0, 0)
            .toInt();
    // Nothing to make: the material is not saved either.
    if (itens == 0)
        return;
    gravaParaFilho(false);
    try {
        // Each product goes through the product save rules and is stored at once; a refused one
        // stops the generation, and those stored before it stay.
        geraProdutosDaFamilia(*Q_Produto, DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
    } catch (const Refusal &refusal) {
        abreProdutos();
        showRefusal(refusal);
        kernel::abortSilently();
    } catch (...) {
        abreProdutos();
        throw;
    }
    abreProdutos();
}

// ---------------------------------------------------------------- the billing product

void TF_Material_Detalhe::habilitaControlesFaturamento(bool habilita) {
    if (readOnlyView())
        return;
    for (DbEdit *e : {DBEdit35, DBEdit39}) {
        e->setEnabled(habilita);
        paintBase(e, habilita ? editableColor() : readOnlyColor());
    }
    for (QToolButton *b : {b_linha, b_cad_linha, SpeedButton8, SpeedButton9, SpeedButton7})
        if (b)
            b->setEnabled(habilita);
}

void TF_Material_Detalhe::aplicaFaturamentoAbertura() {
    const QString tipo = tipoDe(DataSource);
    SpeedButton7->setText(kGerarProduto);
    const bool marcado = (tipo == QLatin1String("M") || tipo == QLatin1String("S")) &&
                         DataSource->value(QStringLiteral("HABILITA_FATURAMENTO")).toInt() == 1;
    habilitaControlesFaturamento(marcado);
    if (!marcado)
        return;
    if (temLinha(Q_Produto)) {
        Q_Produto->edit();
        SpeedButton7->setText(kAtualizarProduto);
        return;
    }
    // Ticked without a product: unticked again, and with it the controls that need one.
    DataSource->setValue(QStringLiteral("HABILITA_FATURAMENTO"), 0);
    habilitaControlesFaturamento(false);
}

void TF_Material_Detalhe::novaLinhaFaturamento() {
    if (!Q_Produto->isOpen())
        abreProdutos();
    novoProdutoFaturamento(*Q_Produto, DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
}

void TF_Material_Detalhe::mudouHabilitaFaturamento() {
    if (!isVisible() || readOnlyView() || PageControl1->currentWidget() != TabSheet7 || !DataSource->isOpen() ||
        !DataSource->isEditing())
        return;
    const bool marcado = DBCheckBox4->isChecked();
    DataSource->setValue(QStringLiteral("HABILITA_FATURAMENTO"), marcado ? 1 : 0);
    // A billing product not generated yet goes with the tick.
    if (!marcado && Q_Produto->state() == DatasetState::Insert)
        Q_Produto->cancel();
    gravaParaFilho(false);
    if (Q_Produto->state() == DatasetState::Edit)
        Q_Produto->cancel();
    abreProdutos();
    habilitaControlesFaturamento(marcado);
    if (marcado) {
        if (Q_Produto->isEmpty()) {
            SpeedButton7->setText(kGerarProduto);
            novaLinhaFaturamento();
        } else {
            SpeedButton7->setText(kAtualizarProduto);
            Q_Produto->edit();
        }
        return;
    }
    SpeedButton7->setText(kGerarProduto);
    // Unticked: the billing product goes at once (the material's save took it already, unless
    // it was stored meanwhile).
    if (!temLinha(Q_Produto))
        return;
    db::Connection &conn = Q_Produto->connection();
    {
        db::Transaction t(conn, kSaveLockTimeoutMs);
        try {
            Q_Produto->deleteRecord();
            Q_Produto->applyUpdates();
            t.commit();
        } catch (...) {
            t.rollback();
            Q_Produto->cancelUpdates();
            throw;
        }
    }
    Q_Produto->commitUpdates();
    abreProdutos();
}

void TF_Material_Detalhe::gravaProdutoAgora() {
    db::Connection &conn = Q_Produto->connection();
    try {
        db::Transaction t(conn, kSaveLockTimeoutMs);
        try {
            Q_Produto->post();
            Q_Produto->applyUpdates();
            t.commit();
        } catch (...) {
            t.rollback();
            if (Q_Produto->isOpen() && !Q_Produto->isEditing() && Q_Produto->currentRow() >= 0)
                Q_Produto->edit();
            throw;
        }
    } catch (const Refusal &refusal) {
        showRefusal(refusal);
        kernel::abortSilently();
    }
    Q_Produto->commitUpdates();
}

void TF_Material_Detalhe::gravaProdutoFaturamento() {
    const bool gerar = SpeedButton7->text() == kGerarProduto;
    // 1.
    gravaParaFilho(false);
    SalvaParaConversao = false;
    const QVariant codigo = DataSource->value(QStringLiteral("CODIGO_MATERIAL"));
    try {
        // 2. (A billing product dropped by an earlier failure starts again.)
        if (!temLinha(Q_Produto))
            novaLinhaFaturamento();
        if (!Q_Produto->isEditing())
            Q_Produto->edit();
        if (Q_Produto->value(QStringLiteral("ESPECIE_VOLUME")).toString().isEmpty())
            Q_Produto->setValue(QStringLiteral("ESPECIE_VOLUME"), QStringLiteral(" "));
        gravaProdutoAgora();
        // 3.
        kernel::Messages::information(gerar ? QStringLiteral("Produto gerado! ")
                                            : QStringLiteral("Produto atualizado! "));
        // 4.
        if (temLinha(Q_Produto)) {
            SpeedButton7->setText(kAtualizarProduto);
            Q_Produto->edit();
        }
        // 5.
        setarParametrosIniciais(Q_Produto->connection(), codigo);
    } catch (...) {
        // 6. The product's cached changes go; a billing material keeps a new product to fill in.
        Q_Produto->cancelUpdates();
        if (DataSource->value(QStringLiteral("HABILITA_FATURAMENTO")).toInt() == 1 && !temLinha(Q_Produto)) {
            try {
                novaLinhaFaturamento();
            } catch (...) {
                // The original failure is the one told.
            }
        }
        throw;
    }
}

void TF_Material_Detalhe::saiLinhaFaturamento() {
    if (!temLinha(Q_Produto))
        return;
    if (!Q_Produto->isEditing())
        Q_Produto->edit();
    runCheck(lookups::linha(), *Q_Produto, QStringLiteral("CODIGO_LINHA"),
             {QStringLiteral("DESCRICAO_LINHA"), QStringLiteral("SEQUENCIAL_LINHA")});
}

void TF_Material_Detalhe::saiGrupoIcmsFaturamento() {
    if (!temLinha(Q_Produto) || !Q_Produto->isEditing())
        return;
    runCheck(lookups::grupoIcms(), *Q_Produto, QStringLiteral("CODIGO_GRUPO_ICMS"),
             {QStringLiteral("DESCRICAO_GRUPO_ICMS")});
}

void TF_Material_Detalhe::atualizaProdutosFaturados(Dataset &material) {
    // Stored products only (a billing product not generated yet is stored by "Gerar Produto"),
    // and never again from inside a product's own save.
    if (atualizandoFaturados_ || !temLinha(Q_Produto) || Q_Produto->state() == DatasetState::Insert)
        return;
    atualizandoFaturados_ = true;
    try {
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
        Q_Produto->setCurrentRow(atual);
        // Written inside the material's transaction; forgotten as written once it commits.
        Q_Produto->applyUpdates();
        produtosGravadosComMaterial_ = true;
    } catch (...) {
        atualizandoFaturados_ = false;
        if (Q_Produto->isEditing())
            Q_Produto->cancel();
        throw;
    }
    atualizandoFaturados_ = false;
}

// ---------------------------------------------------------------- closing and "Novo"

bool TF_Material_Detalhe::verificaCotasPrincipal() {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0)
        return true;
    const FechamentoProdutos f =
        verificaFechamento(DataSource->connection(), DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
    if (!f.faltaCotaPrincipal)
        return true;
    kernel::Messages::error(kCotaPrincipal);
    return false;
}

bool TF_Material_Detalhe::verificaFechamentoProdutos() {
    if (!DataSource->isOpen() || DataSource->currentRow() < 0 || readOnlyView())
        return true;
    auto ficaEmEdicao = [this] {
        if (!DataSource->isEditing())
            DataSource->edit();
        return false;
    };
    const FechamentoProdutos f =
        verificaFechamento(DataSource->connection(), DataSource->value(QStringLiteral("CODIGO_MATERIAL")));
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
    Dataset *material = MainTable ? MainTable : DataSource;
    if (MaterialSaveRules::registroNovo(*material)) {
        // Never stored: the new row and whatever of it was cached go.
        material->cancelUpdates();
    } else {
        excluiRegistro(material, OnCommit, nomeRegistro);
        Q_EMIT committed(true);
    }
    return true;
}

} // namespace materials
