#pragma once

#include "framework/dataset_model.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;
class QFrame;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace framework {

class Dataset;
class FilterBar;
class TF_DetailBase;

// Base of every list window: a tool bar over a read-only grid browsing one dataset, from which
// new, changed and deleted records go to a detail window. Holds the user's restrictions, the title
// click sort, the global filter state and the printed listing.
class TF_EntryGrid2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget *parent = nullptr);
    ~TF_EntryGrid2() override;

    Dataset *MainTable = nullptr;
    Dataset *MainTableFiltro = nullptr;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QTableView *Grid = nullptr; // the grid to print

    // The detail window that B_Novo/B_Altera/B_Exclui hand the list's dataset to (owned here;
    // guarded, as the module's exit may free it before its list).
    QPointer<TF_DetailBase> Detail;

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    QVBoxLayout *Body;
    QToolButton *B_Novo, *B_Altera, *B_Exclui, *B_Filtro, *B_Print, *B_Sair;
    QMenu *PopupMenu1;
    QAction *Novo1, *Altera1, *Exclui1, *Filtro1, *Imprime1, *Sair1, *Permisses1;

    // A read-only grid over a dataset with its columns; a title click sorts, a double click
    // clicks B_Altera.
    QTableView *createGrid(const QString &objectName, Dataset *dataset, const QList<Column> &columns);

    // Descendants that print enable "&Imprime" with the grid it lists.
    void enablePrint(QTableView *grid);

    // The filters above the grid (made before the grid), bound to the parameters of `list`: on show
    // the drop-downs are filled and the list opened with the filters' values; a change reads it again.
    FilterBar *addFilterBar(Dataset *list);
    FilterBar *Filtros = nullptr;
    // The grid draws the rows the rule calls inactive in red.
    static void markInactiveRows(QTableView *grid, const InactiveRows &rule);

    virtual void FormShow();
    void OnCliqueTitulo(QTableView *grid, int column);
    void B_FiltroClick();
    void AplicaFiltro(const QString &condicao);
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    void SetMaintableFiltro(Dataset *dataset) { MainTableFiltro = dataset; }

    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    virtual void B_PrintClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void runFilter(const QString &condicao, bool hidden);
    bool shown_ = false;
    QTableView *printGrid_ = nullptr;
};

// The sort of a grid title click: the statement is cut at its ORDER BY marker (or wrapped in an
// outer select aliased X) and the new ordering appended; a second click on the same title reverses.
QString sortStatement(const QString &sql, const QString &fieldName, bool toggleDirection);
QString quotedField(const QString &fieldName);

// The detail windows' own grids: sorts ascending by the clicked column.
void OrdenaPorColuna(QTableView *grid, int column);

} // namespace framework
