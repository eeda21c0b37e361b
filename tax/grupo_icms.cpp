/*
 * Builds the ICMS group screens: a list of groups, and a detail form that edits a group's code and
 * description and shows the group's items in a satellite grid. Before the list's dataset posts an
 * insert, the new group's code is checked to be free. Adding an item to an unsaved group first
 * saves the group and finds it again by code, so the items get its database key. The detail form
 * reads the ICMS configuration on each show, hands it to the item form through a callback, and
 * adds copy and print actions on the item grid.
 */
#include "tax/grupo_icms.h"

#include "tax/grupo_icms_config.h"
#include "tax/grupo_icms_copiar.h"
#include "tax/grupo_icms_item.h"
#include "tax/grupo_icms_report.h"
#include "tax/grupo_icms_tables.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

namespace tax {

using namespace framework;

namespace {

const QString kCodigo = QStringLiteral("CODIGO_GRUPO_ICMS");
// The group's key: the items carry it as sequencial_grupo_icms, and the print uses it.
const QString kChave = QStringLiteral("SEQUENCIAL_GRUPO_ICMS");

const QString kCodigoUsado =
    QStringLiteral("SELECT /*PRG# 4433*/ 1 FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = :codigo");

// A new group's code must be free; a changed code is left to the database's unique key.
void codigoLivre(Dataset &d) {
    // Runs only for an insert, and only when a code was typed. The refusal names CODIGO_GRUPO_ICMS
    // so that field gets the focus, and its message shows the code as the field's text.
    if (d.state() != DatasetState::Insert)
        return;
    const QVariant codigo = d.value(kCodigo);
    if (codigo.isNull())
        return;
    if (d.connection().exec(kCodigoUsado, {{QStringLiteral("codigo"), codigo}}).rows() > 0)
        throw Refusal(QStringLiteral("Atenção já existe Grupo de ICMS com o código ") + d.field(kCodigo).asString() +
                          QStringLiteral(" ! Por favor verifique"),
                      kernel::MsgIcon::Information, kCodigo);
}

} // namespace

// configuracao_ is created in the initializer, before the item form is built. The item form's
// callback reads it through configuracao() each time it is called, so it sees whatever FormShow
// last loaded.
TF_Grupo_Icms_Detalhe::TF_Grupo_Icms_Detalhe(QWidget *parent, Dataset *grupos)
    : TF_DetailGrid2(parent, grupos), configuracao_(std::make_unique<ConfiguracaoIcms>()) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Detalhe"));
    setWindowTitle(QStringLiteral("Grupo Icms Detalhe"));
    setProgramTag(this, QStringLiteral("/*PRG# 4433*/"));
    nomeRegistro = QStringLiteral("o grupo de ICMS");
    FormBuilder f(this);
    f.panel(QStringLiteral("Panel1"));
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), kCodigo, 110);
    f.row(QStringLiteral("Grupo Icms"), {DBEdit1});
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"));
    f.row(QStringLiteral("Descrição"), {DBEdit2}, false);

    Q_Item_Grupo_Icms = itensIcms().query(this, QStringLiteral("Q_Item_Grupo_Icms"), itensDoGrupoWhere());
    Q_Item_Grupo_Icms->setPageSize(0);
    Q_Item_Grupo_Icms->setDisplayFormat(QStringLiteral("ALIQUOTA"), QStringLiteral(",0.00########"));
    Q_Item_Grupo_Icms->setDisplayFormat(QStringLiteral("REDUCAO"), QStringLiteral(",0.0000"));
    F_Grupo_Icms_Item = new TF_Grupo_Icms_Item(this, Q_Item_Grupo_Icms, [this] { return configuracao(); });
    // The satellite fills each item's sequencial_grupo_icms from the group's SEQUENCIAL_GRUPO_ICMS
    // and saves the group first only when it is new. It also rereads the grid after the item form
    // closes.
    SatItens =
        f.satellite(QStringLiteral("GroupBoxItens"), QString(), QStringLiteral("DBGrid1"),
                    {.name = QStringLiteral("Item"),
                     .dataset = Q_Item_Grupo_Icms,
                     .detail = F_Grupo_Icms_Item,
                     .keys = {{QStringLiteral("sequencial_grupo_icms"), kChave}},
                     .parentSave = ParentSave::WhenNew,
                     .rereadAfterDetail = true,
                     .rowKey = QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"),
                     .addButton = {QStringLiteral("b_adiciona"), QStringLiteral("A&diciona")},
                     .modifyButton = {QStringLiteral("b_modifica"), QStringLiteral("M&odifica")},
                     .removeButton = {QStringLiteral("b_exclui"), QStringLiteral("E&xclui")},
                     .extraButtons = {{QStringLiteral("SpeedButton2"), QStringLiteral("&Copiar")},
                                      {QStringLiteral("SpeedButton1"), QStringLiteral("&Imprime")}}},
                    {{QStringLiteral("DESTINO"), QStringLiteral("Destino"), 60},
                     {QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("Categoria Pedido"), 100},
                     {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("Nat. Operação"), 90},
                     {QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("Situação Trib."), 90},
                     {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
                     {QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota"), 70, Qt::AlignRight | Qt::AlignVCenter},
                     {QStringLiteral("REDUCAO"), QStringLiteral("Redução"), 70, Qt::AlignRight | Qt::AlignVCenter}},
                    1);
    DBGrid1 = SatItens->grid();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets several rows be selected, but the copy action accepts exactly one.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    b_adiciona = SatItens->B_Adiciona;
    b_modifica = SatItens->B_Modifica;
    b_exclui = SatItens->B_Exclui;
    SpeedButton2 = SatItens->extraButton(QStringLiteral("SpeedButton2"));
    SpeedButton1 = SatItens->extraButton(QStringLiteral("SpeedButton1"));
    SpeedButton1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The group's key comes from the database: a new group is saved and found again by its code.
    SatItens->saveParent = [this] { salvaGrupoNovo(); };
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { kernel::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { kernel::guarded([this] { SpeedButton1Click(); }); });
    FirstTabField = DBEdit1;
}

TF_Grupo_Icms_Detalhe::~TF_Grupo_Icms_Detalhe() = default;

// The configuration is read again on every show and assigned into the existing object, so the item
// form's callback keeps reaching it.
void TF_Grupo_Icms_Detalhe::FormShow() {
    *configuracao_ = ConfiguracaoIcms::le();
    SatItens->reread();
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Grupo_Icms_Detalhe::salvaGrupoNovo() {
    // The code is taken before Grava because the dataset is then closed and reopened, and the code
    // is the only way to find the new group again under the key the database assigned. A dataset
    // still editing after Grava means the save was refused. A group that cannot be found by its
    // code also aborts without a message. The final edit leaves the group open for changes while
    // its items are added.
    const QVariant codigo = DataSource->value(kCodigo);
    Grava();
    if (DataSource->isEditing())
        kernel::abortSilently(); // the save was refused and said why
    DataSource->close();
    DataSource->open();
    DataSource->fetchAll();
    if (!DataSource->locate(kCodigo, codigo))
        kernel::abortSilently();
    DataSource->edit();
}

void TF_Grupo_Icms_Detalhe::SpeedButton2Click() {
    // Refused unless exactly one row is selected and the items are not empty. The selected row is
    // made current so the copy dialog works on it, and the grid is reread after the dialog closes.
    const QModelIndexList selecionadas = DBGrid1->selectionModel()->selectedRows();
    if (selecionadas.size() != 1 || Q_Item_Grupo_Icms->isEmpty()) {
        kernel::Messages::information(QStringLiteral("Selecione um registro!!!"));
        return;
    }
    Q_Item_Grupo_Icms->setCurrentRow(selecionadas.first().row());
    TF_Grupo_Icms_Detalhe_Copiar copiar(this, Q_Item_Grupo_Icms);
    kernel::execModal(&copiar);
    SatItens->reread();
}

void TF_Grupo_Icms_Detalhe::SpeedButton1Click() {
    // Prints the group identified by its key, SEQUENCIAL_GRUPO_ICMS, not by its code.
    imprimeGrupoIcms(this, DataSource->value(kChave));
}

TF_Grupo_Icms::TF_Grupo_Icms(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Grupo_Icms"));
    setWindowTitle(QStringLiteral("Grupo Icms"));
    Q_Grupo_Icms = gruposIcms().query(this, QStringLiteral("Q_Grupo_Icms"));
    // The code check runs before each post of the list's dataset, which the detail form is also
    // handed and edits.
    Q_Grupo_Icms->beforePost = [](Dataset &d) { codigoLivre(d); };
    MainTable = Q_Grupo_Icms;
    DBGrid1 = createGrid(
        QStringLiteral("DBGrid1"), Q_Grupo_Icms,
        {{kCodigo, QStringLiteral("Grupo Icms"), 90}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380}});
    enablePrint(DBGrid1);
    Permisses1->setVisible(false);
    Detail = new TF_Grupo_Icms_Detalhe(this, Q_Grupo_Icms);
}

} // namespace tax
