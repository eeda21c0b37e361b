#pragma once

#include "db/params.h"
#include "db/result.h"
#include "framework/dataset_order.h"
#include "kernel/errors.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace framework {

class Dataset;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A modify refused because another user changed the row after it was read: nothing was written,
// and the message says who and when where the table's change stamp tells.
class RowChanged : public kernel::UserError {
public:
    using kernel::UserError::UserError;
};
enum class UpdateKind { Insert, Modify, Delete };

// One column of a dataset. Values are read and written on the dataset's current record (the edit
// buffer while editing or inserting).
class Field {
public:
    Field(Dataset *owner, int index, QString name, db::FieldType type, int size);

    Dataset *dataset() const { return owner_; }
    int index() const { return index_; }
    const QString &name() const { return name_; }
    db::FieldType type() const { return type_; }
    int size() const { return size_; }
    bool isNumeric() const;
    bool isDate() const;

    QVariant value() const;
    QVariant oldValue() const; // as read from the database, before any cached change
    void setValue(const QVariant &value);
    // Parses text typed by the user for the field's type; refuses what it cannot read.
    void setText(const QString &text);
    void clear() { setValue(QVariant()); }
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    // The value formatted for display (displayFormat, dates as dd/mm/yyyy).
    QString displayText() const;

    QString displayLabel;
    QString displayFormat;
    bool required = false;
    bool blobModified = false;

private:
    Dataset *owner_;
    int index_;
    QString name_;
    db::FieldType type_;
    int size_;
};

// A statement with named parameters opened on a connection, browsed one current record at a time,
// with cached updates: Post and Delete change only the cache; ApplyUpdates sends the cached
// changes through the insert, modify and delete statements (":FIELD" new values, ":OLD_FIELD" the
// values read); CommitUpdates forgets them after the commit; CancelUpdates throws them away.
//
// Rows are read a page at a time as they are needed (fetchMore), so a list over a very large
// table reads only what is looked at. Pages are read by key: the statement's ordering (its last
// ORDER BY) is made total with the key fields as the last tie-breakers, and each page seeks after
// the last row read, so no row is shown twice or skipped, even when other sessions write between
// pages.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject *parent = nullptr, db::Connection *connection = nullptr);
    ~Dataset() override;

    // --- statement and parameters
    // A new statement is no longer read read-only (see setReadOnlyReads); the same statement again
    // keeps that setting.
    void setSql(const QString &sql);
    const QString &sql() const { return sql_; }
    db::Params &params() { return params_; }
    const db::Params &params() const { return params_; }
    void setParam(const QString &name, const QVariant &value) { params_.set(name, value); }
    QStringList paramNames() const; // in order of first use in the statement
    db::Connection &connection() const;
    void setConnection(db::Connection *connection) { connection_ = connection; }
    void setPageSize(int rows) { pageSize_ = rows; }
    // Every reading of the statement (its first page, the later ones, a re-read) runs where nothing
    // can be written (db::ReadOnlyStatements): for a statement holding a user's own SQL, such as the
    // global filter's criterion. Cleared when another statement is set.
    void setReadOnlyReads(bool on) { readOnlyReads_ = on; }
    bool readOnlyReads() const { return readOnlyReads_; }
    int pageSize() const { return pageSize_; }
    // Result columns that identify a row: the last tie-breakers of the ordering and what a re-read
    // finds the current record by. Without them, the modify and delete statements' ":OLD_" names
    // serve; without those, every result column (rows equal in all of them are told apart by count).
    void setKeyFields(const QStringList &fields) { keyFields_ = fields; }
    const QStringList &keyFields() const { return keyFields_; }
    QStringList effectiveKeyFields() const;
    // Whether pages are read by key; false when the ordering names something that is not a column
    // of the result, and the rows are then read at once (a debug warning says so).
    bool readsByKey() const { return keyset_; }

    // --- opening
    void open();
    void close();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    // Re-reads the statement keeping the current record when its key is still there (the key
    // fields by default), with at least as many rows read as before. When the statement cannot be
    // read, the rows shown stay as they were and the error travels on.
    void refresh(const QString &keyField = {});

    // --- rows
    int recordCount() const { return int(rows_.size()); } // rows read so far (plus cached inserts)
    bool allFetched() const { return allFetched_; }
    bool fetchMore(); // reads the next page; false when there was nothing more
    void fetchAll();
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    bool isEmpty() const { return rows_.empty(); }
    bool first();
    bool next(); // moves on, reading more rows when needed; false at the end
    bool eof() const { return eof_; }
    bool locate(const QString &fieldName, const QVariant &value);

    // --- fields
    const std::vector<std::unique_ptr<Field>> &fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    Field *findField(const QString &name) const; // case-insensitive
    Field &field(const QString &name) const;     // throws when absent
    Field &operator[](const QString &name) const { return field(name); }
    QVariant value(const QString &name) const { return field(name).value(); }
    void setValue(const QString &name, const QVariant &v) { field(name).setValue(v); }
    // Value of any row read so far (the edit buffer for the current row while editing).
    QVariant rowValue(int row, int fieldIndex) const;

    // --- editing
    DatasetState state() const { return state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    void insert(); // a new record before the current one
    void append(); // a new record at the end
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Controls bound to fields write pending text before a post.
    void updateRecord();

    // --- cached updates
    void setUpdateSql(const QString &insertSql, const QString &modifySql, const QString &deleteSql);
    QString insertSql, modifySql, deleteSql;
    bool updatesPending() const;
    void applyUpdates();
    void commitUpdates();
    void cancelUpdates();
    // Row versions (see Table): the result column holding each row's version as read, and the
    // statement that reads a row's version and change stamp by its key (":<KEY>"). After each
    // write of a row the dataset takes its new version, so its own next save is not refused:
    // from the write itself when the dataset's insert and modify end with `returning` (a clause
    // returning the version as `field`), else by reading it.
    void setRowVersion(const QString &field, const QString &readSql, const QString &returning = {});
    // An onUpdateRecord handler that wrote the row with a statement returning its new version
    // hands it over here (the dataset then does not read it).
    void noteWrittenVersion(const QVariant &version) { writtenVersion_ = version; }
    const QString &rowVersionField() const { return versionField_; }
    // A modify or delete that found no row: raises RowChanged when the row is still there with
    // another version, else says the row was not found. `p` holds the ":OLD_" keys. For
    // onUpdateRecord handlers that write the row themselves.
    [[noreturn]] void refuseUnwrittenRow(UpdateKind kind, const db::Params &p) const;
    // Whether the current record carries changes (new value differs from the old one in edit,
    // not Null in insert, a modified large object in any state).
    bool currentRecordChanged() const;

    // --- hooks (the registry's rules)
    std::function<void(Dataset &)> afterOpen, afterInsert, beforeEdit, beforePost, afterPost, afterCancel, beforeDelete,
        afterDelete, afterScroll;
    // Replaces the statement of one cached change; return true when handled.
    std::function<bool(Dataset &, UpdateKind, const db::Params &)> onUpdateRecord;

    // Display format applied to a field every time the dataset opens (fields are rebuilt then).
    void setDisplayFormat(const QString &fieldName, const QString &format);
    // The name messages give a field ("Código" rather than the column name), kept across opens.
    void setDisplayLabel(const QString &fieldName, const QString &label);

Q_SIGNALS:
    void opened();
    void closed();
    void stateChanged();
    void currentChanged(int row);
    void fieldChanged(int fieldIndex); // a value of the current record changed
    void rowChanged(int row);          // a row's displayed values changed (post, cancel, revert)
    void aboutToInsertRows(int first, int last);
    void rowsInserted(int first, int last);
    void aboutToRemoveRows(int first, int last);
    void rowsRemoved(int first, int last);
    void aboutToReset();
    void reset();
    void flushRequested(); // bound controls: write your pending text now

private:
    friend class Field;
    enum class Status { Unchanged, Modified, Inserted, Deleted };
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        Status status = Status::Unchanged;
        quint64 seq = 0;   // order of the cached change
        int position = -1; // where a deleted row stood
    };

    QVariant currentValue(int index) const;
    QVariant currentOriginal(int index) const;
    void setCurrentValue(int index, const QVariant &value);
    void buildFields(const db::Result &r);
    int appendRows(const db::Result &r);
    struct Retained;
    void planPages(db::Connection &conn);
    QString pageStatement(bool seek, int limit) const;
    int takePage(const db::Result &r, int skip, bool notify);
    QVector<QVariant> tupleOf(const db::Result &r, int row) const;
    void retain();
    bool restoreRetained();
    void registerWithModule();
    void setState(DatasetState s);
    void requireBrowse(const char *what) const;
    void applyOne(UpdateKind kind, Row &row);
    void readVersion(Row &row, const db::Params &p);
    db::Params updateParams(const Row &row) const;
    void scrolled();

    db::Connection *connection_ = nullptr;
    QString sql_;
    db::Params params_;
    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, Field *> fieldsByName_; // lower-case name -> first field of that name
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<std::unique_ptr<Row>> deleted_;
    QVector<QVariant> buffer_;
    QList<QPair<QString, QString>> displayFormats_;
    QList<QPair<QString, QString>> displayLabels_;
    DatasetState state_ = DatasetState::Inactive;
    int current_ = -1;
    int pageSize_ = 100;
    QStringList keyFields_;
    // How pages are read: the result's columns, the total ordering, and the last row read.
    QStringList columns_;
    QVector<paging::OrderItem> order_;
    QString orderBy_;
    bool keyset_ = false;
    QVector<QVariant> lastTuple_; // the server's text of each ordering column (Null as Null)
    int tailEqual_ = 0;           // rows read at the end that equal lastTuple_ in every ordering column
    // The rows shown before a re-read or a new statement, given back when it fails.
    std::unique_ptr<Retained> retained_;
    bool allFetched_ = true;
    bool eof_ = true;
    quint64 seq_ = 0;
    int registration_ = 0;
    bool insertedWasAppend_ = false;
    bool readOnlyReads_ = false;
    QString versionField_, versionSql_, versionReturning_;
    std::optional<QVariant> writtenVersion_;
};

} // namespace framework
