#pragma once

// A table declared once: its name, key, where a new key comes from, its columns and the program
// tag. The select, insert, modify and delete statements of a registry are generated from it, and
// so is the key of a new row.
//
//     const Table &marcas() {
//         static const Table t = Table(QStringLiteral("kavro_mat.marca"))
//                                    .readFrom(QStringLiteral("kavro_mat.v_marca"))
//                                    .key({QStringLiteral("codigo_marca")}, KeySource::GreatestPlusOne)
//                                    .keyMayChange()
//                                    .column(QStringLiteral("descricao"));
//         return t;
//     }
//
// Statements: ":FIELD" is the new value of a column, ":OLD_<KEY>" the key as it was read; the tag
// (for example "/*PRG# 1731*/") stands right after the first keyword of every statement. A
// statement that must stay as written can replace the generated one (overrideSelect and the
// others).
//
// Row versions: the generated select reads each row's version (PostgreSQL's xmin of the table's row)
// as "versao_registro", and the generated modify writes the row only while it still has the version
// it was read with, so a save never overwrites what another user committed after the read. The
// dataset then tells the user who changed it and when (the change stamp, where the table declares
// one), and reads the new version after each of its own writes.

#include "framework/relation.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QObject;

namespace framework {

class Dataset;

// Where the key of a new row comes from. It fills the last key column; the others (a parent's
// key) are the registry's to set.
enum class KeySource {
    Typed,           // the user types it; nothing is proposed
    Sequence,        // the next value of a database sequence ("SQ_..."), taken when the row starts
    GreatestPlusOne, // the greatest stored value plus one (among the rows of the same parent on a
                     // composite key), a proposal the user may overwrite
    Function,        // the value of a stored function, as it is
    Database,        // assigned by the database at insert: the insert does not name the column
};

// One column of a declared table: written by the insert and the modify unless said otherwise.
class TableColumn {
public:
    TableColumn(QString name) : name_(std::move(name)) {} // NOLINT: brace lists of names
    TableColumn(const char *name) : name_(QString::fromUtf8(name)) {}

    // A display column: read by the select, never written. `expression` computes it (the column
    // is read from the source as it is when empty).
    TableColumn &readOnly(const QString &expression = {});
    // Set by the insert, never changed by the modify.
    TableColumn &insertOnly();
    // Written by the modify only.
    TableColumn &modifyOnly();
    // SQL written in place of the parameter by the insert and the modify; "%1" stands for the
    // parameter, e.g. "coalesce(CAST(%1 AS numeric), 0)".
    TableColumn &value(const QString &expression);
    TableColumn &insertValue(const QString &expression);
    // Null written as this SQL literal by the insert and the modify ("0", "'E'").
    TableColumn &nullAs(const QString &literal);
    // The same by the insert only.
    TableColumn &nullAsOnInsert(const QString &literal);
    // The value a new row starts with.
    TableColumn &initial(const QVariant &value);

    const QString &name() const { return name_; }
    bool isReadOnly() const { return readOnly_; }
    bool inInsert() const { return !readOnly_ && !modifyOnly_; }
    bool inModify() const { return !readOnly_ && !insertOnly_; }
    const QString &expression() const { return expression_; }
    QString insertText() const; // what the insert writes
    QString modifyText() const; // what the modify writes
    const QVariant &initialValue() const { return initial_; }

private:
    QString name_;
    bool readOnly_ = false;
    bool insertOnly_ = false;
    bool modifyOnly_ = false;
    QString expression_;
    QString insertExpr_;
    QString modifyExpr_;
    QVariant initial_;
};

class Table {
public:
    explicit Table(QString name) : name_(std::move(name)) {}

    // The comment placed right after the first keyword of every statement.
    Table &tag(const QString &comment);
    // "/*PRG# <number>*/".
    Table &program(int number);
    // `from` names the sequence (Sequence) or the function (Function).
    Table &key(const QStringList &columns, KeySource source = KeySource::Typed, const QString &from = {});
    // The modify rewrites the key columns too, so a changed code moves the row.
    Table &keyMayChange();
    Table &column(const TableColumn &c);
    Table &columns(std::initializer_list<TableColumn> list);
    // The select reads this view or table (default: the table itself) under this alias.
    Table &readFrom(const QString &source, const QString &alias = {});
    // The select reads "alias.*" (or "*") in place of the declared columns.
    Table &allColumns();
    // A join clause the select adds after its source ("LEFT JOIN ... ON ...").
    Table &join(const QString &clause);
    // A code column's relation: the select reads the related row's display column as the
    // read-only `descriptionColumn` (an outer join after the source; declare readFrom first), and
    // the code field of that column takes its lookup and check from relationOf().
    Table &relation(const QString &codeColumn, const Relation &relation, const QString &descriptionColumn);
    const TableRelation &relationOf(const QString &codeColumn) const;
    // The list's ordering (default: the key columns); empty: no ordering and no marker.
    Table &orderBy(const QString &ordering);
    // The change stamp's columns (who and when), named when another user's change refuses a save.
    Table &stamp(const QString &userColumn, const QString &dateColumn);
    // Columns the delete also finds the row by (":OLD_<column>").
    Table &deleteAlsoMatches(const QStringList &columns);
    // A statement kept as written.
    Table &overrideSelect(const QString &sql);
    Table &overrideInsert(const QString &sql);
    Table &overrideModify(const QString &sql);
    Table &overrideDelete(const QString &sql);

    const QString &name() const { return name_; }
    const QString &tagComment() const { return tag_; }
    const QStringList &keyColumns() const { return key_; }
    KeySource keySource() const { return source_; }
    const std::vector<TableColumn> &columnList() const { return columns_; }
    const QString &keyFrom() const { return keyFrom_; }
    const QString &alias() const { return alias_; }

    // The select, with "WHERE `where`" when given, the marker "/* Clausula ORDER BY */" and the
    // ordering. The overriding statement, when there is one, is given as it stands.
    QString selectSql(const QString &where = {}) const;
    QString insertSql() const;
    QString modifySql() const;
    QString deleteSql() const;
    // Whether rows carry their version: a key, and the generated select and modify.
    bool versioned() const;
    // The statement that reads a row's version (and change stamp) by its key (":<KEY>").
    QString versionSql() const;
    // The statement that reads a proposed key (GreatestPlusOne, Function); empty otherwise.
    QString newKeySql() const;

    // The key a new row gets, reading the other key columns of `row`'s current record; Null when
    // nothing is proposed (typed or database-assigned keys, a function that gives no row).
    QVariant newKey(const Dataset &row) const;
    // Starts a new row: the proposed key, then the initial values.
    void startRow(Dataset &d) const;
    // Gives `d` the update statements and hands it the key columns.
    void bindStatements(Dataset &d) const;
    // A list dataset over the table: the select, the update statements and startRow after insert.
    Dataset *query(QObject *owner, const QString &objectName, const QString &where = {}) const;

private:
    QString tagged(const QString &keyword) const;
    QString qualified(const QString &column) const;

    QString name_;
    QString tag_;
    QStringList key_;
    KeySource source_ = KeySource::Typed;
    QString keyFrom_;
    bool keyMayChange_ = false;
    std::vector<TableColumn> columns_;
    QString readSource_;
    QString alias_;
    bool allColumns_ = false;
    QStringList joins_;
    std::vector<TableRelation> relations_;
    std::optional<QString> order_;
    QStringList deleteMatches_;
    QString stampUser_, stampDate_;
    QString select_, insert_, modify_, delete_;
};

} // namespace framework
