/*
 * Builds the SQL for one table from a fluent declaration. Table collects key columns and their
 * source, TableColumns, joins, relations, ordering and overrides. Its statement methods derive the
 * select, insert, update, delete, new-key and row-version SQL from these; an override is returned
 * verbatim. A table with a key and no select or modify override is versioned: its select reads the
 * PostgreSQL xmin as text into versao_registro, and its update only matches that version. query
 * creates a Dataset over the select, binds the write statements and version handling, and fills
 * each inserted row's new key and initial values.
 */
#include "framework/table.h"
#include "framework/record_history.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "kernel/services.h"

#include <stdexcept>

namespace framework {

namespace {

// For example, "codigo" gives ":CODIGO".
QString parameter(const QString &column) {
    return u':' + column.toUpper();
}

// For example, "codigo" gives ":OLD_CODIGO", the value the row was read with. WHERE clauses use it
// so a changed key still finds the row.
QString oldParameter(const QString &column) {
    return QStringLiteral(":OLD_") + column.toUpper();
}

// For column "nome": an empty expression gives ":NOME", "upper(%1)" gives "upper(:NOME)", and "0"
// stays "0".
QString written(const QString &expression, const QString &column) {
    if (expression.isEmpty())
        return parameter(column);
    // A fixed value ("0") binds nothing.
    return expression.contains(QLatin1String("%1")) ? expression.arg(parameter(column)) : expression;
}

QString coalesced(const QString &literal) {
    // "%1" is left in place for written to fill, so literal "0" becomes "coalesce(%1, 0)" and then
    // "coalesce(:QTD, 0)" for column "qtd".
    return QStringLiteral("coalesce(%1, ") + literal + u')';
}

// The column the select reads each row's version into.
const QString kVersionField = QStringLiteral("versao_registro");

// "k1 = :OLD_K1 AND k2 = :OLD_K2"
QString matching(const QStringList &columns) {
    // The terms use the old values, so a key edited in the row still matches the stored row.
    QStringList terms;
    for (const QString &c : columns)
        terms << c + QStringLiteral(" = ") + oldParameter(c);
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

// ---------------------------------------------------------------- TableColumn

TableColumn &TableColumn::readOnly(const QString &expression) {
    // The expression is selected as "expression AS name" in place of the plain column.
    readOnly_ = true;
    expression_ = expression;
    return *this;
}

TableColumn &TableColumn::insertOnly() {
    insertOnly_ = true;
    return *this;
}

TableColumn &TableColumn::modifyOnly() {
    modifyOnly_ = true;
    return *this;
}

TableColumn &TableColumn::value(const QString &expression) {
    // This sets both insert and modify, overwriting whatever either held before.
    insertExpr_ = expression;
    modifyExpr_ = expression;
    return *this;
}

TableColumn &TableColumn::insertValue(const QString &expression) {
    // Only the insert changes; the modify keeps its own expression.
    insertExpr_ = expression;
    return *this;
}

TableColumn &TableColumn::nullAs(const QString &literal) {
    return value(coalesced(literal));
}

TableColumn &TableColumn::nullAsOnInsert(const QString &literal) {
    return insertValue(coalesced(literal));
}

TableColumn &TableColumn::initial(const QVariant &value) {
    // startRow sets this on each new row, unless it is null.
    initial_ = value;
    return *this;
}

QString TableColumn::insertText() const {
    return written(insertExpr_, name_);
}

QString TableColumn::modifyText() const {
    return written(modifyExpr_, name_);
}

// ---------------------------------------------------------------- Table: declaration

Table &Table::tag(const QString &comment) {
    // tagged places the comment right after each statement's keyword.
    tag_ = comment;
    return *this;
}

Table &Table::program(int number) {
    return tag(QStringLiteral("/*PRG# %1*/").arg(number));
}

Table &Table::key(const QStringList &columns, KeySource source, const QString &from) {
    // The last key column is the one newKey fills, or the one left out for KeySource::Database.
    // The columns before it scope the GreatestPlusOne search.
    key_ = columns;
    source_ = source;
    keyFrom_ = from;
    return *this;
}

Table &Table::keyMayChange() {
    keyMayChange_ = true;
    return *this;
}

Table &Table::column(const TableColumn &c) {
    // Columns appear in the statements in the order they are declared.
    columns_.push_back(c);
    return *this;
}

Table &Table::columns(std::initializer_list<TableColumn> list) {
    for (const TableColumn &c : list)
        columns_.push_back(c);
    return *this;
}

Table &Table::readFrom(const QString &source, const QString &alias) {
    // Only the select reads from this source; inserts, updates and deletes still target name_.
    readSource_ = source;
    alias_ = alias;
    return *this;
}

Table &Table::allColumns() {
    allColumns_ = true;
    return *this;
}

Table &Table::join(const QString &clause) {
    joins_ << clause;
    return *this;
}

Table &Table::relation(const QString &codeColumn, const Relation &relation, const QString &descriptionColumn) {
    // With descriptionColumn "desc_unidade", the join alias is "rel_desc_unidade", so each
    // relation needs a distinct description column. That alias's display field is selected as
    // desc_unidade.
    const QString alias = QStringLiteral("rel_") + descriptionColumn;
    join(QStringLiteral("LEFT JOIN ") + relation.table + u' ' + alias + QStringLiteral(" ON ") + alias + u'.' +
         relation.index + QStringLiteral(" = ") + qualified(codeColumn));
    column(TableColumn(descriptionColumn).readOnly(alias + u'.' + relation.display));
    relations_.push_back({codeColumn, descriptionColumn, relation});
    return *this;
}

const TableRelation &Table::relationOf(const QString &codeColumn) const {
    // The code column is compared case-insensitively. A column without a relation throws
    // std::invalid_argument.
    for (const TableRelation &r : relations_)
        if (r.codeColumn.compare(codeColumn, Qt::CaseInsensitive) == 0)
            return r;
    throw std::invalid_argument("no relation declared for " + codeColumn.toStdString());
}

Table &Table::orderBy(const QString &ordering) {
    // An empty ordering suppresses ORDER BY; leaving it unset orders by the key columns.
    order_ = ordering;
    return *this;
}

Table &Table::stamp(const QString &userColumn, const QString &dateColumn) {
    stampUser_ = userColumn;
    stampDate_ = dateColumn;
    return *this;
}

Table &Table::deleteAlsoMatches(const QStringList &columns) {
    // These columns join the key in the delete's WHERE, each matched by its OLD_ value.
    deleteMatches_ = columns;
    return *this;
}

Table &Table::overrideSelect(const QString &sql) {
    // Overriding the select, like overriding the modify, also turns versioning off.
    select_ = sql;
    return *this;
}

Table &Table::overrideInsert(const QString &sql) {
    insert_ = sql;
    return *this;
}

Table &Table::overrideModify(const QString &sql) {
    modify_ = sql;
    return *this;
}

Table &Table::overrideDelete(const QString &sql) {
    delete_ = sql;
    return *this;
}

// ---------------------------------------------------------------- Table: statements

QString Table::tagged(const QString &keyword) const {
    return tag_.isEmpty() ? keyword : keyword + u' ' + tag_;
}

QString Table::qualified(const QString &column) const {
    return alias_.isEmpty() ? column : alias_ + u'.' + column;
}

QString Table::selectSql(const QString &where) const {
    if (!select_.isEmpty())
        return select_;
    QStringList list;
    // Key columns are listed once, and with allColumns plain columns are not repeated, since "*"
    // already covers them.
    if (allColumns_) {
        list << qualified(QStringLiteral("*"));
    } else {
        for (const QString &k : key_)
            list << qualified(k);
    }
    for (const TableColumn &c : columns_) {
        if (!c.expression().isEmpty())
            list << c.expression() + QStringLiteral(" AS ") + c.name();
        else if (!allColumns_ && !key_.contains(c.name()))
            list << qualified(c.name());
    }
    if (versioned()) {
        // The table's own row version; a view or another source reads it from the table by key.
        const QString source = readSource_.isEmpty() ? name_ : readSource_;
        const QString row = alias_.isEmpty() ? source : alias_;
        // The table's own version is read straight from its xmin. A view reads it through a
        // subquery on the table, matched by key.
        if (source.compare(name_, Qt::CaseInsensitive) == 0) {
            list << QStringLiteral("CAST(") + row + QStringLiteral(".xmin AS text) AS ") + kVersionField;
        } else {
            QStringList same;
            for (const QString &k : key_)
                same << QStringLiteral("rv.") + k + QStringLiteral(" = ") + row + u'.' + k;
            list << QStringLiteral("(SELECT CAST(rv.xmin AS text) FROM ") + name_ + QStringLiteral(" rv WHERE ") +
                        same.join(QStringLiteral(" AND ")) + QStringLiteral(") AS ") + kVersionField;
        }
    }
    QString sql = tagged(QStringLiteral("SELECT")) + u' ' + list.join(QStringLiteral(", ")) +
                  QStringLiteral("\n  FROM ") + (readSource_.isEmpty() ? name_ : readSource_);
    if (!alias_.isEmpty())
        sql += u' ' + alias_;
    for (const QString &j : joins_)
        sql += QStringLiteral("\n  ") + j;
    if (!where.isEmpty())
        sql += QStringLiteral("\n WHERE ") + where;
    // An unset order_ falls back to the key: {empresa, codigo} orders by "empresa, codigo".
    const QString ordering = order_ ? *order_ : key_.join(QStringLiteral(", "));
    if (!ordering.isEmpty())
        sql += QStringLiteral("\n/* Clausula ORDER BY */\nORDER BY ") + ordering;
    return sql;
}

QString Table::insertSql() const {
    if (!insert_.isEmpty())
        return insert_;
    QStringList names, values;
    for (int i = 0; i < key_.size(); ++i) {
        // With KeySource::Database the last key is left out so the database fills it: key
        // {empresa, codigo} inserts empresa only.
        if (source_ == KeySource::Database && i == key_.size() - 1)
            continue;
        names << key_[i];
        values << parameter(key_[i]);
    }
    for (const TableColumn &c : columns_) {
        if (!c.inInsert())
            continue;
        names << c.name();
        values << c.insertText();
    }
    return tagged(QStringLiteral("INSERT")) + QStringLiteral(" INTO ") + name_ + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES (") + values.join(QStringLiteral(", ")) + u')';
}

QString Table::modifySql() const {
    if (!modify_.isEmpty())
        return modify_;
    QStringList sets;
    // Key columns are set only when the key may change; otherwise they serve just to match the row
    // through the OLD_ values.
    if (keyMayChange_)
        for (int i = 0; i < key_.size(); ++i)
            if (!(source_ == KeySource::Database && i == key_.size() - 1))
                sets << key_[i] + QStringLiteral(" = ") + parameter(key_[i]);
    for (const TableColumn &c : columns_)
        if (c.inModify())
            sets << c.name() + QStringLiteral(" = ") + c.modifyText();
    if (sets.isEmpty()) // nothing but a fixed key: the modify finds the row and changes nothing
        sets << key_.value(0) + QStringLiteral(" = ") + oldParameter(key_.value(0));
    QString sql = tagged(QStringLiteral("UPDATE")) + u' ' + name_ + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", ")) + QStringLiteral("\n WHERE ") + matching(key_);
    if (versioned()) {
        // Only the version it was read with, or one this save wrote itself (a statement of the same
        // transaction changed the row first); a row read without one is written as before.
        const QString old = QStringLiteral("CAST(") + oldParameter(kVersionField) + QStringLiteral(" AS text)");
        sql += QStringLiteral("\n   AND (") + old + QStringLiteral(" IS NULL OR CAST(xmin AS text) = ") + old +
               QStringLiteral(" OR kavro.escrita_desta_transacao(xmin))");
    }
    return sql;
}

bool Table::versioned() const {
    // The version checks depend on the generated select and update; either override turns them
    // off.
    return !key_.isEmpty() && select_.isEmpty() && modify_.isEmpty();
}

QString Table::versionSql() const {
    if (!versioned())
        return {};
    // This reads the current version, and both stamp columns when both are declared. It binds the
    // key by :K, not :OLD_K.
    QString sql = tagged(QStringLiteral("SELECT")) + QStringLiteral(" CAST(xmin AS text) AS ") + kVersionField;
    if (!stampUser_.isEmpty() && !stampDate_.isEmpty())
        sql += QStringLiteral(", ") + stampUser_ + QStringLiteral(", ") + stampDate_;
    QStringList terms;
    for (const QString &k : key_)
        terms << k + QStringLiteral(" = ") + parameter(k);
    return sql + QStringLiteral(" FROM ") + name_ + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString Table::deleteSql() const {
    // The delete override, like the insert override, leaves versioning as it is.
    if (!delete_.isEmpty())
        return delete_;
    return tagged(QStringLiteral("DELETE")) + QStringLiteral(" FROM ") + name_ + QStringLiteral(" WHERE ") +
           matching(key_ + deleteMatches_);
}

QString Table::newKeySql() const {
    if (key_.isEmpty())
        return {};
    if (source_ == KeySource::GreatestPlusOne) {
        // Key {pedido, item} gives "SELECT coalesce(max(item), 0) + 1 FROM t WHERE pedido =
        // :PEDIDO", so a pedido's first item is 1.
        QString sql = tagged(QStringLiteral("SELECT")) + QStringLiteral(" coalesce(max(") + key_.last() +
                      QStringLiteral("), 0) + 1 FROM ") + name_;
        QStringList parent;
        for (int i = 0; i < key_.size() - 1; ++i)
            parent << key_[i] + QStringLiteral(" = ") + parameter(key_[i]);
        if (!parent.isEmpty())
            sql += QStringLiteral(" WHERE ") + parent.join(QStringLiteral(" AND "));
        return sql;
    }
    if (source_ == KeySource::Function) {
        // keyFrom "gera_id" becomes "gera_id()"; a keyFrom that already has a parenthesis is used
        // verbatim.
        const QString call = keyFrom_.contains(u'(') ? keyFrom_ : keyFrom_ + QStringLiteral("()");
        return tagged(QStringLiteral("SELECT")) + u' ' + call + QStringLiteral(" AS ") + key_.last() +
               QStringLiteral(" FROM public.dual");
    }
    return {};
}

// ---------------------------------------------------------------- Table: rows

QVariant Table::newKey(const Dataset &row) const {
    // Typed and Database keys yield null, so startRow leaves the key column untouched.
    switch (source_) {
    case KeySource::Sequence:
        return RetornaSequencial(keyFrom_);
    case KeySource::GreatestPlusOne:
    case KeySource::Function: {
        db::Params parent;
        if (source_ == KeySource::GreatestPlusOne)
            for (int i = 0; i < key_.size() - 1; ++i)
                parent.set(key_[i], row.value(key_[i]));
        const db::Result r = row.connection().exec(newKeySql(), parent);
        // A query that returns no rows also gives null.
        return r.rows() > 0 ? r.value(0, 0) : QVariant();
    }
    case KeySource::Typed:
    case KeySource::Database:
        break;
    }
    return {};
}

void Table::startRow(Dataset &d) const {
    // The key is set before the initial values, so an initial value for the last key column would
    // override it.
    const QVariant key = newKey(d);
    if (!key.isNull())
        d.setValue(key_.last(), key);
    for (const TableColumn &c : columns_)
        if (!c.initialValue().isNull())
            d.setValue(c.name(), c.initialValue());
}

void Table::bindStatements(Dataset &d) const {
    // The key fields are bound with the statements so the dataset can locate rows by key.
    d.setUpdateSql(insertSql(), modifySql(), deleteSql());
    d.setKeyFields(key_); // lists order and seek their pages by the key
    setAuditedTable(&d, name_);
    // Generated statements return the written row's version; a verbatim insert is read after.
    const QString returning = QStringLiteral("\nRETURNING CAST(xmin AS text) AS ") + kVersionField;
    d.setRowVersion(versioned() ? kVersionField : QString(), versionSql(), insert_.isEmpty() ? returning : QString());
}

Dataset *Table::query(QObject *owner, const QString &objectName, const QString &where) const {
    auto *q = new Dataset(owner);
    q->setObjectName(objectName);
    q->setSql(selectSql(where));
    bindStatements(*q);
    // The handler captures a copy of the table, so the dataset does not depend on this Table
    // object outliving it.
    q->afterInsert = [table = *this](Dataset &d) { table.startRow(d); };
    return q;
}

} // namespace framework
