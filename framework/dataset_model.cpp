/*
 * Adapts a Dataset to Qt's table model by turning the dataset's reset, insert, remove and
 * rowChanged signals into the matching begin/end model calls. Each shown column is mapped to a
 * field index. The mapping is rebuilt at construction, on setColumns and on every reset, and a
 * missing field maps to -1. data() reads values through rowValue, formats them for display and
 * takes row colours from the optional callbacks. Rows are read from the database page by page when
 * the view asks through canFetchMore and fetchMore.
 */
#include "framework/dataset_model.h"

#include "framework/dataset.h"
#include "framework/format.h"
#include "kernel/errors.h"

namespace framework {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), dataset_(dataset) {
    connect(dataset_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    // Field indexes are looked up again before the view re-reads, since a reopen rebuilds the
    // dataset's fields.
    connect(dataset_, &Dataset::reset, this, [this] {
        resolveFields();
        endResetModel();
    });
    connect(dataset_, &Dataset::aboutToInsertRows, this, [this](int a, int b) { beginInsertRows({}, a, b); });
    connect(dataset_, &Dataset::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataset_, &Dataset::aboutToRemoveRows, this, [this](int a, int b) { beginRemoveRows({}, a, b); });
    connect(dataset_, &Dataset::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(dataset_, &Dataset::rowChanged, this, [this](int row) {
        // Rows outside the model, such as -1, are ignored rather than turned into invalid indexes.
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    resolveFields();
}

void DatasetModel::setColumns(const QList<Column> &columns) {
    beginResetModel();
    columns_ = columns;
    resolveFields();
    endResetModel();
}

QList<Column> DatasetModel::columns() const {
    // Without declared columns, each field gets a column titled by its display label or its name,
    // with numbers aligned right.
    if (!columns_.isEmpty())
        return columns_;
    QList<Column> all;
    for (const auto &f : dataset_->fields()) {
        Column c;
        c.field = f->name();
        c.title = f->displayLabel.isEmpty() ? f->name() : f->displayLabel;
        if (f->isNumeric())
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        all << c;
    }
    return all;
}

void DatasetModel::setInactiveRows(const InactiveRows &rule) {
    inactive_ = rule;
    resolveFields();
    // This replaces any earlier rowForeground. When the rule's field is absent, the invalid colour
    // it returns makes data() give no foreground, so the view's default applies.
    rowForeground = [this](int row) -> QColor {
        if (inactiveField_ < 0)
            return {};
        return isInactiveRow(row) ? inactive_.colour : inactive_.others;
    };
}

bool DatasetModel::isInactiveRow(int row) const {
    if (inactiveField_ < 0 || !dataset_->isOpen() || row < 0 || row >= dataset_->recordCount())
        return false;
    const QVariant v = dataset_->rowValue(row, inactiveField_);
    // Numbers compare as numbers (an ATIVO read as 1.0 is 1), the rest as text.
    bool numeric = false;
    const double wanted = inactive_.value.toDouble(&numeric);
    bool same;
    // A value of 1 (int) compares as 1.0 against the field, while a QString "1" compares as text
    // even though it parses as a number. A Null field never counts as equal, so an unless rule
    // marks it inactive.
    if (numeric && inactive_.value.typeId() != QMetaType::QString)
        same = !v.isNull() && v.toDouble() == wanted;
    else
        same = !v.isNull() && v.toString() == inactive_.value.toString();
    return inactive_.inactiveWhenEqual ? same : !same;
}

void DatasetModel::resolveFields() {
    const Field *rule = inactive_.field.isEmpty() ? nullptr : dataset_->findField(inactive_.field);
    inactiveField_ = rule ? rule->index() : -1;
    // Declared columns whose field is not in the dataset keep their place with index -1 and show
    // as empty cells.
    fieldIndexes_.clear();
    effective_ = columns();
    for (const Column &c : effective_) {
        const Field *f = dataset_->findField(c.field);
        fieldIndexes_ << (f ? f->index() : -1);
    }
}

int DatasetModel::fieldIndexOfColumn(int column) const {
    // QList::value gives -1 for a column outside the list.
    return fieldIndexes_.value(column, -1);
}

QString DatasetModel::fieldNameOfColumn(int column) const {
    const int i = fieldIndexOfColumn(column);
    return i < 0 ? QString() : dataset_->fields()[size_t(i)]->name();
}

int DatasetModel::rowCount(const QModelIndex &parent) const {
    // The model is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(fieldIndexes_.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const int fi = fieldIndexOfColumn(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (fi < 0)
            return {};
        const Field &f = *dataset_->fields()[size_t(fi)];
        // Display text is formatted from the field's type and displayFormat, while EditRole gives
        // the raw value.
        return formatValue(dataset_->rowValue(index.row(), fi), f.type(), f.displayFormat);
    }
    case Qt::EditRole:
        return fi < 0 ? QVariant() : dataset_->rowValue(index.row(), fi);
    case Qt::TextAlignmentRole:
        // A column outside effective_ gets a default Column, so its alignment is left and
        // vertically centred.
        return QVariant::fromValue(effective_.value(index.column()).alignment);
    case Qt::BackgroundRole:
        if (rowBackground) {
            const QColor c = rowBackground(index.row());
            // An invalid colour from the callback means no colour for the row.
            if (c.isValid())
                return c;
        }
        return {};
    case Qt::ForegroundRole:
        if (rowForeground) {
            const QColor c = rowForeground(index.row());
            if (c.isValid())
                return c;
        }
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return effective_.value(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(effective_.value(section).titleAlignment);
    return {};
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const {
    // The view keeps asking for more only while the dataset is open and has rows left unread.
    return !parent.isValid() && dataset_->isOpen() && !dataset_->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent) {
    if (parent.isValid())
        return;
    // The page read runs inside kernel::guarded, the same way the grid's row change does.
    kernel::guarded([this] { dataset_->fetchMore(); });
}

} // namespace framework
