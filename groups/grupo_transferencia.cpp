/*
 * Builds the transfer-parameter tab of the group window and checks its rows. A static table
 * description reads the parameters together with the company, category and carrier names, and
 * three lookups feed the detail window's code fields. TransferenciasGrupo::build creates the page,
 * a query bound to the group's family and group, the save rules on that query, the detail window
 * and the satellite grid. abre then rereads that grid, so build must run first. A carrier is
 * checked twice: on leaving its field, which warns early, and in beforePost, which refuses the row
 * inside the save.
 */
#include "groups/grupo_transferencia.h"

#include "db/connection.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace groups {

using namespace framework;

namespace {

// Unlike the group's own save rules, "0" also counts as empty here, so a company of 0 is asked for
// rather than looked up.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0");
}

// The group's transfer parameters with the names of the company, the category and the carrier.
const Table &transferencias() {
    // Built once, on first call. The joins are inner joins, so a parameter whose company,
    // category, carrier or carrier entity is missing is not read back. The three descriptions come
    // from those joins and are read-only, and new rows take their key from the sequence.
    static const Table t =
        Table(QStringLiteral("kavro_mat.grupo_parametro_transferencia"))
            .tag(QStringLiteral("/* PRG # 8073 */"))
            .readFrom(QStringLiteral("kavro_mat.grupo_parametro_transferencia"), QStringLiteral("GT"))
            .join(QStringLiteral("JOIN kavro_fis.empresa EM ON EM.codigo_empresa = GT.codigo_empresa"))
            .join(QStringLiteral(
                "JOIN kavro_ven.categoria_pedido CP ON CP.sequencial_categoria_pedido = GT.categoria_saida"))
            .join(QStringLiteral("JOIN kavro_ven.transportadora T"
                                 " ON T.sequencial_transportadora = GT.sequencial_transportadora"))
            .join(QStringLiteral("JOIN kavro_ven.v_entidade VE ON VE.id_entidade = T.id_entidade"))
            .key({QStringLiteral("id_grupo_parametro_tran")}, KeySource::Sequence,
                 QStringLiteral("kavro_mat.sq_grupo_parametro_trans"))
            .orderBy(QStringLiteral("GT.codigo_empresa, GT.id_grupo_parametro_tran"))
            .columns({"codigo_familia", "codigo_grupo", "codigo_empresa", "categoria_saida",
                      "sequencial_transportadora",
                      TableColumn("descricao_empresa").readOnly(QStringLiteral("EM.razao_social")),
                      TableColumn("descricao_categoria").readOnly(QStringLiteral("CP.descricao")),
                      TableColumn("descricao_transportadora").readOnly(QStringLiteral("VE.razao_social"))});
    return t;
}

// Settings shared by all three lookups: the first dialog, column 1 (the code) as the result, word
// search bound to :wordsearch, and a check query that takes :codigo and returns the description.
Lookup pesquisa(const QString &select, const QString &check) {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = select;
    l.resultField = 1;
    l.wordSearch = true;
    l.check = check;
    return l;
}

Lookup empresa() {
    return pesquisa(QStringLiteral("SELECT /* PRG # 8073 */ codigo_empresa \"Código\", razao_social \"Descrição\""
                                   " FROM kavro_fis.empresa WHERE upper(razao_social) LIKE :wordsearch"
                                   " ORDER BY razao_social"),
                    QStringLiteral("SELECT razao_social FROM kavro_fis.empresa"
                                   " WHERE codigo_empresa = CAST(:codigo AS integer)"));
}

// Only active categories are offered, and only active ones pass the check.
Lookup categoria() {
    return pesquisa(QStringLiteral("SELECT /* PRG # 8073 */ sequencial_categoria_pedido \"Código\","
                                   " descricao \"Descrição\" FROM kavro_ven.categoria_pedido"
                                   " WHERE upper(descricao) LIKE :wordsearch AND ativa = 1 ORDER BY descricao"),
                    QStringLiteral("SELECT descricao FROM kavro_ven.categoria_pedido"
                                   " WHERE sequencial_categoria_pedido = CAST(:codigo AS integer) AND ativa = 1"));
}

// No check query: the carrier's name is filled by transportadoraExit instead.
Lookup transportadora() {
    return pesquisa(QStringLiteral("SELECT /* PRG # 8073 */ T.sequencial_transportadora \"Código\","
                                   " E.razao_social \"Razão Social\" FROM kavro_ven.transportadora T"
                                   " JOIN kavro_ven.v_entidade E ON E.id_entidade = T.id_entidade"
                                   " WHERE upper(E.razao_social) LIKE :wordsearch ORDER BY E.razao_social"),
                    {});
}

// The carrier's name and whether its entity is active (1).
db::Result leTransportadora(Dataset &d) {
    // No row when the code matches no carrier; otherwise column 0 is the name and column 1 the
    // entity's active flag.
    return d.connection().exec(
        QStringLiteral("SELECT /* PRG # 8073 */ E.razao_social, E.ativa FROM kavro_ven.transportadora T"
                       " JOIN kavro_ven.v_entidade E ON E.id_entidade = T.id_entidade"
                       " WHERE T.sequencial_transportadora = CAST(:codigo AS integer)"),
        {{QStringLiteral("codigo"), d.value(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))}});
}

} // namespace

// ---------------------------------------------------------------- save rules

TransferenciaSaveRules::TransferenciaSaveRules(Dataset &transferencias) {
    // beforePost is static and the hook captures nothing, so the rules object holds no state.
    transferencias.beforePost = [](Dataset &d) { beforePost(d); };
}

// Shared by the save rule and the exit check, so both show the same text.
QString TransferenciaSaveRules::transportadoraInativa() {
    return QStringLiteral(
        "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
}

void TransferenciaSaveRules::beforePost(Dataset &d) {
    const QVariant empresa = d.value(QStringLiteral("CODIGO_EMPRESA"));
    const QVariant categoria = d.value(QStringLiteral("CATEGORIA_SAIDA"));
    const QVariant transportadora = d.value(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    // recusa throws, so the first failed check ends the method and its field gets focus; the
    // checks run in the order company, category, carrier.
    const auto recusa = [](const QString &message, const QString &field) {
        throw Refusal(message, kernel::MsgIcon::Error, field);
    };
    // One statement reads all three answers before the emptiness checks run. Each count is 0 when
    // nothing matches. The carrier column is null when no carrier matches; otherwise it is the
    // greatest active flag, with a null flag read as 0.
    const db::Result r = d.connection().exec(
        QStringLiteral("SELECT /* PRG # 8073 */"
                       " (SELECT count(*) FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:empresa AS integer)),"
                       " (SELECT count(*) FROM kavro_ven.categoria_pedido"
                       "   WHERE sequencial_categoria_pedido = CAST(:categoria AS integer) AND ativa = 1),"
                       " (SELECT max(coalesce(E.ativa, 0)) FROM kavro_ven.transportadora T"
                       "   JOIN kavro_ven.entidade E ON E.id_entidade = T.id_entidade"
                       "  WHERE T.sequencial_transportadora = CAST(:transportadora AS integer))"),
        {{QStringLiteral("empresa"), empresa},
         {QStringLiteral("categoria"), categoria},
         {QStringLiteral("transportadora"), transportadora}});
    // Emptiness is checked before existence, so a blank company gets "Informe a Empresa!" rather
    // than "não cadastrada".
    if (vazio(empresa))
        recusa(QStringLiteral("Informe a Empresa!"), QStringLiteral("CODIGO_EMPRESA"));
    if (r.value(0, 0).toInt() == 0)
        recusa(QStringLiteral("Empresa não cadastrada!"), QStringLiteral("CODIGO_EMPRESA"));
    if (vazio(categoria))
        recusa(QStringLiteral("Informe a Categoria!"), QStringLiteral("CATEGORIA_SAIDA"));
    // An existing but inactive category also counts as 0 here.
    if (r.value(0, 1).toInt() == 0)
        recusa(QStringLiteral("Categoria não cadastrada ou inativa!"), QStringLiteral("CATEGORIA_SAIDA"));
    if (vazio(transportadora))
        recusa(QStringLiteral("Informe a Transportadora!"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    // Null only when no carrier row matched.
    if (r.isNull(0, 2))
        recusa(QStringLiteral("Transportadora não cadastrada!"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
    // A flag of 0, or a null flag turned into 0, is refused with the inactive message, since 0 !=
    // 1.
    if (r.value(0, 2).toInt() != 1)
        recusa(transportadoraInativa(), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"));
}

// ---------------------------------------------------------------- the window

TF_Grupo_Detalhe_Transferencia::TF_Grupo_Detalhe_Transferencia(QWidget *parent, Dataset *transferencias)
    : TF_DetailGrid5(parent, transferencias) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Transferencia"));
    setWindowTitle(QStringLiteral("Transferências  Detalhe"));
    setProgramTag(this, QStringLiteral("/* PRG # 8073 */"));
    FormBuilder f(this);
    // Company and category share options with focusBeforeLookup set; the carrier gets its own
    // options, whose exit runs transportadoraExit.
    CodeOptions primeiroFoco;
    primeiroFoco.focusBeforeLookup = true;
    const CodeField e =
        f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("SpeedButton4"), empresa(),
               {QStringLiteral("DESCRICAO_EMPRESA")}, primeiroFoco);
    f.row(QStringLiteral("Empresa"), e.widgets());
    const CodeField c =
        f.code(QStringLiteral("DBEdit2"), QStringLiteral("CATEGORIA_SAIDA"), QStringLiteral("SpeedButton2"),
               categoria(), {QStringLiteral("DESCRICAO_CATEGORIA")}, primeiroFoco);
    f.row(QStringLiteral("Categoria"), c.widgets());
    CodeOptions carrier;
    carrier.exit = [this] { transportadoraExit(); };
    const CodeField t =
        f.code(QStringLiteral("DBEdit3"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("SpeedButton3"),
               transportadora(), {QStringLiteral("DESCRICAO_TRANSPORTADORA")}, carrier);
    f.row(QStringLiteral("Transportadora"), t.widgets());
    f.stretch();
    // The built widgets are kept under the window's field names.
    DBEdit1 = e.edit;
    DBEdit2 = c.edit;
    DBEdit3 = t.edit;
    SpeedButton4 = e.button;
    SpeedButton2 = c.button;
    SpeedButton3 = t.button;
    FirstTabField = DBEdit1;
}

void TF_Grupo_Detalhe_Transferencia::FormShow() {
    // Each showing starts on the company field.
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

// The carrier's name; an inactive carrier is refused on leaving its code.
void TF_Grupo_Detalhe_Transferencia::transportadoraExit() {
    // Only a row being edited is checked, so browsing runs no query.
    Dataset &d = *DataSource;
    if (!d.isEditing())
        return;
    // An empty or "0" code clears the name and stops.
    if (vazio(d.value(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")))) {
        d.setValue(QStringLiteral("DESCRICAO_TRANSPORTADORA"), QVariant());
        return;
    }
    const db::Result r = leTransportadora(d);
    // An unknown code leaves the name empty without refusing; beforePost refuses it at save.
    d.setValue(QStringLiteral("DESCRICAO_TRANSPORTADORA"), r.rows() > 0 ? r.value(0, 0) : QVariant());
    // For an inactive carrier the message is shown and focus is put back on the carrier edit
    // before abortSilently is called.
    if (r.rows() > 0 && r.value(0, 1).toInt() != 1) {
        kernel::Messages::error(TransferenciaSaveRules::transportadoraInativa());
        DBEdit3->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
}

// ---------------------------------------------------------------- the tab

TransferenciasGrupo::TransferenciasGrupo(TF_DetailBase &grupo) : QObject(&grupo), grupo_(grupo) {
    setObjectName(QStringLiteral("TransferenciasGrupo"));
}

TransferenciasGrupo::~TransferenciasGrupo() = default;

void TransferenciasGrupo::build(FormBuilder &f) {
    TabTransferencia = f.page(QStringLiteral("TabTransferencia"), QStringLiteral("Transferência"));
    // Bound to the group through :codigo_familia and :codigo_grupo, which the satellite's keys
    // fill from the group row.
    Q_Transferencia = transferencias().query(
        &grupo_, QStringLiteral("Q_Transferencia"),
        QStringLiteral("GT.codigo_familia = :codigo_familia AND GT.codigo_grupo = :codigo_grupo"));
    Q_Transferencia->setPageSize(0);
    // Installed on the query before the detail window and the grid exist, so every post of this
    // dataset runs the rules; rules_ keeps them alive as long as the tab.
    rules_ = std::make_unique<TransferenciaSaveRules>(*Q_Transferencia);
    F_Transferencia = new TF_Grupo_Detalhe_Transferencia(&grupo_, Q_Transferencia);
    // The keys fill the query parameters from the group's CODIGO_FAMILIA and CODIGO_GRUPO. A new
    // or changed group is saved first, also when a row is modified, and the grid is reread after
    // the detail window is used. Rows are told apart by ID_GRUPO_PARAMETRO_TRAN, and each of the
    // four columns carries a caption and a width.
    SatTransferencia =
        f.satellite(QStringLiteral("GroupBoxTransferencia"), QString(), QStringLiteral("DBGrid5"),
                    {.name = QStringLiteral("Transferencia"),
                     .dataset = Q_Transferencia,
                     .detail = F_Transferencia,
                     .keys = {{QStringLiteral("codigo_familia"), QStringLiteral("CODIGO_FAMILIA")},
                              {QStringLiteral("codigo_grupo"), QStringLiteral("CODIGO_GRUPO")}},
                     .parentSave = ParentSave::WhenNewOrChanged,
                     .modifySavesParent = true,
                     .rereadAfterDetail = true,
                     .rowKey = QStringLiteral("ID_GRUPO_PARAMETRO_TRAN"),
                     .addButton = {QStringLiteral("SpeedButton7"), QStringLiteral("Adiciona")},
                     .modifyButton = {QStringLiteral("SpeedButton8"), QStringLiteral("Modifica")},
                     .removeButton = {QStringLiteral("SpeedButton9"), QStringLiteral("Excluir")}},
                    {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Código Empresa"), 90},
                     {QStringLiteral("DESCRICAO_EMPRESA"), QStringLiteral("Empresa"), 240},
                     {QStringLiteral("DESCRICAO_CATEGORIA"), QStringLiteral("Categoria Saida"), 180},
                     {QStringLiteral("DESCRICAO_TRANSPORTADORA"), QStringLiteral("Transportadora"), 220}},
                    1);
    // The satellite's grid and buttons are kept under the tab's field names.
    DBGrid5 = SatTransferencia->grid();
    SpeedButton7 = SatTransferencia->B_Adiciona;
    SpeedButton8 = SatTransferencia->B_Modifica;
    SpeedButton9 = SatTransferencia->B_Exclui;
    // The grid's own menu: its names and captions, each entry pressing its button.
    SatTransferencia->Popup->setObjectName(QStringLiteral("PopupMenu7"));
    const struct {
        QAction *action;
        const char *name;
        const char *caption;
    } itens[] = {{SatTransferencia->Adiciona1, "Adicionar1", "Adicionar"},
                 {SatTransferencia->Modifica1, "Modificar1", "Modificar"},
                 {SatTransferencia->Exclui1, "Excluir1", "Excluir"}};
    // Each menu action gets its name and caption; the captions are decoded as UTF-8 so the
    // accented text survives.
    for (const auto &i : itens) {
        i.action->setObjectName(QString::fromLatin1(i.name));
        i.action->setText(QString::fromUtf8(i.caption));
    }
}

void TransferenciasGrupo::abre() {
    // Reads the current group's rows; build must have created the satellite first.
    SatTransferencia->reread();
}

} // namespace groups
