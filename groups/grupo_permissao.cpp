#include "groups/grupo_permissao.h"

#include "groups/grupo_usuario.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "framework/database_message.h"
#include "framework/dataset.h"
#include "framework/forms.h"
#include "framework/header_filter.h"
#include "framework/lookup_catalogue.h"
#include "framework/tick_list.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace groups {

using namespace framework;

namespace {

// Every statement of the window goes through the module database's connection.
db::Connection &conexao() {
    return kernel::moduleDatabase()->connection();
}

// Every group with its family, of the chosen situation (no situation counts as active; 2: every
// group), ticked when the login holds a grant on it, else as `selecionado` says. The relation filter
// adds its condition on the group's items.
QString candidatos(const QString &relacao) {
    // The :ativo parameter serves twice. With 2 the first disjunct is true, so the situation is
    // ignored. With 1 or 0 it must equal coalesce(G.ativo, 1), so ativo 0 keeps only groups stored
    // as 0 and never those stored as null. %1 is spliced after that condition inside the WHERE, so
    // the relation text must be empty or begin with AND. rownum follows the same family and group
    // order the query sorts by, which gives the grid its Sequencia column.
    return QStringLiteral(
               "SELECT /*PRG # 1673*/ CASE WHEN EXISTS (SELECT 1 FROM kavro_mat.grupo_usuario GU"
               "                                          WHERE GU.usuario = upper(CAST(:usuario AS varchar))"
               "                                            AND GU.codigo_familia = G.codigo_familia"
               "                                            AND GU.codigo_grupo = G.codigo_grupo)"
               "            THEN 1 ELSE CAST(:selecionado AS integer) END AS selecionado,"
               "       row_number() OVER (ORDER BY G.codigo_familia, G.codigo_grupo) AS rownum,"
               "       G.codigo_familia, F.nome AS nome_familia, G.codigo_grupo, G.nome AS nome_grupo"
               "  FROM kavro_mat.grupo G JOIN kavro_mat.familia F ON F.codigo_familia = G.codigo_familia"
               " WHERE (CAST(:ativo AS integer) = 2 OR coalesce(G.ativo, 1) = CAST(:ativo AS integer))%1"
               " ORDER BY G.codigo_familia, G.codigo_grupo")
        .arg(relacao);
}

// Builds the relation condition: a group passes only if at least one of its materials has a
// tipo_material matching `tipo`, which carries its own operator and literal. For example, "= 'P'"
// keeps groups with a product. The text starts with AND so candidatos can append it as it is.
QString itens(const QString &tipo) {
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM kavro_mat.material M WHERE M.codigo_familia = G.codigo_familia"
                          " AND M.codigo_grupo = G.codigo_grupo AND M.tipo_material %1)")
        .arg(tipo);
}

// The logins that belong to an employee.
Lookup login() {
    // The join keeps only logins whose upper-cased employee username matches; resultField 1 names
    // the username column, so the pick returns the login itself.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT U.username \"Usuário\", F.nome \"Funcionário\""
                              " FROM kavro.all_users U JOIN kavro_rh.funcionario F ON upper(F.username) = U.username");
    l.resultField = 1;
    l.searchField = 1;
    return l;
}

// Flags travel as the text "1" or "0"; the grant statement casts each one to numeric.
QString marcado(QCheckBox *b) {
    return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Joins the codes into an array literal, so ["3","7"] becomes {3,7}, which the statement casts to
// numeric[]. The codes are not quoted, so each must read as a plain number.
QString lista(const QStringList &valores) {
    return u'{' + valores.join(u',') + u'}';
}

QCheckBox *caixa(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption, bool checked = false) {
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

// The hint serves as both the button's text and its tooltip.
QToolButton *botao(QWidget *parent, const QString &name, const QString &hint) {
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    return b;
}

} // namespace

TF_GrupoAdicionaPermissao::TF_GrupoAdicionaPermissao(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_GrupoAdicionaPermissao"));
    setWindowTitle(QStringLiteral("Adicionar Permissões"));
    setProgramTag(this, QStringLiteral("/*PRG # 1673*/"));
    B_OK->setText(QStringLiteral("&Confirmar"));
    B_Cancela->setText(QStringLiteral("&Sair"));
    // semRegistro_ only gives runLookup its dataset argument for the login pick; the login lookup
    // declares no parameters to read from it.
    semRegistro_ = new Dataset(this);
    auto *body = new QVBoxLayout(Panel_Client);

    // --- the login
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Usuário"), Panel_Client));
    Edit_Usuario = new QLineEdit(Panel_Client);
    Edit_Usuario->setObjectName(QStringLiteral("Edit_Usuario"));
    // The event filter gives the login edit its focus-out reload and its F3 pick.
    Edit_Usuario->installEventFilter(this);
    // Upper-cases the login as it is typed and restores the cursor, because setText moves it to
    // the end. Only textEdited is watched, and setText does not emit it, so the rewrite does not
    // call this handler again.
    connect(Edit_Usuario, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int at = Edit_Usuario->cursorPosition();
            Edit_Usuario->setText(t.toUpper());
            Edit_Usuario->setCursorPosition(at);
        }
    });
    linha->addWidget(Edit_Usuario);
    b_usuario = botao(Panel_Client, QStringLiteral("b_usuario"), QStringLiteral("..."));
    // Keeping the button out of focus means a click on it leaves focus in the login edit, so the
    // edit's focus-out reload does not run first.
    b_usuario->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(b_usuario);
    linha->addStretch();
    body->addLayout(linha);

    // --- the flags
    GroupBox1 = new QGroupBox(QStringLiteral("Permissões"), Panel_Client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *flags = new QGridLayout(GroupBox1);
    CBoxTodos = caixa(GroupBox1, QStringLiteral("CBoxTodos"), QStringLiteral("Todos"));
    CBoxAutReq = caixa(GroupBox1, QStringLiteral("CBoxAutReq"), QStringLiteral("Autoriza Requisição"));
    CBoxRequisitar = caixa(GroupBox1, QStringLiteral("CBoxRequisitar"), QStringLiteral("Requisitar"));
    CBoxPermiteCompraDireta =
        caixa(GroupBox1, QStringLiteral("CBoxPermiteCompraDireta"), QStringLiteral("Permite Compra Direta"));
    CBoxConfCom = caixa(GroupBox1, QStringLiteral("CBoxConfCom"), QStringLiteral("Autoriza Solicitação"));
    CBoxManut = caixa(GroupBox1, QStringLiteral("CBoxManut"), QStringLiteral("Manutenção"));
    CBoxSolicitaCompra = caixa(GroupBox1, QStringLiteral("CBoxSolicitaCompra"), QStringLiteral("Solicita Compra"));
    flags->addWidget(CBoxTodos, 0, 0);
    flags->addWidget(CBoxAutReq, 1, 0);
    flags->addWidget(CBoxRequisitar, 1, 1);
    flags->addWidget(CBoxPermiteCompraDireta, 1, 2);
    flags->addWidget(CBoxConfCom, 2, 0);
    flags->addWidget(CBoxManut, 2, 1);
    flags->addWidget(CBoxSolicitaCompra, 2, 2);
    body->addWidget(GroupBox1);
    connect(CBoxTodos, &QCheckBox::clicked, this, kernel::guard([this] { todosClick(); }));
    for (QCheckBox *b :
         {CBoxAutReq, CBoxRequisitar, CBoxPermiteCompraDireta, CBoxConfCom, CBoxManut, CBoxSolicitaCompra})
        connect(b, &QCheckBox::clicked, this, kernel::guard([this, b] { flagClick(b); }));

    // --- the filters
    GroupBox2 = new QGroupBox(QStringLiteral("Filtrar Grupos"), Panel_Client);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *filtros = new QGridLayout(GroupBox2);
    auto *situacao = new QWidget(GroupBox2);
    auto *situacaoLayout = new QHBoxLayout(situacao);
    situacaoLayout->setContentsMargins(0, 0, 0, 0);
    RDAtivos = radio(situacao, QStringLiteral("RDAtivos"), QStringLiteral("Ativos"), true);
    RDInativos = radio(situacao, QStringLiteral("RDInativos"), QStringLiteral("Inativos"));
    RDTodosAtivos = radio(situacao, QStringLiteral("RDTodosAtivos"), QStringLiteral("Todos"));
    for (QRadioButton *b : {RDAtivos, RDInativos, RDTodosAtivos})
        situacaoLayout->addWidget(b);
    auto *relacao = new QWidget(GroupBox2);
    auto *relacaoLayout = new QHBoxLayout(relacao);
    relacaoLayout->setContentsMargins(0, 0, 0, 0);
    RDMateriais = radio(relacao, QStringLiteral("RDMateriais"), QStringLiteral("Materiais/Serviços"), true);
    RDProdutos = radio(relacao, QStringLiteral("RDProdutos"), QStringLiteral("Produtos"));
    RDTodosMatProd = radio(relacao, QStringLiteral("RDTodosMatProd"), QStringLiteral("Todos"));
    for (QRadioButton *b : {RDMateriais, RDProdutos, RDTodosMatProd})
        relacaoLayout->addWidget(b);
    filtros->addWidget(new QLabel(QStringLiteral("Situação"), GroupBox2), 0, 0);
    filtros->addWidget(situacao, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Relacionados à: "), GroupBox2), 1, 0);
    filtros->addWidget(relacao, 1, 1);
    body->addWidget(GroupBox2);
    for (QRadioButton *b : {RDAtivos, RDInativos, RDTodosAtivos, RDMateriais, RDProdutos, RDTodosMatProd})
        connect(b, &QRadioButton::clicked, this, kernel::guard([this] { SelecionaRadioGrupo(); }));

    // --- the pairs
    GBX_Grid = new QGroupBox(QStringLiteral("Selecione as Famílias e Grupos"), Panel_Client);
    GBX_Grid->setObjectName(QStringLiteral("GBX_Grid"));
    auto *grade = new QVBoxLayout(GBX_Grid);
    Q_FamiliaGrupo = new TickList(this, {{QStringLiteral("ROWNUM"), QStringLiteral("Sequencia"), 70},
                                         {QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("Código"), 60},
                                         {QStringLiteral("NOME_FAMILIA"), QStringLiteral("Família"), 200},
                                         {QStringLiteral("CODIGO_GRUPO"), QStringLiteral("Código"), 60},
                                         {QStringLiteral("NOME_GRUPO"), QStringLiteral("Grupo"), 200}});
    Q_FamiliaGrupo->setObjectName(QStringLiteral("Q_FamiliaGrupo"));
    CXG_Familias = tickGrid(GBX_Grid, QStringLiteral("CXG_Familias"), Q_FamiliaGrupo);
    CXG_FamiliasDBTV = new HeaderFilter(CXG_Familias, {1, 2, 3, 4, 5});
    CXG_FamiliasDBTV->setObjectName(QStringLiteral("CXG_FamiliasDBTV"));
    grade->addWidget(CXG_Familias, 1);
    auto *botoes = new QHBoxLayout;
    B_SelecionaTodos = botao(GBX_Grid, QStringLiteral("B_SelecionaTodos"), QStringLiteral("Selecionar Todos"));
    B_DesmarcarTodos = botao(GBX_Grid, QStringLiteral("B_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    B_InverterSelecao = botao(GBX_Grid, QStringLiteral("B_InverterSelecao"), QStringLiteral("Inverter Seleção"));
    botoes->addWidget(B_SelecionaTodos);
    botoes->addWidget(B_DesmarcarTodos);
    botoes->addWidget(B_InverterSelecao);
    botoes->addStretch();
    grade->addLayout(botoes);
    body->addWidget(GBX_Grid, 1);
    // Both buttons reload the candidates with a fixed login text instead of the typed one, so each
    // row's tick comes from the selecionado value, 1 or 0, unless that text holds a grant.
    // Hand-made ticks are replaced either way.
    connect(B_SelecionaTodos, &QToolButton::clicked, this,
            kernel::guard([this] { carrega(QStringLiteral("xxxxxxxxx"), 1); }));
    connect(B_DesmarcarTodos, &QToolButton::clicked, this,
            kernel::guard([this] { carrega(QStringLiteral("xxxxxxxxx"), 0); }));
    connect(B_InverterSelecao, &QToolButton::clicked, this, kernel::guard([this] { Inverte(); }));
    connect(b_usuario, &QToolButton::clicked, this, kernel::guard([this] { escolheUsuario(); }));
    resize(720, 600);
}

TF_GrupoAdicionaPermissao::~TF_GrupoAdicionaPermissao() = default;

// Only a non-spontaneous show, the one the application makes when it opens the window, resets the
// window. A show from the window system, such as a restore from minimised, keeps the current
// state.
void TF_GrupoAdicionaPermissao::showEvent(QShowEvent *e) {
    TFilter::showEvent(e);
    if (!e->spontaneous())
        kernel::guarded([this] { FormShow(); });
}

// The login is cleared before loading, so SelecionaRadioGrupo reads the candidates with the fixed
// text and selecionado 0 rather than for a previous login.
void TF_GrupoAdicionaPermissao::FormShow() {
    l_marca = true;
    Edit_Usuario->clear();
    PermissaoDefault();
    SelecionaRadioGrupo();
    Edit_Usuario->setFocus(Qt::OtherFocusReason);
}

void TF_GrupoAdicionaPermissao::carrega(const QString &usuario, int selecionado) {
    QString relacao;
    if (RDMateriais->isChecked())
        relacao = itens(QStringLiteral("<> 'P'"));
    else if (RDProdutos->isChecked())
        relacao = itens(QStringLiteral("= 'P'"));
    const int ativo = RDAtivos->isChecked() ? 1 : RDInativos->isChecked() ? 0 : 2;
    WaitCursor espera;
    Q_FamiliaGrupo->load(conexao(), candidatos(relacao),
                         {{QStringLiteral("ativo"), ativo},
                          {QStringLiteral("usuario"), usuario},
                          {QStringLiteral("selecionado"), selecionado}});
    if (Q_FamiliaGrupo->rows() > 0)
        CXG_Familias->selectRow(0);
}

// A blank login is swapped for a fixed text before loading. A typed login goes as it is, and the
// query upper-cases it for the grant check.
void TF_GrupoAdicionaPermissao::SelecionaRadioGrupo() {
    const QString usuario = Edit_Usuario->text().trimmed();
    carrega(usuario.isEmpty() ? QStringLiteral("xxxxxxxxxx") : usuario, 0);
}

void TF_GrupoAdicionaPermissao::PermissaoDefault() {
    l_marca = false;
    CBoxTodos->setChecked(false);
    CBoxAutReq->setChecked(false);
    CBoxConfCom->setChecked(false);
    CBoxRequisitar->setChecked(true);
    CBoxManut->setChecked(true);
    CBoxPermiteCompraDireta->setChecked(true);
    CBoxSolicitaCompra->setChecked(true);
    l_marca = true;
}

// With no rows loaded it stops before selectRow(0). When rows exist but the header filters hide
// all of them, invert changes no tick.
void TF_GrupoAdicionaPermissao::Inverte() {
    if (Q_FamiliaGrupo->rows() == 0)
        return;
    Q_FamiliaGrupo->invert(CXG_FamiliasDBTV->shownRows());
    CXG_Familias->selectRow(0);
}

void TF_GrupoAdicionaPermissao::todosClick() {
    if (!l_marca) {
        l_marca = true;
        return;
    }
    for (QCheckBox *b :
         {CBoxAutReq, CBoxRequisitar, CBoxPermiteCompraDireta, CBoxConfCom, CBoxManut, CBoxSolicitaCompra})
        b->setChecked(CBoxTodos->isChecked());
}

void TF_GrupoAdicionaPermissao::flagClick(QCheckBox *box) {
    if (!box->isChecked()) {
        l_marca = false;
        CBoxTodos->setChecked(false);
    }
    l_marca = true;
}

// A blank login leaves the grid as it is. Any other text reloads the grid on every focus-out, so
// leaving the edit drops hand-made ticks and ticks what that login holds.
void TF_GrupoAdicionaPermissao::usuarioExit() {
    if (!Edit_Usuario->text().trimmed().isEmpty())
        SelecionaRadioGrupo();
}

// A cancelled pick returns null and changes nothing. A chosen login is written upper-cased, and
// the grid is reloaded at once instead of waiting for focus-out.
void TF_GrupoAdicionaPermissao::escolheUsuario() {
    const QVariant escolhido = runLookup(login(), *semRegistro_, b_usuario);
    if (escolhido.isNull())
        return;
    Edit_Usuario->setText(escolhido.toString().toUpper());
    usuarioExit();
}

// F3 opens the login pick and is consumed. Focus-out runs the reload but is still passed on to
// TFilter, so the base handling of the event goes on.
bool TF_GrupoAdicionaPermissao::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit_Usuario) {
        if (event->type() == QEvent::FocusOut)
            kernel::guarded([this] { usuarioExit(); });
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
            kernel::guarded([this] { escolheUsuario(); });
            return true;
        }
    }
    return TFilter::eventFilter(watched, event);
}

void TF_GrupoAdicionaPermissao::reinicia() {
    PermissaoDefault();
    B_DesmarcarTodos->click();
    Edit_Usuario->clear();
    Edit_Usuario->setFocus(Qt::OtherFocusReason);
}

void TF_GrupoAdicionaPermissao::B_OKClick() {
    db::Connection &c = conexao();
    // 1. A login that belongs to an employee.
    const db::Result valido = c.exec(QStringLiteral("SELECT /*PRG # 1673*/ U.username FROM kavro.all_users U"
                                                    " JOIN kavro_rh.funcionario F ON upper(F.username) = U.username"
                                                    " WHERE U.username = upper(btrim(CAST(:usuario AS varchar)))"),
                                     {{QStringLiteral("usuario"), Edit_Usuario->text()}});
    // The login is trimmed and upper-cased in SQL, so a typed login with spaces or in lower case
    // still finds its row. The username returned here, not the typed text, is the one the grant
    // receives.
    if (valido.rows() == 0) {
        kernel::Messages::error(QStringLiteral("Atenção! Informe um usuário válido."));
        Edit_Usuario->setFocus(Qt::OtherFocusReason);
        return;
    }
    // 2. Only an administrator grants (the routine refuses anyone else too).
    if (!usuarioAdministrador(c)) {
        kernel::Messages::error(somenteAdministrador());
        return;
    }
    // 3. The ticked pairs the grid shows (a ticked row its title filters hide is left out); none,
    // nothing to grant.
    QStringList familias, grupos;
    for (int row : CXG_FamiliasDBTV->shownRows()) {
        if (!Q_FamiliaGrupo->ticked(row))
            continue;
        // Families and groups go into two parallel lists, where index i of each forms one pair, so
        // both lists always grow together.
        familias << Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_FAMILIA")).toString();
        grupos << Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_GRUPO")).toString();
    }
    if (familias.isEmpty()) {
        kernel::Messages::warning(QStringLiteral("Selecione ao menos uma família e grupo."));
        return;
    }
    // 4. Every pair in one transaction: all granted, or none.
    try {
        // WaitCursor lives inside the try block, so the busy cursor is gone before either message
        // box opens.
        WaitCursor espera;
        db::Transaction t(c);
        c.exec(QStringLiteral("SELECT /*PRG # 1673*/ kavro_mat.pkg_grupo_usuario__adiciona_permissoes("
                              "CAST(:usuario AS text), CAST(:autoriza_requisicao AS numeric),"
                              " CAST(:confirma_compra AS numeric), CAST(:requisitar AS numeric),"
                              " CAST(:manutencao AS numeric), CAST(:permite_compra_direta AS numeric),"
                              " CAST(:solicita_compra AS numeric), CAST(:familias AS numeric[]),"
                              " CAST(:grupos AS numeric[]))"),
               {{QStringLiteral("usuario"), valido.value(0, 0)},
                {QStringLiteral("autoriza_requisicao"), marcado(CBoxAutReq)},
                {QStringLiteral("confirma_compra"), marcado(CBoxConfCom)},
                {QStringLiteral("requisitar"), marcado(CBoxRequisitar)},
                {QStringLiteral("manutencao"), marcado(CBoxManut)},
                {QStringLiteral("permite_compra_direta"), marcado(CBoxPermiteCompraDireta)},
                {QStringLiteral("solicita_compra"), marcado(CBoxSolicitaCompra)},
                {QStringLiteral("familias"), lista(familias)},
                {QStringLiteral("grupos"), lista(grupos)}});
        t.commit();
    } catch (const db::Error &e) {
        // A lost connection is rethrown to be handled above this window. Any other database error
        // is shown with databaseMessage's text, and the method returns before reinicia.
        if (e.connectionLost())
            throw;
        kernel::Messages::show(QStringLiteral("Permissão não concluída !\r") + databaseMessage(c, e),
                               kernel::MsgIcon::Error, kernel::MB_Ok, QStringLiteral("Erro"));
        return;
    }
    kernel::Messages::show(QStringLiteral("Permissão concluída!"), kernel::MsgIcon::Information, kernel::MB_Ok,
                           QStringLiteral("Informação"));
    // reinicia runs only after a successful commit.
    reinicia();
}

} // namespace groups
