#include "registries/marca.h"

#include "framework/registry.h"
#include "shell/services.h"

namespace registries {

using namespace framework;

namespace {
const QString kList = QStringLiteral("SELECT * FROM kavro_mat.v_marca\n/* Clausula ORDER BY */\nORDER BY codigo_marca");
const QString kInsert =
    QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (:CODIGO_MARCA, :DESCRICAO)");
// The code itself can be changed.
const QString kModify = QStringLiteral("UPDATE kavro_mat.marca SET codigo_marca = :CODIGO_MARCA, descricao = :DESCRICAO"
                                       " WHERE codigo_marca = :OLD_CODIGO_MARCA");
const QString kDelete = QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca = :OLD_CODIGO_MARCA");
} // namespace

TF_Marca_Detalhe::TF_Marca_Detalhe(QWidget *parent, Dataset *source) : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Marca_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Marca"));
    DBEdit1 = addEdit(QStringLiteral("Marca"), QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MARCA"));
    DBEdit2 = addEdit(QStringLiteral("Descrição"), QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"));
    FirstTabField = DBEdit1;
}

TF_Marca::TF_Marca(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Marca"));
    setWindowTitle(QStringLiteral("Marcas"));
    Q_Marca = registryQuery(this, QStringLiteral("Q_Marca"), kList, kInsert, kModify, kDelete);
    MainTable = Q_Marca;
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Marca,
                         {{QStringLiteral("CODIGO_MARCA"), QStringLiteral("Marca"), 80},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360}});
    enablePrint(DBGrid1);
    // A new brand is offered the greatest code plus one; the user may change it.
    Q_Marca->afterInsert = [](Dataset &d) {
        const db::Result r =
            shell::moduleConnection().exec(QStringLiteral("SELECT coalesce(max(codigo_marca), 0) + 1 FROM kavro_mat.marca"));
        d.setValue(QStringLiteral("CODIGO_MARCA"), r.value(0, 0));
    };
    Detail = new TF_Marca_Detalhe(this, Q_Marca);
}

} // namespace registries
