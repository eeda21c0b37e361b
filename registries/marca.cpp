/*
 * Builds the brand list window over kavro_mat.marca, read through the v_marca view, and a detail
 * form that edits the brand's code and description. The list and the detail form share the one
 * dataset Q_Marca.
 */
#include "registries/marca.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/table.h"

namespace registries {

using namespace framework;

namespace {
// The code itself can be changed; a new brand is offered the greatest code plus one.
const Table &marcas() {
    // Built once, on the first call, and shared by every window that asks for it.
    static const Table t = Table(QStringLiteral("kavro_mat.marca"))
                               .readFrom(QStringLiteral("kavro_mat.v_marca"))
                               .allColumns()
                               .key({QStringLiteral("codigo_marca")}, KeySource::GreatestPlusOne)
                               .keyMayChange()
                               .column(QStringLiteral("descricao"));
    return t;
}
} // namespace

TF_Marca_Detalhe::TF_Marca_Detalhe(QWidget *parent, Dataset *source) : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Marca_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Marca"));
    FormBuilder f(this);
    // The code is an ordinary edit, because the key may change; a new brand still gets the offered
    // greatest code plus one.
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MARCA"));
    f.row(QStringLiteral("Marca"), {DBEdit1}, false);
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"));
    f.row(QStringLiteral("Descrição"), {DBEdit2}, false);
    f.stretch();
    // The code edit is set as FirstTabField.
    FirstTabField = DBEdit1;
}

TF_Marca::TF_Marca(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Marca"));
    setWindowTitle(QStringLiteral("Marcas"));
    Q_Marca = marcas().query(this, QStringLiteral("Q_Marca"));
    MainTable = Q_Marca;
    // Each column entry gives the field, its header and its width.
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Marca,
                         {{QStringLiteral("CODIGO_MARCA"), QStringLiteral("Marca"), 80},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360}});
    enablePrint(DBGrid1);
    // The detail form edits the same dataset the grid shows, so the grid's current row is the row
    // being edited.
    Detail = new TF_Marca_Detalhe(this, Q_Marca);
}

} // namespace registries
