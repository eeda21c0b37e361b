/*
 * Builds the "Usuários" tab of the group window, which holds the users granted rights on a group
 * and their six flags. The grants table writes only through server routines. The detail window
 * edits the user and the flags, and UsuariosGrupo::build places the query, the detail window, a
 * notice label and the satellite grid on the tab. abre asks the server whether the current user is
 * an administrator, shows the notice when not, rereads the grants and offers the buttons according
 * to that answer, so build must run before abre.
 */
#include "groups/grupo_usuario.h"

#include "db/connection.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/entry_grid.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace groups {

using namespace framework;

namespace {

// Text for a 0/1 flag column: 1 gives 'Sim', 0 gives 'Não', and any other value, null included,
// gives null.
QString simNao(const QString &flag) {
    return QStringLiteral("CAST(CASE GU.%1 WHEN 1 THEN 'Sim' WHEN 0 THEN 'Não' END AS varchar(3))").arg(flag);
}

// The grants of a group with the login they name. Written only through the grant routines, which
// refuse anyone but an administrator; the user of a grant is never changed, only its flags.
const Table &usuarios() {
    // Built once, on first call. The LEFT JOIN keeps a grant whose login no longer exists, with a
    // null user_id, and the six flags start at 0. Insert, modify and delete call the grant
    // routines; modify passes the OLD_ keys, so it writes the flags of the grant that was read.
    static const Table t =
        Table(QStringLiteral("kavro_mat.grupo_usuario"))
            .tag(QStringLiteral("/*PRG # 1672*/"))
            .readFrom(QStringLiteral("kavro_mat.grupo_usuario"), QStringLiteral("GU"))
            .join(QStringLiteral("LEFT JOIN kavro.all_users AU ON AU.username = GU.usuario"))
            .key({QStringLiteral("codigo_familia"), QStringLiteral("codigo_grupo"), QStringLiteral("usuario")})
            .orderBy(QStringLiteral("GU.usuario"))
            .columns(
                {TableColumn("autoriza_requisicao").initial(0), TableColumn("confirma_compra").initial(0),
                 TableColumn("requisitar").initial(0), TableColumn("manutencao").initial(0),
                 TableColumn("permite_compra_direta").initial(0), TableColumn("solicita_compra").initial(0),
                 TableColumn("user_id").readOnly(QStringLiteral("AU.user_id")),
                 TableColumn("autoriza_requisicao_descricao").readOnly(simNao(QStringLiteral("autoriza_requisicao"))),
                 TableColumn("confirma_compra_descricao").readOnly(simNao(QStringLiteral("confirma_compra"))),
                 TableColumn("requisitar_descricao").readOnly(simNao(QStringLiteral("requisitar"))),
                 TableColumn("manutencao_descricao").readOnly(simNao(QStringLiteral("manutencao"))),
                 TableColumn("solicita_compra_descricao").readOnly(simNao(QStringLiteral("solicita_compra"))),
                 TableColumn("permite_compra_direta_desc")
                     .readOnly(QStringLiteral("CAST(CASE WHEN GU.permite_compra_direta = 1 THEN 'Sim'"
                                              " ELSE 'Não' END AS varchar(3))"))})
            .overrideInsert(QStringLiteral(
                "SELECT /*PRG # 1672*/ kavro_mat.pkg_grupo_usuario__grava_permissao(CAST(:CODIGO_FAMILIA AS numeric),"
                " CAST(:CODIGO_GRUPO AS numeric), CAST(:USUARIO AS text), CAST(:AUTORIZA_REQUISICAO AS numeric),"
                " CAST(:CONFIRMA_COMPRA AS numeric), CAST(:REQUISITAR AS numeric), CAST(:MANUTENCAO AS numeric),"
                " CAST(:PERMITE_COMPRA_DIRETA AS numeric), CAST(:SOLICITA_COMPRA AS numeric))"))
            .overrideModify(QStringLiteral(
                "SELECT /*PRG # 1672*/ kavro_mat.pkg_grupo_usuario__grava_permissao(CAST(:OLD_CODIGO_FAMILIA AS "
                "numeric),"
                " CAST(:OLD_CODIGO_GRUPO AS numeric), CAST(:OLD_USUARIO AS text), CAST(:AUTORIZA_REQUISICAO AS "
                "numeric),"
                " CAST(:CONFIRMA_COMPRA AS numeric), CAST(:REQUISITAR AS numeric), CAST(:MANUTENCAO AS numeric),"
                " CAST(:PERMITE_COMPRA_DIRETA AS numeric), CAST(:SOLICITA_COMPRA AS numeric))"))
            .overrideDelete(
                QStringLiteral("SELECT /*PRG # 1672*/ "
                               "kavro_mat.pkg_grupo_usuario__exclui_permissao(CAST(:OLD_CODIGO_FAMILIA AS numeric),"
                               " CAST(:OLD_CODIGO_GRUPO AS numeric), CAST(:OLD_USUARIO AS text))"));
    return t;
}

// The server's logins, searched by name; the name is the result.
Lookup login() {
    // The second dialog lists all server logins; column 2, the username, is both the searched
    // column and the result.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT user_id \"Código\", username \"Usuário\" FROM kavro.all_users");
    l.resultField = 2;
    l.searchField = 2;
    return l;
}

} // namespace

// Shown on the tab to anyone who is not an administrator.
QString somenteAdministrador() {
    return QStringLiteral("Atenção! Somente administradores (KAVRO_ADMIN) podem alterar as permissões dos grupos.");
}

// True only when the server function answers true; false or null both become 0.
bool usuarioAdministrador(db::Connection &c) {
    return c.exec(QStringLiteral("SELECT /*PRG # 1672*/ CASE WHEN kavro.usuario_administrador() THEN 1 ELSE 0 END"))
               .value(0, 0)
               .toInt() == 1;
}

// ---------------------------------------------------------------- grant window

TF_Grupo_Detalhe_Usuario::TF_Grupo_Detalhe_Usuario(QWidget *parent, Dataset *usuarios)
    : TF_DetailGrid2(parent, usuarios) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Usuario"));
    setWindowTitle(QStringLiteral("Detalhe Grupo Usuário"));
    setProgramTag(this, QStringLiteral("/*PRG # 1672*/"));
    FormBuilder f(this);
    // The user field's exit does nothing and login() has no check query, so leaving the field
    // looks nothing up.
    CodeOptions semCheck;
    semCheck.exit = [] {};
    const CodeField usuario = f.code(QStringLiteral("DBEdit1"), QStringLiteral("USUARIO"), QStringLiteral("b_Usuario"),
                                     login(), {}, semCheck);
    DBEdit1 = usuario.edit;
    DBEdit1->setCharCase(CharCase::Upper);
    b_Usuario = usuario.button;
    f.row(QStringLiteral("Usuário"), usuario.widgets());
    // The six flag boxes sit in this group box, two per row, up to end().
    f.box(QStringLiteral("GroupBox1"), QStringLiteral("Opções:"));
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("AUTORIZA_REQUISICAO"),
                          QStringLiteral("Autoriza Requisição"));
    DBCheckBox2 = f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("REQUISITAR"), QStringLiteral("Requisitar"));
    f.row({}, {DBCheckBox1, DBCheckBox2});
    // The CONFIRMA_COMPRA flag is captioned "Autoriza Solicitação", both here and in the grid.
    DBCheckBox3 = f.check(QStringLiteral("DBCheckBox3"), QStringLiteral("CONFIRMA_COMPRA"),
                          QStringLiteral("Autoriza Solicitação"));
    DBCheckBox4 = f.check(QStringLiteral("DBCheckBox4"), QStringLiteral("MANUTENCAO"), QStringLiteral("Manutenção"));
    f.row({}, {DBCheckBox3, DBCheckBox4});
    DBCheckBox5 = f.check(QStringLiteral("DBCheckBox5"), QStringLiteral("PERMITE_COMPRA_DIRETA"),
                          QStringLiteral("Permite Compra Direta"));
    DBCheckBox6 =
        f.check(QStringLiteral("DBCheckBox6"), QStringLiteral("SOLICITA_COMPRA"), QStringLiteral("Solicita Compra"));
    f.row({}, {DBCheckBox5, DBCheckBox6});
    f.end();
    f.stretch();
    // A grant's user is fixed once it exists: only its flags change.
    rule(DBEdit1).insertOnly().with({b_Usuario});
    FirstTabField = DBEdit1;
}

void TF_Grupo_Detalhe_Usuario::FormShow() {
    // Each showing starts on the user field.
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the tab

UsuariosGrupo::UsuariosGrupo(TF_DetailBase &grupo) : QObject(&grupo), grupo_(grupo) {
    setObjectName(QStringLiteral("UsuariosGrupo"));
}

void UsuariosGrupo::build(FormBuilder &f) {
    TabUsuarios = f.page(QStringLiteral("TabUsuarios"), QStringLiteral("Usuários"));
    // Bound to the group through the parameters that the satellite's keys fill from the group row.
    Q_Usuario =
        usuarios().query(&grupo_, QStringLiteral("Q_Usuario"),
                         QStringLiteral("GU.codigo_familia = :codigo_familia AND GU.codigo_grupo = :codigo_grupo"));
    Q_Usuario->setPageSize(0);
    // The grid shows the new flags at once, without a re-read.
    Q_Usuario->beforePost = [](Dataset &d) {
        // Built once; each flag is paired with the read-only text column that the grid shows.
        static const QList<QPair<QString, QString>> shown = {
            {QStringLiteral("AUTORIZA_REQUISICAO"), QStringLiteral("AUTORIZA_REQUISICAO_DESCRICAO")},
            {QStringLiteral("CONFIRMA_COMPRA"), QStringLiteral("CONFIRMA_COMPRA_DESCRICAO")},
            {QStringLiteral("REQUISITAR"), QStringLiteral("REQUISITAR_DESCRICAO")},
            {QStringLiteral("MANUTENCAO"), QStringLiteral("MANUTENCAO_DESCRICAO")},
            {QStringLiteral("SOLICITA_COMPRA"), QStringLiteral("SOLICITA_COMPRA_DESCRICAO")},
            {QStringLiteral("PERMITE_COMPRA_DIRETA"), QStringLiteral("PERMITE_COMPRA_DIRETA_DESC")}};
        // A flag of 1 gives "Sim", while 0, null or anything else gives "Não"; so a flag of 2
        // shows "Não" here, where the simNao read expression gives null.
        for (const auto &[flag, descricao] : shown)
            d.setValue(descricao, d.value(flag).toInt() == 1 ? QStringLiteral("Sim") : QStringLiteral("Não"));
    };
    // The detail window edits the same dataset that the grid lists.
    F_Usuario = new TF_Grupo_Detalhe_Usuario(&grupo_, Q_Usuario);
    // The notice is always built; abre decides whether it is shown.
    lblSomenteAdministrador = f.label(somenteAdministrador(), QStringLiteral("lblSomenteAdministrador"));
    f.add(lblSomenteAdministrador);
    // Only a new group is saved before a grant is added, the grid is reread after the detail
    // window is used, and rows are told apart by USUARIO. offeredWhen reads administrador_, so the
    // add, modify and remove buttons follow what abre last found.
    SatUsuario =
        f.satellite(QStringLiteral("GroupBoxUsuarios"), QString(), QStringLiteral("DBGrid1"),
                    {.name = QStringLiteral("Usuario"),
                     .dataset = Q_Usuario,
                     .detail = F_Usuario,
                     .keys = {{QStringLiteral("codigo_familia"), QStringLiteral("CODIGO_FAMILIA")},
                              {QStringLiteral("codigo_grupo"), QStringLiteral("CODIGO_GRUPO")}},
                     .parentSave = ParentSave::WhenNew,
                     .rereadAfterDetail = true,
                     .rowKey = QStringLiteral("USUARIO"),
                     .addButton = {QStringLiteral("b_adiciona"), QStringLiteral("Ad&iciona")},
                     .modifyButton = {QStringLiteral("b_modifica"), QStringLiteral("Modi&fica")},
                     .removeButton = {QStringLiteral("b_exclui"), QStringLiteral("Excl&ui")},
                     .offeredWhen = [this] { return administrador_; }},
                    {{QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 130},
                     {QStringLiteral("AUTORIZA_REQUISICAO_DESCRICAO"), QStringLiteral("Autoriza Requisição"), 110},
                     {QStringLiteral("REQUISITAR_DESCRICAO"), QStringLiteral("Requisitar"), 80},
                     {QStringLiteral("CONFIRMA_COMPRA_DESCRICAO"), QStringLiteral("Autoriza Solicitação"), 110},
                     {QStringLiteral("SOLICITA_COMPRA_DESCRICAO"), QStringLiteral("Solicita Compra"), 100},
                     {QStringLiteral("MANUTENCAO_DESCRICAO"), QStringLiteral("Manutenção"), 90},
                     {QStringLiteral("PERMITE_COMPRA_DIRETA_DESC"), QStringLiteral("Compra Direta"), 90}},
                    1);
    // The satellite's grid and buttons are kept under the tab's field names.
    DBGrid1 = SatUsuario->grid();
    b_adiciona = SatUsuario->B_Adiciona;
    b_modifica = SatUsuario->B_Modifica;
    b_exclui = SatUsuario->B_Exclui;
    // A title click sorts the grants by that column; a re-read keeps the order.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { kernel::guarded([this, column] { OrdenaPorColuna(DBGrid1, column); }); });
}

void UsuariosGrupo::abre() {
    // Asked again on each opening, through the group window's connection, before the buttons are
    // offered, so offerButtons sees a fresh answer.
    administrador_ = usuarioAdministrador(grupo_.DataSource->connection());
    lblSomenteAdministrador->setVisible(!administrador_);
    // Reads the current group's grants; build must have created the satellite first.
    SatUsuario->reread();
    SatUsuario->offerButtons();
}

} // namespace groups
