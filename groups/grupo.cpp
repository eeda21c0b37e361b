/*
 * Defines the material group's list window and the detail window that edits its current row, both
 * built over three static table descriptions: groups, the group's suppliers and its
 * cost-object/commitment rows. TF_Grupo queries the groups filtered by their active flag, shows
 * them in a grid and creates one TF_Grupo_Detalhe that shares the same Q_Grupo dataset. The detail
 * window lays out the header fields, then the accounting, consumption and supplier pages, then
 * hands the builder to the users and transfers helpers. The group dataset's afterInsert is chained
 * so a new row gets a proposed code and is marked for publishing on its first save. The list's New
 * and Alter buttons set Tipo_Operacao on the detail before the base handlers run.
 */
#include "groups/grupo.h"

#include "groups/grupo_consumo.h"
#include "groups/grupo_conta.h"
#include "groups/grupo_save.h"
#include "groups/grupo_transferencia.h"
#include "groups/grupo_usuario.h"

#include "framework/dataset.h"
#include "framework/filter_bar.h"
#include "framework/form_builder.h"
#include "framework/registry_catalogue.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/services.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace groups {

using namespace framework;

namespace {

// The group with its family's name, commitment, stock account and history. The account number and
// the history code are what the user types; their keys are resolved when the group is saved.
const Table &grupos() {
    // Built once on first call and shared afterwards. The family is an inner join, so a group is
    // listed only when its family row exists; commitment, account and history are left joins, so a
    // group without them still appears. Every readOnly column comes from a joined table or alias,
    // and "nome" is written from the NOME_GRUPO parameter while NOME_GRUPO itself reads G.nome.
    // initial values seed a new row, and insertOnly columns are written only when the row is
    // inserted.
    static const Table t =
        Table(QStringLiteral("kavro_mat.grupo"))
            .tag(QStringLiteral("/*PRG # 1671*/"))
            .readFrom(QStringLiteral("kavro_mat.grupo"), QStringLiteral("G"))
            .join(QStringLiteral("JOIN kavro_mat.familia F ON F.codigo_familia = G.codigo_familia"))
            .join(QStringLiteral("LEFT JOIN kavro_ger.empenho E ON E.codigo_empenho = G.codigo_empenho"))
            .join(
                QStringLiteral("LEFT JOIN kavro_fis.conta_contabil CC ON CC.codigo_conta_contabil = G.conta_contabil"))
            .join(QStringLiteral("LEFT JOIN kavro_fis.historico H ON H.id_historico = G.id_historico"))
            .key({QStringLiteral("codigo_familia"), QStringLiteral("codigo_grupo")})
            .keyMayChange()
            .orderBy(QStringLiteral("G.codigo_familia, G.codigo_grupo"))
            .columns(
                {TableColumn("nome").value(QStringLiteral("CAST(:NOME_GRUPO AS varchar)")),
                 TableColumn("nome_grupo").readOnly(QStringLiteral("G.nome")),
                 "codigo_empenho",
                 "semana_compra",
                 "conta_contabil",
                 TableColumn("indice_tolerancia").initial(0),
                 TableColumn("indice_tolerancia_valor").readOnly(),
                 "id_historico",
                 TableColumn("ativo").initial(1),
                 TableColumn("margem").initial(0),
                 TableColumn("gera_solicitacao_automatica").initial(0),
                 TableColumn("permite_todas_contas_consumo").nullAs(QStringLiteral("0")),
                 TableColumn("exportar_modulo_pdv").insertOnly().initial(0),
                 "margem_lucro",
                 TableColumn("utiliza_custo_venda_produto").insertOnly().nullAsOnInsert(QStringLiteral("0")).initial(0),
                 TableColumn("nome_familia").readOnly(QStringLiteral("F.nome")),
                 TableColumn("descricao").readOnly(QStringLiteral("E.descricao")),
                 TableColumn("numero_conta").readOnly(QStringLiteral("CC.conta")),
                 TableColumn("conta_descricao").readOnly(QStringLiteral("CC.descricao")),
                 TableColumn("codigo_historico").readOnly(QStringLiteral("H.codigo_historico")),
                 TableColumn("descricao_historico").readOnly(QStringLiteral("H.descricao"))});
    return t;
}

// The group's suppliers, linked and unlinked one at a time.
const Table &fornecedores() {
    // The database supplies id_grupo_fornecedor, so a link row gets its key only once it is
    // inserted. Ordering by supplier name and then by that id keeps rows with the same name in a
    // fixed order.
    static const Table t =
        Table(QStringLiteral("kavro_mat.grupo_fornecedor"))
            .tag(QStringLiteral("/*PRG # 1672*/"))
            .readFrom(QStringLiteral("kavro_mat.grupo_fornecedor"), QStringLiteral("GF"))
            .join(QStringLiteral("JOIN kavro_mat.fornecedor FO ON FO.codigo_fornecedor = GF.codigo_fornecedor"))
            .key({QStringLiteral("id_grupo_fornecedor")}, KeySource::Database)
            .orderBy(QStringLiteral("FO.razao_social, GF.id_grupo_fornecedor"))
            .columns({"codigo_familia", "codigo_grupo", "codigo_fornecedor",
                      TableColumn("razao_social").readOnly(QStringLiteral("FO.razao_social")),
                      TableColumn("cidade").readOnly(QStringLiteral("FO.cidade")),
                      TableColumn("fax").readOnly(QStringLiteral("FO.fax")),
                      TableColumn("fone").readOnly(QStringLiteral("FO.fone"))});
    return t;
}

// The group's cost-object and commitment rows (or consumption accounts).
const Table &objetosEmpenho() {
    // Both joins are left joins, so a row without a cost object or a commitment still shows, with
    // that row's description empty.
    static const Table t =
        Table(QStringLiteral("kavro_mat.grupo_objeto_empenho"))
            .tag(QStringLiteral("/*PRG # 1672*/"))
            .readFrom(QStringLiteral("kavro_mat.grupo_objeto_empenho"), QStringLiteral("GO"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_ger.objeto_custo OC ON OC.codigo_objeto_custo = GO.codigo_objeto_custo"))
            .join(QStringLiteral("LEFT JOIN kavro_ger.empenho EP ON EP.codigo_empenho = GO.codigo_empenho"))
            .key({QStringLiteral("id_grupo_objeto_empenho")}, KeySource::Database)
            .columns({"codigo_familia", "codigo_grupo", "codigo_objeto_custo", "codigo_empenho", "padrao",
                      TableColumn("descricao").readOnly(QStringLiteral("OC.descricao")),
                      TableColumn("descricao_empenho").readOnly(QStringLiteral("EP.descricao"))});
    return t;
}

// %1 takes the detail query's alias ("GO" or "GF"), so one text restricts each detail query to the
// current group through the codigo_familia and codigo_grupo parameters.
const QString kDoGrupo = QStringLiteral("%1.codigo_familia = :codigo_familia AND %1.codigo_grupo = :codigo_grupo");

// Starts from the shared family lookup and replaces its dialog and select; its check is kept from
// lookups::familia().
Lookup familia() {
    Lookup l = lookups::familia();
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT codigo_familia \"Código\", nome \"Família\" FROM kavro_mat.familia");
    l.resultField = 1;
    l.searchField = 2;
    return l;
}

// The list offers only accounts of the current company that have no child accounts. The check
// resolves a typed account number; when several rows share that number, ORDER BY with LIMIT 1
// takes the description of the lowest codigo_conta_contabil.
Lookup conta() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT conta \"Conta\", descricao \"Descrição\", classificacao \"Classificação\""
                              " FROM kavro_fis.conta_contabil"
                              " WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"
                              "   AND kavro_fis.pkg_conta_contabil__possui_filhos(codigo_conta_contabil) = 0");
    l.resultField = 1;
    l.searchField = 2;
    l.check = QStringLiteral("SELECT descricao FROM kavro_fis.conta_contabil WHERE conta = CAST(:codigo AS varchar)"
                             " AND codigo_empresa = kavro.pkg_kavro__get_empresa()"
                             " ORDER BY codigo_conta_contabil LIMIT 1");
    return l;
}

Lookup historico() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT codigo_historico \"Código\", descricao \"Descrição\" FROM kavro_fis.historico");
    l.resultField = 1;
    l.searchField = 2;
    l.check =
        QStringLiteral("SELECT descricao FROM kavro_fis.historico WHERE codigo_historico = CAST(:codigo AS integer)");
    return l;
}

// With financeiro the list shows only active financial commitments, but the check keeps no such
// filter, so a typed code outside that list still resolves. Only this lookup sets zeroIsEmpty.
Lookup empenho(bool financeiro) {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT codigo_empenho \"Código\", descricao \"Descrição\" FROM kavro_ger.empenho") +
               (financeiro ? QStringLiteral(" WHERE tipo_empenho_financeiro = 1 AND ativo = 1") : QString());
    l.resultField = 1;
    l.searchField = 2;
    l.check = QStringLiteral("SELECT descricao FROM kavro_ger.empenho WHERE codigo_empenho = CAST(:codigo AS integer)");
    l.zeroIsEmpty = true;
    return l;
}

// Options that only name the description widget, so the two commitment fields on the consumption
// pages get distinct description names.
CodeOptions descricao(const QString &name) {
    CodeOptions o;
    o.descriptionName = name;
    return o;
}

// Auto-exclusivity is off, so clicking one button does not uncheck its siblings through Qt; which
// button is checked is left to the code that handles the click.
QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption) {
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    b->setAutoExclusive(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------- detail window

TF_Grupo_Detalhe::TF_Grupo_Detalhe(QWidget *parent, Dataset *grupos) : TF_DetailGrid2(parent, grupos) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe Grupo"));
    setProgramTag(this, QStringLiteral("/*PRG # 1672*/"));
    FormBuilder f(this);
    buildHeader(f);
    PageControl1 = f.tabs(QStringLiteral("PageControl1"));
    buildContabilidade(f);
    buildConsumo(f);
    buildFornecedores(f);
    Usuarios = new UsuariosGrupo(*this);
    Usuarios->build(f);
    Consumo = new ConsumoGrupo(*this);
    Transferencias = new TransferenciasGrupo(*this);
    Transferencias->build(f);
    // The lambda reads utilizaGrupoContas when the rules call it, not now, so a value set later,
    // when the window is shown, still counts.
    rules_ = std::make_unique<GrupoSaveRules>(*grupos, EnviaWebHooks, [this] { return utilizaGrupoContas; });
    // A new group: its code proposed within its family, published by its first save.
    auto starts = grupos->afterInsert;
    grupos->afterInsert = [this, starts](Dataset &d) {
        if (starts)
            starts(d);
        // The code is proposed after the earlier handler, so it sees any values that handler set,
        // such as the family. EnviaWebHooks then becomes "S" so the first save publishes the new
        // group.
        d.setValue(QStringLiteral("CODIGO_GRUPO"), GrupoSaveRules::propostaCodigo(d));
        EnviaWebHooks = QStringLiteral("S");
    };
    declaraRegras();
    // The family code is the field that gets focus first.
    FirstTabField = Familia.edit;
}

TF_Grupo_Detalhe::~TF_Grupo_Detalhe() = default;

void TF_Grupo_Detalhe::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("Panel1"));
    CodeOptions familiaExit;
    familiaExit.exit = [this] { this->familiaExit(); };
    // Choosing a family fills NOME_FAMILIA, and leaving the field calls familiaExit through the
    // exit option set just above.
    Familia = f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("b_Familia"),
                     familia(), {QStringLiteral("NOME_FAMILIA")}, familiaExit);
    f.row(QStringLiteral("Família"), Familia.widgets());
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("CODIGO_GRUPO"), 110);
    f.row(QStringLiteral("Grupo"), {DBEdit2});
    DBEdit3 = f.edit(QStringLiteral("DBEdit3"), QStringLiteral("NOME_GRUPO"));
    f.row(QStringLiteral("Descrição"), {DBEdit3}, false);
    QList<Choice> dias;
    // Each day is both stored and shown as the same Latin-1 literal, without accents ("Terca",
    // "Sabado"), so SEMANA_COMPRA holds exactly that text.
    for (const char *d : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"})
        dias.append({QString::fromLatin1(d), QString::fromLatin1(d)});
    DBComboBox1 = f.combo(QStringLiteral("DBComboBox1"), QStringLiteral("SEMANA_COMPRA"), dias);
    f.row(QStringLiteral("Semana"), {DBComboBox1});
    DBEdit7 = f.edit(QStringLiteral("DBEdit7"), QStringLiteral("MARGEM_LUCRO"), 90);
    // The row is kept in pnlMargemLucro and given an object name so the profit margin row can be
    // reached as a whole later; lineMargem keeps the margin row the same way.
    pnlMargemLucro = f.row(QStringLiteral("Margem de Lucro"), {DBEdit7, f.label(QStringLiteral("%"))});
    pnlMargemLucro->setObjectName(QStringLiteral("pnlMargemLucro"));
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("ATIVO"), QStringLiteral("Ativo"));
    f.row({}, {DBCheckBox1});
    DBEdit9 = f.edit(QStringLiteral("DBEdit9"), QStringLiteral("MARGEM"), 90);
    lineMargem = f.row(QStringLiteral("Margem"), {DBEdit9, f.label(QStringLiteral("%"))});
    DBCheckBox2 = f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("GERA_SOLICITACAO_AUTOMATICA"),
                          QStringLiteral("Gerar Solicitação de compra automática"));
    f.row({}, {DBCheckBox2});
    f.box(QStringLiteral("GroupBox1"), QStringLiteral("Índice Tolerância para Fechamento da Recepção Física"));
    DBEdit4 = f.edit(QStringLiteral("DBEdit4"), QStringLiteral("INDICE_TOLERANCIA"), 90);
    // Leaving the tolerance field runs toleranciaExit.
    DBEdit4->onExit = [this] { toleranciaExit(); };
    f.row(QStringLiteral("Quantidade"), {DBEdit4, f.label(QStringLiteral("%"))});
    f.end();
}

void TF_Grupo_Detalhe::buildContabilidade(FormBuilder &f) {
    TabContabilidade = f.page(QStringLiteral("TabContabilidade"), QStringLiteral("Contabilidade"));
    Panel6 = f.box(QStringLiteral("Panel6"), QString());
    // The user types the account number into NUMERO_CONTA; the lookup shows CONTA_DESCRICAO beside
    // it.
    Conta = f.code(QStringLiteral("DBEdit5"), QStringLiteral("NUMERO_CONTA"), QStringLiteral("SpeedButton2"), conta(),
                   {QStringLiteral("CONTA_DESCRICAO")});
    f.row(QStringLiteral("Conta Estoque"), Conta.widgets());
    Historico = f.code(QStringLiteral("DBEdit8"), QStringLiteral("CODIGO_HISTORICO"), QStringLiteral("b_historico"),
                       historico(), {QStringLiteral("DESCRICAO_HISTORICO")});
    f.row(QStringLiteral("Histórico"), Historico.widgets());
    f.end();
    // The accounts per company, each row kept in a window of its own.
    Contas = new ContasGrupo(*this);
    Panel5 = Contas->build(f);
    dbcGerarCustoVendaPrroduto =
        f.check(QStringLiteral("dbcGerarCustoVendaPrroduto"), QStringLiteral("UTILIZA_CUSTO_VENDA_PRODUTO"),
                QStringLiteral("Gerar Custo Venda Produto"));
    f.row({}, {dbcGerarCustoVendaPrroduto});
    f.stretch();
}

void TF_Grupo_Detalhe::buildConsumo(FormBuilder &f) {
    // One dataset feeds both consumption grids, DBGrid2 on the commitment page and cxGrid1 on the
    // account page, each with its own column set; the query is narrowed to the group by kDoGrupo
    // with alias GO.
    Q_ObjetoEmpenho =
        objetosEmpenho().query(this, QStringLiteral("Q_ObjetoEmpenho"), kDoGrupo.arg(QStringLiteral("GO")));
    Q_ObjetoEmpenho->setPageSize(0);
    const QList<Column> colunas = {{QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Código"), 70},
                                   {QStringLiteral("DESCRICAO"), QStringLiteral("Objeto de Custo"), 200},
                                   {QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Código"), 70},
                                   {QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Empenho"), 200}};
    // In the account view the commitment columns are titled as the accounting account, and PADRAO
    // is shown as well.
    const QList<Column> contas = {{QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Código"), 90},
                                  {QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Conta Contábil"), 260},
                                  {QStringLiteral("PADRAO"), QStringLiteral("Padrão"), 60}};

    TabConsumoEmpenho = f.page(QStringLiteral("TabConsumoEmpenho"), QStringLiteral("Consumo"));
    RadioButton5 = radio(TabConsumoEmpenho, QStringLiteral("RadioButton5"), QStringLiteral("Todas as Contas"));
    RadioButton1 = radio(TabConsumoEmpenho, QStringLiteral("RadioButton1"), QStringLiteral("Empenho Único"));
    RadioButton2 = radio(TabConsumoEmpenho, QStringLiteral("RadioButton2"), QStringLiteral("Diversos"));
    f.row({}, {RadioButton5, RadioButton1, RadioButton2});
    Empenho = f.code(QStringLiteral("DBEdit6"), QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("B_Empenho"),
                     empenho(false), {QStringLiteral("DESCRICAO")}, descricao(QStringLiteral("txt_empenho")));
    f.row(QStringLiteral("Empenho"), Empenho.widgets());
    DBGrid2 = f.grid(QStringLiteral("DBGrid2"), Q_ObjetoEmpenho, colunas);
    f.add(DBGrid2, 1);
    B_Adiciona_Objeto_Empenho = f.button(QStringLiteral("B_Adiciona_Objeto_Empenho"), QStringLiteral("Ad&iciona"));
    B_Exclui_Objeto_Empenho = f.button(QStringLiteral("B_Exclui_Objeto_Empenho"), QStringLiteral("Excl&ui"));
    btnAssistente = f.button(QStringLiteral("btnAssistente"), QStringLiteral("Assis&tente"));
    f.row({}, {B_Adiciona_Objeto_Empenho, B_Exclui_Objeto_Empenho, btnAssistente});

    TabConsumoConta = f.page(QStringLiteral("TabConsumoConta"), QStringLiteral("Consumo"));
    RadioButton6 = radio(TabConsumoConta, QStringLiteral("RadioButton6"), QStringLiteral("Todas as Contas"));
    RadioButton3 = radio(TabConsumoConta, QStringLiteral("RadioButton3"), QStringLiteral("Conta Contábil Única"));
    RadioButton4 = radio(TabConsumoConta, QStringLiteral("RadioButton4"), QStringLiteral("Diversos"));
    f.row({}, {RadioButton6, RadioButton3, RadioButton4});
    EmpenhoConta = f.code(QStringLiteral("DBEdit10"), QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("SpeedButton4"),
                          empenho(true), {QStringLiteral("DESCRICAO")}, descricao(QStringLiteral("txt_conta_consumo")));
    f.row(QStringLiteral("Conta Contábil"), EmpenhoConta.widgets());
    cxGrid1 = f.grid(QStringLiteral("cxGrid1"), Q_ObjetoEmpenho, contas);
    f.add(cxGrid1, 1);
    SpeedButton5 = f.button(QStringLiteral("SpeedButton5"), QStringLiteral("Ad&iciona"));
    b_modificaconsumo = f.button(QStringLiteral("b_modificaconsumo"), QStringLiteral("M&odifica"));
    SpeedButton6 = f.button(QStringLiteral("SpeedButton6"), QStringLiteral("Excl&ui"));
    f.row({}, {SpeedButton5, b_modificaconsumo, SpeedButton6});

    // Each button's click calls selecionaModo inside kernel::guarded, with the mode captured by
    // value. Buttons in the same place on the two pages give the same mode: 5 and 6 give Todas, 1
    // and 3 give Unico, 2 and 4 give Diversos.
    const auto liga = [this](QRadioButton *b, Modo m) {
        connect(b, &QRadioButton::clicked, this, [this, m] { kernel::guarded([this, m] { selecionaModo(m); }); });
    };
    liga(RadioButton5, Modo::Todas);
    liga(RadioButton6, Modo::Todas);
    liga(RadioButton1, Modo::Unico);
    liga(RadioButton3, Modo::Unico);
    liga(RadioButton2, Modo::Diversos);
    liga(RadioButton4, Modo::Diversos);
}

void TF_Grupo_Detalhe::buildFornecedores(FormBuilder &f) {
    TabFornecedores = f.page(QStringLiteral("TabFornecedores"), QStringLiteral("Fornecedores"));
    // Suppliers are read for the current group through kDoGrupo with alias GF.
    Q_Fornecedor = fornecedores().query(this, QStringLiteral("Q_Fornecedor"), kDoGrupo.arg(QStringLiteral("GF")));
    Q_Fornecedor->setPageSize(0);
    // keys maps each statement parameter to the parent's field, so codigo_familia takes
    // CODIGO_FAMILIA and codigo_grupo takes CODIGO_GRUPO. The insert casts the picked supplier to
    // integer as :codigo, and the delete takes :id from the row's ID_GRUPO_FORNECEDOR.
    // ParentSave::WhenNew is requested so a new group is saved before its supplier rows are
    // written.
    SatFornecedor =
        f.satellite(QStringLiteral("GroupBoxFornecedores"), QString(), QStringLiteral("DBGrid3"),
                    {.name = QStringLiteral("Fornecedor"),
                     .dataset = Q_Fornecedor,
                     .keys = {{QStringLiteral("codigo_familia"), QStringLiteral("CODIGO_FAMILIA")},
                              {QStringLiteral("codigo_grupo"), QStringLiteral("CODIGO_GRUPO")}},
                     .parentSave = ParentSave::WhenNew,
                     .pick = [this] { return escolheFornecedor(); },
                     .insert = QStringLiteral("INSERT /*PRG # 1672*/ INTO kavro_mat.grupo_fornecedor"
                                              " (codigo_familia, codigo_grupo, codigo_fornecedor)"
                                              " VALUES (:codigo_familia, :codigo_grupo, CAST(:codigo AS integer))"),
                     .remove = QStringLiteral("DELETE /*PRG # 1672*/ FROM kavro_mat.grupo_fornecedor"
                                              " WHERE id_grupo_fornecedor = CAST(:id AS integer)"),
                     .rowKey = QStringLiteral("ID_GRUPO_FORNECEDOR"),
                     .addButton = {QStringLiteral("SpeedButton1"), QStringLiteral("Ad&iciona")},
                     .removeButton = {QStringLiteral("SpeedButton3"), QStringLiteral("Excl&ui")}},
                    {{QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Código"), 70},
                     {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 260},
                     {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 140},
                     {QStringLiteral("FAX"), QStringLiteral("Fax"), 110},
                     {QStringLiteral("FONE"), QStringLiteral("Fone"), 110}},
                    1);
    // The satellite's own buttons are exposed under the window's names SpeedButton1 and
    // SpeedButton3.
    SpeedButton1 = SatFornecedor->B_Adiciona;
    SpeedButton3 = SatFornecedor->B_Exclui;
}

// ---------------------------------------------------------------- list window

TF_Grupo::TF_Grupo(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Grupo"));
    setWindowTitle(QStringLiteral("Grupos"));
    // coalesce makes a group whose ativo is null count as active; :ativo comes from the Situação
    // filter, which binds 1 for Ativados and 0 for Desativados.
    Q_Grupo = grupos().query(this, QStringLiteral("Q_Grupo"),
                             QStringLiteral("coalesce(G.ativo, 1) = CAST(:ativo AS integer)"));
    // All three numeric fields share the "##,###,##0.00" display format.
    for (const char *f : {"INDICE_TOLERANCIA", "MARGEM", "MARGEM_LUCRO"})
        Q_Grupo->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("##,###,##0.00"));
    MainTable = Q_Grupo;
    FilterBar *filtros = addFilterBar(Q_Grupo);
    QGroupBox *situacao =
        filtros->radio(QStringLiteral("rdgSituacao"), QStringLiteral("Situação"), QStringLiteral("ativo"),
                       {{QStringLiteral("Ativados"), 1}, {QStringLiteral("Desativados"), 0}});
    // The filter's radio buttons are renamed only when they are found as rdgSituacao0 and
    // rdgSituacao1; if either is missing, its rename is skipped.
    if (auto *b = situacao->findChild<QRadioButton *>(QStringLiteral("rdgSituacao0")))
        b->setObjectName(QStringLiteral("RB_Ativo"));
    if (auto *b = situacao->findChild<QRadioButton *>(QStringLiteral("rdgSituacao1")))
        b->setObjectName(QStringLiteral("RB_Inativo"));
    // Kept as a template that FormShow copies and changes; FormShow retitles entry 4 (DESCRICAO)
    // by its index, so that entry must stay in that place.
    columns_ = {{QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("Código"), 60},
                {QStringLiteral("NOME_FAMILIA"), QStringLiteral("Família"), 220},
                {QStringLiteral("CODIGO_GRUPO"), QStringLiteral("Código"), 60},
                {QStringLiteral("NOME_GRUPO"), QStringLiteral("Grupo"), 220},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Empenho"), 160},
                {QStringLiteral("INDICE_TOLERANCIA"), QStringLiteral("Índice Tolerância"), 100,
                 Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Conta Estoque"), 100},
                {QStringLiteral("CONTA_DESCRICAO"), QStringLiteral("Descrição"), 200}};
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Grupo, columns_);
    // Rows whose ATIVO is not 1 are marked as inactive.
    markInactiveRows(DBGrid1, InactiveRows::unless(QStringLiteral("ATIVO"), 1));
    enablePrint(DBGrid1);
    // The grants window, when the module has it.
    if (hasRegistry(QStringLiteral("permissao_grupo"))) {
        b_permissao = new QToolButton(this);
        b_permissao->setObjectName(QStringLiteral("b_permissao"));
        b_permissao->setText(QStringLiteral("&Permissões"));
        b_permissao->setToolTip(QStringLiteral("Adiciona permissão para o usuário"));
        ToolBar1->addWidget(b_permissao);
        connect(b_permissao, &QToolButton::clicked, this,
                kernel::guard([this] { openRegistry(QStringLiteral("permissao_grupo"), this); }));
    }
    // The detail window edits Q_Grupo itself, so its afterInsert chain and save rules act on the
    // list's own dataset.
    Detail = new TF_Grupo_Detalhe(this, Q_Grupo);
}

void TF_Grupo::FormShow() {
    TF_EntryGrid2::FormShow();
    // Both parameters are read every time the window is shown, and only the value 1 turns either
    // option on.
    const bool grupoContas = RetornaParametro(QStringLiteral("utiliza_grupo_contas")).toInt() == 1;
    const bool unificado = RetornaParametro(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    QList<Column> columns = columns_;
    // Example: with plano_contas_unificado = 1 the DESCRICAO column is titled "Conta Contábil";
    // with any other value it is titled "Empenho".
    columns[4].title = unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
    // When the accounts are kept per company (utiliza_grupo_contas = 1), the stock account number
    // and description columns, entries 6 and 7, are hidden; otherwise each column keeps the
    // visibility it already has in the template.
    for (Column &c : columns)
        if (grupoContas && (c.field.compare(QStringLiteral("NUMERO_CONTA"), Qt::CaseInsensitive) == 0 ||
                            c.field.compare(QStringLiteral("CONTA_DESCRICAO"), Qt::CaseInsensitive) == 0))
            c.visible = false;
    // The new titles reach the grid only when its model is a DatasetModel, but the hidden flags
    // are applied to the view in either case.
    if (auto *m = qobject_cast<DatasetModel *>(DBGrid1->model()))
        m->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        DBGrid1->setColumnHidden(i, !columns[i].visible);
}

// Marks the detail as inserting before the base handler runs; if Detail is not a TF_Grupo_Detalhe,
// the mark is skipped and the base handler still runs.
void TF_Grupo::B_NovoClick() {
    if (auto *d = qobject_cast<TF_Grupo_Detalhe *>(Detail.data()))
        d->Tipo_Operacao = QStringLiteral("I");
    TF_EntryGrid2::B_NovoClick();
}

// Marks the detail as altering ("U") before the base handler runs, under the same rule as
// B_NovoClick.
void TF_Grupo::B_AlteraClick() {
    if (auto *d = qobject_cast<TF_Grupo_Detalhe *>(Detail.data()))
        d->Tipo_Operacao = QStringLiteral("U");
    TF_EntryGrid2::B_AlteraClick();
}

} // namespace groups
