/*
 * Builds and runs the change history of one record from the audit log. fontes reads, once per
 * table, which audited tables hold the record's rows and its children's rows. historyStatement
 * turns each of those tables into a UNION ALL branch with numbered parameters carrying the
 * record's key, and historico wraps the branches in the query that splits them into entries.
 * TF_Historico_Registro keeps that statement in a dataset that pesquisa reopens with the typed
 * date range, which must be set before the dataset is opened.
 */
#include "framework/record_history.h"
#include "db/connection.h"
#include "db/result.h"
#include "framework/audit_parse.h"
#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/modal.h"
#include "kernel/services.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace framework {

namespace {

const char *const kAuditedTable = "kavroAuditedTable";

// The audited tables of a record: its own first, then its children's, those the login may read.
const QString kDeclaracao =
    QStringLiteral("SELECT lower(t.tabela) AS tabela, t.coluna_chave, t.colunas_pai\n"
                   "  FROM tavrolin$aud.tabela_auditada t\n"
                   " WHERE (lower(t.tabela) = lower(:tabela) OR lower(t.tabela_pai) = lower(:tabela))\n"
                   "   AND has_table_privilege(t.tabela, 'SELECT')\n"
                   " ORDER BY lower(t.tabela) <> lower(:tabela), 1");

// The key a record's row is filed under: the values of `columns` (comma-separated) joined by "/";
// Null when one of them has no value.
QVariant chave(const QString &columns, const std::function<QVariant(const QString &)> &value) {
    QStringList parts;
    for (const QString &c : columns.split(u',', Qt::SkipEmptyParts)) {
        // Columns "empresa, codigo" with values 1.0 and " A12 " give "1/A12". One Null or blank
        // value makes the whole key Null, and a branch compared with a Null key matches no row.
        const QString text = auditKeyText(value(c.trimmed()));
        if (text.isEmpty())
            return {};
        parts << text;
    }
    return parts.isEmpty() ? QVariant() : QVariant(parts.join(u'/'));
}

// One source of the history: the audit rows of :dono_<n>.:tabela_<n> filed (as the record or as its
// child) under :chave_<n>, in the range, in the page's order (its index's: the sources are then
// merged, never sorted whole).
QString ramo(int n, bool filho) {
    // Each branch gets its own suffix n, so no two branches share a parameter; only :inicio and
    // :fim are common to all of them.
    return QStringLiteral("(SELECT L.data, L.usuario, L.tabela, L.valores1, L.id_log_auditoria\n"
                          "   FROM tavrolin$aud.log_auditoria L\n"
                          "  WHERE L.dono = :dono_%1 AND L.tabela = :tabela_%1 AND L.%2 = :chave_%1\n"
                          "    AND L.data >= :inicio AND L.data < :fim\n"
                          "  ORDER BY L.data DESC, L.id_log_auditoria DESC)\n")
        .arg(QString::number(n), filho ? QStringLiteral("chave_pai") : QStringLiteral("chave"));
}

// The entries of the sources' rows. The sources are merged in the page's order by their indexes
// before their entries are split, so a page reads its own rows only.
QString historico(const QStringList &ramos) {
    // campo is built once and used both as the CAMPO column and in the notStamp filter, so both
    // use the same expression.
    const QString campo = audit::fieldOf();
    return QStringLiteral("SELECT A.data AS data_alteracao, CAST(A.usuario AS varchar(128)) AS usuario,\n"
                          "       CAST(A.tabela AS varchar(128)) AS tabela,\n       ") +
           campo + QStringLiteral(" AS campo,\n       ") + audit::previousOf() +
           QStringLiteral(" AS valor_anterior,\n       ") + audit::newOf() +
           QStringLiteral(" AS valor_novo,\n       A.id_log_auditoria, E.ordem\n  FROM (\n") +
           ramos.join(QStringLiteral("UNION ALL\n")) + QStringLiteral(") A\n  ") + audit::entriesJoin() +
           QStringLiteral("\n WHERE ") + audit::nonEmpty() + QStringLiteral(" AND ") + audit::notStamp(campo) +
           QStringLiteral("\nORDER BY data_alteracao DESC, id_log_auditoria DESC, ordem");
}

} // namespace

void setAuditedTable(Dataset *d, const QString &table) {
    d->setProperty(kAuditedTable, table);
}

QString auditedTable(const Dataset *d) {
    return d ? d->property(kAuditedTable).toString() : QString();
}

QString auditKeyText(const QVariant &value) {
    // Invalid and Null values give an empty text, which chave takes as a missing key part.
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    // 42.0 gives "42"; other doubles keep 17 significant digits, so 2.5 gives "2.5"; any other
    // type is its text trimmed, so " 7 " gives "7".
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        return QString::number(d, 'g', 17);
    }
    return value.toString().trimmed();
}

namespace {

struct Fonte {
    QString tabela;  // schema.table, lower case
    bool filho;      // a child grid's rows (filed under chave_pai)
    QString colunas; // the columns whose values the rows are filed under
};

// The sources of a table's records, read once per table for the module's life: the audit's
// declaration changes only with an upgrade.
QList<Fonte> fontes(db::Connection &connection, const QString &table) {
    // The cache is keyed by the lower-cased name and never emptied; an empty answer is cached too,
    // so an undeclared table is queried only once.
    static QHash<QString, QList<Fonte>> lidas;
    const QString nomeTabela = table.toLower();
    auto it = lidas.constFind(nomeTabela);
    if (it != lidas.constEnd())
        return *it;
    const db::Result tabelas = connection.exec(kDeclaracao, {{QStringLiteral("tabela"), table}});
    QList<Fonte> lista;
    for (int r = 0; r < tabelas.rows(); ++r) {
        const QString nome = tabelas.value(r, 0).toString();
        // Rows that are not of the table itself are its children's: they are filed under
        // colunas_pai (column 2), and the table's own rows under coluna_chave (column 1).
        const bool filho = nome != nomeTabela;
        lista << Fonte{nome, filho, tabelas.value(r, filho ? 2 : 1).toString()};
    }
    lidas.insert(nomeTabela, lista);
    return lista;
}

} // namespace

HistoryStatement historyStatement(db::Connection &connection, const QString &table,
                                  const std::function<QVariant(const QString &)> &value) {
    const QList<Fonte> lista = fontes(connection, table);
    HistoryStatement h;
    QStringList ramos;
    for (int r = 0; r < lista.size(); ++r) {
        const Fonte &f = lista[r];
        const QString n = QString::number(r);
        // "vendas.pedido" gives dono VENDAS and tabela PEDIDO; a name without a dot gives the
        // whole name as dono and an empty tabela.
        h.params.set(QStringLiteral("dono_") + n, f.tabela.section(u'.', 0, 0).toUpper());
        h.params.set(QStringLiteral("tabela_") + n, f.tabela.section(u'.', 1).toUpper());
        // value is called here, while the statement is built, so the key is the record's as it was
        // at this call.
        h.params.set(QStringLiteral("chave_") + n, chave(f.colunas, value));
        ramos << ramo(r, f.filho);
    }
    if (ramos.isEmpty()) { // a table without audit: no history
        // One branch with Null parameters keeps the statement valid and returns no rows, since a
        // comparison with Null is never true.
        h.params.set(QStringLiteral("dono_0"), QVariant());
        h.params.set(QStringLiteral("tabela_0"), QVariant());
        h.params.set(QStringLiteral("chave_0"), QVariant());
        ramos << ramo(0, false);
    }
    h.sql = historico(ramos);
    return h;
}

TF_Historico_Registro::TF_Historico_Registro(QWidget *parent, const QString &table,
                                             const std::function<QVariant(const QString &)> &value)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TF_Historico_Registro"));
    setWindowTitle(QStringLiteral("Histórico"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 480);

    // The statement and the key values are fixed here; later searches change only the date range.
    const HistoryStatement h = historyStatement(kernel::moduleConnection(), table, value);
    Q_Historico = new Dataset(this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    Q_Historico->setSql(h.sql);
    Q_Historico->params() = h.params;
    // Both columns are needed because one audit row can yield several entries, told apart by
    // ORDEM.
    Q_Historico->setKeyFields({QStringLiteral("ID_LOG_AUDITORIA"), QStringLiteral("ORDEM")});

    auto *outer = new QVBoxLayout(this);
    auto *datas = new QHBoxLayout;
    edtDataInicial = new QLineEdit(this);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new QLineEdit(this);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    for (QLineEdit *e : {edtDataInicial, edtDataFinal}) {
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(100);
    }
    B_PesquisarHistorico = new QToolButton(this);
    B_PesquisarHistorico->setObjectName(QStringLiteral("B_PesquisarHistorico"));
    B_PesquisarHistorico->setText(QStringLiteral("Pesquisar"));
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial"), this));
    datas->addWidget(edtDataInicial);
    datas->addWidget(new QLabel(QStringLiteral("Data Final"), this));
    datas->addWidget(edtDataFinal);
    datas->addWidget(B_PesquisarHistorico);
    datas->addStretch(1);
    outer->addLayout(datas);
    DBGridHistorico = datasetGrid(this, QStringLiteral("DBGridHistorico"), Q_Historico,
                                  {{QStringLiteral("DATA_ALTERACAO"), QStringLiteral("Data"), 130},
                                   {QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90},
                                   {QStringLiteral("TABELA"), QStringLiteral("Tabela"), 150},
                                   {QStringLiteral("CAMPO"), QStringLiteral("Campo"), 170},
                                   {QStringLiteral("VALOR_ANTERIOR"), QStringLiteral("Valor Anterior"), 170},
                                   {QStringLiteral("VALOR_NOVO"), QStringLiteral("Valor Novo"), 170}});
    DBGridHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGridHistorico, 1);
    connect(B_PesquisarHistorico, &QToolButton::clicked, this, kernel::guard([this] { pesquisa(); }));

    const QDate hoje = RetornaDataHoraServidor().date();
    edtDataInicial->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

void TF_Historico_Registro::pesquisa() {
    const audit::DateRange range = audit::typedRange(edtDataInicial, edtDataFinal);
    // The dataset is closed before the range parameters change, and reopened to read with them.
    Q_Historico->close();
    Q_Historico->setParam(QStringLiteral("inicio"), range.inicio);
    // The statement filters data < :fim, so 01/03 to 31/03 reads from 01/03 up to, but not
    // including, 01/04, which covers the whole last day.
    Q_Historico->setParam(QStringLiteral("fim"), range.fim.addDays(1));
    Q_Historico->open();
}

void abreHistorico(QWidget *parent, const Dataset *record) {
    // Without an open dataset that has a current row, every field gives Null, so the key is Null
    // and the history is empty.
    const bool temRegistro = record && record->isOpen() && record->currentRow() >= 0;
    // The lambda keeps the record pointer, but it is called only while the window's constructor
    // builds the statement.
    TF_Historico_Registro janela(parent, auditedTable(record), [record, temRegistro](const QString &field) {
        const Field *f = temRegistro ? record->findField(field) : nullptr;
        return f ? f->value() : QVariant();
    });
    // Reading before exec shows the last 30 days as soon as the window opens.
    janela.pesquisa();
    kernel::execModal(&janela);
}

} // namespace framework
