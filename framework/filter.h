#pragma once

#include "db/result.h"
#include "framework/filter_dialog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Connection;
}

namespace framework {

class Dataset;

// One parameter of the filtered query, as it was when the dialog opened.
struct FilterParameter {
    QVariant value;
    QString name;
    db::FieldType type = db::FieldType::Unknown;
};

// The hidden filter's result: the statement (empty when the check refused it, after its message)
// and the list's parameters as they were.
struct FiltroOculto {
    QString statement;
    QList<FilterParameter> parameters;
};

// What TF_FiltroGlobal::Filtro gives hidden (Oculto), without making the dialog: the list's
// initial statement wrapped with the criterion, the extra condition and the ordering (comma text),
// checked by the server. Lists run it on every quick search.
FiltroOculto filtroOculto(Dataset &list, const QString &sqlInicial, const QString &criterio, const QString &extra,
                          const QString &ordenacao);

// The global filter ("Filtro"): the user composes a selection criterion over the columns of a
// list's query and an ordering; Filtro wraps the list's initial statement with them, has the server
// compile the result (without fetching rows) and gives it back.
//
// The criterion is the user's own SQL expression and is placed in the statement as written; the
// statements are sent one at a time through the module connection, which never accepts more than
// one statement in a text, and the database user's privileges bound what they may read. Values
// typed into the operator buttons' input boxes only ever become literals.
class TF_FiltroGlobal : public TFilter {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget *parent = nullptr);
    ~TF_FiltroGlobal() override;

    // Set by the caller before Filtro.
    QString SQL_MAINTABLE;  // the list's initial statement
    QString CONDICAO_EXTRA; // combined with the criterion
    void setCriterio(const QString &text);
    void setOrdenacao(const QString &commaText); // fills "Classificar por"

    // Gives the new statement. Oculto runs OK's logic without showing the dialog (a refused
    // statement then shows its message and raises kernel::Abort). Shown, Cancel gives back the
    // query's current statement.
    QString Filtro(Dataset *MainTable, bool Oculto);

    // Read back by the caller.
    QString criterio() const;
    QString ordenacao() const; // comma-separated entries of "Classificar por"
    int ParametersCount = 0;
    QList<FilterParameter> ParametersValues;

    Dataset *MTable = nullptr;
    QString StrWhere;         // the criterion when the dialog opened ("&Restaurar")
    QString ResultCommand;    // the statement built by OK
    Dataset *Query1;          // kept for callers that read through it; the check itself runs no query
    QString CheckedStatement; // the statement the last check compiled

    QTabWidget *PageControl1;
    QWidget *TabCriterio;
    QWidget *TabClassificacao;
    QListWidget *ListFieldWhere;
    QPlainTextEdit *MemoWhere;
    QPushButton *B_Limpar;
    QPushButton *B_Restaurar;
    QGroupBox *GroupOperadores;
    QPushButton *B_Igual;
    QPushButton *B_Diferente;
    QPushButton *B_Menor;
    QPushButton *B_Maior;
    QPushButton *B_MenorIgual;
    QPushButton *B_MaiorIgual;
    QPushButton *B_AbreParenteses;
    QPushButton *B_FechaParenteses;
    QPushButton *B_E;
    QPushButton *B_OU;
    QPushButton *B_IniciadoPor;
    QPushButton *B_Contendo;
    QPushButton *B_FinalizadoPor;
    QPushButton *B_Periodo;
    QListWidget *ListFieldOrder;
    QListWidget *ListFieldOrderSelect;
    QPushButton *B_Adiciona;
    QPushButton *B_Remove;
    QCheckBox *ckDesc;

protected:
    void B_OKClick() override;

private:
    void buildCriterionTab();
    void buildOrderTab();
    void loadColumns();
    bool runOk(); // false when the server refused the statement (message shown)
    void append(const QString &text);
    QString selectedWhereField() const;
    QString literal(const QString &column, const QString &typed) const;
    void compare(const QString &op, const QString &title);
    void like(QPushButton *button, const QString &before, const QString &after);
    void periodo();
    void adiciona();
    void remove();
    void insertAvailable(const QString &name);

    QStringList columns_;
    QMap<QString, db::FieldType> types_; // by lower-case name
};

// Has the server compile a statement (":name" parameters) and describe its result without running
// it; a refusal is the server's error.
void compilaSemExecutar(db::Connection &conn, const QString &sql);

// Opens a list on a filtered statement with its parameters. The list reads it read-only from now
// on (Dataset::setReadOnlyReads): with no transaction open, each page and each re-read runs in a
// read-only transaction. A statement that fails when run leaves the list on its former statement
// and parameters, read again, and the error goes on to the caller.
void abreFiltrado(Dataset &list, const QString &statement, const QList<FilterParameter> &params);

} // namespace framework
