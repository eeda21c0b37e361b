#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QTableView;

namespace framework {

class Dataset;

// Several rows of a read-only dataset grid chosen at once (Ctrl and Shift with the mouse or the
// arrows), with "Select all" in the grid's pop-up menu: Ctrl+A (also when the grid has the focus),
// which reads every row of the dataset, selects them all and makes the first one current. What
// the selection is for (deleting the chosen rows, say) is the window's.
class RowSelection : public QObject {
    Q_OBJECT
public:
    // `menu` is the grid's pop-up menu (a satellite's Popup), which gets the action; `caption` its
    // text ("Selecciona&r Tudo").
    RowSelection(QTableView *grid, Dataset *dataset, QMenu *menu, const QString &caption);

    QAction *SelecionaTudo = nullptr;

    // The chosen rows in their order in the grid.
    QList<int> rows() const;
    // The value of `field` in each chosen row.
    QVariantList values(const QString &field) const;
    void selectAll();
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *grid_;
    Dataset *dataset_;
};

} // namespace framework
