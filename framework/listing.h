#pragma once

#include "framework/report.h"

#include <QString>

class QTableView;
class QWidget;

namespace framework {

// A listing built on the fly from a grid: a silver column header band with one bold label per
// column and a detail band (Arial 12) with one data field per column, each placed after the
// ones already there. A grid wider than a portrait page turns the page to landscape once (the
// footer's "Emissão:" and "Página:" groups move 328 pixels to the right); a column that still
// does not fit is left out, and the ones after it are placed where it would have been.
class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem();

    // From the grid's visible columns in the order the grid shows them: title, width and
    // alignments as the grid shows them; the rows are the grid model's (every row of its
    // dataset). A grid without a model builds nothing.
    void CriaRelatorio(QTableView *grid);

    // Adds one column showing `modelColumn` of the data model; false when it was left out.
    bool adicionaColuna(const QString &title, double width, Qt::Alignment titleAlignment, Qt::Alignment alignment,
                        int modelColumn);
};

// The second-generation listing: every column of the grid, visible or not; numeric columns are
// aligned to the right (title and value), the others to the left.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5();

    void CriaRelatorio(QTableView *grid);
    bool adicionaColuna(const QString &title, double width, Qt::Alignment titleAlignment, Qt::Alignment alignment,
                        int modelColumn);
};

// The print of every list window: builds a listing from `grid`, titles it `title` (the list
// windows pass "Listagem " + their caption), shows it in the preview window and frees both.
void imprimeListagem(QTableView *grid, const QString &title, QWidget *parent = nullptr);

} // namespace framework
