/*
 * A proxy model sits between a grid and its model and hides rows whose displayed text in a
 * filtered column is not among the chosen values. A header view paints a mark on each title that
 * offers a filter and opens the column's choice menu. chosen_ maps a column to its set of chosen
 * texts; a column with no entry does not filter. A choice in the menu calls setFilter, which
 * re-runs filterAcceptsRow and emits filterChanged, and the header repaints its marks.
 */
#include "framework/header_filter.h"

#include <QAction>
#include <QCollator>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace framework {

namespace {
// The mark's width, shared by painting, hit testing and menu placement so the three agree.
constexpr int kMarkWidth = 14;
const QString kTodos = QStringLiteral("(Todos)");
} // namespace

HeaderFilter::HeaderFilter(QTableView *grid, const QList<int> &columns)
    : QSortFilterProxyModel(grid), grid_(grid), columns_(columns) {
    setObjectName(grid->objectName() + QStringLiteral("_Filtro"));
    // The grid must already have its model.
    setSourceModel(grid->model());
    // The new model and the new header start the sections at default widths, so the widths are
    // read first and put back afterwards.
    QList<int> widths;
    for (int c = 0; c < sourceModel()->columnCount(); ++c)
        widths << grid->columnWidth(c);
    grid->setModel(this);
    grid->setHorizontalHeader(new FilterHeader(grid, this));
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidth(c, widths[c]);
}

// The display text is compared, so a filter matches exactly what the user sees, such as formatted
// numbers.
QString HeaderFilter::text(int sourceRow, int column) const {
    return sourceModel()->index(sourceRow, column).data(Qt::DisplayRole).toString();
}

bool HeaderFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    // Columns are combined with AND, and values within a column with OR. With chosen_ {2:
    // {"SP","RJ"}}, a row showing "MG" in column 2 is hidden.
    for (auto it = chosen_.cbegin(); it != chosen_.cend(); ++it)
        if (!it.value().contains(text(sourceRow, it.key())))
            return false;
    return true;
}

void HeaderFilter::setFilter(int column, const QStringList &values) {
    // Columns that offer no filter are ignored silently.
    if (!offersFilter(column))
        return;
    // An empty list removes the entry, so isFiltered() turns false once no column filters.
    if (values.isEmpty())
        chosen_.remove(column);
    else
        chosen_[column] = QSet<QString>(values.cbegin(), values.cend());
    invalidateFilter();
    Q_EMIT filterChanged();
}

QStringList HeaderFilter::filter(int column) const {
    // This sort is a plain string sort, unlike the numeric collation of values().
    QStringList out(chosen_.value(column).cbegin(), chosen_.value(column).cend());
    out.sort();
    return out;
}

void HeaderFilter::clearFilters() {
    chosen_.clear();
    invalidateFilter();
    Q_EMIT filterChanged();
}

QStringList HeaderFilter::values(int column) const {
    QSet<QString> seen;
    QStringList out;
    // Reads all rows of the source model, so the list also offers values that other columns'
    // filters currently hide.
    for (int row = 0; row < sourceModel()->rowCount(); ++row) {
        const QString v = text(row, column);
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    }
    QCollator collator;
    // Numeric mode orders "2" before "10".
    collator.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&collator](const QString &a, const QString &b) { return collator(a, b); });
    return out;
}

QList<int> HeaderFilter::shownRows() const {
    QList<int> out;
    out.reserve(rowCount());
    // Column 0 stands for the whole row when mapping a proxy row to its source row.
    for (int row = 0; row < rowCount(); ++row)
        out << mapToSource(index(row, 0)).row();
    return out;
}

QMenu *HeaderFilter::menu(int column) {
    auto *m = new QMenu(grid_);
    m->setObjectName(grid_->objectName() + QStringLiteral("_Filtro") + QString::number(column));
    // The menu deletes itself when closed, so each call builds a fresh menu with the current
    // values and checks.
    m->setAttribute(Qt::WA_DeleteOnClose);
    QAction *todos = m->addAction(kTodos);
    connect(todos, &QAction::triggered, this, [this, column] { setFilter(column, {}); });
    const QSet<QString> chosen = chosen_.value(column);
    for (const QString &v : values(column)) {
        // An empty value is displayed as "(Vazios)" but stored and matched as the empty string.
        QAction *a = m->addAction(v.isEmpty() ? QStringLiteral("(Vazios)") : v);
        a->setCheckable(true);
        a->setChecked(chosen.contains(v));
        connect(a, &QAction::triggered, this, [this, column, v](bool on) {
            // Reads chosen_ when the item is triggered rather than when the menu is built, so the
            // latest state is updated.
            QSet<QString> now = chosen_.value(column);
            if (on)
                now.insert(v);
            else
                now.remove(v);
            // Unchecking the last chosen value passes an empty list, which removes the column's
            // filter.
            setFilter(column, QStringList(now.cbegin(), now.cend()));
        });
    }
    return m;
}

// ---------------------------------------------------------------- the title bar

FilterHeader::FilterHeader(QTableView *grid, HeaderFilter *filter)
    : QHeaderView(Qt::Horizontal, grid), filter_(filter) {
    setObjectName(grid->objectName() + QStringLiteral("_Titulos"));
    setSectionsClickable(true);
    setHighlightSections(false);
    // The viewport is the connection's context, so the connection ends when the header is
    // destroyed.
    connect(filter, &HeaderFilter::filterChanged, viewport(), [this] { viewport()->update(); });
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    // The base paint runs between save and restore, so its painter state does not leak into the
    // drawing of the mark.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!filter_->offersFilter(logicalIndex))
        return;
    const QRect mark(rect.right() - kMarkWidth, rect.top(), kMarkWidth, rect.height());
    // A filled triangle when the column has chosen values, a hollow one otherwise.
    const bool on = !filter_->filter(logicalIndex).isEmpty();
    painter->save();
    painter->setPen(palette().color(on ? QPalette::Highlight : QPalette::Mid));
    painter->drawText(mark, Qt::AlignCenter, on ? QStringLiteral("\u25BC") : QStringLiteral("\u25BD"));
    painter->restore();
}

bool FilterHeader::onMark(const QPoint &pos, int *column) const {
    const int c = logicalIndexAt(pos);
    if (c < 0 || !filter_->offersFilter(c))
        return false;
    // The section's right edge is in viewport coordinates, the same as `pos`.
    const int right = sectionViewportPosition(c) + sectionSize(c);
    // A click left of the last kMarkWidth pixels is an ordinary title click.
    if (pos.x() < right - kMarkWidth)
        return false;
    *column = c;
    return true;
}

void FilterHeader::mousePressEvent(QMouseEvent *event) {
    int column = -1;
    if (event->button() == Qt::LeftButton && onMark(event->position().toPoint(), &column)) {
        // The press opens the menu, so the matching release is kept from the base class, which
        // would otherwise take it as a completed click on the title.
        swallowRelease_ = true;
        // Anchors the menu just below the header, at the left edge of the mark.
        const QPoint at(sectionViewportPosition(column) + sectionSize(column) - kMarkWidth, height());
        filter_->menu(column)->popup(mapToGlobal(at));
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent *event) {
    if (swallowRelease_) {
        swallowRelease_ = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace framework
