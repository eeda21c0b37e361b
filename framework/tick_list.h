#pragma once

#include "db/params.h"
#include "framework/dataset_model.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

class QTableView;
class QWidget;

namespace db {
class Connection;
}

namespace framework {

// Rows the user ticks before one action acts on them all (the pairs of a bulk grant): read whole
// from a statement whose first column is the starting tick (1 ticked), shown in a grid whose tick
// column is the only one the user changes. The ticks live here only; nothing is written from the
// list.
class TickList : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's columns after the tick column, by the statement's column names.
    TickList(QObject *parent, const QList<Column> &columns);

    // Reads the rows again; the ticks start as the statement's first column says.
    void load(db::Connection &c, const QString &sql, const db::Params &params);

    int rows() const { return int(rows_.size()); }
    bool ticked(int row) const { return rows_[size_t(row)].ticked; }
    void setTicked(int row, bool on);
    // Every row's tick turned over.
    void invert();
    // The ticks of these rows turned over (the rows a filtered grid shows).
    void invert(const QList<int> &rows);
    // The value of a column of the statement (by name, any case) in a row.
    QVariant value(int row, const QString &column) const;
    // Changes a value of a row in the list only (a suggestion the user chose); the column must be
    // one of the statement's.
    void setValue(int row, const QString &column, const QVariant &value);
    QList<int> tickedRows() const;
    const QList<Column> &columns() const { return columns_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        bool ticked = false;
        QVariantList values;
    };
    QList<Column> columns_;
    QStringList names_; // the statement's columns, upper case
    std::vector<Row> rows_;
};

// The grid of a tick list: whole rows, the tick column first.
QTableView *tickGrid(QWidget *parent, const QString &objectName, TickList *list);

} // namespace framework
