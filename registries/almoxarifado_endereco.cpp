// The storage address window of a warehouse.
#include "registries/almoxarifado.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "kernel/errors.h"

#include <QGroupBox>
#include <QLabel>
#include <QTableView>

namespace registries {

using namespace framework;

namespace {

// Slaughter destination markets ("D"), active or without a flag.
Lookup destino() {
    // The check statement repeats the list's filter on type 'D' and on an active or null flag, so
    // a code typed by hand passes only if the list could have offered it; any other code raises
    // the missing message as a warning.
    Lookup l;
    l.dialog = Lookup::Fifth;
    l.select = QStringLiteral("SELECT id_destino_abate \"Código\", descricao \"Descrição\" FROM kavro_pec.destino_abate"
                              " WHERE tipo_destino = 'D' AND (ativo = 1 OR ativo IS NULL)");
    l.resultField = 1;
    l.searchField = 2;
    l.orderField = QStringLiteral("Código");
    l.check = QStringLiteral("SELECT descricao FROM kavro_pec.destino_abate WHERE id_destino_abate ="
                             " CAST(:codigo AS integer) AND tipo_destino = 'D' AND (ativo = 1 OR ativo IS NULL)");
    l.zeroIsEmpty = true;
    l.missingMessage = QStringLiteral("Destino não cadastrado ou inativo!");
    l.missingIcon = kernel::MsgIcon::Warning;
    l.missingClears = true;
    return l;
}

// This is the history of one address, bound through :id by FormShow. The CASE turns any type other
// than 'B' into 'Desbloqueado'. The LEFT JOIN keeps history rows whose reason no longer exists,
// giving them a null motivo. Rows on the same date fall back to the history key, newest first, so
// the grid order stays stable.
const QString kHistorico =
    QStringLiteral("SELECT /*PRG # 1467*/ H.data, M.descricao AS motivo,"
                   " CAST(CASE H.tipo WHEN 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END AS varchar(12)) AS acao,"
                   " H.usuario, H.observacao, H.id_historico_bloqueio_endereco\n"
                   "  FROM kavro_mat.historico_bloqueio_endereco H\n"
                   "  LEFT JOIN kavro_mat.motivo_bloqueio_endereco M ON M.id_motivo_bloqueio_endereco = "
                   "H.id_motivo_bloqueio_endereco\n"
                   " WHERE H.id_endereco_almoxarifado = CAST(:id AS integer)\n"
                   "/* Clausula ORDER BY */\nORDER BY H.data DESC, H.id_historico_bloqueio_endereco DESC");

} // namespace

// Every widget binds to the address dataset passed in, which becomes DataSource. Camara and
// Destino are code fields that pair a typed code with a search button and fill the listed
// description columns from the chosen row.
TF_Almoxarifado_Detalhe_Enderecamento::TF_Almoxarifado_Detalhe_Enderecamento(QWidget *parent, Dataset *enderecos)
    : TF_DetailGrid5(parent, enderecos) {
    setObjectName(QStringLiteral("F_Almoxarifado_Detalhe_Enderecamento"));
    setWindowTitle(QStringLiteral("Detalhes Endereço Almoxarifado"));
    setProgramTag(this, QStringLiteral("/*PRG # 1467*/"));
    resize(640, 560);
    FormBuilder f(this);
    // The red banner shows SITUACAO_CAMARA, which the table fills only for a blocked address.
    // FormShow also hides it unless SITUACAO is 'B'.
    DBText_SituacaoCamara = f.text(QStringLiteral("DBText_SituacaoCamara"), QStringLiteral("SITUACAO_CAMARA"));
    DBText_SituacaoCamara->setStyleSheet(
        QStringLiteral("QLabel { background: #c00000; color: white; font-weight: bold; padding: 4px; }"));
    DBText_SituacaoCamara->setAlignment(Qt::AlignCenter);
    f.add(DBText_SituacaoCamara);
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("BUSCA"), 110);
    f.row(QStringLiteral("Código"), {DBEdit1});
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"), 0, CharCase::Upper);
    f.row(QStringLiteral("Descrição"), {DBEdit2}, false);
    Camara = f.code(QStringLiteral("DBEdit5"), QStringLiteral("CODIGO_CAMARA"), QStringLiteral("SpeedButton1"),
                    lookups::camara(), {QStringLiteral("CAMARA"), QStringLiteral("ID_CAMARA")});
    f.row(QStringLiteral("Câmara"), Camara.widgets());
    Destino = f.code(QStringLiteral("edtDestino"), QStringLiteral("ID_DESTINO_ABATE"), QStringLiteral("btnDestino"),
                     destino(), {QStringLiteral("DESCRICAO_DESTINO")});
    f.row(QStringLiteral("Mercado Destino"), Destino.widgets());
    // The U, C and L values are the stored TIPO_ENDERECO codes that aplicaTipo and the capacity
    // rule below compare against.
    rdgTipoEndereco =
        f.radio(QStringLiteral("rdgTipoEndereco"), QStringLiteral("TIPO_ENDERECO"), QStringLiteral("Tipo"),
                {{QStringLiteral("Único"), QStringLiteral("U")},
                 {QStringLiteral("Coletivo"), QStringLiteral("C")},
                 {QStringLiteral("Livre"), QStringLiteral("L")}},
                3);
    RG_ModoARmazenagens = f.radio(
        QStringLiteral("RG_ModoARmazenagens"), QStringLiteral("MODO_ARMAZENAGEM"), QStringLiteral("Modo Armazenagem"),
        {{QStringLiteral("Caixas / Peças"), QStringLiteral("C")}, {QStringLiteral("Pallet"), QStringLiteral("P")}}, 2);
    f.row({}, {rdgTipoEndereco, RG_ModoARmazenagens});
    edtPosicoes = f.edit(QStringLiteral("edtPosicoes"), QStringLiteral("NUMERO_POSICOES"), 110);
    lblPosicoes = f.label(QStringLiteral("Caixas / Peças"), QStringLiteral("lblPosicoes"));
    f.row(QStringLiteral("Capacidade"), {edtPosicoes, lblPosicoes});
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("ATIVO"), QStringLiteral("Ativo"));
    DBCheckBox2 = f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("PERMITE_MISTURAR_PRODUTOS"),
                          QStringLiteral("Permite Misturar Produtos"));
    f.row({}, {DBCheckBox1, DBCheckBox2});

    // Q_Historico is parented to this window and only read here. FormShow rebinds :id and reopens
    // it for each address shown.
    Q_Historico = new Dataset(this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    Q_Historico->setSql(kHistorico);
    Q_Historico->setKeyFields({QStringLiteral("ID_HISTORICO_BLOQUEIO_ENDERECO")});
    f.box(QStringLiteral("GroupBoxHistorico"), QStringLiteral("Histórico de Bloqueio/Desbloqueio"), 1);
    DBGridHistorico = f.grid(QStringLiteral("DBGridHistorico"), Q_Historico,
                             {{QStringLiteral("DATA"), QStringLiteral("Data"), 130},
                              {QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 200},
                              {QStringLiteral("ACAO"), QStringLiteral("Ação"), 90},
                              {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90},
                              {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 220}});
    f.add(DBGridHistorico, 1);
    f.end();

    // Capacity can be typed only on an open dataset positioned on a 'C' row. The listed
    // TIPO_ENDERECO field is what makes the rule be evaluated again when the type changes.
    rule(edtPosicoes)
        .enabledWhen(
            [this] {
                return DataSource->isOpen() && DataSource->currentRow() >= 0 &&
                       DataSource->value(QStringLiteral("TIPO_ENDERECO")).toString() == QLatin1String("C");
            },
            {QStringLiteral("TIPO_ENDERECO")});
    // A change of type or mode while editing applies the derived capacity and the unit label at
    // once, not only when the form is next shown.
    onFieldChange(QStringLiteral("TIPO_ENDERECO"), [this] { aplicaTipo(); });
    onFieldChange(QStringLiteral("MODO_ARMAZENAGEM"), [this] { aplicaModo(); });
    FirstTabField = DBEdit1;
}

// The method writes nothing outside edit mode, so showing a saved address never marks it as
// changed. Example: switching to 'U' stores 1 and 'Único'. Switching to 'C' keeps the capacity
// already typed. Any other value, empty included, is taken as 'Livre' and stores 0.
void TF_Almoxarifado_Detalhe_Enderecamento::aplicaTipo() {
    const QString tipo = DataSource->value(QStringLiteral("TIPO_ENDERECO")).toString();
    if (!DataSource->isEditing())
        return;
    if (tipo == QLatin1String("U")) {
        DataSource->setValue(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Único"));
        DataSource->setValue(QStringLiteral("NUMERO_POSICOES"), 1);
    } else if (tipo == QLatin1String("C")) {
        DataSource->setValue(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Coletivo"));
    } else {
        DataSource->setValue(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Livre"));
        DataSource->setValue(QStringLiteral("NUMERO_POSICOES"), 0);
    }
}

// Only 'P' selects 'Pallet'. Any other mode, null included, shows 'Caixas / Peças', the same text
// the label was built with.
void TF_Almoxarifado_Detalhe_Enderecamento::aplicaModo() {
    lblPosicoes->setText(DataSource->value(QStringLiteral("MODO_ARMAZENAGEM")).toString() == QLatin1String("P")
                             ? QStringLiteral("Pallet")
                             : QStringLiteral("Caixas / Peças"));
}

// This runs each time a row is shown. It applies type and mode again and sets the banner's
// visibility. It then closes the history before changing :id and reopens it, so the grid reads the
// new address and not the previous one.
void TF_Almoxarifado_Detalhe_Enderecamento::FormShow() {
    aplicaTipo();
    aplicaModo();
    DBText_SituacaoCamara->setVisible(DataSource->value(QStringLiteral("SITUACAO")).toString() == QLatin1String("B"));
    Q_Historico->close();
    Q_Historico->setParam(QStringLiteral("id"), DataSource->value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
    Q_Historico->open();
}

} // namespace registries
