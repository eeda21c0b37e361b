/*
 * Wires the consumption rows of a group window, which live in one dataset shared by two detail
 * windows. One window pairs a cost object with a commitment; the other holds a consumption account
 * with a default mark. ConsumoGrupo creates both windows, chains an afterInsert hook that stamps
 * the group's family and group on each new row, and connects the group window's buttons. Each
 * button action first saves a new group (and, for accounts, a changed one), then opens a window
 * and reads the rows again. ConsumoSaveRules hooks the dataset's beforePost and picks its rules
 * from the group's unified-chart flag.
 */
#include "groups/grupo_consumo.h"

#include "groups/grupo.h"
#include "groups/grupo_consumo_assistente.h"

#include "db/connection.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/entry_grid.h"
#include "framework/form_builder.h"
#include "framework/grid_menu.h"
#include "framework/lookup_catalogue.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace groups {

using namespace framework;

namespace {

// A null value, or text that is blank after trimming, counts as empty; a value of 0 is the text
// "0" and does not.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Result field 1 and search field 2 line up with the code and description columns of each select
// passed in. The check query takes :codigo and returns the description.
Lookup codigos(const QString &select, const QString &check) {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = select;
    l.resultField = 1;
    l.searchField = 2;
    l.check = check;
    return l;
}

Lookup objetoCusto() {
    return codigos(QStringLiteral("Select CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" from "
                                  "KAVRO_GER.OBJETO_CUSTO"),
                   QStringLiteral("SELECT descricao FROM kavro_ger.objeto_custo"
                                  " WHERE codigo_objeto_custo = CAST(:codigo AS integer)"));
}

Lookup empenho() {
    return codigos(
        QStringLiteral("Select CODIGO_EMPENHO \"Código\", DESCRICAO \"Descrição\" from KAVRO_GER.EMPENHO"),
        QStringLiteral("SELECT descricao FROM kavro_ger.empenho WHERE codigo_empenho = CAST(:codigo AS integer)"));
}

// The active financial commitments whose code is the number of an account without children.
const QString kContasValidas =
    QStringLiteral(" FROM kavro_ger.empenho e"
                   " WHERE e.tipo_empenho_financeiro = 1 AND e.ativo = 1"
                   "   AND EXISTS (SELECT 1 FROM kavro_fis.conta_contabil cc"
                   "                WHERE cc.conta = CAST(e.codigo_empenho AS varchar)"
                   "                  AND kavro_fis.pkg_conta_contabil__possui_filhos(cc.codigo_conta_contabil) = 0)");

// The picker lists only commitments that pass kContasValidas, but the check query accepts any
// existing commitment. The stricter test runs again at save time in beforePost, as rule 2.
Lookup contaConsumo() {
    Lookup l = codigos(QStringLiteral("SELECT /*PRG# 7668*/ DISTINCT e.codigo_empenho \"Conta Contábil\","
                                      " e.descricao \"Descrição\"") +
                           kContasValidas,
                       QStringLiteral("SELECT descricao FROM kavro_ger.empenho"
                                      " WHERE codigo_empenho = CAST(:codigo AS integer)"));
    return l;
}

} // namespace

// ---------------------------------------------------------------- save rules

ConsumoSaveRules::ConsumoSaveRules(Dataset &linhas, std::function<bool()> contas) : contas_(std::move(contas)) {
    // Assigning replaces any earlier beforePost hook. The lambda captures this, so the rules
    // object must stay alive for as long as the dataset can post; ConsumoGrupo keeps it in rules_.
    linhas.beforePost = [this](Dataset &d) { beforePost(d); };
}

QString ConsumoSaveRules::contaInvalida() {
    return QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la "
                          "no cadastro de Plano de Contas! ");
}

QString ConsumoSaveRules::segundoPadrao() {
    return QStringLiteral("ATENÇÃO: É permitido informar apenas 1 (uma) conta contábil como padrão na aba consumo! "
                          "Por favor verifique.");
}

// One round trip gives three counts in row 0. Column 0 counts commitments with this code. Column 1
// counts codes that pass kContasValidas. Column 2 counts other default rows of the same family and
// group.
void ConsumoSaveRules::beforePost(Dataset &d) {
    const QVariant codigo = d.value(QStringLiteral("CODIGO_EMPENHO"));
    // A blank code is sent as null, so the integer casts see null rather than blank text. IS
    // DISTINCT FROM leaves out the row being posted. A new row's id is null, so every existing
    // default is counted. Example: default row id 5 exists; posting row 7 gives column 2 = 1, and
    // posting row 5 itself gives 0.
    const db::Result r = d.connection().exec(
        QStringLiteral("SELECT /*PRG #1497*/"
                       "  (SELECT count(*) FROM kavro_ger.empenho WHERE codigo_empenho = CAST(:codigo AS integer)),"
                       "  (SELECT count(*)") +
            kContasValidas +
            QStringLiteral(" AND e.codigo_empenho = CAST(:codigo AS integer)),"
                           "  (SELECT count(*) FROM kavro_mat.grupo_objeto_empenho o"
                           "    WHERE o.codigo_familia = CAST(:familia AS integer)"
                           "      AND o.codigo_grupo = CAST(:grupo AS integer) AND o.padrao = 1"
                           "      AND o.id_grupo_objeto_empenho IS DISTINCT FROM CAST(:id AS integer))"),
        {{QStringLiteral("codigo"), vazio(codigo) ? QVariant() : codigo},
         {QStringLiteral("familia"), d.value(QStringLiteral("CODIGO_FAMILIA"))},
         {QStringLiteral("grupo"), d.value(QStringLiteral("CODIGO_GRUPO"))},
         {QStringLiteral("id"), d.value(QStringLiteral("ID_GRUPO_OBJETO_EMPENHO"))}});
    // The callback is read on every post. False selects the commitment-row rules and true selects
    // the consumption-account rules. Each Refusal names CODIGO_EMPRESA... the field to focus.
    if (!contas_()) {
        // 1. Commitment rows.
        if (vazio(codigo))
            throw Refusal(QStringLiteral("Informe o Empenho!"), kernel::MsgIcon::Error,
                          QStringLiteral("CODIGO_EMPENHO"));
        // Column 0 equal to 0 means the typed code is not in the commitment table at all.
        if (r.value(0, 0).toInt() == 0)
            throw Refusal(QStringLiteral("Empenho não cadastrado!"), kernel::MsgIcon::Error,
                          QStringLiteral("CODIGO_EMPENHO"));
        // Returning here keeps the account and default rules away from commitment rows.
        return;
    }
    // 2. Consumption accounts.
    if (!vazio(codigo) && r.value(0, 1).toInt() == 0)
        throw Refusal(contaInvalida(), kernel::MsgIcon::Error, QStringLiteral("CODIGO_EMPENHO"));
    // 3. One default.
    if (d.value(QStringLiteral("PADRAO")).toInt() == 1 && r.value(0, 2).toInt() > 0) {
        // The post is not refused. The user is warned, the mark is cleared, and the row is stored
        // without it.
        kernel::Messages::warning(segundoPadrao());
        d.setValue(QStringLiteral("PADRAO"), 0);
    }
}

// ---------------------------------------------------------------- "Detalhe Contabilidade"

TF_Grupo_Detalhe_Objeto_Empenho::TF_Grupo_Detalhe_Objeto_Empenho(QWidget *parent, Dataset *linhas)
    : TF_DetailGrid2(parent, linhas) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Objeto_Empenho"));
    setWindowTitle(QStringLiteral("Detalhe Contabilidade"));
    // The same tag is given to both detail windows here.
    setProgramTag(this, QStringLiteral("/*PRG # 1672*/"));
    FormBuilder f(this);
    // Binds the edit to CODIGO_OBJETO_CUSTO with a lookup button. DESCRICAO is filled from the
    // lookup's check query.
    const CodeField objeto = f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_OBJETO_CUSTO"),
                                    QStringLiteral("b_Objeto_Custo"), objetoCusto(), {QStringLiteral("DESCRICAO")});
    DBEdit1 = objeto.edit;
    b_Objeto_Custo = objeto.button;
    f.row(QStringLiteral("Objeto de Custo"), objeto.widgets());
    const CodeField empenhos = f.code(QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_EMPENHO"),
                                      QStringLiteral("B_Empenho"), empenho(), {QStringLiteral("DESCRICAO_EMPENHO")});
    DBEdit2 = empenhos.edit;
    B_Empenho = empenhos.button;
    f.row(QStringLiteral("Empenho"), empenhos.widgets());
    f.stretch();
    // Tabbing in the window starts from the cost object edit.
    FirstTabField = DBEdit1;
}

void TF_Grupo_Detalhe_Objeto_Empenho::FormShow() {
    // Moves focus to the first code edit each time the window is shown.
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- a consumption account

TF_Grupo_Detalhe_Conta_Consumo::TF_Grupo_Detalhe_Conta_Consumo(QWidget *parent, Dataset *linhas)
    : TF_DetailGrid2(parent, linhas) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Conta_Consumo"));
    setWindowTitle(QStringLiteral("Conta Contábil de Consumo"));
    setProgramTag(this, QStringLiteral("/*PRG # 1672*/"));
    FormBuilder f(this);
    // This edits the same CODIGO_EMPRESA... the same CODIGO_EMPENHO field as the commitment
    // window. It uses the narrower account picker.
    const CodeField conta =
        f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("SpeedButton1"),
               contaConsumo(), {QStringLiteral("DESCRICAO_EMPENHO")});
    DBEdit1 = conta.edit;
    SpeedButton1 = conta.button;
    f.row(QStringLiteral("Código"), conta.widgets());
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("PADRAO"), QStringLiteral("Padrão"));
    // An empty label keeps the check box aligned under the code edit.
    f.row({}, {DBCheckBox1});
    f.stretch();
    FirstTabField = DBEdit1;
}

void TF_Grupo_Detalhe_Conta_Consumo::FormShow() {
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the rows in the group window

ConsumoGrupo::ConsumoGrupo(TF_Grupo_Detalhe &grupo) : QObject(&grupo), grupo_(grupo) {
    setObjectName(QStringLiteral("ConsumoGrupo"));
    // Both windows edit this one dataset; the button pressed decides which window opens.
    Dataset *linhas = grupo.Q_ObjetoEmpenho;
    F_Objeto_Empenho = new TF_Grupo_Detalhe_Objeto_Empenho(&grupo, linhas);
    F_Conta_Consumo = new TF_Grupo_Detalhe_Conta_Consumo(&grupo, linhas);
    // The callback captures the group window by reference and reads planoContasUnificado at each
    // post, not once here.
    rules_ = std::make_unique<ConsumoSaveRules>(*linhas, [&grupo] { return grupo.planoContasUnificado; });
    // A new row belongs to the group; a consumption account starts as no default.
    auto starts = linhas->afterInsert;
    // Any afterInsert hook installed earlier runs first. The group's current family and group are
    // then written over the row, so the new row belongs to the group on screen.
    linhas->afterInsert = [this, starts](Dataset &d) {
        if (starts)
            starts(d);
        d.setValue(QStringLiteral("CODIGO_FAMILIA"), grupo_.DataSource->value(QStringLiteral("CODIGO_FAMILIA")));
        d.setValue(QStringLiteral("CODIGO_GRUPO"), grupo_.DataSource->value(QStringLiteral("CODIGO_GRUPO")));
        d.setValue(QStringLiteral("PADRAO"), 0);
    };
    // Connects a button to a member action, with each click run through kernel::guard.
    const auto liga = [this](QToolButton *b, void (ConsumoGrupo::*acao)()) {
        connect(b, &QToolButton::clicked, this, kernel::guard([this, acao] { (this->*acao)(); }));
    };
    liga(grupo.B_Adiciona_Objeto_Empenho, &ConsumoGrupo::adicionaObjetoEmpenho);
    liga(grupo.B_Exclui_Objeto_Empenho, &ConsumoGrupo::excluiObjetoEmpenho);
    liga(grupo.btnAssistente, &ConsumoGrupo::assistente);
    // The commitment grid's menu presses its buttons, so a new group is saved first there too.
    new GridMenu(grupo.DBGrid2, QStringLiteral("PopupMenu3"),
                 {{QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert),
                   grupo.B_Adiciona_Objeto_Empenho},
                  {QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                   grupo.B_Exclui_Objeto_Empenho}});
    // A click on a header sorts the commitment grid by that column, run through kernel::guarded.
    connect(grupo.DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { kernel::guarded([this, column] { OrdenaPorColuna(grupo_.DBGrid2, column); }); });
    // SpeedButton5 opens a new consumption account and b_modificaconsumo opens the current one;
    // SpeedButton6 deletes one.
    connect(grupo.SpeedButton5, &QToolButton::clicked, this, kernel::guard([this] { abreConta(true); }));
    connect(grupo.b_modificaconsumo, &QToolButton::clicked, this, kernel::guard([this] { abreConta(false); }));
    liga(grupo.SpeedButton6, &ConsumoGrupo::excluiConta);
}

ConsumoGrupo::~ConsumoGrupo() = default;

// Closes before the parameters change so that the reopen runs with the group's current family and
// group. This matters after a new group has just been saved.
void ConsumoGrupo::releia() {
    Dataset &d = *grupo_.Q_ObjetoEmpenho;
    d.close();
    d.setParam(QStringLiteral("codigo_familia"), grupo_.DataSource->value(QStringLiteral("CODIGO_FAMILIA")));
    d.setParam(QStringLiteral("codigo_grupo"), grupo_.DataSource->value(QStringLiteral("CODIGO_GRUPO")));
    d.open();
}

// A group in insert state is always saved. A group being edited with changed fields is saved only
// when tambemAlterado is true. Example: the group is in edit with a changed field; the commitment
// add passes false and does not save it, while the account buttons pass true and do.
void ConsumoGrupo::gravaGrupo(bool tambemAlterado) {
    Dataset &g = *grupo_.DataSource;
    const bool gravar =
        g.state() == framework::DatasetState::Insert || (tambemAlterado && g.isEditing() && g.currentRecordChanged());
    if (gravar) {
        // After the save the rows are read again, so they are keyed to the stored group.
        saveRecordForChild(&grupo_);
        releia();
    }
}

// A new group is saved first. After the window closes, the rows are read again to show the stored
// result.
void ConsumoGrupo::adicionaObjetoEmpenho() {
    gravaGrupo(false);
    F_Objeto_Empenho->NovoRegistro(grupo_.Q_ObjetoEmpenho);
    releia();
}

void ConsumoGrupo::excluiObjetoEmpenho() {
    // An empty grid has no current row to delete. Unlike excluiConta, no group save happens here.
    if (grupo_.Q_ObjetoEmpenho->isEmpty())
        return;
    F_Objeto_Empenho->ExcluiRegistro(grupo_.Q_ObjetoEmpenho);
    releia();
}

// The group is saved first, so the family and group codes given to the assistant refer to a stored
// group.
void ConsumoGrupo::assistente() {
    gravaGrupo(false);
    TF_Grupo_Detalhe_Assistente janela(&grupo_, grupo_.DataSource->value(QStringLiteral("CODIGO_FAMILIA")),
                                       grupo_.DataSource->value(QStringLiteral("CODIGO_GRUPO")));
    // The rows are read again only when the assistant reports that it generated them.
    janela.gerado = [this] { releia(); };
    // The window lives on the stack, so it must finish inside executa.
    janela.executa();
}

// The group is saved when new or changed. A modify needs a current row. The rows are read again
// whether or not a window opened.
void ConsumoGrupo::abreConta(bool novo) {
    gravaGrupo(true);
    if (novo)
        F_Conta_Consumo->NovoRegistro(grupo_.Q_ObjetoEmpenho);
    else if (!grupo_.Q_ObjetoEmpenho->isEmpty())
        F_Conta_Consumo->AlteraRegistro(grupo_.Q_ObjetoEmpenho);
    releia();
}

// The group is saved before the empty check, so a pending group change is stored even when there
// is nothing to delete.
void ConsumoGrupo::excluiConta() {
    gravaGrupo(true);
    if (grupo_.Q_ObjetoEmpenho->isEmpty())
        return;
    F_Conta_Consumo->ExcluiRegistro(grupo_.Q_ObjetoEmpenho);
    releia();
}

} // namespace groups
