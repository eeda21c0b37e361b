/*
 * Defines a group's accounting setup per company. It describes the account-row table: one row per
 * company, with every entry's account key and history key, plus read-only number and description
 * subqueries. It also describes two category-row tables and the lookups and windows that edit
 * them. ContasGrupo::build opens the account rows filtered by family and group, and shows them in
 * a satellite grid whose detail window edits one row. That window embeds two more satellites for
 * stock-by-entry-category and sale-by-order-category rows, each with its own
 * TF_Grupo_Conta_Categoria. Exit handlers fill descriptions and warn about unusable accounts, and
 * the windows attach save rule objects to their datasets.
 */
#include "groups/grupo_conta.h"

#include "groups/grupo_conta_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "framework/table.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace groups {

using namespace framework;

namespace {

// Every table and window in this file is given the same tag.
const QString kTag = QStringLiteral("/*PRG # 1672*/");

// A null value, or text that is blank after trimming, counts as empty.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The group's rows per company: every account and history key with the number and code the user
// edits, the company's name and the receipt adjustment's cost object.
const Table &grupoContas() {
    // Built once, on the first call, and shared by every query made from it.
    static const Table t = [] {
        Table x(QStringLiteral("kavro_mat.grupo_conta_contabil"));
        // Family, group and company are written only on insert. The company name and the
        // adjustment cost object's description come from the joins and are never written.
        x.tag(kTag)
            .readFrom(QStringLiteral("kavro_mat.grupo_conta_contabil"), QStringLiteral("GC"))
            .join(QStringLiteral("JOIN kavro_fis.empresa E ON E.codigo_empresa = GC.codigo_empresa"))
            .join(QStringLiteral(
                "LEFT JOIN kavro_ger.objeto_custo OC ON OC.codigo_objeto_custo = GC.codigo_obj_custo_ajuste_saida"))
            .key({QStringLiteral("id_grupo_conta_contabil")}, KeySource::Sequence,
                 QStringLiteral("kavro_mat.sq_grupo_conta_contabil"))
            .orderBy(QStringLiteral("GC.codigo_empresa, GC.id_grupo_conta_contabil"))
            .columns({TableColumn("codigo_familia").insertOnly(), TableColumn("codigo_grupo").insertOnly(),
                      TableColumn("codigo_empresa").insertOnly(),
                      TableColumn("razao_social").readOnly(QStringLiteral("E.razao_social")),
                      "codigo_obj_custo_ajuste_saida",
                      TableColumn("descricao_obj_ajuste").readOnly(QStringLiteral("OC.descricao"))});
        // Each number and code read by its key beside the row (two dozen outer joins would cost
        // more to plan than to run).
        const QString conta = QStringLiteral("(SELECT c.%1 FROM kavro_fis.conta_contabil c"
                                             " WHERE c.codigo_conta_contabil = GC.%2)");
        const QString historico = QStringLiteral("(SELECT h.%1 FROM kavro_fis.historico h"
                                                 " WHERE h.id_historico = GC.%2)");
        // Each entry adds six columns: the account key and the history key, which are stored, and
        // four read-only values derived from them. These are the account's number and description
        // and the history's code and description.
        for (const EntradaConta &e : entradasConta()) {
            const QString chave = e.chave.toLower(), chaveHistorico = e.chaveHistorico.toLower();
            x.column(TableColumn(chave));
            x.column(TableColumn(chaveHistorico));
            x.column(TableColumn(e.numero.toLower()).readOnly(conta.arg(QStringLiteral("conta"), chave)));
            x.column(TableColumn(e.descricao.toLower()).readOnly(conta.arg(QStringLiteral("descricao"), chave)));
            x.column(TableColumn(e.historico.toLower())
                         .readOnly(historico.arg(QStringLiteral("codigo_historico"), chaveHistorico)));
            x.column(TableColumn(e.descricaoHistorico.toLower())
                         .readOnly(historico.arg(QStringLiteral("descricao"), chaveHistorico)));
        }
        return x;
    }();
    return t;
}

// A category list of an account row: the category, the account's key and the number the user edits.
Table categorias(const QString &table, const QString &alias, const QString &key, const QString &sequence,
                 const QString &categoria, const QString &categoriaJoin) {
    // The account joins under the table's alias. categoriaJoin must name the category table CT,
    // because the order and the descricao_categoria column refer to CT.
    Table t(table);
    t.tag(kTag)
        .readFrom(table, alias)
        .join(QStringLiteral("JOIN kavro_fis.conta_contabil CC ON CC.codigo_conta_contabil = %1.codigo_conta_contabil")
                  .arg(alias))
        .join(categoriaJoin)
        .key({key}, KeySource::Sequence, sequence)
        .orderBy(QStringLiteral("CT.descricao, %1.%2").arg(alias, key))
        .columns({TableColumn("id_grupo_conta_contabil").insertOnly(), TableColumn(categoria), "codigo_conta_contabil",
                  TableColumn("conta").readOnly(QStringLiteral("CC.conta")),
                  TableColumn("descricao_conta_contabil").readOnly(QStringLiteral("CC.descricao")),
                  TableColumn("descricao_categoria").readOnly(QStringLiteral("CT.descricao"))});
    // Only the account key and the category are stored. The number and the two descriptions are
    // read through the joins.
    return t;
}

const Table &vendaCategorias() {
    // Sale categories use alias GV; buildCategorias filters on the same alias.
    static const Table t = categorias(
        QStringLiteral("kavro_mat.grupo_conta_venda_categoria"), QStringLiteral("GV"),
        QStringLiteral("id_grupo_conta_venda_categoria"), QStringLiteral("kavro_mat.sq_grupo_conta_venda_categoria"),
        QStringLiteral("sequencial_categoria_pedido"),
        QStringLiteral("JOIN kavro_ven.categoria_pedido CT"
                       " ON CT.sequencial_categoria_pedido = GV.sequencial_categoria_pedido"));
    return t;
}

const Table &estoqueCategorias() {
    // Stock categories use alias GE, matching the filter built in buildCategorias.
    static const Table t = categorias(
        QStringLiteral("kavro_mat.grupo_conta_estoque_categoria"), QStringLiteral("GE"),
        QStringLiteral("id_grupo_conta_est_categoria"), QStringLiteral("kavro_mat.sq_grupo_conta_est_categoria"),
        QStringLiteral("sequencial_categoria_entrada"),
        QStringLiteral("JOIN kavro_mat.categoria_nota_entrada CT"
                       " ON CT.sequencial_categoria_entrada = GE.sequencial_categoria_entrada"));
    return t;
}

// The company of the account row, for the lookups of its rows and of its category rows.
LookupParam empresaDe(Dataset *contas) {
    // The lambda reads CODIGO_EMPRESA from the account dataset when the lookup runs, so it follows
    // whichever account row is current at that moment.
    return LookupParam(QStringLiteral("empresa"),
                       [contas](const Dataset &) { return contas->value(QStringLiteral("CODIGO_EMPRESA")); });
}

// The companies a row can be for: those the user may use, but not a branch that posts to its
// head's chart of accounts.
const QString kEmpresas =
    QStringLiteral(" FROM kavro_fis.empresa e JOIN kavro.empresas_permitidas p ON p.codigo_empresa = e.codigo_empresa"
                   " WHERE NOT EXISTS (SELECT 1 FROM kavro_fis.filial f"
                   "                    WHERE f.codigo_empresa_filial = e.codigo_empresa"
                   "                      AND f.codigo_empresa <> e.codigo_empresa AND f.coligada = 0)");

Lookup empresa() {
    Lookup l;
    l.dialog = Lookup::Second;
    // The picker and the check share kEmpresas. A typed code missing from the picker list is
    // therefore also refused, with missingMessage. The check can add " AND" because kEmpresas
    // already opens a WHERE.
    l.select = QStringLiteral("SELECT e.codigo_empresa \"Código\", e.razao_social \"Razão Social\"") + kEmpresas +
               QStringLiteral(" ORDER BY e.razao_social, e.codigo_empresa");
    l.resultField = 1;
    l.searchField = 2;
    l.check = QStringLiteral("SELECT e.razao_social") + kEmpresas +
              QStringLiteral(" AND e.codigo_empresa = CAST(:codigo AS integer)");
    l.missingMessage = QStringLiteral("Empresa inexistente ou não possui plano de contas relacionado!");
    l.missingIcon = kernel::MsgIcon::Error;
    return l;
}

// Active accounts without children that the row's company posts to; expense accounts only for the
// stock expense and the receipt adjustment.
Lookup conta(Dataset *contas, bool despesa) {
    // The lookup has a select but no check query; contaExit validates a typed number instead.
    // Result field 1 is the account number and search field 3 is the description.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT cc.conta \"Conta\", cc.classificacao \"Classificação\", cc.descricao "
                              "\"Descrição\" FROM kavro_fis.conta_contabil cc"
                              " WHERE cc.ativa = 1"
                              "   AND kavro_fis.pkg_conta_contabil__possui_filhos(cc.codigo_conta_contabil) = 0"
                              "   AND ") +
               contaDaEmpresaSql(QStringLiteral("cc")) +
               (despesa ? QStringLiteral(" AND cc.tipo_classificacao = 'D'") : QString()) +
               QStringLiteral(" ORDER BY cc.classificacao, cc.codigo_conta_contabil");
    l.resultField = 1;
    l.searchField = 3;
    l.selectParams = {empresaDe(contas)};
    return l;
}

// Histories are listed and checked without any active filter.
Lookup historico() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT codigo_historico \"Código\", descricao \"Descrição\", tipo \"Tipo\""
                              " FROM kavro_fis.historico");
    l.resultField = 1;
    l.searchField = 2;
    l.check =
        QStringLiteral("SELECT descricao FROM kavro_fis.historico WHERE codigo_historico = CAST(:codigo AS integer)");
    return l;
}

// Both the list and the check require ativo = 1, so a typed inactive code is treated as missing.
Lookup objetoCusto() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT codigo_objeto_custo \"Código\", descricao \"Descrição\""
                              " FROM kavro_ger.objeto_custo WHERE ativo = 1 ORDER BY descricao, codigo_objeto_custo");
    l.resultField = 1;
    l.searchField = 2;
    l.check = QStringLiteral("SELECT descricao FROM kavro_ger.objeto_custo"
                             " WHERE codigo_objeto_custo = CAST(:codigo AS integer) AND ativo = 1");
    l.zeroIsEmpty = true;
    l.missingMessage = QStringLiteral("Atenção! Objeto de Custo inexistente! Por favor Verifique!");
    l.missingIcon = kernel::MsgIcon::Error;
    l.missingClears = true;
    return l;
}

// Only active order categories pass, both in the list and in the check.
Lookup categoriaPedido() {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT sequencial_categoria_pedido \"Código\", descricao \"Descrição\""
                              " FROM kavro_ven.categoria_pedido WHERE ativa = 1"
                              " ORDER BY descricao, sequencial_categoria_pedido");
    l.resultField = 1;
    l.searchField = 2;
    l.check = QStringLiteral("SELECT descricao FROM kavro_ven.categoria_pedido"
                             " WHERE sequencial_categoria_pedido = CAST(:codigo AS integer) AND ativa = 1");
    l.missingMessage = QStringLiteral("Categoria Informada não está Ativa!");
    l.missingIcon = kernel::MsgIcon::Error;
    return l;
}

// The entry-note categories not yet in the account row's list.
Lookup categoriaEntrada() {
    // The :conta parameter comes from the category row's ID_GRUPO_CONTA_CONTABIL, so categories
    // already linked to that account row drop out of the picker. The check accepts any registered
    // category.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select =
        QStringLiteral("SELECT c.sequencial_categoria_entrada \"Código\", c.descricao \"Descrição\""
                       " FROM kavro_mat.categoria_nota_entrada c"
                       " WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.grupo_conta_estoque_categoria g"
                       "                    WHERE g.id_grupo_conta_contabil = CAST(:conta AS integer)"
                       "                      AND g.sequencial_categoria_entrada = c.sequencial_categoria_entrada)"
                       " ORDER BY c.descricao, c.sequencial_categoria_entrada");
    l.resultField = 1;
    l.searchField = 2;
    l.selectParams = {{QStringLiteral("conta"), QStringLiteral("ID_GRUPO_CONTA_CONTABIL")}};
    l.check = QStringLiteral("SELECT descricao FROM kavro_mat.categoria_nota_entrada"
                             " WHERE sequencial_categoria_entrada = CAST(:codigo AS integer)");
    l.missingMessage = QStringLiteral("Categoria Informada não Cadastrada no Sistema!");
    l.missingIcon = kernel::MsgIcon::Error;
    return l;
}

// Leaving an account number: its description, and a warning (the exit goes on) for an account that
// takes no postings. The stock expense, when typed, must also be an active expense account.
void contaExit(Dataset &d, const QVariant &empresa, const QString &numero, const QString &descricao, QWidget *edit,
               bool despesa, bool soPreenchida) {
    // Runs only while the row is being edited. With soPreenchida, a blank number is skipped and
    // its description is left as it was.
    if (!d.isEditing())
        return;
    const QVariant n = d.value(numero);
    if (soPreenchida && vazio(n))
        return;
    const ContaEmpresa c = contaDaEmpresa(d.connection(), empresa, n);
    // A number that is not found clears the description.
    d.setValue(descricao, c.encontrada ? QVariant(c.descricao) : QVariant());
    QString aviso;
    // Only one warning is shown, tested in order: wrong type, not found, has children. Example: a
    // found account of another type that also has children warns only about the type. Without
    // despesa, a number that is not found gives no warning.
    if (despesa) {
        if (c.encontrada && c.tipo != QLatin1String("D"))
            aviso = QStringLiteral("A conta informada não é do tipo Despesas !");
        else if (!c.encontrada)
            aviso = QStringLiteral("A conta informada não está ativa !");
        else if (c.filhos > 0)
            aviso = QStringLiteral("A conta informada não é do último nível !");
    } else if (c.encontrada && c.filhos > 0) {
        aviso = QStringLiteral("A conta informada não é do último nível !");
    }
    if (aviso.isEmpty())
        return;
    // The warning does not throw. Focus returns to the edit and the typed number stays in the row.
    kernel::Messages::error(aviso);
    edit->setFocus(Qt::OtherFocusReason);
}

} // namespace

// ---------------------------------------------------------------- category row window

TF_Grupo_Conta_Categoria::TF_Grupo_Conta_Categoria(QWidget *parent, Tipo tipo, Dataset *linhas, Dataset *contas)
    : TF_DetailGrid2(parent, linhas), tipo_(tipo), contas_(contas) {
    const bool venda = tipo == Tipo::Venda;
    // Object names and captions differ by type, so the two category windows can be told apart.
    setObjectName(venda ? QStringLiteral("F_Grupo_Conta_Venda_Categoria")
                        : QStringLiteral("F_Grupo_Conta_Estoque_Categoria"));
    setWindowTitle(venda ? QStringLiteral("Venda por Categoria de Pedido")
                         : QStringLiteral("Estoque por Categoria de Entrada"));
    setProgramTag(this, kTag);
    FormBuilder f(this);
    const QString campo =
        venda ? QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO") : QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA");
    CodeOptions categoria;
    categoria.exit = [this] { categoriaExit(); };
    categoria.descriptionName = QStringLiteral("txt_descricao_categoria");
    Categoria =
        f.code(venda ? QStringLiteral("DBEdit16") : QStringLiteral("edtEstoqueCategoria"), campo,
               venda ? QStringLiteral("Image1") : QStringLiteral("imgEstoqueCategoria"),
               venda ? categoriaPedido() : categoriaEntrada(), {QStringLiteral("DESCRICAO_CATEGORIA")}, categoria);
    f.row(QStringLiteral("Categoria"), Categoria.widgets());
    CodeOptions conta;
    conta.descriptionName = QStringLiteral("txt_descricao_conta_contabil");
    // The company comes from the parent account row, not from the category row being edited.
    conta.exit = [this] {
        contaExit(*DataSource, contas_->value(QStringLiteral("CODIGO_EMPRESA")), QStringLiteral("CONTA"),
                  QStringLiteral("DESCRICAO_CONTA_CONTABIL"), Conta.edit, false, false);
    };
    Conta = f.code(venda ? QStringLiteral("DBEdit17") : QStringLiteral("edtEstoqueConta"), QStringLiteral("CONTA"),
                   venda ? QStringLiteral("Image2") : QStringLiteral("imgEstoqueConta"), groups::conta(contas, false),
                   {QStringLiteral("DESCRICAO_CONTA_CONTABIL")}, conta);
    f.row(QStringLiteral("Conta"), Conta.widgets());
    f.stretch();
    // The two types differ only in the field, flags and message texts given to the rules.
    rules_ = std::make_unique<CategoriaContaSaveRules>(
        *linhas, *contas,
        venda
            ? CategoriaContaSaveRules::Mensagens{campo, true, QStringLiteral("Conta Venda por Categoria inválida !"),
                                                 QStringLiteral("Conta Venda por Categoria não é do último nível !"),
                                                 true, QStringLiteral("É necessário preencher a conta contábil!"),
                                                 QStringLiteral("É necessário preencher a categoria de Pedido!")}
            : CategoriaContaSaveRules::Mensagens{campo, false, QStringLiteral("Conta Estoque por Categoria inválida !"),
                                                 QStringLiteral("Conta Estoque por Categoria não é do último nível !"),
                                                 false, QStringLiteral("É necessário preencher a conta contábil!"),
                                                 QStringLiteral("É necessário preencher a categoria Nota Entrada!")});
    // Tabbing starts from the category edit.
    FirstTabField = Categoria.edit;
}

TF_Grupo_Conta_Categoria::~TF_Grupo_Conta_Categoria() = default;

void TF_Grupo_Conta_Categoria::FormShow() {
    Categoria.edit->setFocus(Qt::OtherFocusReason);
}

void TF_Grupo_Conta_Categoria::Grava() {
    // A row with neither category nor account is dropped, never written.
    if (DataSource->isEditing() && rules_->vazia()) {
        // The edit is cancelled and the window closes without the base save. Any other row goes to
        // the base Grava.
        DataSource->cancel();
        reject();
        return;
    }
    TF_DetailGrid2::Grava();
}

void TF_Grupo_Conta_Categoria::categoriaExit() {
    Dataset &d = *DataSource;
    if (!d.isEditing())
        return;
    const QString campo = tipo_ == Tipo::Venda ? QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")
                                               : QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA");
    // A blank category clears its description and skips the check.
    if (vazio(d.value(campo))) {
        d.setValue(QStringLiteral("DESCRICAO_CATEGORIA"), QVariant());
        return;
    }
    try {
        runCheck(tipo_ == Tipo::Venda ? categoriaPedido() : categoriaEntrada(), d, campo,
                 {QStringLiteral("DESCRICAO_CATEGORIA")});
    } catch (...) {
        Categoria.edit->setFocus(Qt::OtherFocusReason);
        throw;
    }
    // After a valid stock category, focus jumps to the account edit; sale rows keep the normal tab
    // order.
    if (tipo_ == Tipo::Estoque)
        Conta.edit->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- account window

TF_Grupo_Detalhe_Conta::TF_Grupo_Detalhe_Conta(QWidget *parent, Dataset *contas) : TF_DetailGrid2(parent, contas) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Conta"));
    setWindowTitle(QStringLiteral("Grupo Conta Contábil"));
    setProgramTag(this, kTag);
    // Both lists are sized to match entradasConta first, because buildEntrada assigns by entry
    // index rather than appending.
    for (int i = 0; i < entradasConta().size(); ++i) {
        Contas.append(CodeField());
        Historicos.append(CodeField());
    }
    FormBuilder f(this);
    f.panel(QStringLiteral("Panel1"));
    CodeOptions empresa;
    empresa.exit = [this] { empresaExit(); };
    empresa.descriptionName = QStringLiteral("txt_razao_social");
    Empresa = f.code(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("b_Empresa"),
                     groups::empresa(), {QStringLiteral("RAZAO_SOCIAL")}, empresa);
    f.row(QStringLiteral("Empresa"), Empresa.widgets());
    // A row is for its company: the modify never moves it to another.
    rule(Empresa.edit).insertOnly().with({Empresa.button});

    f.box(QStringLiteral("GroupBoxEstoque"), QStringLiteral("Estoque"));
    // Each buildEntrada call takes an index into entradasConta; the boxes show the entries in
    // their own order, not by index.
    buildEntrada(f, 1, QStringLiteral("Conta Contábil"), QStringLiteral("DBEdit2"), QStringLiteral("b_ContaEstoque"),
                 QStringLiteral("DBEdit3"), QStringLiteral("b_HistoricoEstoque"));
    buildEntrada(f, 11, QStringLiteral("Conta Despesa*"), QStringLiteral("DBEditContaDesp"),
                 QStringLiteral("btPesContaDesp"), QStringLiteral("dbEdHistDesp"), QStringLiteral("bt_pesqHistDesp"));
    f.row({}, {f.label(QStringLiteral("*Conta Contábil para as Notas Referenciadas de Serviço, Frete, Complemento, "
                                      "etc.. que são lançadas fora do mês de competência."))});
    f.end();
    // The stock category satellite sits right after the stock box. The sale category satellite
    // follows the sale box.
    buildCategorias(f, false);

    f.box(QStringLiteral("GroupBoxTransferencia"), QStringLiteral("Transferência"));
    buildEntrada(f, 6, QStringLiteral("Expedida"), QStringLiteral("DBEdit12"), QStringLiteral("b_ContaTrExpedida"),
                 QStringLiteral("DBEdit13"), QStringLiteral("b_HistTrExpedida"));
    buildEntrada(f, 7, QStringLiteral("Recebida"), QStringLiteral("DBEdit14"), QStringLiteral("b_ContaTrRecebida"),
                 QStringLiteral("DBEdit15"), QStringLiteral("b_HistTrRecebida"));
    f.end();

    f.box(QStringLiteral("GroupBoxDevolucao"), QStringLiteral("Devolução"));
    buildEntrada(f, 3, QStringLiteral("Conta Compra"), QStringLiteral("DBEdit6"), QStringLiteral("b_ContaDevCompra"),
                 QStringLiteral("DBEdit7"), QStringLiteral("b_HistoricoDevCompra"));
    buildEntrada(f, 2, QStringLiteral("Conta Venda"), QStringLiteral("DBEdit4"), QStringLiteral("b_ContaDevVenda"),
                 QStringLiteral("DBEdit5"), QStringLiteral("b_HistoricoDevVenda"));
    f.end();

    f.box(QStringLiteral("GroupBoxVenda"), QStringLiteral("Venda"));
    buildEntrada(f, 4, QStringLiteral("Conta Venda"), QStringLiteral("DBEdit8"), QStringLiteral("b_ContaVenda"),
                 QStringLiteral("DBEdit9"), QStringLiteral("b_HistoricoVenda"));
    buildEntrada(f, 5, QStringLiteral("Conta Custo"), QStringLiteral("DBEdit10"), QStringLiteral("b_ContaCusto"),
                 QStringLiteral("DBEdit11"), QStringLiteral("b_HistoricoCusto"));
    f.end();
    buildCategorias(f, true);

    f.box(QStringLiteral("GroupBoxBalanco"), QStringLiteral("Balanço"));
    buildEntrada(f, 8, QStringLiteral("Acerto Entrada"), QStringLiteral("DBEdit20"), QStringLiteral("b_acertoEntrada"),
                 QStringLiteral("DBEdit21"), QStringLiteral("b_HistoricoAcertoEntrada"));
    buildEntrada(f, 9, QStringLiteral("Acerto Saída"), QStringLiteral("DBEdit22"), QStringLiteral("b_AcertoSaida"),
                 QStringLiteral("DBEdit23"), QStringLiteral("b_historicoAcertoSaida"));
    f.end();

    f.box(QStringLiteral("GroupBoxOrdemProducao"), QStringLiteral("Ordem Produção"));
    buildEntrada(f, 10, QStringLiteral("Conta Contábil"), QStringLiteral("DBEdit24"),
                 QStringLiteral("b_ContaOrdemProducao"), QStringLiteral("DBEdit25"),
                 QStringLiteral("b_HistoricoOrdemProducao"));
    f.end();

    f.box(QStringLiteral("GroupBoxAjusteRecepcao"), QStringLiteral("Ajuste Recepção Física (Saída)"));
    buildEntrada(f, 0, QStringLiteral("Conta Contábil"), QStringLiteral("DBEdtAjRec"), QStringLiteral("btnAjustRec"),
                 QStringLiteral("DBHistAjRec"), QStringLiteral("btnHistRec"));
    CodeOptions objeto;
    objeto.exit = [this] { objetoCustoExit(); };
    objeto.descriptionName = QStringLiteral("txt_descricao_obj_ajuste");
    // The receipt adjustment's cost object is stored in CODIGO_OBJ_CUSTO_AJUSTE_SAIDA; the joined
    // description fills DESCRICAO_OBJ_AJUSTE.
    ObjetoCusto =
        f.code(QStringLiteral("dbedtObjAjuste"), QStringLiteral("CODIGO_OBJ_CUSTO_AJUSTE_SAIDA"),
               QStringLiteral("btnobjCusto"), objetoCusto(), {QStringLiteral("DESCRICAO_OBJ_AJUSTE")}, objeto);
    f.row(QStringLiteral("Objeto De Custo"), ObjetoCusto.widgets());
    f.end();
    f.stretch();

    // Save rules for the account rows are attached to the account dataset.
    rules_ = std::make_unique<GrupoContaSaveRules>(*contas);
    FirstTabField = Empresa.edit;
}

TF_Grupo_Detalhe_Conta::~TF_Grupo_Detalhe_Conta() = default;

void TF_Grupo_Detalhe_Conta::buildEntrada(FormBuilder &f, int entrada, const QString &rotulo, const QString &conta,
                                          const QString &botaoConta, const QString &historico,
                                          const QString &botaoHistorico) {
    // The index selects the entry whose key, number and description fields the two edits bind to.
    const EntradaConta &e = entradasConta()[entrada];
    // The stock expense and the receipt adjustment take expense accounts, checked when typed.
    const bool despesa = !e.naoDespesa.isEmpty();
    const bool estoqueDespesa = e.chave == QLatin1String("CONTA_DESPESA_ESTOQUE");
    CodeOptions o;
    o.descriptionName = QStringLiteral("txt_") + e.descricao.toLower();
    // contaExit gets estoqueDespesa as its despesa flag and despesa as its soPreenchida flag. The
    // stock expense therefore runs the full expense checks when typed. The receipt adjustment
    // checks only for child accounts, and only when filled. Contas[entrada] is read when the exit
    // runs, after it has been assigned below.
    o.exit = [this, entrada, estoqueDespesa, despesa] {
        const EntradaConta &x = entradasConta()[entrada];
        contaExit(*DataSource, DataSource->value(QStringLiteral("CODIGO_EMPRESA")), x.numero, x.descricao,
                  Contas[entrada].edit, estoqueDespesa, despesa);
    };
    // When despesa is set, the picker lists only expense accounts.
    Contas[entrada] = f.code(conta, e.numero, botaoConta, groups::conta(DataSource, despesa), {e.descricao}, o);
    CodeOptions h;
    h.descriptionName = QStringLiteral("txt_") + e.descricaoHistorico.toLower();
    Historicos[entrada] =
        f.code(historico, e.historico, botaoHistorico, groups::historico(), {e.descricaoHistorico}, h);
    f.row(rotulo, Contas[entrada].widgets());
    f.row(QStringLiteral("Histórico"), Historicos[entrada].widgets());
}

void TF_Grupo_Detalhe_Conta::buildCategorias(FormBuilder &f, bool venda) {
    const QString nome = venda ? QStringLiteral("VendaCategoria") : QStringLiteral("EstoqueCategoria");
    // Restricts the category rows to the current account row by its id, under the table's alias.
    const QString where = QStringLiteral("%1.id_grupo_conta_contabil = :id_grupo_conta_contabil")
                              .arg(venda ? QStringLiteral("GV") : QStringLiteral("GE"));
    Dataset *linhas =
        (venda ? vendaCategorias() : estoqueCategorias())
            .query(this, venda ? QStringLiteral("Q_VendaCategoria") : QStringLiteral("Q_EstoqueCategoria"), where);
    linhas->setPageSize(0);
    // The window gets the account dataset, so its company and lookups follow the current account
    // row.
    auto *janela = new TF_Grupo_Conta_Categoria(
        this, venda ? TF_Grupo_Conta_Categoria::Tipo::Venda : TF_Grupo_Conta_Categoria::Tipo::Estoque, linhas,
        DataSource);
    // The satellite fills :id_grupo_conta_contabil from the account row's ID_GRUPO_CONTA_CONTABIL.
    Satellite *sat = f.satellite(
        venda ? QStringLiteral("GroupBoxVendaCategoria") : QStringLiteral("GroupBoxEstoqueCategoria"),
        venda ? QStringLiteral("Venda por Categoria de Pedido") : QStringLiteral("Estoque por Categoria de Entrada"),
        venda ? QStringLiteral("DBCtrlGrid1") : QStringLiteral("ctrlGridCategoriaEntrada"),
        {.name = nome,
         .dataset = linhas,
         .detail = janela,
         .keys = {{QStringLiteral("id_grupo_conta_contabil"), QStringLiteral("ID_GRUPO_CONTA_CONTABIL")}},
         .parentSave = ParentSave::WhenNewOrChanged,
         .rereadAfterDetail = true,
         .addButton = {venda ? QStringLiteral("b_adiciona") : QStringLiteral("btnInserirEstoque"),
                       QStringLiteral("&Adiciona")},
         .removeButton = {venda ? QStringLiteral("b_Exclui") : QStringLiteral("btnExcluirEstoque"),
                          QStringLiteral("&Exclui")},
         .layout = ButtonLayout::Beside},
        {{venda ? QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO") : QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
          QStringLiteral("Categoria"), 70},
         {QStringLiteral("DESCRICAO_CATEGORIA"), QStringLiteral("Descrição"), 200},
         {QStringLiteral("CONTA"), QStringLiteral("Conta"), 100},
         {QStringLiteral("DESCRICAO_CONTA_CONTABIL"), QStringLiteral("Descrição"), 220}});
    // Keeps the dataset, window and satellite in members named by type, for FormShow and callers.
    if (venda) {
        Q_VendaCategoria = linhas;
        F_VendaCategoria = janela;
        SatVendaCategoria = sat;
    } else {
        Q_EstoqueCategoria = linhas;
        F_EstoqueCategoria = janela;
        SatEstoqueCategoria = sat;
    }
}

void TF_Grupo_Detalhe_Conta::FormShow() {
    Empresa.edit->setFocus(Qt::OtherFocusReason);
    // Both category lists are read again on every show, so they match the account row just opened.
    SatVendaCategoria->reread();
    SatEstoqueCategoria->reread();
    nomeRegistro = QStringLiteral("a conta do grupo");
}

void TF_Grupo_Detalhe_Conta::empresaExit() {
    Dataset &d = *DataSource;
    if (!d.isEditing())
        return;
    // A company that fails the check returns focus to its edit before the error goes on to the
    // caller.
    try {
        runCheck(groups::empresa(), d, QStringLiteral("CODIGO_EMPRESA"), {QStringLiteral("RAZAO_SOCIAL")});
    } catch (...) {
        Empresa.edit->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void TF_Grupo_Detalhe_Conta::objetoCustoExit() {
    Dataset &d = *DataSource;
    if (!d.isEditing())
        return;
    // A failing cost object check returns focus to its edit and passes the error on.
    try {
        runCheck(objetoCusto(), d, QStringLiteral("CODIGO_OBJ_CUSTO_AJUSTE_SAIDA"),
                 {QStringLiteral("DESCRICAO_OBJ_AJUSTE")});
    } catch (...) {
        ObjetoCusto.edit->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

// ---------------------------------------------------------------- the group window's grid

ContasGrupo::ContasGrupo(TF_DetailBase &grupo) : QObject(&grupo), grupo_(grupo) {
    // The group window is the parent, so this object lives as long as that window. build must run
    // before reread, because it sets SatConta.
    setObjectName(QStringLiteral("ContasGrupo"));
}

QGroupBox *ContasGrupo::build(FormBuilder &f) {
    // The family and group parameters are filled from the group record through the satellite's
    // keys.
    Q_GrupoConta = grupoContas().query(&grupo_, QStringLiteral("Q_GrupoConta"),
                                       QStringLiteral("GC.codigo_familia = :codigo_familia"
                                                      " AND GC.codigo_grupo = :codigo_grupo"));
    Q_GrupoConta->setPageSize(0);
    F_Grupo_Detalhe_Conta = new TF_Grupo_Detalhe_Conta(&grupo_, Q_GrupoConta);
    SatConta = f.satellite(QStringLiteral("Panel5"), QString(), QStringLiteral("DBGrid4"),
                           {.name = QStringLiteral("Conta"),
                            .dataset = Q_GrupoConta,
                            .detail = F_Grupo_Detalhe_Conta,
                            .keys = {{QStringLiteral("codigo_familia"), QStringLiteral("CODIGO_FAMILIA")},
                                     {QStringLiteral("codigo_grupo"), QStringLiteral("CODIGO_GRUPO")}},
                            .parentSave = ParentSave::WhenNewOrChanged,
                            .modifySavesParent = true,
                            .rereadAfterDetail = true,
                            .rowKey = QStringLiteral("ID_GRUPO_CONTA_CONTABIL"),
                            .addButton = {QStringLiteral("b_AdicionaConta"), QStringLiteral("&Adiciona")},
                            .modifyButton = {QStringLiteral("b_ModificaConta"), QStringLiteral("&Modifica")},
                            .removeButton = {QStringLiteral("b_ExcluiConta"), QStringLiteral("&Exclui")}},
                           {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60},
                            {QStringLiteral("NR_CONTA_ESTOQUE"), QStringLiteral("Estoque"), 80},
                            {QStringLiteral("NR_CONTA_DEVVENDA"), QStringLiteral("Dev. Venda"), 80},
                            {QStringLiteral("NR_CONTA_DEVCOMPRA"), QStringLiteral("Dev. Compra"), 80},
                            {QStringLiteral("NR_CONTA_VENDA"), QStringLiteral("Venda"), 80},
                            {QStringLiteral("NR_CONTA_CUSTO"), QStringLiteral("Custo"), 80},
                            {QStringLiteral("NR_CONTA_TREXPEDIDA"), QStringLiteral("Tr. Expedida"), 80},
                            {QStringLiteral("NR_CONTA_TRRECEBIDA"), QStringLiteral("Tr. Recebida"), 80},
                            {QStringLiteral("NR_CONTA_ACERTO_BAL_ENT"), QStringLiteral("Acerto Entr."), 80},
                            {QStringLiteral("NR_CONTA_ACERTO_BAL_SAIDA"), QStringLiteral("Acerto Saída"), 80}},
                           1);
    // "&Modifica" too saves the group only when it is new or changed.
    SatConta->saveParent = [this] {
        if (SatConta->parentNeedsSave())
            saveRecordForChild(&grupo_);
    };
    // The satellite's grid and buttons are exposed under the group window's member names.
    DBGrid4 = SatConta->grid();
    b_AdicionaConta = SatConta->B_Adiciona;
    b_ModificaConta = SatConta->B_Modifica;
    b_ExcluiConta = SatConta->B_Exclui;
    return SatConta->Box;
}

void ContasGrupo::reread() {
    // Reads the account rows of the group's current family and group again.
    SatConta->reread();
}

} // namespace groups
