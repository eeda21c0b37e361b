#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

class QMenu;
class QTableView;

namespace framework {

// Filters chosen in the column titles of a grid: a column that offers one lists the distinct
// values of its rows, and keeps only the rows whose value is among those chosen. The grid shows
// the rows that pass the filter of every column, in the order of the rows below; an action on
// "the rows the grid shows" walks shownRows(). The filters stay when the rows are read again.
class HeaderFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Puts the filter between `grid` and its model; only the `columns` given (grid columns)
    // offer a filter in their titles.
    HeaderFilter(QTableView *grid, const QList<int> &columns);

    bool offersFilter(int column) const { return columns_.contains(column); }
    // Keeps only the rows whose shown text in `column` is one of `values`; empty: every row.
    void setFilter(int column, const QStringList &values);
    QStringList filter(int column) const;
    bool isFiltered() const { return !chosen_.isEmpty(); }
    void clearFilters();
    // The distinct shown texts of a column, sorted: what its title's list offers.
    QStringList values(int column) const;
    // The rows of the model below that the grid shows, in the grid's order.
    QList<int> shownRows() const;

    // The list a column's title opens: "(Todos)" and each value, the chosen ones checked; each
    // choice turns its value on or off. Named "<grid>_Filtro<column>".
    QMenu *menu(int column);

Q_SIGNALS:
    void filterChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString text(int sourceRow, int column) const;
    QTableView *grid_;
    QList<int> columns_;
    QHash<int, QSet<QString>> chosen_;
};

// The title bar of a grid with header filters: a mark at the right of each title that offers one
// (filled while it filters), a click on the mark opens the column's list; a click elsewhere is an
// ordinary title click.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    FilterHeader(QTableView *grid, HeaderFilter *filter);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onMark(const QPoint &pos, int *column) const;
    HeaderFilter *filter_;
    bool swallowRelease_ = false;
};

} // namespace framework
