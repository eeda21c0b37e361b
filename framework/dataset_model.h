#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <functional>

namespace framework {

class Dataset;

// A grid column: the field it shows, its title, width and alignment.
struct Column {
    QString field;
    QString title;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
};

// Rows a list draws in red: those whose field holds (or, with `unless`, does not hold) a value; the
// others in black. The selected row keeps the grid's own highlight.
struct InactiveRows {
    QString field;
    QVariant value;
    bool inactiveWhenEqual = true;
    QColor colour = QColor(Qt::red);
    QColor others = QColor(Qt::black);

    static InactiveRows when(const QString &field, const QVariant &value) { return {field, value, true}; }
    static InactiveRows unless(const QString &field, const QVariant &value) { return {field, value, false}; }
};

// The one Qt model through which every grid sees a dataset. Rows are read from the database as
// the view scrolls (canFetchMore/fetchMore); without declared columns every field is shown.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return dataset_; }
    void setColumns(const QList<Column> &columns);
    const QList<Column> &declaredColumns() const { return columns_; }
    // The columns in effect: the declared ones, or one per field when none were declared.
    QList<Column> columns() const;
    int fieldIndexOfColumn(int column) const; // -1 when the field is not in the dataset
    QString fieldNameOfColumn(int column) const;

    // Row colours: a rule of the window's own; the declared inactive rows are drawn by one.
    std::function<QColor(int row)> rowBackground;
    std::function<QColor(int row)> rowForeground;
    void setInactiveRows(const InactiveRows &rule);
    bool isInactiveRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    Dataset *dataset_;
    QList<Column> columns_;
    QList<int> fieldIndexes_;
    QList<Column> effective_;
    InactiveRows inactive_;
    int inactiveField_ = -1; // the rule's field in the dataset, found at each opening
    void resolveFields();
};

} // namespace framework
