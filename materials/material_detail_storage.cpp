// The material's storage rows: the grid of the "Estoque" tab and the window of one row.
#include "materials/material_detail_storage.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"

#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;
using kernel::MsgIcon;

namespace {

// Stock rows of kavro_mat.estoque under alias E, keyed by warehouse and material. Because the
// joins to almoxarifado and unidade_medida are inner, a row whose warehouse or unit has no match
// is not read. The left joins leave the address and identification descriptions Null when those
// are absent. New rows start with minimum and maximum 0 and ativo 1. ativado shows 'Não' for any
// ativo other than 1, Null included. permissao is computed per row from the warehouse's company,
// and habilitaBotoes tests it for 1.
const Table &armazenagem() {
    // Built once on the first call as a function-local static and shared by every query opened
    // from it.
    static const Table t =
        Table(QStringLiteral("kavro_mat.estoque"))
            .readFrom(QStringLiteral("kavro_mat.estoque"), QStringLiteral("E"))
            .join(QStringLiteral("JOIN kavro_mat.almoxarifado A ON A.codigo_almoxarifado = E.codigo_almoxarifado"))
            .join(
                QStringLiteral("JOIN kavro_mat.unidade_medida U ON U.codigo_unidade_medida = E.codigo_unidade_medida"))
            .join(QStringLiteral("LEFT JOIN kavro_mat.endereco_almoxarifado EA"
                                 " ON EA.id_endereco_almoxarifado = E.id_endereco_almoxarifado"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_mat.identificacao I ON I.codigo_identificacao = E.codigo_identificacao"))
            .key({QStringLiteral("codigo_almoxarifado"), QStringLiteral("codigo_material")})
            .orderBy(QStringLiteral("E.codigo_almoxarifado, E.codigo_material"))
            .columns(
                {"id_endereco_almoxarifado", "codigo_unidade_medida", TableColumn("estoque_minimo").initial(0),
                 TableColumn("estoque_maximo").initial(0), TableColumn("ativo").initial(1), "codigo_identificacao",
                 "xyz",
                 TableColumn("ativado").readOnly(
                     QStringLiteral("CAST(CASE WHEN E.ativo = 1 THEN 'Sim' ELSE 'Não' END AS varchar(3))")),
                 TableColumn("nome").readOnly(QStringLiteral("CAST(A.nome AS varchar(40))")),
                 TableColumn("codigo_empresa").readOnly(QStringLiteral("A.codigo_empresa")),
                 TableColumn("enderecamento").readOnly(QStringLiteral("CAST(EA.descricao AS varchar(50))")),
                 TableColumn("descricao_unidade_medida").readOnly(QStringLiteral("CAST(U.descricao AS varchar(15))")),
                 TableColumn("descricao_identificacao").readOnly(QStringLiteral("CAST(I.descricao AS varchar(30))")),
                 TableColumn("permissao").readOnly(QStringLiteral("kavro.permissao_empresa(A.codigo_empresa)"))});
    return t;
}

// Warehouses of the companies the user may use.
Lookup almoxarifado() {
    // The dialog searches v_almoxarifado by words of the upper-cased name. The check query fetches
    // nome and codigo_empresa for the typed code, and the constructor maps these to NOME and
    // CODIGO_EMPRESA.
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral("SELECT nome \"Nome\", codigo_almoxarifado \"Código\" FROM kavro_mat.v_almoxarifado"
                              " WHERE upper(nome) LIKE :wordsearch ORDER BY nome, codigo_almoxarifado");
    l.wordSearch = true;
    // Result fields count from 1, so 2 is codigo_almoxarifado, the second column of the select
    // above.
    l.resultField = 2;
    l.check = QStringLiteral("SELECT nome, codigo_empresa FROM kavro_mat.v_almoxarifado"
                             " WHERE codigo_almoxarifado = CAST(:codigo AS integer)");
    l.zeroIsEmpty = true;
    l.missingMessage = QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!");
    l.missingIcon = MsgIcon::Error;
    l.missingClears = true;
    return l;
}

// Active addresses of the row's warehouse, by description.
Lookup enderecamento() {
    // :almoxarifado is bound from the row's CODIGO_ALMOXARIFADO. Only rows with ativo = 1 are
    // listed, so an address with a Null ativo, which kEndereco treats as active, is not offered
    // here.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT descricao \"Descrição\" FROM kavro_mat.endereco_almoxarifado"
                              " WHERE ativo = 1 AND codigo_almoxarifado = CAST(:almoxarifado AS integer)"
                              " ORDER BY descricao");
    // Field 1 is the description, so the lookup writes text into ENDERECAMENTO. The key is
    // resolved afterwards from that text through kEndereco.
    l.resultField = 1;
    l.searchField = 1;
    l.searchOperator = 1;
    l.selectParams = {{QStringLiteral("almoxarifado"), QStringLiteral("CODIGO_ALMOXARIFADO")}};
    return l;
}

// The address of that description in the warehouse (an active one first); Null counts as active.
const QString kEndereco =
    QStringLiteral("SELECT id_endereco_almoxarifado, coalesce(ativo, 1) FROM kavro_mat.endereco_almoxarifado"
                   " WHERE codigo_almoxarifado = CAST(:almoxarifado AS integer) AND descricao = :descricao"
                   " ORDER BY coalesce(ativo, 1) DESC, id_endereco_almoxarifado LIMIT 1");

// Yields a row only when the warehouse appears in v_almoxarifado, the same view the warehouse
// lookup lists.
const QString kPermitido = QStringLiteral("SELECT 1 FROM kavro_mat.v_almoxarifado"
                                          " WHERE codigo_almoxarifado = CAST(:almoxarifado AS integer)");

// Only existence matters, so LIMIT 1 stops at the first stock movement of this material in this
// warehouse.
const QString kMovimento = QStringLiteral("SELECT 1 FROM kavro_mat.conta_corrente_estoque"
                                          " WHERE codigo_material = CAST(:material AS integer)"
                                          " AND codigo_almoxarifado = CAST(:almoxarifado AS integer) LIMIT 1");

// Builds the message for an inactive address, quoting the trimmed text the user typed.
QString inativo(const QString &texto) {
    return QStringLiteral("ATENÇÃO: Endereçamento ") + texto +
           QStringLiteral(", não está ativo no Sistema. Por favor verifique!");
}

// The address typed: its key, Null when none; an inactive one is refused.
void resolveEndereco(Dataset &d) {
    // The text is trimmed before comparison, so ' A-01 ' searches for 'A-01'.
    const QString texto = d.value(QStringLiteral("ENDERECAMENTO")).toString().trimmed();
    // kEndereco sorts active matches first. If 'A-01' exists twice, once inactive, the active key
    // wins, and the value read at (0, 1) is 0 only when that first match is inactive.
    const db::Result r = d.connection().exec(
        kEndereco, {{QStringLiteral("almoxarifado"), d.value(QStringLiteral("CODIGO_ALMOXARIFADO"))},
                    {QStringLiteral("descricao"), texto}});
    // An inactive address refuses the post and names ENDERECAMENTO as the field concerned.
    if (r.rows() > 0 && r.value(0, 1).toInt() == 0)
        throw Refusal(inativo(texto), MsgIcon::Error, QStringLiteral("ENDERECAMENTO"));
    // When no address of this warehouse has that text, a Null key is written instead of keeping an
    // older one.
    d.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), r.rows() > 0 ? r.value(0, 0) : QVariant());
}

// Before a storage row is posted: a warehouse of an allowed company, then the address.
void antesDeGravar(Dataset &d) {
    // The warehouse is checked first, so the address is only searched within a warehouse the view
    // admits.
    const db::Result r = d.connection().exec(
        kPermitido, {{QStringLiteral("almoxarifado"), d.value(QStringLiteral("CODIGO_ALMOXARIFADO"))}});
    // Zero rows means the warehouse is missing from the view; the refusal names
    // CODIGO_ALMOXARIFADO.
    if (r.rows() == 0)
        throw Refusal(QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !"),
                      MsgIcon::Error, QStringLiteral("CODIGO_ALMOXARIFADO"));
    resolveEndereco(d);
}

} // namespace

// ---------------------------------------------------------------- one storage row

TF_Detalhe_Material_Enderecamento::TF_Detalhe_Material_Enderecamento(QWidget *parent, Dataset *armazenagem,
                                                                     Dataset *material)
    : TF_DetailGrid2(parent, armazenagem) {
    setObjectName(QStringLiteral("F_Detalhe_Material_Enderecamento"));
    setWindowTitle(QStringLiteral("Detalhes Endereçamento"));
    FormBuilder f(this);
    // Besides the code, the warehouse lookup's check fills NOME and CODIGO_EMPRESA on this row.
    Almoxarifado =
        f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("b_almoxarifado"),
               almoxarifado(), {QStringLiteral("NOME"), QStringLiteral("CODIGO_EMPRESA")});
    f.row(QStringLiteral("Almoxarifado"), Almoxarifado.widgets());
    CodeOptions endereco;
    // Leaving the address field runs saiEnderecamento, which checks the text at once rather than
    // waiting for the post.
    endereco.exit = [this] { saiEnderecamento(); };
    endereco.width = 320;
    Enderecamento = f.code(QStringLiteral("DBEdit2"), QStringLiteral("ENDERECAMENTO"),
                           QStringLiteral("b_enderecamento"), enderecamento(), {}, endereco);
    f.row(QStringLiteral("Endereçamento"), Enderecamento.widgets());
    Unidade = f.code(QStringLiteral("DBEdit3"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("b_unidade"),
                     lookups::unidade(), {QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")});
    // The unit code is kept in upper case as it is typed.
    Unidade.edit->setCharCase(CharCase::Upper);
    f.row(QStringLiteral("Unidade Medida"), Unidade.widgets());
    DBEdit5 = f.edit(QStringLiteral("DBEdit5"), QStringLiteral("ESTOQUE_MINIMO"), 140);
    f.row(QStringLiteral("Estoque Mínimo"), {DBEdit5});
    DBEdit6 = f.edit(QStringLiteral("DBEdit6"), QStringLiteral("ESTOQUE_MAXIMO"), 140);
    f.row(QStringLiteral("Estoque Máximo"), {DBEdit6});
    Identificacao =
        f.code(QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("b_identificacao"),
               lookups::identificacao(), {QStringLiteral("DESCRICAO_IDENTIFICACAO")});
    f.row(QStringLiteral("Identificação"), Identificacao.widgets());
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("ATIVO"), QStringLiteral("Ativo"));
    f.row({}, {DBCheckBox1});
    // The class is the material's: it is saved with the material.
    RadioGroupXYZ = new DbRadioGroup(this, material, QStringLiteral("XYZ"), QStringLiteral("Classificação"),
                                     {{QStringLiteral("X"), QStringLiteral("X")},
                                      {QStringLiteral("Y"), QStringLiteral("Y")},
                                      {QStringLiteral("Z"), QStringLiteral("Z")}},
                                     3, QStringLiteral("RadioGroupXYZ"));
    f.add(RadioGroupXYZ);
    f.stretch();
    // The warehouse is part of the row's key, so its code and lookup button are editable only
    // while the row is being inserted.
    rule(Almoxarifado.edit).insertOnly().with({Almoxarifado.button});
    // Assigning beforePost replaces any handler already on this dataset. Every post of a stock row
    // then runs antesDeGravar first.
    armazenagem->beforePost = [](Dataset &d) { antesDeGravar(d); };
}

void TF_Detalhe_Material_Enderecamento::FormShow() {
    // A new row starts at the warehouse. A stored row, whose warehouse can no longer change,
    // starts at the address.
    FirstTabField = recordIsNew() ? static_cast<QWidget *>(Almoxarifado.edit) : Enderecamento.edit;
    FirstTabField->setFocus(Qt::OtherFocusReason);
}

// Unlike resolveEndereco, an unknown address here clears both the text and its key and only warns.
// An inactive address keeps the text, returns focus to the field and aborts.
void TF_Detalhe_Material_Enderecamento::saiEnderecamento() {
    const QString texto = DataSource->value(QStringLiteral("ENDERECAMENTO")).toString().trimmed();
    // An empty text is left alone here; on post, resolveEndereco handles it.
    if (texto.isEmpty())
        return;
    const db::Result r = DataSource->connection().exec(
        kEndereco, {{QStringLiteral("almoxarifado"), DataSource->value(QStringLiteral("CODIGO_ALMOXARIFADO"))},
                    {QStringLiteral("descricao"), texto}});
    if (r.rows() == 0) {
        kernel::Messages::error(QStringLiteral("Endereçamento não cadastrado no Sistema!"));
        DataSource->setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), QVariant());
        DataSource->setValue(QStringLiteral("ENDERECAMENTO"), QVariant());
        return;
    }
    // Column 1 is coalesce(ativo, 1), so a Null ativo never reaches this branch, and an active
    // match sorted first keeps it away too.
    if (r.value(0, 1).toInt() == 0) {
        kernel::Messages::error(inativo(texto));
        Enderecamento.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    // Reached only for an active match; its key is stored next to the text.
    DataSource->setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), r.value(0, 0));
}

// If the material has any movement in conta_corrente_estoque for this warehouse, its stock row
// stays. The message is shown and the base deletion is not called.
void TF_Detalhe_Material_Enderecamento::ExcluiRegistro(Dataset *MTable) {
    const db::Result r = MTable->connection().exec(
        kMovimento, {{QStringLiteral("material"), MTable->value(QStringLiteral("CODIGO_MATERIAL"))},
                     {QStringLiteral("almoxarifado"), MTable->value(QStringLiteral("CODIGO_ALMOXARIFADO"))}});
    if (r.rows() > 0) {
        kernel::Messages::error(QStringLiteral("Este item não pode ser excluido! "));
        return;
    }
    TF_DetailGrid2::ExcluiRegistro(MTable);
}

// ---------------------------------------------------------------- the grid of the material window

ArmazenagemMaterial::ArmazenagemMaterial(TF_Material_Detalhe &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("Armazenagem"));
    // The query is filtered by the material code parameter, which the satellite's keys fill from
    // the material's CODIGO_MATERIAL.
    Q_Enderecamento = armazenagem().query(this, QStringLiteral("Q_Enderecamento"),
                                          QStringLiteral("E.codigo_material = CAST(:codigo_material AS integer)"));
    // The row window also receives the material dataset, which its XYZ radio group edits.
    F_Enderecamento = new TF_Detalhe_Material_Enderecamento(&window, Q_Enderecamento, window.DataSource);
}

void ArmazenagemMaterial::build(FormBuilder &f) {
    // The keys map the query's codigo_material parameter to the material's CODIGO_MATERIAL field.
    // ParentSave::Always goes together with the saveParent hook that liga installs.
    SatEnderecamento = f.satellite(
        QStringLiteral("GroupBoxAlmoxarifados"), QStringLiteral("Almoxarifados"), QStringLiteral("DBGridEnderecamento"),
        {.name = QStringLiteral("Enderecamento"),
         .dataset = Q_Enderecamento,
         .detail = F_Enderecamento,
         .keys = {{QStringLiteral("codigo_material"), QStringLiteral("CODIGO_MATERIAL")}},
         .parentSave = ParentSave::Always,
         .rereadAfterDetail = true,
         .addButton = {{}, QStringLiteral("Adiciona")},
         .modifyButton = {{}, QStringLiteral("Modifica")},
         .removeButton = {{}, QStringLiteral("&Exclui")}},
        {{QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 80, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("NOME"), QStringLiteral("Descrição"), 200},
         {QStringLiteral("ATIVADO"), QStringLiteral("Ativo"), 50},
         {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("ENDERECAMENTO"), QStringLiteral("Endereçamento"), 180},
         {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und"), 50},
         {QStringLiteral("ESTOQUE_MINIMO"), QStringLiteral("Estoque Mínimo"), 100, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("ESTOQUE_MAXIMO"), QStringLiteral("Estoque Máximo"), 100, Qt::AlignRight | Qt::AlignVCenter}},
        1);
    // liga and habilitaBotoes use SatEnderecamento, which exists only after this call, so build
    // has to run before them.
    DBGridEnderecamento = SatEnderecamento->grid();
    // Both stock limits are shown through the same numeric format with two decimal places.
    Q_Enderecamento->setDisplayFormat(QStringLiteral("ESTOQUE_MINIMO"), QStringLiteral("##,###,##0.00"));
    Q_Enderecamento->setDisplayFormat(QStringLiteral("ESTOQUE_MAXIMO"), QStringLiteral("##,###,##0.00"));
}

void ArmazenagemMaterial::liga() {
    // "Adiciona" saves the material first, as the window's other child rows do.
    SatEnderecamento->saveParent = [this] { w_.gravaParaFilho(false); };
    // A new row takes the material's identification and class.
    Q_Enderecamento->afterInsert = [this, previous = Q_Enderecamento->afterInsert](Dataset &d) {
        // Any afterInsert handler present when liga runs is kept and still runs before the copy.
        if (previous)
            previous(d);
        // Values come from the material record as it stands at that moment, saved or not.
        const Dataset &m = *w_.DataSource;
        d.setValue(QStringLiteral("CODIGO_IDENTIFICACAO"), m.value(QStringLiteral("CODIGO_IDENTIFICACAO")));
        d.setValue(QStringLiteral("XYZ"), m.value(QStringLiteral("XYZ")));
        d.setValue(QStringLiteral("DESCRICAO_IDENTIFICACAO"), m.value(QStringLiteral("DESCRICAO_IDENTIFICACAO")));
    };
    // The material window calls this hook when it opens its children, when TabSheet3 is entered
    // and after a save.
    w_.reabreArmazenagem = [this] { abre(); };
    // Buttons follow the current row and are evaluated again after every read, so an empty result
    // disables them.
    connect(SatEnderecamento, &Satellite::currentRowChanged, this, [this] { habilitaBotoes(); });
    connect(SatEnderecamento, &Satellite::rowsRead, this, [this] { habilitaBotoes(); });
}

void ArmazenagemMaterial::abre() {
    // Reads the material's rows again with the current key.
    SatEnderecamento->reread();
}

void ArmazenagemMaterial::habilitaBotoes() {
    // Modify and delete need four things: an open query, a current row (an empty grid has row -1),
    // PERMISSAO equal to 1 for that row's company, and a window that is not read-only. The add
    // button is left as it is.
    const bool permitida = Q_Enderecamento->isOpen() && Q_Enderecamento->currentRow() >= 0 &&
                           Q_Enderecamento->value(QStringLiteral("PERMISSAO")).toInt() == 1 && !w_.readOnlyView();
    SatEnderecamento->B_Modifica->setEnabled(permitida);
    SatEnderecamento->B_Exclui->setEnabled(permitida);
}

} // namespace materials
