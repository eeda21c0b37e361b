/*
 * Builds the family registry: a list window over the family table, and a detail window that edits
 * the list's current row. The table joins each family's default warehouse, identification, unit,
 * brand, line, ICMS group and EFD type, so the screen can show their descriptions. A save runs in
 * this order: the list's new or alter button sets Tipo_Operacao, inserting a row sets
 * EnviaWebHooks to "S", FamiliaSaveRules checks the row before post and flags renames, and
 * OnCommit passes both flags to the publication. A hide by the application resets both flags to
 * "N". The exit handlers of three code edits fill the hidden keys and descriptions from the
 * database.
 */
#include "registries/familia.h"

#include "registries/familia_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QHideEvent>
#include <QTabWidget>
#include <QTableView>

namespace registries {

using namespace framework;

namespace {

// The family with the descriptions of its defaults; ordered by the line's code.
const Table &familias() {
    // Built once, on the first call, and shared by every list window. Keys come from the sequence
    // kavro_mat.sq_familia. Columns given initial(...) carry a starting value. The readOnly
    // columns are read from the joined tables through the given alias expression and are not
    // written back.
    static const Table t =
        Table(QStringLiteral("kavro_mat.familia"))
            .readFrom(QStringLiteral("kavro_mat.familia"), QStringLiteral("F"))
            .join(QStringLiteral("LEFT JOIN kavro_mat.almoxarifado A ON A.codigo_almoxarifado = F.codigo_almoxarifado"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_mat.identificacao I ON I.codigo_identificacao = F.codigo_identificacao"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_mat.unidade_medida U ON U.codigo_unidade_medida = F.codigo_unidade_medida"))
            .join(QStringLiteral("LEFT JOIN kavro_mat.marca M ON M.codigo_marca = F.codigo_marca"))
            .join(QStringLiteral("LEFT JOIN kavro_ven.linha L ON L.sequencial_linha = F.sequencial_linha"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_ven.grupo_icms GI ON GI.sequencial_grupo_icms = F.sequencial_grupo_icms"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.tipo_item_efd T ON T.id_tipo_item_efd = F.id_tipo_item_efd"))
            .key({QStringLiteral("codigo_familia")}, KeySource::Sequence, QStringLiteral("kavro_mat.sq_familia"))
            .orderBy(QStringLiteral("L.codigo_linha, F.codigo_familia"))
            .columns({"nome",
                      "codigo_identificacao",
                      "codigo_almoxarifado",
                      "codigo_unidade_medida",
                      "codigo_marca",
                      TableColumn("lead_time").initial(0),
                      TableColumn("forma_compra").initial(QStringLiteral("PC")),
                      TableColumn("classificacao_xyz").initial(QStringLiteral("X")),
                      TableColumn("aplicacao_direta").initial(0),
                      "id_tipo_item_efd",
                      "sequencial_linha",
                      "sequencial_grupo_icms",
                      "especie_volume",
                      TableColumn("imprime_inventario").initial(1),
                      TableColumn("lote_validade_compra").initial(0),
                      "tipo_produto",
                      TableColumn("utiliza_produto").initial(0),
                      "margem_venda",
                      TableColumn("metodo_conversao_unidade").initial(QStringLiteral("E")),
                      TableColumn("obrigatorio_controle_cota").initial(0),
                      TableColumn("nome_almoxarifado").readOnly(QStringLiteral("A.nome")),
                      TableColumn("descricao_identificacao").readOnly(QStringLiteral("I.descricao")),
                      TableColumn("descricao_unidade_medida").readOnly(QStringLiteral("U.descricao")),
                      TableColumn("descricao_marca").readOnly(QStringLiteral("M.descricao")),
                      TableColumn("codigo_linha").readOnly(QStringLiteral("L.codigo_linha")),
                      TableColumn("descricao_linha").readOnly(QStringLiteral("L.descricao")),
                      TableColumn("codigo_grupo_icms").readOnly(QStringLiteral("GI.codigo_grupo_icms")),
                      TableColumn("descricao_grupo_icms").readOnly(QStringLiteral("GI.descricao")),
                      TableColumn("codigo_tipo_efd").readOnly(QStringLiteral("T.codigo_tipo_efd")),
                      TableColumn("descricao_tipo_item_efd").readOnly(QStringLiteral("T.descricao"))});
    return t;
}

// The warehouses a family may use are the view's; one missing from it is refused and emptied.
Lookup almoxarifado() {
    Lookup l = lookups::almoxarifado();
    // The name is upper-cased before the LIKE match against :wordsearch. The check query confirms
    // a typed :codigo against the same view.
    l.select = QStringLiteral("SELECT nome \"Nome\", codigo_almoxarifado \"Código\" FROM kavro_mat.v_almoxarifado"
                              " WHERE upper(nome) LIKE :wordsearch ORDER BY nome, codigo_almoxarifado");
    l.check = QStringLiteral("SELECT nome FROM kavro_mat.v_almoxarifado WHERE codigo_almoxarifado = :codigo");
    l.missingMessage = QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!");
    return l;
}

Lookup marca() {
    Lookup l = lookups::marca();
    l.retitle(QStringLiteral("Nome"), QStringLiteral("Descrição"));
    return l;
}

// The EFD item types by description, the code in the second column.
Lookup tipoEfd() {
    Lookup l = lookups::tipoItemEfd();
    l.dialog = Lookup::First;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_tipo_efd \"Código\" FROM kavro_fis.tipo_item_efd"
                              " ORDER BY descricao, codigo_tipo_efd");
    l.resultField = 2;
    return l;
}

// Null or whitespace-only counts as empty: "  " is empty, while a code of 0 reads as "0" and is
// not.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// ---------------------------------------------------------------- detail window

TF_Familia_Detalhe::TF_Familia_Detalhe(QWidget *parent, Dataset *familias) : TF_DetailGrid2(parent, familias) {
    setObjectName(QStringLiteral("F_Familia_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Família"));
    FormBuilder f(this);
    f.panel(QStringLiteral("Panel1"));
    DBEdit12 = f.edit(QStringLiteral("DBEdit12"), QStringLiteral("CODIGO_FAMILIA"), 110);
    f.row(QStringLiteral("Código"), {DBEdit12});
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("NOME"));
    f.row(QStringLiteral("Descrição"), {DBEdit2}, false);

    PageControl1 = f.tabs(QStringLiteral("PageControl1"));
    TabSheet1 = f.page(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("IMPRIME_INVENTARIO"),
                          QStringLiteral("Imprimir Registro Inventário"));
    f.row({}, {DBCheckBox1});
    DBCheckBox2 = f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("LOTE_VALIDADE_COMPRA"),
                          QStringLiteral("Informa Lote Validade na Compra"));
    f.row({}, {DBCheckBox2});
    f.stretch();
    TabSheet2 = f.page(QStringLiteral("TabSheet2"), QStringLiteral("Informações Iniciais"));
    buildBasicos(f);
    buildProduto(f);
    f.stretch();

    // The code comes from the family's sequence.
    rule(DBEdit12).enabledWhen([] { return false; }).readOnlyWhenOff();
    // The rules keep references to the family dataset and to EnviaWebHooks, so they live in rules_
    // for as long as the window. Creating them installs the dataset's beforePost.
    rules_ = std::make_unique<FamiliaSaveRules>(*familias, EnviaWebHooks);
    // A new family is published by its first save.
    auto starts = familias->afterInsert;
    // The handler set before this one is copied and run first, so installing this one keeps it.
    // Only then is the new row marked for publication.
    familias->afterInsert = [this, starts](Dataset &d) {
        if (starts)
            starts(d);
        EnviaWebHooks = QStringLiteral("S");
    };
    // Focus starts on the name, because the code edit is disabled.
    FirstTabField = DBEdit2;
}

TF_Familia_Detalhe::~TF_Familia_Detalhe() = default;

// Each f.code row pairs a code edit bound to the code field, a lookup button and the read-only
// description field. Rows built with a CodeOptions also run the given exit handler.
void TF_Familia_Detalhe::buildBasicos(FormBuilder &f) {
    f.box(QStringLiteral("GroupBox1"), QStringLiteral("Dados Básicos"));
    Identificacao =
        f.code(QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_IDENTIFICACAO"), QStringLiteral("b_identificacao"),
               lookups::identificacao(), {QStringLiteral("DESCRICAO_IDENTIFICACAO")});
    f.row(QStringLiteral("Identificação"), Identificacao.widgets());
    Almoxarifado = f.code(QStringLiteral("DBEdit5"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                          QStringLiteral("b_almoxarifado"), almoxarifado(), {QStringLiteral("NOME_ALMOXARIFADO")});
    f.row(QStringLiteral("Almoxarifado"), Almoxarifado.widgets());
    Unidade = f.code(QStringLiteral("DBEdit6"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("b_unidade"),
                     lookups::unidade(), {QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")});
    // Typed unit codes are upper-cased.
    Unidade.edit->setCharCase(CharCase::Upper);
    f.row(QStringLiteral("Unidade Medida"), Unidade.widgets());
    Marca = f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MARCA"), QStringLiteral("b_marca"), marca(),
                   {QStringLiteral("DESCRICAO_MARCA")});
    f.row(QStringLiteral("Marca"), Marca.widgets());
    CodeOptions efd;
    efd.exit = [this] { tipoEfdExit(); };
    TipoEfd = f.code(QStringLiteral("edtTipoEFD"), QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("btnTipoEFD"),
                     tipoEfd(), {QStringLiteral("DESCRICAO_TIPO_ITEM_EFD")}, efd);
    f.row(QStringLiteral("Tipo EFD"), TipoEfd.widgets());
    DBEdit10 = f.edit(QStringLiteral("DBEdit10"), QStringLiteral("LEAD_TIME"), 90);
    f.row(QStringLiteral("Lead Time"), {DBEdit10});
    // The stored values are PC, DI and A. PC matches the column's initial value, as X does for the
    // classification group below.
    DBRadioGroup1 =
        f.radio(QStringLiteral("DBRadioGroup1"), QStringLiteral("FORMA_COMPRA"), QStringLiteral("Forma Compra"),
                {{QStringLiteral("Processo de Compra"), QStringLiteral("PC")},
                 {QStringLiteral("Compra Direta"), QStringLiteral("DI")},
                 {QStringLiteral("Ambos"), QStringLiteral("A")}},
                3);
    DBRadioGroup2 =
        f.radio(QStringLiteral("DBRadioGroup2"), QStringLiteral("CLASSIFICACAO_XYZ"), QStringLiteral("Classificação"),
                {{QStringLiteral("X"), QStringLiteral("X")},
                 {QStringLiteral("Y"), QStringLiteral("Y")},
                 {QStringLiteral("Z"), QStringLiteral("Z")}},
                3);
    f.row({}, {DBRadioGroup1, DBRadioGroup2});
    DBCheckBox3 =
        f.check(QStringLiteral("DBCheckBox3"), QStringLiteral("APLICACAO_DIRETA"), QStringLiteral("Aplicação Direta"));
    f.row({}, {DBCheckBox3});
    f.end();
}

void TF_Familia_Detalhe::buildProduto(FormBuilder &f) {
    f.box(QStringLiteral("GroupBox2"), QStringLiteral("Dados Básicos para Produto"));
    CodeOptions linha;
    linha.exit = [this] { linhaExit(); };
    Linha = f.code(QStringLiteral("edtLinha"), QStringLiteral("CODIGO_LINHA"), QStringLiteral("b_Linha"),
                   lookups::linha(), {QStringLiteral("DESCRICAO_LINHA")}, linha);
    f.row(QStringLiteral("Linha"), Linha.widgets());
    CodeOptions icms;
    icms.exit = [this] { grupoIcmsExit(); };
    GrupoIcms =
        f.code(QStringLiteral("edtGrupoICMS"), QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("btnGrupoICMS"),
               lookups::grupoIcms(), {QStringLiteral("DESCRICAO_GRUPO_ICMS")}, icms);
    f.row(QStringLiteral("Grupo ICMS"), GrupoIcms.widgets());
    edtEspecieVolume = f.edit(QStringLiteral("edtEspecieVolume"), QStringLiteral("ESPECIE_VOLUME"), 200);
    f.row(QStringLiteral("Espécie Volume"), {edtEspecieVolume});
    f.end();
}

// Unlike the ICMS group and the EFD type, an unknown line shows no message and does not stop the
// edit. Its description becomes null and SEQUENCIAL_LINHA becomes 0, not null.
void TF_Familia_Detalhe::linhaExit() {
    Dataset &d = *DataSource;
    const QVariant codigo = d.value(QStringLiteral("CODIGO_LINHA"));
    // No line: nothing of it stays, the stored key included.
    if (vazio(codigo)) {
        d.setValue(QStringLiteral("CODIGO_LINHA"), QVariant());
        d.setValue(QStringLiteral("DESCRICAO_LINHA"), QVariant());
        d.setValue(QStringLiteral("SEQUENCIAL_LINHA"), QVariant());
        return;
    }
    // The trimmed code is bound as :codigo, so " 12 " is sent as "12". The query carries this
    // window's program tag, and only the first returned row is used.
    const db::Result r =
        d.connection().exec(withProgramTag(QStringLiteral("SELECT descricao, sequencial_linha FROM kavro_ven.linha"
                                                          " WHERE codigo_linha = CAST(:codigo AS varchar)"),
                                           programTag(this)),
                            {{QStringLiteral("codigo"), codigo.toString().trimmed()}});
    d.setValue(QStringLiteral("DESCRICAO_LINHA"), r.rows() ? r.value(0, 0) : QVariant());
    d.setValue(QStringLiteral("SEQUENCIAL_LINHA"), r.rows() ? r.value(0, 1) : QVariant(0));
}

namespace {
// A code of a registry read by its code column: its key and description, or the message, the key and
// description emptied and the focus back in the edit.
void codigoComChave(Dataset &d, QWidget *edit, const QString &sql, const QString &codigo, const QString &chave,
                    const QString &descricao, const QString &message) {
    // An empty code clears the key and the description silently. A code with no row clears both,
    // shows the message, returns focus to the edit and calls kernel::abortSilently. Otherwise the
    // first row's first and second columns become the key and the description, so every caller's
    // SQL must select the key first and the description second.
    const QVariant code = d.value(codigo);
    if (vazio(code)) {
        d.setValue(chave, QVariant());
        d.setValue(descricao, QVariant());
        return;
    }
    const db::Result r = d.connection().exec(withProgramTag(sql, programTag(edit)),
                                             {{QStringLiteral("codigo"), code.toString().trimmed()}});
    if (r.rows() == 0) {
        d.setValue(chave, QVariant());
        d.setValue(descricao, QVariant());
        kernel::Messages::information(message);
        edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    d.setValue(chave, r.value(0, 0));
    d.setValue(descricao, r.value(0, 1));
}
} // namespace

void TF_Familia_Detalhe::grupoIcmsExit() {
    // The ICMS code column is cast to text so it compares with the trimmed string bound as
    // :codigo.
    codigoComChave(*DataSource, GrupoIcms.edit,
                   QStringLiteral("SELECT sequencial_grupo_icms, descricao FROM kavro_ven.grupo_icms"
                                  " WHERE CAST(codigo_grupo_icms AS text) = :codigo"),
                   QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("SEQUENCIAL_GRUPO_ICMS"),
                   QStringLiteral("DESCRICAO_GRUPO_ICMS"), QStringLiteral("Grupo ICMS não localizado!"));
}

void TF_Familia_Detalhe::tipoEfdExit() {
    // Same pattern as the ICMS group: the id becomes ID_TIPO_ITEM_EFD and a miss reports the EFD
    // message.
    codigoComChave(*DataSource, TipoEfd.edit,
                   QStringLiteral("SELECT id_tipo_item_efd, descricao FROM kavro_fis.tipo_item_efd"
                                  " WHERE CAST(codigo_tipo_efd AS text) = :codigo"),
                   QStringLiteral("CODIGO_TIPO_EFD"), QStringLiteral("ID_TIPO_ITEM_EFD"),
                   QStringLiteral("DESCRICAO_TIPO_ITEM_EFD"), QStringLiteral("Tipo EFD não localizado!"));
}

void TF_Familia_Detalhe::FormShow() {
    // Each show opens on the Geral tab.
    PageControl1->setCurrentWidget(TabSheet1);
    // Tipo_Operacao is read when the commit runs, not when the window shows. The value the list
    // buttons set before opening is therefore the one published.
    OnCommit = [this](bool deleting) { rules_->commit(deleting, Tipo_Operacao); };
    nomeRegistro = QStringLiteral("a família");
}

void TF_Familia_Detalhe::hideEvent(QHideEvent *e) {
    TF_DetailGrid2::hideEvent(e);
    // Hides that come from the window system, such as minimizing, keep the flags. Only a hide by
    // the application ends the operation and resets both to N.
    if (e->spontaneous())
        return;
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
}

// ---------------------------------------------------------------- list window

TF_Familia::TF_Familia(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Familia"));
    setWindowTitle(QStringLiteral("Famílias"));
    // The list's query is also the detail's data source, so the detail edits the row selected in
    // the grid.
    Q_Familia = familias().query(this, QStringLiteral("Q_Familia"));
    MainTable = Q_Familia;
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Familia,
                         {{QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("Código"), 80},
                          {QStringLiteral("NOME"), QStringLiteral("Nome"), 380}});
    enablePrint(DBGrid1);
    Detail = new TF_Familia_Detalhe(this, Q_Familia);
}

void TF_Familia::B_NovoClick() {
    // The flag is set before the base class opens the detail, so it holds while the row is
    // inserted and saved. If Detail is not a TF_Familia_Detalhe, qobject_cast yields null and only
    // the base runs.
    if (auto *d = qobject_cast<TF_Familia_Detalhe *>(Detail.data()))
        d->Tipo_Operacao = QStringLiteral("I");
    TF_EntryGrid2::B_NovoClick();
}

void TF_Familia::B_AlteraClick() {
    // Same as B_NovoClick, with U for editing an existing family.
    if (auto *d = qobject_cast<TF_Familia_Detalhe *>(Detail.data()))
        d->Tipo_Operacao = QStringLiteral("U");
    TF_EntryGrid2::B_AlteraClick();
}

} // namespace registries
