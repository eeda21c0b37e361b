// The warehouses: the list, and the warehouse window with its addresses and their block and unblock.
#include "registries/almoxarifado.h"

#include "registries/almoxarifado_save.h"
#include "registries/almoxarifado_tables.h"

#include "db/connection.h"
#include "framework/block_dialog.h"
#include "framework/dataset.h"
#include "framework/filter_bar.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace registries {

using namespace framework;

namespace {

// Accounts without children of the warehouse's company or its branches, by number.
const QString kEmpresaOuFilial =
    QStringLiteral("(codigo_empresa = CAST(:empresa AS integer) OR codigo_empresa IN (SELECT f.codigo_empresa"
                   " FROM kavro_fis.filial f WHERE f.codigo_empresa_filial = CAST(:empresa AS integer)))");

// Only active accounts without children are listed, limited to the warehouse's company and its
// branches. Both the list and the check bind :empresa from CODIGO_EMPRESA.
Lookup contaContabil() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select =
        QStringLiteral("SELECT cc.conta \"Conta\", cc.descricao \"Descrição\", cc.classificacao "
                       "\"Classificação\" FROM kavro_fis.conta_contabil cc WHERE cc.ativa = 1"
                       " AND kavro_fis.pkg_conta_contabil__possui_filhos(cc.codigo_conta_contabil) = 0 AND cc.") +
        kEmpresaOuFilial + QStringLiteral(" ORDER BY cc.conta, cc.codigo_conta_contabil");
    l.resultField = 1;
    l.searchField = 2;
    // The check matches by account number within the same company scope. When several accounts
    // share the number, the lowest codigo_conta_contabil wins.
    l.check = QStringLiteral("SELECT descricao FROM kavro_fis.conta_contabil WHERE conta = CAST(:codigo AS varchar)"
                             " AND ") +
              kEmpresaOuFilial + QStringLiteral(" ORDER BY codigo_conta_contabil LIMIT 1");
    l.selectParams = {{QStringLiteral("empresa"), QStringLiteral("CODIGO_EMPRESA")}};
    l.checkParams = l.selectParams;
    return l;
}

// Companies the user may use.
Lookup empresa() {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral("SELECT codigo_empresa \"Código Empresa\", razao_social \"Razão Social\""
                              " FROM kavro_fis.empresa WHERE kavro.permissao_empresa(codigo_empresa) = 1"
                              " ORDER BY codigo_empresa");
    l.resultField = 1;
    l.check =
        QStringLiteral("SELECT razao_social FROM kavro_fis.empresa WHERE codigo_empresa = CAST(:codigo AS integer)"
                       " AND kavro.permissao_empresa(codigo_empresa) = 1");
    l.zeroIsEmpty = true;
    return l;
}

// Entities that are customers.
Lookup entidade() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT E.codigo_entidade \"Código\", E.nome \"Razão Social\", E.cpf_cnpj \"CNPJ\""
                              " FROM kavro_ven.v_entidade E JOIN kavro_fin.cliente C ON C.id_entidade = E.id_entidade"
                              " ORDER BY E.nome, E.codigo_entidade");
    l.resultField = 1;
    l.searchField = 2;
    return l;
}

// saiEntidade reads the result by position: 0 is the name, 1 is id_entidade and 2 is the active
// flag.
const QString kEntidade = QStringLiteral("SELECT /*PRG # 1467*/ nome, id_entidade, ativa FROM kavro_ven.entidade"
                                         " WHERE codigo_entidade = CAST(:codigo AS integer)");

} // namespace

// ---------------------------------------------------------------- warehouse window

TF_Almoxarifado_Detalhe::TF_Almoxarifado_Detalhe(QWidget *parent, Dataset *almoxarifados)
    : TF_DetailGrid5(parent, almoxarifados) {
    setObjectName(QStringLiteral("F_Almoxarifado_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes do Almoxarifado"));
    setProgramTag(this, QStringLiteral("/*PRG # 1467*/"));
    resize(760, 620);
    FormBuilder f(this);
    // The fields and the address grid are built before the rules, because declaraRegras attaches
    // rules to these widgets.
    buildCampos(f);
    buildEnderecos(f);
    // The save rules work on the same dataset as the window. Commits are handed to them with the
    // deleting flag.
    rules_ = std::make_unique<AlmoxarifadoSaveRules>(*almoxarifados);
    OnCommit = [this](bool deleting) { rules_->commit(deleting); };
    declaraRegras();
    FirstTabField = DBEdit2;
}

TF_Almoxarifado_Detalhe::~TF_Almoxarifado_Detalhe() = default;

void TF_Almoxarifado_Detalhe::buildCampos(FormBuilder &f) {
    DBText1 = f.text(QStringLiteral("DBText1"), QStringLiteral("CODIGO_ALMOXARIFADO"));
    f.row(QStringLiteral("Almoxarifado"), {DBText1});
    DBEdit2 = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("NOME"));
    f.row(QStringLiteral("Nome"), {DBEdit2}, false);
    DBEdit3 = f.edit(QStringLiteral("DBEdit3"), QStringLiteral("LOCAL"));
    f.row(QStringLiteral("Local"), {DBEdit3}, false);
    Empresa = f.code(QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("b_empresa"),
                     empresa(), {QStringLiteral("RAZAO_SOCIAL_EMPRESA")});
    f.row(QStringLiteral("Empresa"), Empresa.widgets());
    ContaContabil =
        f.code(QStringLiteral("dbeContaContabil"), QStringLiteral("NUMERO_CONTA_CONTABIL"),
               QStringLiteral("btnContaContabil"), contaContabil(), {QStringLiteral("DESCRICAO_CONTA_CONTABIL")});
    f.row(QStringLiteral("Conta Contábil"), ContaContabil.widgets());
    // Unlike the other code fields, this lookup comes from the relation declared on the table for
    // codigo_objeto_custo.
    ObjetoCusto =
        f.code(QStringLiteral("dbeObjetoCusto"), almoxarifados().relationOf(QStringLiteral("codigo_objeto_custo")),
               QStringLiteral("btnObjetoCusto"));
    f.row(QStringLiteral("Objeto Custo"), ObjetoCusto.widgets());
    CodeOptions entidadeRegra;
    // On leaving the entity edit, saiEntidade fills in the name and related id, or refuses an
    // inactive entity.
    entidadeRegra.exit = [this] { saiEntidade(); };
    Entidade = f.code(QStringLiteral("DBEdit6"), QStringLiteral("CODIGO_ENTIDADE"), QStringLiteral("SpeedButton1"),
                      entidade(), {QStringLiteral("NOME_ENTIDADE")}, entidadeRegra);
    f.row(QStringLiteral("Entidade"), Entidade.widgets());
    // TERCEIROS stores 0, 1 or 2. terceiros(), the entity rule and FormCloseQuery all read these
    // values.
    cxDBRadioTerceiros =
        f.radio(QStringLiteral("cxDBRadioTerceiros"), QStringLiteral("TERCEIROS"), QStringLiteral("Tipo Estoque"),
                {{QStringLiteral("Estoque Próprio"), 0},
                 {QStringLiteral("Estoque Próprio em Posse de Terceiro"), 1},
                 {QStringLiteral("Estoque de Terceiro"), 2}},
                3);
    f.add(cxDBRadioTerceiros);
    DBCheckBox1 =
        f.check(QStringLiteral("DBCheckBox1"), QStringLiteral("CENTRAL"), QStringLiteral("Almoxarifado Central"));
    DBCheckBox2 =
        f.check(QStringLiteral("DBCheckBox2"), QStringLiteral("VALORIZA_ESTOQUE"), QStringLiteral("Valoriza Estoque"));
    f.row({}, {DBCheckBox1, DBCheckBox2});
    DBCheckBox3 = f.check(QStringLiteral("DBCheckBox3"), QStringLiteral("DEVOLUCAO"),
                          QStringLiteral("Almoxarifado para Devolução /Controle Qualidade"));
    DBCheckBox4 = f.check(QStringLiteral("DBCheckBox4"), QStringLiteral("ATIVO"), QStringLiteral("Ativo"));
    f.row({}, {DBCheckBox3, DBCheckBox4});
}

void TF_Almoxarifado_Detalhe::buildEnderecos(FormBuilder &f) {
    // The query is filtered by warehouse and by the active flag; the radio below sets the flag and
    // it starts at 1, the active addresses.
    Q_Enderecamento = enderecos().query(this, QStringLiteral("Q_Enderecamento"),
                                        QStringLiteral("EA.codigo_almoxarifado = CAST(:codigo_almoxarifado AS integer)"
                                                       " AND EA.ativo = CAST(:ativo AS integer)"));
    Q_Enderecamento->setParam(QStringLiteral("ativo"), 1);
    // The address detail window edits rows of the same dataset the grid shows.
    F_Endereco = new TF_Almoxarifado_Detalhe_Enderecamento(this, Q_Enderecamento);
    // The rules get a function rather than a value, so the warehouse's ATIVO is read at the moment
    // the rules use it.
    enderecoRules_ = std::make_unique<EnderecoSaveRules>(*Q_Enderecamento,
                                                         [this] { return DataSource->value(QStringLiteral("ATIVO")); });

    GroupBoxEnderecos = f.box(QStringLiteral("GroupBoxEnderecos"), QStringLiteral("Endereços"), 1);
    rdgSituacaoEnd = new QGroupBox(QStringLiteral("Situação"), this);
    rdgSituacaoEnd->setObjectName(QStringLiteral("rdgSituacaoEnd"));
    auto *situacao = new QHBoxLayout(rdgSituacaoEnd);
    rdgSituacaoEnd0 = new QRadioButton(QStringLiteral("Ativos"), rdgSituacaoEnd);
    rdgSituacaoEnd0->setObjectName(QStringLiteral("rdgSituacaoEnd0"));
    rdgSituacaoEnd1 = new QRadioButton(QStringLiteral("Inativos"), rdgSituacaoEnd);
    rdgSituacaoEnd1->setObjectName(QStringLiteral("rdgSituacaoEnd1"));
    situacao->addWidget(rdgSituacaoEnd0);
    situacao->addWidget(rdgSituacaoEnd1);
    rdgSituacaoEnd0->setChecked(true);
    // The button group keeps exactly one of the two options checked.
    auto *grupo = new QButtonGroup(rdgSituacaoEnd);
    grupo->addButton(rdgSituacaoEnd0);
    grupo->addButton(rdgSituacaoEnd1);
    f.row({}, {rdgSituacaoEnd});
    // A click on either option rereads the list with the chosen situation.
    for (QRadioButton *b : {rdgSituacaoEnd0, rdgSituacaoEnd1})
        connect(b, &QRadioButton::clicked, this, kernel::guard([this] { abreEnderecos(); }));

    Enderecos = f.satellite(
        QStringLiteral("GroupBoxGridEnderecos"), QString(), QStringLiteral("View_Enderecos"),
        {.name = QStringLiteral("Endereco"),
         .dataset = Q_Enderecamento,
         .detail = F_Endereco,
         .keys = {{QStringLiteral("codigo_almoxarifado"), QStringLiteral("CODIGO_ALMOXARIFADO")}},
         .parentSave = ParentSave::PostWhenNewOrChanged,
         .rereadAfterDetail = true,
         .addButton = {QStringLiteral("b_adiciona"), {}},
         .modifyButton = {QStringLiteral("b_modifica"), {}},
         .removeButton = {QStringLiteral("b_exclui"), {}},
         .extraButtons = {{QStringLiteral("b_BloqueioDesbloqueio"), QStringLiteral("&Bloquear")}}},
        {{QStringLiteral("BUSCA"), QStringLiteral("Código End."), 80, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200},
         {QStringLiteral("CODIGO_CAMARA"), QStringLiteral("Código"), 60, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("CAMARA"), QStringLiteral("Câmara"), 160},
         {QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 70},
         {QStringLiteral("ID_DESTINO_ABATE"), QStringLiteral("Código"), 60, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("DESCRICAO_DESTINO"), QStringLiteral("Destino Abate"), 140},
         {QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Situação"), 90}},
        1);
    f.end();
    View_Enderecos = Enderecos->grid();
    b_adiciona = Enderecos->B_Adiciona;
    b_modifica = Enderecos->B_Modifica;
    b_exclui = Enderecos->B_Exclui;
    b_BloqueioDesbloqueio = Enderecos->extraButton(QStringLiteral("b_BloqueioDesbloqueio"));

    // The addresses of a warehouse never stored yet refer to it: it is written first. A stored one
    // with changes is only posted, and written by its own save.
    Enderecos->saveParent = [this] {
        // A new warehouse is saved in full so it exists before the address refers to it.
        if (recordIsNew())
            saveNow();
        else
            postRecordForChild(this);
    };
    // A new address takes the warehouse's next code, inactive addresses included.
    Q_Enderecamento->afterInsert = [this, previous = Q_Enderecamento->afterInsert](Dataset &d) {
        if (previous)
            previous(d);
        // For example, with codes 1, 2 and 5 stored the new address gets 6; a warehouse with no
        // addresses gets 1.
        const db::Result r = d.connection().exec(
            QStringLiteral("SELECT /*PRG # 1467*/ coalesce(max(busca), 0) + 1 FROM kavro_mat.endereco_almoxarifado"
                           " WHERE codigo_almoxarifado = CAST(:codigo AS integer)"),
            {{QStringLiteral("codigo"), DataSource->value(QStringLiteral("CODIGO_ALMOXARIFADO"))}});
        d.setValue(QStringLiteral("BUSCA"), r.value(0, 0));
        // The display texts are set only on the new row, so the grid shows them before any reread.
        d.setValue(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Livre"));
        d.setValue(QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Desbloqueado"));
    };
    // The button caption follows both row changes and rereads, because a reread can change the
    // current row's situation.
    connect(Enderecos, &Satellite::currentRowChanged, this, [this] { legendaBloqueio(); });
    connect(Enderecos, &Satellite::rowsRead, this, [this] { legendaBloqueio(); });
    connect(b_BloqueioDesbloqueio, &QToolButton::clicked, this, kernel::guard([this] { bloqueiaDesbloqueia(); }));
}

int TF_Almoxarifado_Detalhe::terceiros() const {
    // With no open row this returns 0, so every check treats that case as own stock.
    return DataSource->isOpen() && DataSource->currentRow() >= 0
               ? DataSource->value(QStringLiteral("TERCEIROS")).toInt()
               : 0;
}

void TF_Almoxarifado_Detalhe::declaraRegras() {
    // Company, valuation and stock type are fixed once the warehouse exists; the related entity is
    // chosen only for a new warehouse of another party's stock.
    rule(Empresa.edit).insertOnly().with({Empresa.button});
    rule(DBCheckBox2).insertOnly();
    rule(cxDBRadioTerceiros).insertOnly();
    // Listing TERCEIROS makes the rule re-evaluate when the stock type changes.
    rule(Entidade.edit)
        .enabledWhen([this] { return recordIsNew() && terceiros() != 0; }, {QStringLiteral("TERCEIROS")})
        .with({Entidade.button});
    onFieldChange(QStringLiteral("TERCEIROS"), [this] {
        // Returning to own stock (0) clears the entity code and name, so no entity stays on such a
        // warehouse.
        if (terceiros() == 0) {
            DataSource->setValue(QStringLiteral("CODIGO_ENTIDADE"), QVariant());
            DataSource->setValue(QStringLiteral("NOME_ENTIDADE"), QVariant());
        }
    });
}

void TF_Almoxarifado_Detalhe::saiEntidade() {
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_ENTIDADE"));
    // A null or blank code is left alone without a query.
    if (code.isNull() || code.toString().trimmed().isEmpty())
        return;
    const db::Result r = DataSource->connection().exec(kEntidade, {{QStringLiteral("codigo"), code}});
    // An unknown code clears the name and the related id instead of keeping old values.
    DataSource->setValue(QStringLiteral("NOME_ENTIDADE"), r.rows() > 0 ? r.value(0, 0) : QVariant());
    DataSource->setValue(QStringLiteral("ID_ENTIDADE_RELACIONADA"), r.rows() > 0 ? r.value(0, 1) : QVariant());
    // An inactive entity is refused only after its name and id have been filled in; the focus
    // returns to the entity edit before the abort.
    if (r.rows() > 0 && r.value(0, 2).toInt() != 1) {
        kernel::Messages::error(QStringLiteral(
            "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "));
        Entidade.edit->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
}

void TF_Almoxarifado_Detalhe::FormShow() {
    // Each time the window is shown it goes back to active addresses and rereads them.
    rdgSituacaoEnd0->setChecked(true);
    abreEnderecos();
}

void TF_Almoxarifado_Detalhe::abreEnderecos() {
    // "Inativos" binds 0; anything else binds 1.
    Q_Enderecamento->setParam(QStringLiteral("ativo"), rdgSituacaoEnd1->isChecked() ? 0 : 1);
    Enderecos->reread();
}

void TF_Almoxarifado_Detalhe::legendaBloqueio() {
    const bool algum = Q_Enderecamento->isOpen() && !Q_Enderecamento->isEmpty();
    // The button is usable only when there are addresses and the view is not read-only.
    b_BloqueioDesbloqueio->setEnabled(algum && !readOnlyView());
    // The caption reads "Desbloquear" only when the current address's situation is "B". Without a
    // current row it reads "Bloquear".
    const bool bloqueado = algum && Q_Enderecamento->currentRow() >= 0 &&
                           Q_Enderecamento->value(QStringLiteral("SITUACAO")).toString() == QLatin1String("B");
    b_BloqueioDesbloqueio->setText(bloqueado ? QStringLiteral("&Desbloquear") : QStringLiteral("&Bloquear"));
}

void TF_Almoxarifado_Detalhe::bloqueiaDesbloqueia() {
    if (!Q_Enderecamento->isOpen() || Q_Enderecamento->isEmpty())
        return;
    // The block history refers to a stored warehouse, so a new one is saved first.
    if (recordIsNew())
        saveNow();
    // The id is kept before the dialog and the reread, because the reread moves the current row.
    const QVariant endereco = Q_Enderecamento->value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    {
        BlockDialog dialog(this, bloqueioEndereco());
        // A current situation of "D" asks for a block ("B"); any other situation asks for an
        // unblock ("D").
        dialog.tipoMotivo = Q_Enderecamento->value(QStringLiteral("SITUACAO")).toString() == QLatin1String("D")
                                ? QStringLiteral("B")
                                : QStringLiteral("D");
        dialog.chave = endereco;
        // The block braces destroy the dialog before the list is reread.
        kernel::execModal(&dialog);
    }
    // The database set the address's situation from the history row.
    abreEnderecos();
    // The search runs only when there are several rows; with a single row it is already current.
    if (Q_Enderecamento->recordCount() > 1)
        Q_Enderecamento->locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), endereco);
    legendaBloqueio();
}

bool TF_Almoxarifado_Detalhe::FormCloseQuery() {
    // Closing is held back only for a third party's stock (2) whose shown address list is empty.
    // That list is the active or the inactive one, depending on the radio.
    if (!DataSource->isOpen() || DataSource->currentRow() < 0 || terceiros() != 2 || !Q_Enderecamento->isOpen() ||
        !Q_Enderecamento->isEmpty())
        return true;
    kernel::Messages::warning(QStringLiteral("É necessário informar o Endereço para o Almoxarifado de Terceiro!"));
    // The record is put back into editing so the user can go on and add an address.
    if (!DataSource->isEditing())
        DataSource->edit();
    // Returning false keeps the window open.
    return false;
}

// ---------------------------------------------------------------- list window

TF_Almoxarifado::TF_Almoxarifado(QWidget *parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Almoxarifado"));
    setWindowTitle(QStringLiteral("Almoxarifados"));
    resize(820, 520);
    // An empresa value of 0 lists every company the user may use; the permission test applies in
    // both cases.
    Q_Almoxarifado = almoxarifados().query(
        this, QStringLiteral("Q_Almoxarifado"),
        QStringLiteral("A.ativo = CAST(:ativo AS integer)"
                       " AND (CAST(:empresa AS integer) = 0 OR A.codigo_empresa = CAST(:empresa AS integer))"
                       " AND kavro.permissao_empresa(A.codigo_empresa) = 1"));
    MainTable = Q_Almoxarifado;
    FilterBar *f = addFilterBar(Q_Almoxarifado);
    f->radio(QStringLiteral("rdgAtivo"), QStringLiteral("Situação"), QStringLiteral("ativo"),
             {{QStringLiteral("Ativos"), 1}, {QStringLiteral("Inativos"), 0}});
    // The label pads small codes to two digits: 5 shows as "( 05) " plus the name, and 123 as "(
    // 123) " plus the name. "<Todas>" binds 0.
    f->combo(QStringLiteral("Combo_Empresa"), QStringLiteral("Empresa"), QStringLiteral("empresa"),
             QStringLiteral("SELECT /*PRG # 1466*/ codigo_empresa,"
                            " '(' || CASE WHEN codigo_empresa BETWEEN -99 AND 99 THEN to_char(codigo_empresa, '09')"
                            " ELSE ' ' || codigo_empresa END || ') ' || razao_social"
                            " FROM kavro_fis.empresa WHERE kavro.permissao_empresa(codigo_empresa) = 1"
                            " ORDER BY 2"),
             {{QStringLiteral("<Todas>"), 0}});
    DBGrid1 = createGrid(
        QStringLiteral("DBGrid1"), Q_Almoxarifado,
        {{QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Código"), 70, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
         {QStringLiteral("LOCAL"), QStringLiteral("Local"), 200},
         {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60, Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("RAZAO_SOCIAL_EMPRESA"), QStringLiteral("Razão Social"), 220}});
    // Rows whose ATIVO is not 1 are shown as inactive.
    markInactiveRows(DBGrid1, InactiveRows::unless(QStringLiteral("ATIVO"), 1));
    enablePrint(DBGrid1);
    // A new warehouse belongs to the company chosen in the filter (none with "<Todas>").
    Q_Almoxarifado->afterInsert = [this, previous = Q_Almoxarifado->afterInsert](Dataset &d) {
        if (previous)
            previous(d);
        // A null filter value, or 0 as chosen by "<Todas>", leaves the company empty.
        const QVariant empresa = Filtros->value(QStringLiteral("empresa"));
        if (!empresa.isNull() && empresa.toInt() != 0)
            d.setValue(QStringLiteral("CODIGO_EMPRESA"), empresa);
    };
    // The detail window edits the same dataset the grid lists.
    Detail = new TF_Almoxarifado_Detalhe(this, Q_Almoxarifado);
}

} // namespace registries
