#pragma once

// The change history of one registry record, read from the audit trail: its own changes and those
// of the rows of its child grids (labelled by their table), newest first, a page at a time, in a
// range of days. Which tables a record's children are, and which columns file an audit row under
// its record, is declared once, with the audit triggers (tavrolin$aud.tabela_auditada); a table
// declaration tells the datasets it makes which table their rows are. Every detail window offers
// the history of its record ("Histórico", Ctrl+H). Rows of the history are never writable, and
// it reads only the tables the login may read.

#include "db/params.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>

class QLineEdit;
class QTableView;
class QToolButton;

namespace db {
class Connection;
}

namespace framework {

class Dataset;

// Which table (schema.table) the rows of `d` are; empty when nobody said.
void setAuditedTable(Dataset *d, const QString &table);
QString auditedTable(const Dataset *d);

// The text an audit row files a key value under: whole numbers without decimals, the rest as text.
QString auditKeyText(const QVariant &value);

// The history's statement for the record of `table` whose fields `value` gives (Null for a field
// the record does not have), with its parameters but the range (":inicio", ":fim": the first day
// and the day after the last). Ordered newest first, then by audit row and entry: the result
// columns DATA_ALTERACAO, USUARIO, TABELA, CAMPO, VALOR_ANTERIOR, VALOR_NOVO, ID_LOG_AUDITORIA,
// ORDEM (the last two identify a row).
struct HistoryStatement {
    QString sql;
    db::Params params;
};
HistoryStatement historyStatement(db::Connection &connection, const QString &table,
                                  const std::function<QVariant(const QString &)> &value);

// The history window: the dates (the last 30 days to begin with), "Pesquisar" and the grid.
class TF_Historico_Registro : public QDialog {
    Q_OBJECT
public:
    TF_Historico_Registro(QWidget *parent, const QString &table, const std::function<QVariant(const QString &)> &value);

    Dataset *Q_Historico;
    QLineEdit *edtDataInicial, *edtDataFinal;
    QToolButton *B_PesquisarHistorico;
    QTableView *DBGridHistorico;

    // Reads the history of the dates typed.
    void pesquisa();
};

// Opens the history of `record`'s current row, modally, its last 30 days read.
void abreHistorico(QWidget *parent, const Dataset *record);

} // namespace framework
