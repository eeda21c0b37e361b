// The material's dated observations: the "Observação" tab and the window of one observation.
#include "materials/material_detail_observation.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/refusal.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "materials/material_detail.h"

#include <QTableView>

namespace materials {

using namespace framework;
using kernel::MsgIcon;

namespace {

// The observations of one material, newest first; date and user are the database's.
const Table &observacoes() {
    // The table writes and reads kavro_mat.observacao_material, under the alias OM that the
    // ordering and the tab's filter use; new keys come from the sequence
    // kavro_mat.sq_observacao_material. Date and user are read-only columns, so they are shown but
    // never written from here.
    static const Table t = Table(QStringLiteral("kavro_mat.observacao_material"))
                               .program(1731)
                               .readFrom(QStringLiteral("kavro_mat.observacao_material"), QStringLiteral("OM"))
                               .key({QStringLiteral("id_observacao_material")}, KeySource::Sequence,
                                    QStringLiteral("kavro_mat.sq_observacao_material"))
                               .orderBy(QStringLiteral("OM.data DESC, OM.id_observacao_material DESC"))
                               .columns({"codigo_material", "observacao", TableColumn("data").readOnly(),
                                         TableColumn("usuario").readOnly()});
    // The static local is built once, on the first call, and every later caller shares it.
    return t;
}

} // namespace

void verificaObservacao(Dataset &d) {
    // The limit is the size the OBSERVACAO field declares; when that size is zero, no limit is
    // known and any text passes.
    const int limite = d.field(QStringLiteral("OBSERVACAO")).size();
    const int tamanho = int(d.value(QStringLiteral("OBSERVACAO")).toString().size());
    // The length is counted in QString units. For example, a 250-unit text against a limit of 200
    // is refused with both numbers, and the refusal points at OBSERVACAO.
    if (limite > 0 && tamanho > limite)
        throw Refusal(
            QStringLiteral("A observação pode ter no máximo %1 caracteres (informados: %2).").arg(limite).arg(tamanho),
            MsgIcon::Warning, QStringLiteral("OBSERVACAO"));
}

// ---------------------------------------------------------------- one observation

TF_Material_Detalhe_Observacao::TF_Material_Detalhe_Observacao(QWidget *parent, Dataset *observacoes)
    : TF_DetailGrid2(parent, observacoes) {
    setObjectName(QStringLiteral("F_Material_Detalhe_Observacao"));
    setWindowTitle(QStringLiteral("Material Detalhe Observação"));
    FormBuilder f(this);
    // The key is only shown: it is read only, skipped by focus and painted in the read-only
    // colour, since the sequence gives it on the save.
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("ID_OBSERVACAO_MATERIAL"), 110);
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    paintBase(DBEdit1, readOnlyColor());
    f.row(QStringLiteral("Código"), {DBEdit1});
    // A longer text is refused by the save with its length, never cut without a word.
    DBMemoObservacao = f.memo(QStringLiteral("DBMemoObservacao"), QStringLiteral("OBSERVACAO"));
    f.add(f.label(QStringLiteral("Observação")));
    f.add(DBMemoObservacao, 1);
    FirstTabField = DBMemoObservacao;
    resize(520, 260);
    // Every post of the given dataset goes through the length rule. The assignment takes the place
    // of any beforePost the dataset held before.
    observacoes->beforePost = [](Dataset &d) { verificaObservacao(d); };
}

void TF_Material_Detalhe_Observacao::FormShow() {
    // The window opens with the cursor in the text, since the key cannot be typed into.
    DBMemoObservacao->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the tab of the material window

ObservacoesMaterial::ObservacoesMaterial(TF_Material_Detalhe &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ObservacoesMaterial"));
    Q_Observacao = observacoes().query(this, QStringLiteral("Q_Observacao"),
                                       QStringLiteral("OM.codigo_material = CAST(:codigo_material AS integer)"));
    Q_Observacao->setDisplayFormat(QStringLiteral("DATA"), QStringLiteral("dd/mm/yyyy"));
    // The observation window is a child of the material window and edits this same dataset, so its
    // posts land in the tab's rows.
    F_Observacao = new TF_Material_Detalhe_Observacao(&window, Q_Observacao);
}

void ObservacoesMaterial::build(FormBuilder &f) {
    // SatObservacao and DBGridObservacao stay null until this runs, so liga and abre must come
    // after build.
    SatObservacao = f.satellite(
        QStringLiteral("GroupBoxObservacoes"), QString(), QStringLiteral("DBGridObservacao"),
        {.name = QStringLiteral("Observacao"),
         .dataset = Q_Observacao,
         .detail = F_Observacao,
         .keys = {{QStringLiteral("codigo_material"), QStringLiteral("CODIGO_MATERIAL")}},
         .parentSave = ParentSave::WhenNew,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("ID_OBSERVACAO_MATERIAL"),
         .addButton = {QStringLiteral("B_AdicionaObservacao"), QStringLiteral("Adiciona")},
         .modifyButton = {QStringLiteral("B_ModificaObservacao"), QStringLiteral("Modifica")},
         .removeButton = {QStringLiteral("B_ExcluiObservacao"), QStringLiteral("Exclui")}},
        {{QStringLiteral("ID_OBSERVACAO_MATERIAL"), QStringLiteral("Código"), 70, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
         {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100},
         {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 480}},
        1);
    DBGridObservacao = SatObservacao->grid();
}

// This needs build to have run, because SatObservacao is null before it.
void ObservacoesMaterial::liga() {
    // A new material is stored before its first observation, with the material's own save.
    SatObservacao->saveParent = [this] { w_.gravaParaFilho(false); };
}

void ObservacoesMaterial::abre() {
    // Reads the current material's observations again through the satellite.
    SatObservacao->reread();
}

} // namespace materials
