#pragma once

#include "db/params.h"
#include "db/result.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

namespace framework {

class Dataset;
class DatasetModel;

enum pgStyle { pgSingle, pgWordSearch };

// The frame the three lookup dialogs share: tool bar (B_OK "&OK", B_Cancela "&Cancela", hidden
// B_Tabela "&Tabela"), the read-only grid DBGrid1 over the dialog's own Query (rows read as the
// grid scrolls), the pop-up menu PopupMenu1 and the search panel Panel1 with the search text
// Edit_Pesquisa. Double click on the grid, Enter and "OK" choose the current row; Esc, "Cancela"
// and closing the window give Null. Each dialog lives for the whole module and is reused by every
// caller; its query is closed when Open returns.
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    ~LookupDialog() override;

    Dataset *Query;
    QToolBar *ToolBar1;
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Tabela;
    QTableView *DBGrid1;
    DatasetModel *Model;
    QMenu *PopupMenu1;
    QAction *SearchAction; // "&Pesquisar" (Pesquisar1) or "&Localizar" (Localizar1), F3
    QAction *OK1;          // "OK", Enter
    QAction *Cancela1;     // "Cancela", Esc
    QWidget *Panel1;
    QLineEdit *Edit_Pesquisa;

    void done(int r) override;

protected:
    LookupDialog(QWidget *parent, const QString &name, const QString &searchName, const QString &searchCaption);

    // Runs the dialog modally (through kernel::execModal) on the open query and gives whether a row
    // was chosen and the value of its column resultField (from 1). The query is closed afterwards.
    bool run(int resultField, QVariant &result);
    // Checks that the result column exists in the open query.
    void checkResultField(int resultField) const;

    // Replaces the statement and parameters of the open query. The new statement is tried first
    // (inside a savepoint when a transaction is open), so a statement the server refuses raises
    // the database error and leaves the query, its statement and its rows as they were.
    void reopen(const QString &sql, const db::Params &params);
    // After every (re)opening: hidden columns, column widths, the first row current.
    void showRows();
    // A column the grid never shows (nor the field list offers).
    virtual bool hiddenField(const QString &name) const;

    // Enter pressed inside the search widgets that handle it (see handlesEnter).
    virtual void enterInSearch(QWidget *source) = 0;
    virtual bool handlesEnter(QWidget *widget) const;
    virtual void search() = 0;
    virtual void titleClicked(const QString &fieldName) = 0;
    virtual void focusOnShow() = 0;
    void watchEnter(QWidget *widget);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    static QString quoted(const QString &identifier); // "name", inner double quotes doubled

private:
    int closedWith_ = -1;
};

// First generation: the caller writes its select into Query (with "... LIKE :wordsearch" when
// WordSearch is set), sets ResultField (1-based) and calls Open, which gives the chosen row's
// column or Null when cancelled. The search text is upper-cased and trimmed and becomes the
// parameter "%text%", "text%" or "%text" by the mode RadioButton1..3; an empty text lists every
// row. (A caller that wants a typed backslash taken literally writes "LIKE :wordsearch ESCAPE ''".)
class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    int ResultField = 1;
    bool WordSearch = false;
    QVariant Open();

    QLabel *Label1;
    QRadioButton *RadioButton1; // "Conteúdo"
    QRadioButton *RadioButton2; // "Iniciado por"
    QRadioButton *RadioButton3; // "Finalizado por"

    QString wordSearchValue() const;

protected:
    void enterInSearch(QWidget *source) override;
    void search() override;
    void titleClicked(const QString &fieldName) override;
    void focusOnShow() override;
};

// Second and fifth generations: the caller's select wrapped as the lines "SELECT * FROM (", the
// select, ") X", "/* Clausula WHERE */", "/* Clausula ORDER BY */"; a search replaces the WHERE
// line, a title click the ORDER BY lines. The search text is always a bound parameter.
class SearchLookupDialog : public LookupDialog {
    Q_OBJECT
public:
    enum class Operator { Contendo, Iniciado, Finalizado, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

    QComboBox *Combo_Campo;    // the result's columns
    QComboBox *Combo_Operador; // the operator list of the generation
    QToolButton *B_Pesquisa;   // B_Pesquisa "&Pesquisar" or B_Localiza "&Localizar"
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;

    // The WHERE line for a field (by its index in the query), an operator and the case option,
    // and the value bound to its parameter.
    struct Condition {
        QString line;
        QVariant value;
    };
    Condition condition(int fieldIndex, Operator op, const QString &typedText) const;

    static constexpr const char *kWhereMarker = "/* Clausula WHERE */";
    static constexpr const char *kOrderMarker = "/* Clausula ORDER BY */";
    static constexpr const char *kParam = "texto_pesquisa";

protected:
    SearchLookupDialog(QWidget *parent, const QString &name, const QString &searchName, const QString &searchCaption,
                       const QString &buttonName, const QList<Operator> &operators);

    // Builds the statement, opens it with the caller's parameters (kept for every search), fills
    // the field and operator lists; false when cancelled.
    bool openLookup(const QString &sql, int resultField, QVariant &result, const QString &orderLine, pgStyle style,
                    int defaultOperator, int defaultField, const db::Params &params = {});
    void search() override;
    virtual void afterSearch() {}
    void titleClicked(const QString &fieldName) override;

    QStringList lines_;
    QList<Operator> operators_;
    db::Params selectParams_; // the caller's parameters of the select
};

// Second generation: Open(select, ResultField, result, Style, DefaultOperator, DefaultField);
// false (and a Null result) when cancelled or when no row was there to choose. Values the select
// compares (":name") travel in `params`, bound in every search.
class TF_PesquisaGlobal2 : public SearchLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    bool Open(const QString &sql, int resultField, QVariant &result, pgStyle style = pgWordSearch,
              int defaultOperator = 1, int defaultField = 1, const db::Params &params = {});

protected:
    void enterInSearch(QWidget *source) override;
    void focusOnShow() override;
};

// Fifth generation: Open(select, ResultField, result, OrderField, Style, DefaultOperator,
// DefaultField), the select's values in `params` as in the second; a search matching exactly one row chooses it at
// once. A column named ROWID (in any letter case) is never shown nor offered for searching, yet ResultField counts it.
class TF_PesquisaGlobal5 : public SearchLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    bool Open(const QString &sql, int resultField, QVariant &result, const QString &orderField = {},
              pgStyle style = pgWordSearch, int defaultOperator = 3, int defaultField = 2,
              const db::Params &params = {});

    QMenu *PopupMenu2;   // the search text's own menu
    QAction *Localizar2; // "Localizar", Enter

protected:
    bool handlesEnter(QWidget *widget) const override;
    void enterInSearch(QWidget *source) override;
    void focusOnShow() override;
    bool hiddenField(const QString &name) const override;
    void afterSearch() override;
};

// The module's three lookup dialogs, one of each for every caller: created at load and freed at
// exit by the module, which hands them over here.
TF_PesquisaGlobal *pesquisaGlobal();
TF_PesquisaGlobal2 *pesquisaGlobal2();
TF_PesquisaGlobal5 *pesquisaGlobal5();
void setPesquisasGlobais(TF_PesquisaGlobal *first, TF_PesquisaGlobal2 *second, TF_PesquisaGlobal5 *fifth);

} // namespace framework
