#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QTableView;
class QToolButton;

namespace framework {

// An entry of a grid's pop-up menu: it presses its button (only while the button is enabled).
struct GridMenuItem {
    QString objectName;
    QString caption;
    QKeySequence key; // empty: none
    QToolButton *button;
};

// The pop-up menu of a grid that is not a satellite's (whose menu comes with it): its entries
// press the grid's buttons, and their keys belong to the focused grid, never to the window's own
// shortcuts ("&Novo" is Insert as well). The menu is a child of the grid.
class GridMenu : public QObject {
    Q_OBJECT
public:
    GridMenu(QTableView *grid, const QString &objectName, const QList<GridMenuItem> &items);

    QMenu *menu() const { return menu_; }
    QAction *action(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *grid_;
    QMenu *menu_;
    QList<QPair<QAction *, QToolButton *>> items_;
};

} // namespace framework
