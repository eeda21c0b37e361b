/*
 * Builds the product-line registry: a list window over kavro_ven.linha, read through the view
 * v_linha; a detail window that edits the list's current row across seven tabs; and a small window
 * for one sales agent of the line. The table descriptions in the anonymous namespace hold the SQL,
 * keys, insert defaults and lookups, and the windows create their queries from them. Agents,
 * cities and customers are child datasets tied to the line by sequencial_linha and shown through
 * satellites on the detail tabs. The list's FormShow reads plano_contas_unificado into the
 * detail's unificado flag. The account lookups and the save rules read that flag through lambdas,
 * so they see its value when they run, not at construction.
 */
#include "registries/linha.h"

#include "registries/linha_save.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/picked_link.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace registries {

using namespace framework;

namespace {

// The line's unit lookups title the description "Descricao".
Relation unidade() {
    // Called once for each unit relation below, so the quantity and weight units each get their
    // own relation built from the shared one.
    Relation r = relations::unidade();
    r.lookup.retitle(QStringLiteral("Descrição"), QStringLiteral("Descricao"));
    return r;
}

// The line and the descriptions of its codes; the modify never rewrites the key nor the production
// check, which is set when the line is created.
const Table &linhas() {
    // This is a function-local static, so it is built on the first call and the same instance then
    // serves the list query and the relationOf lookups in buildCotas. The key sequencial_linha is
    // drawn from kavro_ven.sq_linha on insert. Columns with initial() start a new row with that
    // value; for example, forma_apuracao_cota starts as "Q", so a new line's quota rule is
    // quantity. Each relation pairs a code column with the description column the lookup fills.
    static const Table t =
        Table(QStringLiteral("kavro_ven.linha"))
            .tag(QStringLiteral("/*PRG#4173*/"))
            .readFrom(QStringLiteral("kavro_ven.v_linha"), QStringLiteral("L"))
            .allColumns()
            .relation(QStringLiteral("codigo_unidade_quantidade"), unidade(),
                      QStringLiteral("descricao_unidade_quantidade"))
            .relation(QStringLiteral("codigo_unidade_peso"), unidade(), QStringLiteral("descricao_unidade_peso"))
            .relation(QStringLiteral("codigo_moeda_financeiro"), relations::moeda(), QStringLiteral("descricao_moeda"))
            .relation(QStringLiteral("codigo_objeto_custo"), relations::objetoCusto(), QStringLiteral("objeto_custo"))
            .relation(QStringLiteral("codigo_empenho"), relations::empenho(), QStringLiteral("empenho"))
            .relation(QStringLiteral("codigo_empenho_vista"), relations::empenho(),
                      QStringLiteral("descricao_empenho_vista"))
            .relation(QStringLiteral("codigo_empenho_prazo"), relations::empenho(),
                      QStringLiteral("descricao_empenho_prazo"))
            .key({QStringLiteral("sequencial_linha")}, KeySource::Sequence, QStringLiteral("kavro_ven.sq_linha"))
            .orderBy(QStringLiteral("L.codigo_linha, L.sequencial_linha"))
            .columns({"codigo_linha",
                      "sigla",
                      "descricao",
                      TableColumn("permite_desconto").initial(0),
                      "ordem_expedicao",
                      TableColumn("forma_apuracao_cota").initial(QStringLiteral("Q")),
                      "codigo_unidade_quantidade",
                      "codigo_unidade_peso",
                      "codigo_moeda_financeiro",
                      TableColumn("desconto_troca").initial(0),
                      "codigo_objeto_custo",
                      "codigo_empenho",
                      "codigo_empenho_vista",
                      "codigo_empenho_prazo",
                      TableColumn("local_embarque").initial(1),
                      TableColumn("valida_producao_expedicao").insertOnly().initial(0),
                      TableColumn("produto_terceiro").initial(0),
                      TableColumn("valida_palletizacao_expedicao").nullAsOnInsert(QStringLiteral("0")).initial(0),
                      TableColumn("habilita_peps").initial(0),
                      "dias_alerta_peps",
                      "dias_bloqueio_peps",
                      TableColumn("origem").initial(QStringLiteral("P")),
                      TableColumn("produto_exportacao").initial(0)});
    return t;
}

// Lists the agents of a line, joined to the representative table for the name and type.
// sequencial_linha is written only on insert, so an agent row is never moved to another line by a
// modify. The CASE expressions turn codes into display text: R.tipo 'S' shows as Supervisor, and
// any letter other than R, S or V shows as Revenda. principal 1 shows as Sim, and anything else,
// null included, shows as Não. Ordering by name with the row key as tie-breaker keeps agents with
// equal names in a fixed order.
const Table &representantes() {
    static const Table t =
        Table(QStringLiteral("kavro_ven.linha_representante"))
            .tag(QStringLiteral("/*PRG#4174*/"))
            .readFrom(QStringLiteral("kavro_ven.linha_representante"), QStringLiteral("LR"))
            .join(QStringLiteral("JOIN kavro_fin.representante R ON R.codigo_representante = LR.codigo_representante"))
            .key({QStringLiteral("sequencial_linha_representante")}, KeySource::Sequence,
                 QStringLiteral("kavro_ven.sq_linha_representante"))
            .orderBy(QStringLiteral("R.razao_social, LR.sequencial_linha_representante"))
            .columns({"codigo_representante", TableColumn("sequencial_linha").insertOnly(), "desconto", "acrescimo",
                      "principal", TableColumn("alterado").readOnly(),
                      TableColumn("razao_social").readOnly(QStringLiteral("R.razao_social")),
                      TableColumn("tipo").readOnly(
                          QStringLiteral("CAST(CASE R.tipo WHEN 'R' THEN 'Representante' WHEN 'S' THEN 'Supervisor'"
                                         " WHEN 'V' THEN 'Vendedor' ELSE 'Revenda' END AS varchar(13))")),
                      TableColumn("descricao_principal")
                          .readOnly(QStringLiteral(
                              "CAST(CASE WHEN LR.principal = 1 THEN 'Sim' ELSE 'Não' END AS varchar(3))"))});
    return t;
}

// Cities and customers are only linked to the line and unlinked, one row at a time.
const PickedLink &cidades() {
    // parent names the column that ties each link row to the line, and linked names the column
    // filled by picking a city through the city lookup. The read-only columns copy the city's
    // code, name and state from the joined table for display.
    static const PickedLink l =
        PickedLink(
            Table(QStringLiteral("kavro_ven.linha_cidade"))
                .tag(QStringLiteral("/*PRG#4174*/"))
                .readFrom(QStringLiteral("kavro_ven.linha_cidade"), QStringLiteral("LC"))
                .join(QStringLiteral("JOIN kavro_fin.cidade C ON C.id_cidade = LC.id_cidade"))
                .key({QStringLiteral("id_linha_cidade")}, KeySource::Sequence,
                     QStringLiteral("kavro_ven.sq_linha_cidade"))
                .orderBy(QStringLiteral("C.descricao, LC.id_linha_cidade"))
                .columns({"sequencial_linha", "id_cidade", TableColumn("codigo").readOnly(QStringLiteral("C.codigo")),
                          TableColumn("descricao").readOnly(QStringLiteral("C.descricao")),
                          TableColumn("uf").readOnly(QStringLiteral("C.uf"))}))
            .parent(QStringLiteral("sequencial_linha"))
            .linked(QStringLiteral("id_cidade"), lookups::cidade())
            .codeFinds(QStringLiteral("kavro_fin.cidade"), QStringLiteral("codigo"));
    return l;
}

// Built like the city link. The read-only columns bring the customer's sale flags and name, and
// the cgc column is exposed under the name cnpj for the grid.
const PickedLink &clientes() {
    static const PickedLink l =
        PickedLink(Table(QStringLiteral("kavro_ven.linha_cliente"))
                       .tag(QStringLiteral("/*PRG#4174*/"))
                       .readFrom(QStringLiteral("kavro_ven.linha_cliente"), QStringLiteral("LC"))
                       .join(QStringLiteral("JOIN kavro_fin.cliente C ON C.codigo_cliente = LC.codigo_cliente"))
                       .key({QStringLiteral("id_linha_cliente")}, KeySource::Sequence,
                            QStringLiteral("kavro_ven.sq_linha_cliente"))
                       .orderBy(QStringLiteral("C.razao_social, LC.id_linha_cliente"))
                       .columns({"sequencial_linha", "codigo_cliente",
                                 TableColumn("comporta_venda").readOnly(QStringLiteral("C.comporta_venda")),
                                 TableColumn("venda_bloqueada").readOnly(QStringLiteral("C.venda_bloqueada")),
                                 TableColumn("razao_social").readOnly(QStringLiteral("C.razao_social")),
                                 TableColumn("cnpj").readOnly(QStringLiteral("C.cgc"))}))
            .parent(QStringLiteral("sequencial_linha"))
            .linked(QStringLiteral("codigo_cliente"), lookups::cliente());
    return l;
}

// The agent's name and the type of its newest block-history entry.
const QString kAgente = QStringLiteral("SELECT /*PRG#4174*/ R.razao_social,"
                                       "       (SELECT H.tipo FROM kavro_fin.hist_bloqueio_representante H"
                                       "         WHERE H.codigo_representante = R.codigo_representante"
                                       "         ORDER BY H.data DESC, H.id_hist_bloqueio_representante DESC LIMIT 1)"
                                       "  FROM kavro_fin.representante R WHERE R.codigo_representante = :codigo");

} // namespace

// ---------------------------------------------------------------- agent window

TF_Linha_Detalhe_Representante::TF_Linha_Detalhe_Representante(QWidget *parent, Dataset *agentes)
    : TF_DetailGrid2(parent, agentes) {
    setObjectName(QStringLiteral("F_Linha_Detalhe_Representante"));
    setWindowTitle(QStringLiteral("Detalhe Linha Agente de Vendas"));
    setProgramTag(this, QStringLiteral("/*PRG#4174*/"));
    // The builder adds each row to this window in call order, so the order of the f.row calls is
    // the on-screen order of the fields.
    FormBuilder f(this);
    CodeOptions options;
    options.descriptionName = QStringLiteral("txt_razao_social");
    // exit runs when focus leaves the code edit, and descriptionName names the label that shows
    // the agent's name.
    options.exit = [this] { DBEdit1Exit(); };
    // Binds the edit to CODIGO_REPRESENTANTE with the lookup button b_modelo. A pick from the
    // representative lookup also fills RAZAO_SOCIAL.
    const CodeField agente =
        f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("b_modelo"),
               lookups::representante(), {QStringLiteral("RAZAO_SOCIAL")}, options);
    DBEdit1 = agente.edit;
    b_modelo = agente.button;
    f.row(QStringLiteral("Código"), agente.widgets());
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCONTO"), 90);
    f.row(QStringLiteral("Desconto"), {DBEdit2, f.label(QStringLiteral("%"))});
    DBEdit3 = f.edit(QStringLiteral("DBEdit3"), QStringLiteral("ACRESCIMO"), 90);
    f.row(QStringLiteral("Acréscimo"), {DBEdit3, f.label(QStringLiteral("%"))});
    CheckBox1 = new QCheckBox(QStringLiteral("Principal"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    f.row({}, {CheckBox1});
    f.stretch();
    // The check box is not bound to the dataset. A click writes 1 to PRINCIPAL when checked and
    // null when unchecked, so this window never stores 0. The guard skips the write when the
    // dataset is closed or has no current row. FormShow copies the stored value back into the box.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        kernel::guarded([this, on] {
            if (DataSource->isOpen() && DataSource->currentRow() >= 0)
                DataSource->setValue(QStringLiteral("PRINCIPAL"), on ? QVariant(1) : QVariant());
        });
    });
    FirstTabField = DBEdit1;
}

void TF_Linha_Detalhe_Representante::FormShow() {
    // Any value other than 1, null included, shows the box unchecked, matching the 1-or-null
    // values the click handler writes.
    CheckBox1->setChecked(DataSource->value(QStringLiteral("PRINCIPAL")).toInt() == 1);
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Linha_Detalhe_Representante::DBEdit1Exit() {
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_REPRESENTANTE"));
    // A null or blank code clears the name and skips the query, so clearing the code never reaches
    // the database.
    if (code.isNull() || code.toString().trimmed().isEmpty()) {
        DataSource->setValue(QStringLiteral("RAZAO_SOCIAL"), QVariant());
        return;
    }
    // Column 0 of the result is the agent's name. Column 1 is the type of its newest history
    // entry, ordered by date and then by id, so of two entries on the same date the one with the
    // higher id counts.
    const db::Result r = DataSource->connection().exec(kAgente, {{QStringLiteral("codigo"), code}});
    // For example, if agent 12's newest entry has type "B", the code and name are both cleared,
    // focus returns to the code, and abortSilently is called. An agent with no history gets null
    // in column 1 and passes this test.
    if (r.rows() > 0 && r.value(0, 1).toString() == QLatin1String("B")) {
        kernel::Messages::error(QStringLiteral("Representante Bloqueado!"));
        DataSource->setValue(QStringLiteral("CODIGO_REPRESENTANTE"), QVariant());
        DataSource->setValue(QStringLiteral("RAZAO_SOCIAL"), QVariant());
        DBEdit1->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    // An unknown code returns no row, so the name is emptied instead of keeping the previous
    // agent's name.
    DataSource->setValue(QStringLiteral("RAZAO_SOCIAL"), r.rows() > 0 ? r.value(0, 0) : QVariant());
}

// ---------------------------------------------------------------- line window

TF_Linha_Detalhe::TF_Linha_Detalhe(QWidget *parent, Dataset *linhas) : TF_DetailGrid2(parent, linhas) {
    setObjectName(QStringLiteral("F_Linha_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes Linha"));
    setProgramTag(this, QStringLiteral("/*PRG#4174*/"));
    FormBuilder f(this);
    // The build methods add the tabs in order: agents, cities and customers, then quotas, budget,
    // accounting and logistics (TabSheet1 to TabSheet7).
    buildHeader(f);
    PageControl1 = f.tabs(QStringLiteral("PageControl1"));
    buildSatellites(f);
    buildCotas(f);
    buildContas(f);
    buildLogistica(f);
    // TabSheet7 is the tab selected at construction. FormShow later switches to TabSheet1 each
    // time the window opens.
    PageControl1->setCurrentWidget(TabSheet7);
    // Entering the quota tab re-runs regraCota. On a row being edited, that empties the codes
    // belonging to the quota rules not chosen.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        kernel::guarded([this] {
            if (PageControl1->currentWidget() == TabSheet4)
                regraCota();
        });
    });
    // The lambda reads unificado at call time, so the save rules see the value TF_Linha::FormShow
    // sets after construction.
    rules_ = std::make_unique<LinhaSaveRules>(*linhas, [this] { return unificado; });
    // After a budget-account check, the cost object stays editable only when the account's
    // centroCusto is nonzero. applyFieldRules then re-evaluates the enabledWhen rules, including
    // the cost-object rule declared in declaraRegras.
    rules_->contaOrcamentoChecada = [this](const ContasOrcamento &contas) {
        objetoCustoLiberado_ = contas.centroCusto != 0;
        applyFieldRules();
    };
    // declaraRegras must come after the build methods, because its rules take the edit and button
    // pointers those methods assign.
    declaraRegras();
    FirstTabField = DBEdit1;
}

// Defined here, where linha_save.h makes LinhaSaveRules complete, because the unique_ptr member
// cannot destroy the type that linha.h only forward-declares.
TF_Linha_Detalhe::~TF_Linha_Detalhe() = default;

void TF_Linha_Detalhe::buildHeader(FormBuilder &f) {
    f.panel(QStringLiteral("Panel1"));
    DBEdit1 = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_LINHA"), 110);
    // Only on insert: typing line code 15 on a new line sets ORDEM_EXPEDICAO to 15. Leaving the
    // code of an existing line keeps its shipping order.
    DBEdit1->onExit = [this] {
        // A new line ships in the order of its code.
        if (DataSource->state() == DatasetState::Insert)
            DataSource->setValue(QStringLiteral("ORDEM_EXPEDICAO"), DataSource->value(QStringLiteral("CODIGO_LINHA")));
    };
    f.row(QStringLiteral("Código"), {DBEdit1});
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("SIGLA"), 110);
    f.row(QStringLiteral("Sigla"), {DBEdit2});
    DBEdit3 = f.edit(QStringLiteral("DBEdit3"), QStringLiteral("DESCRICAO"));
    f.row(QStringLiteral("Descrição"), {DBEdit3}, false);
    DBCheckBox1 = f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("PERMITE_DESCONTO"),
                          QStringLiteral("Permite Desconto na Venda"));
    f.row({}, {DBCheckBox1});
    DBEdit4 = f.edit(QStringLiteral("DBEdit4"), QStringLiteral("ORDEM_EXPEDICAO"), 110);
    f.row(QStringLiteral("Ordem para Expedição"), {DBEdit4});
    DBEdit8 = f.edit(QStringLiteral("DBEdit8"), QStringLiteral("DESCONTO_TROCA"), 90);
    f.row(QStringLiteral("Desconto de Troca"), {DBEdit8, f.label(QStringLiteral("%"))});
    DBCheckBox2 =
        f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("PRODUTO_TERCEIRO"), QStringLiteral("Produto Terceiro"));
    f.row({}, {DBCheckBox2});
    // Stores the letter of the chosen origin in ORIGEM; a new line starts at "P" (Desossa), the
    // column's initial value.
    rgOrigem = f.radio(QStringLiteral("rgOrigem"), QStringLiteral("ORIGEM"), QStringLiteral("Origem"),
                       {{QStringLiteral("Desossa"), QStringLiteral("P")},
                        {QStringLiteral("Miúdos"), QStringLiteral("M")},
                        {QStringLiteral("Tendal"), QStringLiteral("T")},
                        {QStringLiteral("Embutidos"), QStringLiteral("E")},
                        {QStringLiteral("Industrializado"), QStringLiteral("I")}},
                       5);
    f.row({}, {rgOrigem});
    DBCheckBox3 = f.check(QStringLiteral("DBCheckBox3"), QStringLiteral("PRODUTO_EXPORTACAO"),
                          QStringLiteral("Produto Exportação"));
    f.row({}, {DBCheckBox3});
}

void TF_Linha_Detalhe::buildSatellites(FormBuilder &f) {
    TabSheet1 = f.page(QStringLiteral("TabSheet1"), QStringLiteral("Agentes de Vendas"));
    // The filter's :sequencial_linha parameter is filled from the line's SEQUENCIAL_LINHA through
    // the satellite's keys mapping below.
    Q_Representante = representantes().query(this, QStringLiteral("Q_Representante"),
                                             QStringLiteral("LR.sequencial_linha = :sequencial_linha"));
    Q_Representante->setPageSize(0);
    // The discount and surcharge are shown with two decimals, for example 5 as 5.00.
    Q_Representante->setDisplayFormat(QStringLiteral("DESCONTO"), QStringLiteral("##0.00"));
    Q_Representante->setDisplayFormat(QStringLiteral("ACRESCIMO"), QStringLiteral("##0.00"));
    F_Representante = new TF_Linha_Detalhe_Representante(this, Q_Representante);
    // The agent satellite, unlike the city and customer satellites, has a detail window
    // (F_Representante) and a modify button. rowKey names the agent row's own key,
    // SEQUENCIAL_LINHA_REPRESENTANTE.
    SatRepresentante = f.satellite(
        QStringLiteral("GroupBoxRepresentante"), QString(), QStringLiteral("DBGrid1"),
        {.name = QStringLiteral("Representante"),
         .dataset = Q_Representante,
         .detail = F_Representante,
         .keys = {{QStringLiteral("sequencial_linha"), QStringLiteral("SEQUENCIAL_LINHA")}},
         .parentSave = ParentSave::Always,
         .modifySavesParent = true,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("SEQUENCIAL_LINHA_REPRESENTANTE"),
         .addButton = {QStringLiteral("SpeedButton7"), {}},
         .modifyButton = {QStringLiteral("SpeedButton9"), {}},
         .removeButton = {QStringLiteral("SpeedButton10"), {}}},
        {{QStringLiteral("DESCRICAO_PRINCIPAL"), QStringLiteral("Principal"), 60},
         {QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("Código"), 70},
         {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão  Social"), 260},
         {QStringLiteral("TIPO"), QStringLiteral("Tipo "), 100},
         {QStringLiteral("DESCONTO"), QStringLiteral("Desconto %"), 80, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("ACRESCIMO"), QStringLiteral("Acréscimo %"), 80, Qt::AlignRight | Qt::AlignVCenter}},
        1);
    // These aliases expose the buttons the satellite created under the window's own field names.
    SpeedButton7 = SatRepresentante->B_Adiciona;
    SpeedButton9 = SatRepresentante->B_Modifica;
    SpeedButton10 = SatRepresentante->B_Exclui;

    // Cities and customers: none listed means all.
    TabSheet2 = f.page(QStringLiteral("TabSheet2"), QStringLiteral("Cidades"));
    // No filter text is passed here, unlike Q_Representante. The link descriptor handed over as
    // .link carries the parent column sequencial_linha.
    Q_Cidade = cidades().query(this, QStringLiteral("Q_Cidade"));
    // Only add and remove buttons are created, and noneMeansAll adds the "Todas Cidades" check
    // box.
    SatCidade = f.satellite(QStringLiteral("GroupBoxCidades"), QString(), QStringLiteral("DBGrid2"),
                            {.name = QStringLiteral("Cidades"),
                             .dataset = Q_Cidade,
                             .addButton = {QStringLiteral("SpeedButton1"), QStringLiteral("A&diciona")},
                             .removeButton = {QStringLiteral("SpeedButton3"), QStringLiteral("E&xclui")},
                             .noneMeansAll = {QStringLiteral("cbTodasCidades"), QStringLiteral("Todas Cidades")},
                             .link = &cidades()},
                            {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Nome"), 260},
                             {QStringLiteral("UF"), QStringLiteral("UF"), 40}},
                            1);
    SpeedButton1 = SatCidade->B_Adiciona;
    SpeedButton3 = SatCidade->B_Exclui;
    cbTodasCidades = SatCidade->NoneMeansAll;

    TabSheet3 = f.page(QStringLiteral("TabSheet3"), QStringLiteral("Clientes"));
    Q_Cliente = clientes().query(this, QStringLiteral("Q_Cliente"));
    SatCliente = f.satellite(QStringLiteral("GroupBoxClientes"), QString(), QStringLiteral("DBGrid3"),
                             {.name = QStringLiteral("Clientes"),
                              .dataset = Q_Cliente,
                              .addButton = {QStringLiteral("SpeedButton4"), QStringLiteral("Ad&iciona")},
                              .removeButton = {QStringLiteral("SpeedButton6"), QStringLiteral("Excl&ui")},
                              .noneMeansAll = {QStringLiteral("cbTodosClientes"), QStringLiteral("Todos Clientes")},
                              .link = &clientes()},
                             {{QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 80},
                              {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 260},
                              {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 140}},
                             1);
    SpeedButton4 = SatCliente->B_Adiciona;
    SpeedButton6 = SatCliente->B_Exclui;
    cbTodosClientes = SatCliente->NoneMeansAll;
}

void TF_Linha_Detalhe::buildCotas(FormBuilder &f) {
    TabSheet4 = f.page(QStringLiteral("TabSheet4"), QStringLiteral("Cotas"));
    // Stores Q, P or F in FORMA_APURACAO_COTA. declaraRegras enables only the code matching the
    // chosen letter, and regraCota empties the other two.
    AdrockDBRadioGroup1 = f.radio(QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("FORMA_APURACAO_COTA"),
                                  QStringLiteral("Formato Apuração"),
                                  {{QStringLiteral("Quantidade"), QStringLiteral("Q")},
                                   {QStringLiteral("Peso"), QStringLiteral("P")},
                                   {QStringLiteral("Financeiro"), QStringLiteral("F")}},
                                  3);
    f.add(AdrockDBRadioGroup1);
    // These code fields are built from the table's own relations, so the lookup and description
    // column match those that linhas() declares for the column.
    UnidadeQuantidade =
        f.code(QStringLiteral("DBEdit5"), linhas().relationOf(QStringLiteral("codigo_unidade_quantidade")),
               QStringLiteral("b_und_quantidade"));
    // Both unit codes are typed in upper case, while the currency code below keeps the case as
    // typed.
    UnidadeQuantidade.edit->setCharCase(CharCase::Upper);
    f.row(QStringLiteral("Unidade"), UnidadeQuantidade.widgets());
    UnidadePeso = f.code(QStringLiteral("DBEdit6"), linhas().relationOf(QStringLiteral("codigo_unidade_peso")),
                         QStringLiteral("b_und_peso"));
    UnidadePeso.edit->setCharCase(CharCase::Upper);
    f.row(QStringLiteral("Unidade"), UnidadePeso.widgets());
    Moeda = f.code(QStringLiteral("DBEdit7"), linhas().relationOf(QStringLiteral("codigo_moeda_financeiro")),
                   QStringLiteral("b_moeda"));
    f.row(QStringLiteral("Moeda"), Moeda.widgets());
    f.stretch();
}

void TF_Linha_Detalhe::buildContas(FormBuilder &f) {
    // With the unified chart of accounts the lookups offer only what the save accepts: the cost
    // objects of the budget account, and commitments that are leaf account numbers.
    const LookupParam plano(QStringLiteral("unificado"),
                            [this](const Dataset &) { return QVariant(unificado ? 1 : 0); });
    // A single bound commitment lookup serves the budget, cash and term fields.
    const Lookup empenho = lookups::empenho().bind(plano);
    TabSheet5 = f.page(QStringLiteral("TabSheet5"), QStringLiteral("Orçamento"));
    // Also bound to conta from CODIGO_EMPENHO, so the cost objects offered depend on the budget
    // account currently entered.
    ObjetoCusto =
        f.code(QStringLiteral("DBEdit9"), QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("SpeedButton2"),
               lookups::objetoCusto().bind(plano).bind({QStringLiteral("conta"), QStringLiteral("CODIGO_EMPENHO")}),
               {QStringLiteral("OBJETO_CUSTO")});
    f.row(QStringLiteral("Objeto de Custo"), ObjetoCusto.widgets());
    CodeOptions orcamento;
    // With the unified chart and a non-blank code, the budget account is checked first, which can
    // enable or disable the cost object through contaOrcamentoChecada. runCheck then looks the
    // code up with lookups::empenho() and fills EMPENHO.
    orcamento.exit = [this] {
        const QVariant code = DataSource->value(QStringLiteral("CODIGO_EMPENHO"));
        if (unificado && !code.isNull() && code.toString().trimmed() != QLatin1String(""))
            checaContaOrcamento();
        runCheck(lookups::empenho(), *DataSource, QStringLiteral("CODIGO_EMPENHO"), {QStringLiteral("EMPENHO")});
    };
    Empenho = f.code(QStringLiteral("DBEdit10"), QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("SpeedButton5"),
                     empenho, {QStringLiteral("EMPENHO")}, orcamento);
    // The labels are kept so FormShow can rename them to the accounting-account captions when the
    // unified chart is on.
    lblEmpenho = f.row(QStringLiteral("Empenho"), Empenho.widgets()).label;
    f.stretch();

    TabSheet6 = f.page(QStringLiteral("TabSheet6"), QStringLiteral("Contabilidade"));
    EmpenhoVista = f.code(QStringLiteral("DBEdit11"), QStringLiteral("CODIGO_EMPENHO_VISTA"),
                          QStringLiteral("b_empenho_vista"), empenho, {QStringLiteral("DESCRICAO_EMPENHO_VISTA")});
    lblEmpenhoVista = f.row(QStringLiteral("Empenho a Vista"), EmpenhoVista.widgets()).label;
    EmpenhoPrazo = f.code(QStringLiteral("DBEdit12"), QStringLiteral("CODIGO_EMPENHO_PRAZO"),
                          QStringLiteral("b_empenho_prazo"), empenho, {QStringLiteral("DESCRICAO_EMPENHO_PRAZO")});
    lblEmpenhoPrazo = f.row(QStringLiteral("Empenho a Prazo"), EmpenhoPrazo.widgets()).label;
    f.stretch();
}

void TF_Linha_Detalhe::buildLogistica(FormBuilder &f) {
    TabSheet7 = f.page(QStringLiteral("TabSheet7"), QStringLiteral("Logística"));
    dbLocalEmbarque =
        f.radio(QStringLiteral("dbLocalEmbarque"), QStringLiteral("LOCAL_EMBARQUE"), QStringLiteral("Local Embarque"),
                {{QStringLiteral("Caixaria"), 1}, {QStringLiteral("Tendal"), 2}}, 2);
    // The row is kept so FormShow can show it only for companies whose business branch is FRIG.
    lineLocalEmbarque = f.row({}, {dbLocalEmbarque});
    // The column is insert-only, and FormShow enables this box only while a new line is being
    // written.
    cbVerifProdExp = f.check(QStringLiteral("cbVerifProdExp"), QStringLiteral("VALIDA_PRODUCAO_EXPEDICAO"),
                             QStringLiteral("Verifica Produção Durante a Expedição"));
    f.row({}, {cbVerifProdExp});
    cbVerifPalletExp = f.check(QStringLiteral("cbVerifPalletExp"), QStringLiteral("VALIDA_PALLETIZACAO_EXPEDICAO"),
                               QStringLiteral("Verifica Palletização Durante a Expedição"));
    f.row({}, {cbVerifPalletExp});
    // HABILITA_PEPS stores 0, 1 or 2. Values 1 and 2 make the day counts editable, and any change
    // clears them on a row being edited.
    dbRDArmazenagem =
        f.radio(QStringLiteral("dbRDArmazenagem"), QStringLiteral("HABILITA_PEPS"),
                QStringLiteral("Método de Armazenagem e Distribuição"),
                {{QStringLiteral("Nenhum"), 0},
                 {QStringLiteral("FIFO - First-In, First-Out ou Primeiro que Entra é o Primeiro que Sai (PEPS)"), 1},
                 {QStringLiteral("FEFO - First-Expire, First-Out ou Primeiro que Vence é o Primeiro que Sai"), 2}});
    f.add(dbRDArmazenagem);
    edtDIAS_ALERTA_PEPS = f.edit(QStringLiteral("edtDIAS_ALERTA_PEPS"), QStringLiteral("DIAS_ALERTA_PEPS"), 70);
    // Four characters allow at most 9999 days.
    edtDIAS_ALERTA_PEPS->setMaxLength(4);
    f.row(QStringLiteral("Quantidade dias Alerta"), {edtDIAS_ALERTA_PEPS});
    edtDIAS_BLOQUEIO_PEPS = f.edit(QStringLiteral("edtDIAS_BLOQUEIO_PEPS"), QStringLiteral("DIAS_BLOQUEIO_PEPS"), 70);
    edtDIAS_BLOQUEIO_PEPS->setMaxLength(4);
    f.row(QStringLiteral("Quantidade dias Bloqueio"), {edtDIAS_BLOQUEIO_PEPS});
    f.stretch();
}

// ---------------------------------------------------------------- list window

TF_Linha::TF_Linha(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Linha"));
    setWindowTitle(QStringLiteral("Linhas"));
    // Q_Linha is the same dataset handed to the detail window below, so the detail edits the
    // grid's current row.
    Q_Linha = linhas().query(this, QStringLiteral("Q_Linha"));
    Q_Linha->setDisplayFormat(QStringLiteral("DESCONTO_TROCA"), QStringLiteral("##0.00"));
    MainTable = Q_Linha;
    DBGrid1 = createGrid(QStringLiteral("DBGrid1"), Q_Linha,
                         {{QStringLiteral("CODIGO_LINHA"), QStringLiteral("Linha"), 80},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 340},
                          {QStringLiteral("SIGLA"), QStringLiteral("Sigla"), 80}});
    enablePrint(DBGrid1);
    Detail = new TF_Linha_Detalhe(this, Q_Linha);
}

void TF_Linha::FormShow() {
    // The base FormShow runs first. The parameter is then read on each show, so a changed
    // configuration takes effect the next time the list opens.
    TF_EntryGrid2::FormShow();
    plano_contas_unificado = RetornaParametro(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    // If Detail is not a TF_Linha_Detalhe, the cast yields null and the flag is not handed over.
    if (auto *d = qobject_cast<TF_Linha_Detalhe *>(Detail.data()))
        d->unificado = plano_contas_unificado;
}

} // namespace registries
