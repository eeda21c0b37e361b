// The material's suppliers: the grid of the "Compra" tab, the window of one row and its rules.
#include "materials/material_detail_supply.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/enable.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/row_selection.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"

#include <QStringList>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;
using kernel::MsgIcon;

namespace {

// The same text serves as the lookup's inactive message and as the refusal in
// verificaFornecimento, so the user reads one wording wherever the inactive supplier is caught.
const QString kInativo =
    QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
// Refused on post when the supplier code matches no registered supplier.
const QString kNaoCadastrado = QStringLiteral("Fornecedor não cadastrado. Por favor, verifique!");
// Refused on post when another row of this material has the same supplier and the same maker's
// code.
const QString kDuplicado =
    QStringLiteral("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!");
// Shown by exclui when the question was answered yes but no grid row is chosen.
const QString kSelecione = QStringLiteral("ATENÇÃO: É necessário selecionar o(s) fornecedor(es) !");
const QString kPergunta = QStringLiteral("Deseja excluir o(s) registro(s)?");

// The rows of one material, less those taken out and waiting for the material's save.
const Table &fornecimentos() {
    // Built once, on the first call, and shared by every query made from it. Rows are read from
    // the view under the alias MF and written to the table. The supplier's name is read-only, so
    // it comes only from the view. Each new row's key is drawn from the sequence
    // sq_material_fornecedor.
    static const Table t = Table(QStringLiteral("kavro_mat.material_fornecedor"))
                               .program(1731)
                               .readFrom(QStringLiteral("kavro_mat.v_material_fornecedor"), QStringLiteral("MF"))
                               .key({QStringLiteral("sequencial_material_fornecedor")}, KeySource::Sequence,
                                    QStringLiteral("kavro_mat.sq_material_fornecedor"))
                               .orderBy(QStringLiteral("MF.sequencial_material_fornecedor"))
                               .columns({"codigo_fornecedor", "codigo_material", "descricao", "codigo_unidade_medida",
                                         "codigo_material_fornecedor", "categoria", "subcategoria", "grupo", "subgrupo",
                                         TableColumn("razao_social_fornecedor").readOnly()});
    return t;
}

// Filters the rows to one material and hides the keys in :excluidos, an array literal made by
// chavesExcluidas. With nothing taken out the literal is {}, ANY over an empty array is false, and
// NOT keeps every row. With {4,9}, the rows with keys 4 and 9 drop out.
const QString kDoMaterial =
    QStringLiteral("MF.codigo_material = CAST(:codigo_material AS integer)"
                   " AND NOT (MF.sequencial_material_fornecedor = ANY (CAST(:excluidos AS integer[])))");

// The registry's suppliers, searched by name; the check gives the name and whether the supplier's
// entity is active.
Lookup fornecedor() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\","
                              " nome_fantasia \"Fantasia\" FROM kavro_mat.fornecedor");
    l.resultField = 2;
    l.searchField = 1;
    l.searchOperator = 1;
    // The check reads the name and a 1/0 flag. A supplier with no linked entity gets a null ativa
    // through the LEFT JOIN, and CASE turns that into 0, so the supplier counts as inactive.
    l.check =
        QStringLiteral("SELECT F.razao_social, CASE WHEN E.ativa = 1 THEN 1 ELSE 0 END"
                       "  FROM kavro_mat.fornecedor F LEFT JOIN kavro_ven.entidade E ON E.id_entidade = F.id_entidade"
                       " WHERE F.codigo_fornecedor = CAST(:codigo AS integer)");
    l.inactiveMessage = kInativo;
    l.missingIcon = MsgIcon::Error;
    return l;
}

// What the rules of a supplier row read.
const QString kVerificacao = QStringLiteral(
    "SELECT (SELECT CASE WHEN E.ativa = 1 THEN 1 ELSE 0 END\n"
    "          FROM kavro_mat.fornecedor F LEFT JOIN kavro_ven.entidade E ON E.id_entidade = F.id_entidade\n"
    "         WHERE F.codigo_fornecedor = CAST(:fornecedor AS integer)) AS ativo,\n"
    "       EXISTS (SELECT 1 FROM kavro_mat.material_fornecedor\n"
    "                WHERE codigo_material = CAST(:material AS integer)\n"
    "                  AND codigo_fornecedor = CAST(:fornecedor AS integer)\n"
    "                  AND codigo_material_fornecedor = CAST(:codigo AS varchar)\n"
    "                  AND sequencial_material_fornecedor <> coalesce(CAST(:sequencial AS integer), -1)) AS duplicado");

// Deletes only rows of this material whose key is in the array, so a key belonging to another
// material is never removed even if it is in the list.
const QString kExclui = QStringLiteral("DELETE /*PRG# 1731*/ FROM kavro_mat.material_fornecedor\n"
                                       " WHERE codigo_material = CAST(:material AS integer)\n"
                                       "   AND sequencial_material_fornecedor = ANY (CAST(:excluidos AS integer[]))");

// The units of measure for the supplier's unit, read when the window is made.
QList<Choice> unidades(db::Connection &conn) {
    // The first choice has an empty label and a null value, so the unit can be left blank. Each
    // further choice reads "code - description" and carries the code as its value; for example,
    // code KG described Quilo shows "KG - Quilo".
    QList<Choice> list{{QString(), QVariant()}};
    const db::Result r = conn.exec(QStringLiteral("SELECT /*PRG# 1731*/ codigo_unidade_medida, descricao"
                                                  " FROM kavro_mat.unidade_medida ORDER BY descricao, 1"));
    for (int i = 0; i < r.rows(); ++i)
        list << Choice{r.value(i, 0).toString() + QStringLiteral(" - ") + r.value(i, 1).toString(), r.value(i, 0)};
    return list;
}

} // namespace

// ---------------------------------------------------------------- the rules of a row

void verificaFornecimento(Dataset &d) {
    const QVariant codigo = d.value(QStringLiteral("CODIGO_FORNECEDOR"));
    // Null, empty and whitespace-only codes are refused before any query runs.
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        throw Refusal(QStringLiteral("Informe o fornecedor."), MsgIcon::Warning, QStringLiteral("CODIGO_FORNECEDOR"));
    const QString fabricante = d.value(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).toString();
    // A field size of 0 sets no length limit. With size 20, a 21-character maker's code is refused
    // and 20 characters pass.
    const int limite = d.field(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).size();
    if (limite > 0 && fabricante.size() > limite)
        throw Refusal(QStringLiteral("O código do fabricante pode ter no máximo %1 caracteres.").arg(limite),
                      MsgIcon::Error, QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"));
    // One round trip reads both rules. ativo is null when no supplier has the code, because the
    // scalar subquery yields no row, and 0 when the entity is inactive or missing. duplicado skips
    // the row itself by its key. A new row's null key becomes -1, so every stored row counts. A
    // null maker's code never compares equal, so it is never a duplicate.
    const db::Result r = d.connection().exec(
        kVerificacao, {{QStringLiteral("fornecedor"), codigo},
                       {QStringLiteral("material"), d.value(QStringLiteral("CODIGO_MATERIAL"))},
                       {QStringLiteral("codigo"), d.value(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"))},
                       {QStringLiteral("sequencial"), d.value(QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR"))}});
    // The rules are checked in this order: missing, then inactive, then duplicate. Only the first
    // that holds is shown.
    if (r.isNull(0, 0))
        throw Refusal(kNaoCadastrado, MsgIcon::Error, QStringLiteral("CODIGO_FORNECEDOR"));
    if (r.value(0, 0).toInt() != 1)
        throw Refusal(kInativo, MsgIcon::Error, QStringLiteral("CODIGO_FORNECEDOR"));
    if (r.value(0, 1).toBool())
        throw Refusal(kDuplicado, MsgIcon::Error, QStringLiteral("CODIGO_FORNECEDOR"));
}

// ---------------------------------------------------------------- one row

TF_Material_Detalhe_Fornecimento::TF_Material_Detalhe_Fornecimento(QWidget *parent, Dataset *fornecedores)
    : TF_DetailGrid2(parent, fornecedores) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Fornecimento"));
    setWindowTitle(QStringLiteral("Detalhes Fornecimento"));
    setProgramTag(this, QStringLiteral("/*PRG# 1731*/"));
    FormBuilder f(this);
    CodeOptions codigo;
    codigo.width = 90;
    // The supplier's code field uses the registry lookup and shows the name from the read-only
    // RAZAO_SOCIAL_FORNECEDOR column beside it.
    Fornecedor = f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("b_fornecedor"),
                        fornecedor(), {QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")}, codigo);
    f.row(QStringLiteral("Fornecedor"), Fornecedor.widgets());
    DBEditDescricao = f.edit(QStringLiteral("DBEditDescricao"), QStringLiteral("DESCRICAO"));
    DBEditDescricao->setMinimumWidth(420);
    f.row(QStringLiteral("Descrição Material "), {DBEditDescricao});
    // The unit list is read once, here, from the rows' connection. Units registered later appear
    // only in a window made afterwards.
    DBComboBoxUnidade = f.combo(QStringLiteral("DBComboBoxUnidade"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                                unidades(fornecedores->connection()));
    f.row(QStringLiteral("Unidade Medida"), {DBComboBoxUnidade});
    DBEditCodigoFabricante =
        f.edit(QStringLiteral("DBEditCodigoFabricante"), QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"), 260);
    f.row(QStringLiteral("Código do Fabricante"), {DBEditCodigoFabricante});
    DBEditCategoria = f.edit(QStringLiteral("DBEditCategoria"), QStringLiteral("CATEGORIA"), 260);
    f.row(QStringLiteral("Categoria"), {DBEditCategoria});
    DBEditSubCategoria = f.edit(QStringLiteral("DBEditSubCategoria"), QStringLiteral("SUBCATEGORIA"), 260);
    f.row(QStringLiteral("SubCategoría"), {DBEditSubCategoria});
    DBEditGrupo = f.edit(QStringLiteral("DBEditGrupo"), QStringLiteral("GRUPO"), 260);
    f.row(QStringLiteral("Grupo"), {DBEditGrupo});
    DBEditSubGrupo = f.edit(QStringLiteral("DBEditSubGrupo"), QStringLiteral("SUBGRUPO"), 260);
    f.row(QStringLiteral("SubGrupo"), {DBEditSubGrupo});
    f.stretch();
    FirstTabField = Fornecedor.edit;
    // This hook is assigned, not chained, so it replaces any beforePost already set on the
    // suppliers' dataset. Every post of a row then passes through verificaFornecimento.
    fornecedores->beforePost = [](Dataset &d) { verificaFornecimento(d); };
}

void TF_Material_Detalhe_Fornecimento::FormShow() {
    Fornecedor.edit->setFocus(Qt::OtherFocusReason);
}

// The dataset given is ignored and deletion goes to excluiSelecionados. FornecedoresMaterial::liga
// sets that hook; until it does, the button does nothing.
void TF_Material_Detalhe_Fornecimento::ExcluiRegistro(Dataset *) {
    if (excluiSelecionados)
        excluiSelecionados();
}

// ---------------------------------------------------------------- the grid of the material window

FornecedoresMaterial::FornecedoresMaterial(TF_Material_Detalhe &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("FornecedoresMaterial"));
    // The list of rows taken out is still empty here, so the first reading hides nothing.
    Q_Fornecedor = fornecimentos().query(this, QStringLiteral("Q_Fornecedor"), kDoMaterial);
    Q_Fornecedor->setParam(QStringLiteral("excluidos"), chavesExcluidas());
    // The row window is parented to the material window and edits the same dataset the grid shows.
    F_Fornecimento = new TF_Material_Detalhe_Fornecimento(&window, Q_Fornecedor);
}

void FornecedoresMaterial::build(FormBuilder &f) {
    // The satellite binds :codigo_material to the material's CODIGO_MATERIAL and always saves the
    // material before its rows. It rereads after the row window and identifies rows by
    // SEQUENCIAL_MATERIAL_FORNECEDOR.
    SatFornecedor = f.satellite(
        QStringLiteral("GroupBoxFornecedores"), QStringLiteral("Fornecedores"), QStringLiteral("DBGridFornecedor"),
        {.name = QStringLiteral("Fornecedor"),
         .dataset = Q_Fornecedor,
         .detail = F_Fornecimento,
         .keys = {{QStringLiteral("codigo_material"), QStringLiteral("CODIGO_MATERIAL")}},
         .parentSave = ParentSave::Always,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR"),
         .addButton = {QStringLiteral("B_AdicionaFornecedor"), QStringLiteral("Adiciona")},
         .modifyButton = {QStringLiteral("B_ModificaFornecedor"), QStringLiteral("Modifica")},
         .removeButton = {QStringLiteral("B_ExcluiFornecedor"), QStringLiteral("&Exclui")}},
        {{QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor"), 70, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("Razão Social"), 220},
         {QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"), QStringLiteral("Cod. Fabricante"), 110},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Material Fornecedor"), 240},
         {QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("UND."), 50}},
        1);
    DBGridFornecedor = SatFornecedor->grid();
    // The selection's values give the keys that exclui takes out, and its popup item selects every
    // row.
    Selecao =
        new RowSelection(DBGridFornecedor, Q_Fornecedor, SatFornecedor->Popup, QStringLiteral("Selecciona&r Tudo"));
}

// Needs build to have run first, since it dereferences SatFornecedor.
void FornecedoresMaterial::liga() {
    // "Adiciona" saves the material first, as the window's other child rows do.
    SatFornecedor->saveParent = [this] { w_.gravaParaFilho(false); };
    // A new row: its key from the sequence and the material (the table and the satellite), and the
    // material's code as the maker's code.
    Q_Fornecedor->afterInsert = [this, previous = Q_Fornecedor->afterInsert](Dataset &d) {
        // Runs the hook already installed first, so the key set by the table and the satellite is
        // in place before the maker's code is filled.
        if (previous)
            previous(d);
        d.setValue(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"),
                   w_.DataSource->field(QStringLiteral("CODIGO_MATERIAL")).asString());
    };
    // These assignments are how the material window reaches this part: deleting from the row
    // window, reopening, its save and its close check.
    F_Fornecimento->excluiSelecionados = [this] { exclui(); };
    w_.reabreFornecedores = [this] { abre(); };
    w_.gravaFornecedores = [this] { gravaExclusoes(); };
    w_.verificaFornecedoresAoFechar = [this] { return verificaAoFechar(); };
    // Once the save committed, the rows taken out are gone; a window closed without saving
    // forgets them (they stay).
    connect(&w_, &TF_DetailBase::committed, this, [this](bool deleting) {
        // The committed save has deleted the rows taken out, so the list is cleared. When the
        // material itself was deleted, nothing remains to filter by; otherwise the parameter goes
        // back to {}.
        excluidos_.clear();
        if (deleting)
            return;
        Q_Fornecedor->setParam(QStringLiteral("excluidos"), chavesExcluidas());
    });
    connect(&w_, &QDialog::finished, this, [this] {
        // Closing without saving drops the list, so the rows taken out appear again at the next
        // reading.
        excluidos_.clear();
        Q_Fornecedor->setParam(QStringLiteral("excluidos"), chavesExcluidas());
    });
}

// Builds the array literal that the SQL casts to integer[]. excluidos_ holding 4 and 9 gives
// {4,9}; an empty list gives {}.
QString FornecedoresMaterial::chavesExcluidas() const {
    QStringList keys;
    for (int k : excluidos_)
        keys << QString::number(k);
    return QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}');
}

void FornecedoresMaterial::abre() {
    // The parameter is set before rereading, so rows taken out stay hidden.
    Q_Fornecedor->setParam(QStringLiteral("excluidos"), chavesExcluidas());
    SatFornecedor->reread();
}

void FornecedoresMaterial::exclui() {
    // The question comes before the selection is checked. With nothing chosen, the user is then
    // told to select and the grid gets focus.
    if (kernel::Messages::question(kPergunta, kernel::MB_Yes | kernel::MB_No) != kernel::MB_Yes)
        return;
    const QVariantList chaves = Selecao->values(QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR"));
    if (chaves.isEmpty()) {
        kernel::Messages::information(kSelecione);
        DBGridFornecedor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A key already taken out is not added again, so each key appears once in the DELETE.
    for (const QVariant &k : chaves)
        if (!excluidos_.contains(k.toInt()))
            excluidos_ << k.toInt();
    // The chosen rows leave the grid at the reread, so the selection is cleared first.
    Selecao->clear();
    abre();
}

void FornecedoresMaterial::gravaExclusoes() {
    // Nothing runs when no row was taken out.
    if (excluidos_.isEmpty())
        return;
    Dataset &m = *w_.DataSource;
    // The material's current code limits the delete to its own rows.
    m.connection().exec(kExclui, {{QStringLiteral("material"), m.value(QStringLiteral("CODIGO_MATERIAL"))},
                                  {QStringLiteral("excluidos"), chavesExcluidas()}});
}

// Returns whether closing may go on.
bool FornecedoresMaterial::verificaAoFechar() {
    Dataset *material = w_.MainTable;
    // Nothing taken out, a read-only view, or no open material: there is nothing to ask.
    if (excluidos_.isEmpty() || w_.readOnlyView() || !material || !material->isOpen())
        return true;
    // A changed record gets the window's own question, whose save deletes them too.
    if (material->updatesPending() || RegistroAlterado(material))
        return true;
    // Only rows taken out are unsaved at this point, so this question asks on their behalf. Cancel
    // keeps the window open; No closes it, and the finished handler restores the rows.
    const int answer = kernel::Messages::question(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                                  kernel::MB_Yes | kernel::MB_No | kernel::MB_Cancel);
    if (answer == kernel::MB_Cancel)
        return false;
    if (answer == kernel::MB_Yes) {
        // saved turns true only once Grava returns, so a save that throws keeps the window open.
        bool saved = false;
        kernel::guarded([&] {
            w_.Grava();
            saved = true;
        });
        return saved;
    }
    return true;
}

} // namespace materials
