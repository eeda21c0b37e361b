#include "registries/identificacao.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/table.h"

namespace registries {

using namespace framework;

namespace {
// The code can be changed; a new identification takes the code the database proposes, as it is,
// and no flag set. The two flag columns the grid shows as 'SIM'/'NÃO' are computed by the list
// and never written.
const Table &identificacoes() {
    static const Table t =
        Table(QStringLiteral("kavro_mat.identificacao"))
            .readFrom(QStringLiteral("kavro_mat.identificacao"), QStringLiteral("i"))
            .allColumns()
            .key({QStringLiteral("codigo_identificacao")}, KeySource::Function,
                 QStringLiteral("kavro_mat.ultima_identificacao"))
            .keyMayChange()
            .columns({"descricao", TableColumn("compra").initial(0), TableColumn("confirma").initial(0),
                      TableColumn("gera_solicitacao_automatica").initial(0),
                      TableColumn("efetuar_compra")
                          .readOnly(QStringLiteral("CASE WHEN i.compra = 1 THEN 'SIM' ELSE 'NÃO' END")),
                      TableColumn("confirmar_usuario")
                          .readOnly(QStringLiteral("CASE WHEN i.confirma = 1 THEN 'SIM' ELSE 'NÃO' END"))});
    return t;
}

// 'SIM' for 1, 'NÃO' for 0; any other value leaves the display column as it was.
void showFlag(Dataset &d, const QString &flag, const QString &display) {
    const Field &f = d.field(flag);
    if (f.isNull())
        return;
    if (f.asFloat() == 0)
        d.setValue(display, QStringLiteral("NÃO"));
    else if (f.asFloat() == 1)
        d.setValue(display, QStringLiteral("SIM"));
}
} // namespace

TF_Identificacao_Detalhe::TF_Identificacao_Detalhe(QWidget *parent, Dataset *source) : TF_DetailGrid2(parent, source) {
    setObjectName(QStringLiteral("F_Identificacao_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe Identificação"));
    FormBuilder f(this);
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_IDENTIFICACAO"));
    f.row(QStringLiteral("Código"), {DBEdit1}, false);
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"));
    f.row(QStringLiteral("Descrição"), {DBEdit2}, false);
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("COMPRA"), QStringLiteral("Efetuar Compra"));
    f.row({}, {DBCheckBox1});
    DBCheckBox2 = f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("CONFIRMA"),
                          QStringLiteral("Necessita Aprovação Solicitação Compra"));
    f.row({}, {DBCheckBox2});
    DBCheckBox3 = f.check(QStringLiteral("DBCheckBox3"), QStringLiteral("GERA_SOLICITACAO_AUTOMATICA"),
                          QStringLiteral("Gerar Solicitação de compra automática"));
    f.row({}, {DBCheckBox3});
    f.stretch();
    // The code comes first on the screen but last in the tab order.
    setTabOrder(DBEdit2, DBCheckBox1);
    setTabOrder(DBCheckBox1, DBCheckBox2);
    setTabOrder(DBCheckBox2, DBCheckBox3);
    setTabOrder(DBCheckBox3, DBEdit1);
    FirstTabField = DBEdit1;
}

TF_Identificacao::TF_Identificacao(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Identificacao"));
    setWindowTitle(QStringLiteral("Identificação"));
    Q_Identificacao = identificacoes().query(this, QStringLiteral("Q_Identificacao"));
    Q_Identificacao->setDisplayLabel(QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("Código"));
    Q_Identificacao->setDisplayLabel(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    MainTable = Q_Identificacao;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1 = createGrid(
        QStringLiteral("DBGrid1"), Q_Identificacao,
        {{QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("Código"), 70, right},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
         {QStringLiteral("EFETUAR_COMPRA"), QStringLiteral("Efetuar Compra"), 110},
         {QStringLiteral("CONFIRMAR_USUARIO"), QStringLiteral("Necessita Aprovação Solicitação Compra"), 240}});
    enablePrint(DBGrid1);
    // The grid shows the new state of the flags without reading the row again.
    Q_Identificacao->beforePost = [](Dataset &d) {
        showFlag(d, QStringLiteral("COMPRA"), QStringLiteral("EFETUAR_COMPRA"));
        showFlag(d, QStringLiteral("CONFIRMA"), QStringLiteral("CONFIRMAR_USUARIO"));
    };
    Detail = new TF_Identificacao_Detalhe(this, Q_Identificacao);
}

} // namespace registries
