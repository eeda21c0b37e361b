// Including a product in the company's price tables: the dialog "Detalhes Tabela Preço" and the
// products grid's button that opens it.
#include "materials/material_price_table.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/format.h"
#include "framework/satellite.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_products.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace materials {

using kernel::MsgIcon;

namespace {

// These are the model's column indexes, 0 to 7. The four flag columns are contiguous and in the
// same order as kFlags, and inclusoes reads them as PermiteDesconto + f.
enum Coluna { Empresa, Tabela, Descricao, Preco, PermiteDesconto, VendaLiberada, PermiteAlterarPreco, SobConsulta };
// These are the flag captions, used both for the check boxes and for the grid headers. Their order
// matches Inclusao::flags[0..3], which are sent as :desconto, :liberada, :altera and :consulta.
const char *const kFlags[] = {"Permite Desconto", "Venda Liberada", "Permite Alterar Preço Venda", "Sob Consulta"};

// Tables in force of the company that owns the default warehouse of the product's material, not
// holding the product yet, by the number's digits.
const QString kTabelas = QStringLiteral(
    "SELECT /*PRG# 1731*/ t.sequencial_tabela_preco, t.numero_tabela, t.codigo_empresa, t.descricao\n"
    "  FROM kavro_ven.tabela_preco t\n"
    " WHERE t.cancelado <> 1\n"
    "   AND t.codigo_empresa = (SELECT a.codigo_empresa FROM kavro_ven.produto p\n"
    "                             JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material\n"
    "                             JOIN kavro_mat.almoxarifado a ON a.codigo_almoxarifado = m.codigo_almoxarifado\n"
    "                            WHERE p.sequencial_produto = CAST(:produto AS integer))\n"
    "   AND NOT EXISTS (SELECT 1 FROM kavro_ven.item_preco i\n"
    "                    WHERE i.sequencial_tabela_preco = t.sequencial_tabela_preco\n"
    "                      AND i.sequencial_produto = CAST(:produto AS integer))\n"
    " ORDER BY CAST(nullif(kavro.so_numero(t.numero_tabela), '') AS numeric), t.numero_tabela,\n"
    "          t.sequencial_tabela_preco");

// A principal product of that code: in its material's main unit, one per box.
const QString kPrincipal =
    QStringLiteral("SELECT /*PRG# 1731*/ 1 FROM kavro_ven.produto p\n"
                   "  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material\n"
                   " WHERE p.codigo_produto = CAST(:codigo AS varchar)\n"
                   "   AND p.codigo_unidade_medida = m.codigo_unidade_medida AND p.quantidade_caixa = 1\n"
                   " LIMIT 1");

// This is one inclusion call per Inclusao, and every value is cast to numeric. For "Todas",
// :tabela is NULL and :escolha is 1. For "Específica", :tabela is the table's
// sequencial_tabela_preco and :escolha is 2.
const QString kInclui =
    QStringLiteral("SELECT /*PRG# 1731*/ kavro_ven.pkg_item_preco__inclui_produto_item_preco(CAST(:preco AS numeric),\n"
                   "       CAST(:produto AS numeric), CAST(:tabela AS numeric), CAST(:escolha AS numeric),\n"
                   "       CAST(:desconto AS numeric), CAST(:liberada AS numeric), CAST(:altera AS numeric),\n"
                   "       CAST(:consulta AS numeric))");

// A price is shown with grouped thousands and two decimals. The same text is used to decide
// whether a typed cell needs rewriting.
QString precoTexto(double v) {
    return framework::formatNumber(v, QStringLiteral(",0.00"));
}

// A typed price: empty is 0; letters or a negative value are refused (Null).
std::optional<double> lePreco(const QString &texto) {
    // A blank field or cell is read as a price of 0. For a grid row, that means the table is
    // skipped.
    if (texto.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> v = framework::parseNumber(texto);
    // Text the parser rejects and any negative value give no price, and the caller then refuses
    // it. A value of 0 is accepted.
    if (!v || *v < 0)
        return std::nullopt;
    return v;
}

// The database's refusal in the words of the message catalogue.
QString mensagemDoBanco(db::Connection &c, const db::Error &e) {
    // The raw server text is kept whenever the translation call fails, returns no row, or returns
    // NULL.
    QString texto = e.message();
    // In inclui, the Transaction is a local of the try block, so it is destroyed before the
    // handler calls this function. This query therefore runs after the failed transaction has
    // ended.
    try {
        const db::Result r =
            c.exec(QStringLiteral("SELECT kavro.pkg_erro__mensagem_erro(:texto)"), {{QStringLiteral("texto"), texto}});
        if (r.rows() > 0 && !r.value(0, 0).isNull())
            texto = r.value(0, 0).toString();
    } catch (const db::Error &) {
        // the raw text, then
    }
    return texto;
}

} // namespace

// ---------------------------------------------------------------- the dialog

TF_Material_Detalhe_Tabela_Preco::TF_Material_Detalhe_Tabela_Preco(QWidget *parent) : TF_DetailGrid2(parent, nullptr) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Tabela_Preco"));
    setWindowTitle(QStringLiteral("Detalhes Tabela Preço"));
    // abre owns the dialog through a unique_ptr. If Qt also deleted the dialog on close, it would
    // be freed twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Opened without the protocol: nothing new is started here.
    B_Novo->setVisible(false);
    // A widget placed in a QToolBar is shown and hidden through its action, so the action is
    // hidden as well as the button.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Novo)
            a->setVisible(false);
    // The menu item is both hidden and disabled, so it can be neither seen nor triggered.
    Novo1->setVisible(false);
    Novo1->setEnabled(false);

    RadioGroupOpcao =
        new QGroupBox(QStringLiteral(" Escolha em que opção o produto será incluído na tabela de preço "), this);
    RadioGroupOpcao->setObjectName(QStringLiteral("RadioGroupOpcao"));
    auto *opcoes = new QHBoxLayout(RadioGroupOpcao);
    RadioGroupOpcao0 = new QRadioButton(QStringLiteral("Todas"), RadioGroupOpcao);
    RadioGroupOpcao0->setObjectName(QStringLiteral("RadioGroupOpcao0"));
    RadioGroupOpcao1 = new QRadioButton(QStringLiteral("Específica"), RadioGroupOpcao);
    RadioGroupOpcao1->setObjectName(QStringLiteral("RadioGroupOpcao1"));
    opcoes->addWidget(RadioGroupOpcao0);
    opcoes->addWidget(RadioGroupOpcao1);
    opcoes->addStretch();
    Body->addWidget(RadioGroupOpcao);

    linhaPreco_ = new QWidget(this);
    auto *preco = new QHBoxLayout(linhaPreco_);
    preco->setContentsMargins(0, 0, 0, 0);
    preco->addWidget(new QLabel(QStringLiteral("Preço"), linhaPreco_));
    edtPreco = new QLineEdit(linhaPreco_);
    edtPreco->setObjectName(QStringLiteral("edtPreco"));
    edtPreco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtPreco->setMaximumWidth(140);
    edtPreco->setMaxLength(20);
    preco->addWidget(edtPreco);
    preco->addStretch();
    Body->addWidget(linhaPreco_);
    // Only a valid, non-blank price is rewritten. Invalid text stays as typed so that inclusoes
    // refuses it, and a blank stays blank, which still means 0.
    connect(edtPreco, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<double> v = lePreco(edtPreco->text()); v && !edtPreco->text().trimmed().isEmpty())
            edtPreco->setText(precoTexto(*v));
    });

    caixaOpcoes_ = new QWidget(this);
    auto *flags = new QVBoxLayout(caixaOpcoes_);
    flags->setContentsMargins(0, 0, 0, 0);
    // These are pointers to the member pointers, so the loop assigns the four members. The order
    // matches kFlags and nomes.
    QCheckBox **caixas[] = {&chkPermiteDesconto, &chkVendaLiberada, &chkPermiteAlterarPreco, &chkSobConsulta};
    const char *nomes[] = {"chkPermiteDesconto", "chkVendaLiberada", "chkPermiteAlterarPreco", "chkSobConsulta"};
    for (int i = 0; i < 4; ++i) {
        *caixas[i] = new QCheckBox(QString::fromUtf8(kFlags[i]), caixaOpcoes_);
        (*caixas[i])->setObjectName(QString::fromLatin1(nomes[i]));
        flags->addWidget(*caixas[i]);
    }
    Body->addWidget(caixaOpcoes_);

    Tabelas = new QStandardItemModel(0, 8, this);
    Tabelas->setHorizontalHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Tabela"),
                                        QStringLiteral("Descrição"), QStringLiteral("Preço"),
                                        QString::fromUtf8(kFlags[0]), QString::fromUtf8(kFlags[1]),
                                        QString::fromUtf8(kFlags[2]), QString::fromUtf8(kFlags[3])});
    DBGridTabelas = new QTableView(this);
    DBGridTabelas->setObjectName(QStringLiteral("DBGridTabelas"));
    DBGridTabelas->setModel(Tabelas);
    DBGridTabelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridTabelas->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every edit trigger is allowed, but carregaTabelas makes all items except the price
    // non-editable. The flag items are only checkable, so they toggle by clicking.
    DBGridTabelas->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGridTabelas->verticalHeader()->setDefaultSectionSize(20);
    const int larguras[] = {60, 70, 220, 100, 110, 100, 170, 90};
    for (int i = 0; i < 8; ++i)
        DBGridTabelas->setColumnWidth(i, larguras[i]);
    Body->addWidget(DBGridTabelas, 1);
    Body->addStretch();
    // A typed price is shown with two decimals.
    connect(Tabelas, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (item->column() != Preco)
            return;
        // The cell is rewritten only when its text differs from the formatted price. The blocker
        // stops the setText from running this slot again. For example, "10" becomes "10.00" once
        // and then stays.
        if (const std::optional<double> v = lePreco(item->text()); v && precoTexto(*v) != item->text()) {
            const QSignalBlocker block(Tabelas);
            item->setText(precoTexto(*v));
        }
    });

    // toggled fires on both buttons when the option switches. Reacting only to the one turning on
    // runs aplicaOpcao once per switch.
    connect(RadioGroupOpcao0, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            kernel::guarded([this] { aplicaOpcao(); });
    });
    connect(RadioGroupOpcao1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            kernel::guarded([this] { aplicaOpcao(); });
    });
}

// This must be set before FormShow. kTabelas reads it as :produto, and kInclui also sends it as
// :produto.
void TF_Material_Detalhe_Tabela_Preco::SetProduto(const QVariant &sequencialProduto) {
    produto_ = sequencialProduto;
}

// This is used only by verificaPrincipal, to look up principal products with this code.
void TF_Material_Detalhe_Tabela_Preco::SetCodigoProduto(const QString &codigoProduto) {
    codigoProduto_ = codigoProduto;
}

// Every show starts from the same defaults. "Venda Liberada" is on and the other flags are off,
// the same as the grid's initial flags in carregaTabelas.
void TF_Material_Detalhe_Tabela_Preco::FormShow() {
    chkPermiteDesconto->setChecked(false);
    chkVendaLiberada->setChecked(true);
    chkPermiteAlterarPreco->setChecked(false);
    chkSobConsulta->setChecked(false);
    {
        // The radios are set with their signals held. aplicaOpcao is then called once explicitly,
        // which also covers the case where "Todas" was already checked and toggled would not fire.
        const QSignalBlocker block0(RadioGroupOpcao0);
        const QSignalBlocker block1(RadioGroupOpcao1);
        RadioGroupOpcao0->setChecked(true);
        RadioGroupOpcao1->setChecked(false);
    }
    aplicaOpcao();
    edtPreco->setFocus(Qt::OtherFocusReason);
}

// With "Todas", the single price and the flags are shown and the grid is hidden. With
// "Específica", the single price is cleared, the grid is shown and reloaded, which drops any
// prices typed into it before. The dialog is then resized to the option's size and recentred on
// the primary screen.
void TF_Material_Detalhe_Tabela_Preco::aplicaOpcao() {
    const bool todas = RadioGroupOpcao0->isChecked();
    if (!todas)
        edtPreco->clear();
    linhaPreco_->setVisible(todas);
    caixaOpcoes_->setVisible(todas);
    DBGridTabelas->setVisible(!todas);
    if (todas)
        resize(468, 303);
    else
        resize(957, 571);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (!todas)
        carregaTabelas();
}

// Each row holds the company, number and description of a table as fixed items. The table's
// sequencial_tabela_preco is kept in the company item's UserRole, and inclusoes sends it as
// :tabela. The result columns are 0 for the sequence, 1 for the number, 2 for the company and 3
// for the description.
void TF_Material_Detalhe_Tabela_Preco::carregaTabelas() {
    Tabelas->removeRows(0, Tabelas->rowCount());
    const db::Result r = kernel::moduleConnection().exec(kTabelas, {{QStringLiteral("produto"), produto_}});
    const QSignalBlocker block(Tabelas);
    for (int i = 0; i < r.rows(); ++i) {
        QList<QStandardItem *> linha;
        auto fixo = [](const QString &texto) {
            auto *item = new QStandardItem(texto);
            item->setEditable(false);
            return item;
        };
        QStandardItem *empresa = fixo(r.value(i, 2).toString());
        empresa->setData(r.value(i, 0), Qt::UserRole);
        empresa->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha << empresa << fixo(r.value(i, 1).toString()) << fixo(r.value(i, 3).toString());
        // Each price starts at 0.00, so a table the user leaves alone is not included.
        auto *preco = new QStandardItem(precoTexto(0));
        preco->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha << preco;
        const bool iniciais[] = {false, true, false, false};
        for (bool marcado : iniciais) {
            auto *flag = new QStandardItem;
            flag->setCheckable(true);
            flag->setEditable(false);
            flag->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
            linha << flag;
        }
        Tabelas->appendRow(linha);
    }
}

// With "Todas", this returns one Inclusao with a NULL table and an empty name, and an invalid
// price moves the focus to the price and fails. With "Específica", it returns one Inclusao per
// grid row with a non-zero price. A single invalid cell fails the whole list, naming the table.
QList<TF_Material_Detalhe_Tabela_Preco::Inclusao> TF_Material_Detalhe_Tabela_Preco::inclusoes() const {
    QList<Inclusao> lista;
    if (RadioGroupOpcao0->isChecked()) {
        const std::optional<double> preco = lePreco(edtPreco->text());
        if (!preco) {
            edtPreco->setFocus(Qt::OtherFocusReason);
            kernel::fail(QStringLiteral("Preço inválido: informe um valor numérico igual ou maior que zero."));
        }
        lista << Inclusao{QVariant(),
                          QString(),
                          *preco,
                          {chkPermiteDesconto->isChecked() ? 1 : 0, chkVendaLiberada->isChecked() ? 1 : 0,
                           chkPermiteAlterarPreco->isChecked() ? 1 : 0, chkSobConsulta->isChecked() ? 1 : 0}};
        return lista;
    }
    for (int i = 0; i < Tabelas->rowCount(); ++i) {
        // The name is used in messages. For example, number "12", description "Varejo" and company
        // "3" give "12 - Varejo (empresa 3)".
        const QString nome = Tabelas->item(i, Tabela)->text() + QStringLiteral(" - ") +
                             Tabelas->item(i, Descricao)->text() + QStringLiteral(" (empresa ") +
                             Tabelas->item(i, Empresa)->text() + QLatin1Char(')');
        const std::optional<double> preco = lePreco(Tabelas->item(i, Preco)->text());
        if (!preco)
            kernel::fail(QStringLiteral("Preço inválido na tabela %1: informe um valor numérico igual ou maior "
                                        "que zero.")
                             .arg(nome));
        // A table left at 0 is not included.
        if (*preco == 0)
            continue;
        Inclusao inc{Tabelas->item(i, Empresa)->data(Qt::UserRole), nome, *preco, {}};
        for (int f = 0; f < 4; ++f)
            inc.flags[f] = Tabelas->item(i, PermiteDesconto + f)->checkState() == Qt::Checked ? 1 : 0;
        lista << inc;
    }
    return lista;
}

// The check applies only when the parameter produto_principal_tab_preco is 1. It then requires a
// product with this code in its material's main unit with quantidade_caixa 1, and stops the save
// after showing the message.
void TF_Material_Detalhe_Tabela_Preco::verificaPrincipal() const {
    if (RetornaParametro(QStringLiteral("produto_principal_tab_preco")).toInt() != 1)
        return;
    const db::Result r = kernel::moduleConnection().exec(kPrincipal, {{QStringLiteral("codigo"), codigoProduto_}});
    if (r.rows() == 0) {
        kernel::Messages::error(QLatin1Char('"') + codigoProduto_ +
                                QStringLiteral("\" - não é um produto principal.!"));
        kernel::abortSilently();
    }
}

// The order is: the principal-product check, then collecting and validating the prices, then
// including them. 1 means "Todas" and 2 means "Específica".
void TF_Material_Detalhe_Tabela_Preco::Grava() {
    verificaPrincipal();
    const int escolha = RadioGroupOpcao0->isChecked() ? 1 : 2;
    inclui(inclusoes(), escolha);
}

// An empty list returns without a message. This happens, for example, with "Específica" when every
// price is 0. Otherwise every inclusion runs in one transaction, so a failure leaves all tables as
// they were.
void TF_Material_Detalhe_Tabela_Preco::inclui(const QList<Inclusao> &lista, int escolha) {
    if (lista.isEmpty())
        return;
    db::Connection &c = kernel::moduleConnection();
    const Inclusao *atual = nullptr;
    try {
        db::Transaction t(c, framework::kSaveLockTimeoutMs);
        for (const Inclusao &inc : lista) {
            // This pointer tracks the inclusion being executed so the message can name its table.
            // It is cleared before the commit, so a commit failure gets the message with no table
            // name.
            atual = &inc;
            c.exec(kInclui, {{QStringLiteral("preco"), inc.preco},
                             {QStringLiteral("produto"), produto_},
                             {QStringLiteral("tabela"), inc.tabela},
                             {QStringLiteral("escolha"), escolha},
                             {QStringLiteral("desconto"), inc.flags[0]},
                             {QStringLiteral("liberada"), inc.flags[1]},
                             {QStringLiteral("altera"), inc.flags[2]},
                             {QStringLiteral("consulta"), inc.flags[3]}});
        }
        atual = nullptr;
        t.commit();
    } catch (const db::Error &e) {
        // A lost connection is rethrown as it is. Every other database error becomes a message
        // followed by a silent abort.
        if (e.connectionLost())
            throw;
        // Nothing was included (the transaction went back whole); the user is told which table refused.
        const QString motivo = mensagemDoBanco(c, e);
        if (atual && !atual->nome.isEmpty())
            kernel::Messages::error(
                QStringLiteral("Nenhuma tabela de preço foi alterada: a inclusão na tabela %1 falhou.\n%2")
                    .arg(atual->nome, motivo));
        else
            kernel::Messages::error(
                QStringLiteral("Nenhuma tabela de preço foi alterada: a inclusão falhou.\n%1").arg(motivo));
        kernel::abortSilently();
    }
}

// ---------------------------------------------------------------- the products grid's button

TabelaPrecoMaterial::TabelaPrecoMaterial(TF_Material_Detalhe &window, ProdutosMaterial &produtos)
    : QObject(&window), w_(window), produtos_(produtos) {
    setObjectName(QStringLiteral("TabelaPrecoMaterial"));
}

// This must run once the products satellite exists. The button state is refreshed after every read
// and every change of the current row.
void TabelaPrecoMaterial::liga() {
    b_tabela_precos = produtos_.SatProduto->extraButton(QStringLiteral("b_tabela_precos"));
    b_tabela_precos->setVisible(true);
    connect(b_tabela_precos, &QToolButton::clicked, this, kernel::guard([this] { abre(); }));
    connect(produtos_.SatProduto, &framework::Satellite::rowsRead, this, [this] { habilita(); });
    connect(produtos_.SatProduto, &framework::Satellite::currentRowChanged, this, [this] { habilita(); });
    habilita();
}

// In a read-only view, the button is left as it is. Otherwise the button is enabled only for a
// product row that is not being edited and has a SEQUENCIAL_PRODUTO, which means it has been
// saved.
void TabelaPrecoMaterial::habilita() {
    if (w_.readOnlyView())
        return;
    framework::Dataset *p = produtos_.Q_Produto;
    b_tabela_precos->setEnabled(produtos_.temLinha() && !p->isEditing() &&
                                !p->value(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull());
}

// The same conditions as habilita are checked again here, because the button state is only
// refreshed on reads and row changes.
void TabelaPrecoMaterial::abre() {
    framework::Dataset *p = produtos_.Q_Produto;
    if (!produtos_.temLinha() || p->isEditing())
        return;
    const QVariant produto = p->value(QStringLiteral("SEQUENCIAL_PRODUTO"));
    const QString codigo = p->value(QStringLiteral("CODIGO_PRODUTO")).toString();
    if (produto.isNull())
        return;
    // A material being edited is saved first.
    if (w_.DataSource->isEditing())
        w_.gravaParaFilho(false);
    // The dialog is deleted when execModal returns and the unique_ptr goes out of scope. This is
    // why the dialog turns off WA_DeleteOnClose.
    auto dialog = std::make_unique<TF_Material_Detalhe_Tabela_Preco>(&w_);
    dialog->SetProduto(produto);
    dialog->SetCodigoProduto(codigo);
    kernel::execModal(dialog.get());
}

} // namespace materials
