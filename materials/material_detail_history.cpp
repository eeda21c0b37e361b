// What the material window shows and never writes: stock per warehouse, the blocking history
// and the change history gathered from the parameter log and the audit trail.
#include "materials/material_detail_history.h"
#include "framework/audit_parse.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/format.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/unit_conversion.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// One row per warehouse that has at least one stock balance row for the material, with the average
// cost for that warehouse's company and the current quantity, both computed on the server as of
// current_date. The single :codigo_material parameter is used three times and bound once by
// abre(). With a null code the EXISTS matches nothing, so the grid is empty.
const QString kEstoque = QStringLiteral(
    "SELECT A.codigo_almoxarifado, A.nome, A.codigo_empresa,\n"
    "       kavro_mat.custo_medio(:codigo_material, current_date, A.codigo_empresa) AS custo_medio,\n"
    "       kavro_mat.estoque_atual_almoxarifado(:codigo_material, A.codigo_almoxarifado, current_date) AS quantidade\n"
    "  FROM kavro_mat.almoxarifado A\n"
    " WHERE EXISTS (SELECT 1 FROM kavro_mat.saldo_estoque S\n"
    "                WHERE S.codigo_material = :codigo_material AND S.codigo_almoxarifado = A.codigo_almoxarifado)\n"
    " ORDER BY A.codigo_almoxarifado");

// The CASE turns type 'B' into "Bloqueado" and any other value, null included, into
// "Desbloqueado". The rows come oldest first, unlike the change history.
const QString kBloqueio = QStringLiteral(
    "SELECT data, motivo, CAST(CASE tipo WHEN 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END AS varchar(12)) AS acao,"
    " usuario\n  FROM kavro_mat.historico_bloqueio_material\n WHERE codigo_material = :codigo_material\n ORDER BY "
    "data");

// One audit source: each "FIELD:previous»new" entry of VALORES1 becomes a row.
QString auditoria(const QString &dono, const QString &tabela, const QString &rotulo) {
    // Only %3 is present when the first arg() runs, so the label lands there; owner and table fill
    // %1 and %2 in a later string. The label becomes the TABELA column that the history's :tabela
    // filter compares against. The audit key must equal :codigo, the material code as text.
    return QStringLiteral(" SELECT A.data, CAST(A.usuario AS varchar(128)), CAST('%3' AS varchar(10)), CAST(A.chave AS "
                          "varchar(200)),\n        ")
               .arg(rotulo) +
           audit::fieldOf() + QStringLiteral(",\n        ") + audit::previousOf() + QStringLiteral(",\n        ") +
           audit::newOf() + QStringLiteral("\n   FROM tavrolin$aud.log_auditoria A\n  ") + audit::entriesJoin() +
           QStringLiteral("\n  WHERE A.dono = '%1' AND A.tabela = '%2' AND A.chave = :codigo AND ").arg(dono, tabela) +
           audit::nonEmpty() + QStringLiteral("\n");
}

// Four sources are joined with UNION ALL: the parameter log of the material itself, the parameter
// log of the products whose codigo_produto equals the material code (joined through
// sequencial_produto), and the two audit sources. The outer query can name H.data_alteracao,
// H.tabela and H.campo because a UNION takes its column names from its first SELECT. Casting to
// date keeps changes made late on :fim. '<<TODAS>>' keeps every source, and any other value keeps
// only that label. Rows come newest first.
QString historico() {
    return QStringLiteral(
               "SELECT H.* FROM (\n"
               " SELECT L.data AS data_alteracao, CAST(L.usuario AS varchar(128)) AS usuario,\n"
               "        CAST('MATERIAL' AS varchar(10)) AS tabela, CAST(L.chave_tabela AS varchar(200)) AS codigo,\n"
               "        CAST(L.campo AS varchar(128)) AS campo, CAST(L.valor_anterior AS varchar(4000)) AS "
               "valor_anterior,\n"
               "        CAST(L.valor_novo AS varchar(4000)) AS valor_novo\n"
               "   FROM kavro.parametro_log L\n"
               "  WHERE L.tabela = 'KAVRO_MAT.MATERIAL' AND L.chave_tabela = :codigo\n"
               " UNION ALL\n"
               " SELECT L.data, L.usuario, 'PRODUTO', P.codigo_produto, L.campo, L.valor_anterior, L.valor_novo\n"
               "   FROM kavro.parametro_log L\n"
               "   JOIN kavro_ven.produto P ON L.chave_tabela = CAST(P.sequencial_produto AS varchar(200))\n"
               "  WHERE L.tabela = 'KAVRO_VEN.PRODUTO' AND P.codigo_produto = :codigo\n"
               " UNION ALL\n") +
           auditoria(QStringLiteral("KAVRO_MAT"), QStringLiteral("MATERIAL"), QStringLiteral("MATERIAL")) +
           QStringLiteral(" UNION ALL\n") +
           auditoria(QStringLiteral("KAVRO_VEN"), QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO")) +
           QStringLiteral(") H\n"
                          "WHERE CAST(H.data_alteracao AS date) BETWEEN :inicio AND :fim\n"
                          "  AND (:tabela = '<<TODAS>>' OR H.tabela = :tabela)\n"
                          "  AND ") +
           audit::notStamp(QStringLiteral("H.campo")) + QStringLiteral("\nORDER BY H.data_alteracao DESC");
}

} // namespace

// Both child datasets come from the unit conversion module's factories and are keyed by the
// material code.
void TF_Material_Detalhe::buildChildDatasets() {
    Q_Conversao_Unidade = conversaoUnidadeQuery(this);
    Q_Unidade_Equivalente = unidadeEquivalenteQuery(this);
}

namespace {
// A null code when the material dataset is closed or has no current row. A parameter bound to null
// matches no row in "=" comparisons, so the stock and blocking grids open empty.
QVariant codigoDe(const Dataset *material) {
    return material->isOpen() && material->currentRow() >= 0 ? material->value(QStringLiteral("CODIGO_MATERIAL"))
                                                             : QVariant();
}
} // namespace

// ---------------------------------------------------------------- stock

EstoqueMaterial::EstoqueMaterial(TF_Material_Detalhe &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("EstoqueMaterial"));
    // The dataset's parent is the window, not this object.
    Q_Estoque_Almoxarifado = new Dataset(&window);
    Q_Estoque_Almoxarifado->setObjectName(QStringLiteral("Q_Estoque_Almoxarifado"));
    Q_Estoque_Almoxarifado->setSql(kEstoque);
    Q_Estoque_Almoxarifado->setPageSize(0);
    Q_Estoque_Almoxarifado->setDisplayFormat(QStringLiteral("CUSTO_MEDIO"), QStringLiteral("#,0.000000"));
    // The cost is shown with six decimals and the quantity with three, with thousands grouping;
    // the current stock label below uses the same quantity format.
    Q_Estoque_Almoxarifado->setDisplayFormat(QStringLiteral("QUANTIDADE"), QStringLiteral("##,###,##0.000"));
}

void EstoqueMaterial::build(FormBuilder &f) {
    f.add(f.label(QStringLiteral("Estoque por Almoxarifado")));
    DBGridEstoque =
        f.grid(QStringLiteral("DBGridEstoque"), Q_Estoque_Almoxarifado,
               {{QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almoxarifado"), 90},
                {QStringLiteral("NOME"), QStringLiteral("Nome"), 220},
                {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 70},
                {QStringLiteral("CUSTO_MEDIO"), QStringLiteral("Custo Médio"), 110, Qt::AlignRight | Qt::AlignVCenter},
                {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 110, Qt::AlignRight | Qt::AlignVCenter}});
    f.add(DBGridEstoque, 1);
    lblUltimaEntrada = f.label({}, QStringLiteral("lblUltimaEntrada"));
    lblUltimaSaida = f.label({}, QStringLiteral("lblUltimaSaida"));
    lblEstoqueAtual = f.label({}, QStringLiteral("lblEstoqueAtual"));
    // One labelled line carries the last entry date, the last exit date and the total stock, each
    // value label preceded by its caption.
    f.row(QStringLiteral("Última Entrada"), {lblUltimaEntrada, f.label(QStringLiteral("Ultima Saída")), lblUltimaSaida,
                                             f.label(QStringLiteral("Estoque Atual ")), lblEstoqueAtual});
}

// Closing before setting the parameter makes the next open() run with this material's code.
void EstoqueMaterial::abre() {
    const QVariant codigo = codigoDe(w_.DataSource);
    Q_Estoque_Almoxarifado->close();
    Q_Estoque_Almoxarifado->setParam(QStringLiteral("codigo_material"), codigo);
    Q_Estoque_Almoxarifado->open();
    // The total adds QUANTIDADE over every row of the grid. For example, warehouses with 10 and
    // 2.5 give 12.5, shown with three decimals. If the QUANTIDADE column is missing, the loop
    // never runs and the total stays 0.
    double total = 0;
    const Field *quantidade = Q_Estoque_Almoxarifado->findField(QStringLiteral("QUANTIDADE"));
    for (int row = 0; quantidade && row < Q_Estoque_Almoxarifado->recordCount(); ++row)
        total += Q_Estoque_Almoxarifado->rowValue(row, quantidade->index()).toDouble();
    lblEstoqueAtual->setText(formatNumber(total, QStringLiteral("##,###,##0.000")));
    // One round trip reads both dates. The last entry is computed as of current_date; the last
    // exit takes only the code.
    const db::Result r = kernel::moduleConnection().exec(
        QStringLiteral(
            "SELECT kavro_mat.data_ultima_entrada(:codigo, current_date), kavro_mat.data_ultima_saida(:codigo)"),
        {{QStringLiteral("codigo"), codigo}});
    auto data = [](const QVariant &v) {
        // A null date, for a material that never moved, leaves the label blank instead of showing
        // an invalid date.
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    lblUltimaEntrada->setText(data(r.value(0, 0)));
    lblUltimaSaida->setText(data(r.value(0, 1)));
}

// ---------------------------------------------------------------- histories

HistoricoMaterial::HistoricoMaterial(TF_Material_Detalhe &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("HistoricoMaterial"));
    Q_Historico_Bloqueio = new Dataset(&window);
    Q_Historico_Bloqueio->setObjectName(QStringLiteral("Q_Historico_Bloqueio"));
    Q_Historico_Bloqueio->setSql(kBloqueio);

    Q_Historico = new Dataset(&window);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    // The history SQL is assembled once here; only its parameters change on each search.
    Q_Historico->setSql(historico());
}

void HistoricoMaterial::build(FormBuilder &f) {
    // Each f.page starts a new tab, and the widgets added after it go onto that tab until the next
    // page.
    tabHistorico = f.page(QStringLiteral("tabHistorico"), QStringLiteral("Histórico Alteração"));
    edtDataInicial = new QLineEdit(&w_);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new QLineEdit(&w_);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    for (QLineEdit *e : {edtDataInicial, edtDataFinal}) {
        // In the mask, '9' allows a digit without requiring one, and blanks show as '_'. Parsing
        // and validation of the typed text are left to audit::typedRange.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(100);
    }
    cbTabela = new QComboBox(&w_);
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    // The item texts are bound as :tabela. "<<TODAS>>" is the SQL's sentinel that keeps every
    // source, and the other two match the labels that the query's branches write into TABELA.
    cbTabela->addItems({QStringLiteral("<<TODAS>>"), QStringLiteral("MATERIAL"), QStringLiteral("PRODUTO")});
    B_PesquisarHistorico = f.button(QStringLiteral("B_PesquisarHistorico"), QStringLiteral("Pesquisar"));
    connect(B_PesquisarHistorico, &QToolButton::clicked, this, kernel::guard([this] { pesquisa(); }));
    f.row(QStringLiteral("Data Inicial"), {edtDataInicial, f.label(QStringLiteral("Data Final")), edtDataFinal,
                                           f.label(QStringLiteral("Tabela")), cbTabela, B_PesquisarHistorico});
    DBGridHistorico =
        f.grid(QStringLiteral("DBGridHistorico"), Q_Historico,
               {{QStringLiteral("DATA_ALTERACAO"), QStringLiteral("Data"), 130},
                {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90},
                {QStringLiteral("TABELA"), QStringLiteral("Tabela"), 80},
                {QStringLiteral("CODIGO"), QStringLiteral("Código"), 70, Qt::AlignLeft | Qt::AlignVCenter, false},
                {QStringLiteral("CAMPO"), QStringLiteral("Campo"), 170},
                {QStringLiteral("VALOR_ANTERIOR"), QStringLiteral("Valor Anterior"), 170},
                {QStringLiteral("VALOR_NOVO"), QStringLiteral("Valor Novo"), 170}});
    f.add(DBGridHistorico, 1);

    TS_Bloqueio = f.page(QStringLiteral("TS_Bloqueio"), QStringLiteral("Histórico de Bloqueio "));
    DBGridBloqueio = f.grid(QStringLiteral("DBGridBloqueio"), Q_Historico_Bloqueio,
                            {{QStringLiteral("DATA"), QStringLiteral("Data"), 130},
                             {QStringLiteral("MOTIVO"), QStringLiteral("Motivo"), 300},
                             {QStringLiteral("ACAO"), QStringLiteral("Ação"), 100},
                             {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100}});
    f.add(DBGridBloqueio);
}

void HistoricoMaterial::aplicaAbertura() {
    // The range uses the server's date, not the local clock: from 30 days before today up to
    // today, both inclusive through BETWEEN.
    const QDate hoje = RetornaDataHoraServidor().date();
    edtDataInicial->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    const Dataset *material = w_.DataSource;
    const bool produto = material->isOpen() && material->currentRow() >= 0 &&
                         material->field(QStringLiteral("TIPO_MATERIAL")).asString().trimmed() == QLatin1String("P");
    // Only a type "P" material (compared after trimming) may choose: index 0, all tables, is its
    // default. Any other type is fixed on index 1, MATERIAL, with the combo disabled, so product
    // rows never appear.
    cbTabela->setCurrentIndex(produto ? 0 : 1);
    cbTabela->setEnabled(produto);
}

// Closed before binding, so the new code applies on open.
void HistoricoMaterial::abreBloqueios() {
    Q_Historico_Bloqueio->close();
    Q_Historico_Bloqueio->setParam(QStringLiteral("codigo_material"), codigoDe(w_.DataSource));
    Q_Historico_Bloqueio->open();
}

void HistoricoMaterial::pesquisa() {
    // The typed range is read before the dataset closes.
    const audit::DateRange range = audit::typedRange(edtDataInicial, edtDataFinal);
    Q_Historico->close();
    // Unlike the stock and blocking grids, the code is read straight from the field as a string.
    // The product branches compare it with codigo_produto.
    Q_Historico->setParam(QStringLiteral("codigo"), w_.DataSource->field(QStringLiteral("CODIGO_MATERIAL")).asString());
    Q_Historico->setParam(QStringLiteral("inicio"), range.inicio);
    Q_Historico->setParam(QStringLiteral("fim"), range.fim);
    Q_Historico->setParam(QStringLiteral("tabela"), cbTabela->currentText());
    Q_Historico->open();
}

} // namespace materials
