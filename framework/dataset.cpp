/*
 * Keeps the rows of one statement in memory and gives typed access to the current row through
 * Field objects, whose values are read and written via their owning Dataset. Editing goes through
 * buffer_: edit or insert fills it, Field::setValue converts into it, and post copies it into the
 * row with a status and a sequence number. deleteRecord moves rows into deleted_. applyUpdates
 * replays the pending changes in sequence order through the insert, modify and delete statements
 * or onUpdateRecord; commitUpdates then marks them clean, and cancelUpdates undoes them. When
 * pageSize_ is positive and the plan allows a keyset, rows arrive a page at a time, and each next
 * page seeks past lastTuple_. setSql and refresh retain the shown rows, so that a failed open puts
 * them back.
 */
#include "framework/dataset.h"
#include "framework/page_plan.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/statement.h"
#include "framework/format.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/errors.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>

namespace framework {

// ---------------------------------------------------------------- Field

Field::Field(Dataset *owner, int index, QString name, db::FieldType type, int size)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

bool Field::isNumeric() const {
    return type_ == db::FieldType::Integer || type_ == db::FieldType::LargeInt || type_ == db::FieldType::Float ||
           type_ == db::FieldType::Numeric;
}

bool Field::isDate() const {
    return type_ == db::FieldType::Date || type_ == db::FieldType::DateTime;
}

// Goes through the owner, so while the dataset is editing this is the buffered value, not the
// stored row.
QVariant Field::value() const {
    return owner_->currentValue(index_);
}
// The value as read or as last committed, whatever the buffer holds.
QVariant Field::oldValue() const {
    return owner_->currentOriginal(index_);
}
bool Field::isNull() const {
    return value().isNull();
}

namespace {

QString label(const Field &f) {
    return f.displayLabel.isEmpty() ? f.name() : f.displayLabel;
}

// Null input, or empty text for a non-text field, gives a null of the field's type. Text is parsed
// with parseNumber, parseDate or parseDateTime. Any value that cannot be read throws a UserError
// naming the value and the field's label.
QVariant convert(const Field &f, const QVariant &v) {
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty() &&
                       f.type() != db::FieldType::String && f.type() != db::FieldType::Memo))
        return QVariant(db::metaTypeFor(f.type()));
    // Declared to return QVariant only so it fits the return statements; it always throws.
    auto invalid = [&f, &v](const QString &what) -> QVariant {
        throw kernel::UserError(
            QStringLiteral("'%1' não é um valor %2 válido para o campo %3.").arg(v.toString(), what, label(f)));
    };
    switch (f.type()) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: {
        double d = 0;
        if (v.typeId() == QMetaType::QString) {
            const auto n = parseNumber(v.toString());
            if (!n)
                return invalid(QStringLiteral("numérico"));
            d = *n;
        } else {
            bool ok = false;
            d = v.toDouble(&ok);
            if (!ok)
                return invalid(QStringLiteral("numérico"));
        }
        // A fraction is refused for both integer kinds, so 12.5 fails. Integer is also held to the
        // 32-bit range: 3000000000 is refused there but accepted for LargeInt.
        if (d != std::trunc(d))
            return invalid(QStringLiteral("inteiro"));
        if (f.type() == db::FieldType::Integer) {
            if (d > 2147483647.0 || d < -2147483648.0)
                return invalid(QStringLiteral("inteiro"));
            return QVariant(int(d));
        }
        return QVariant(qlonglong(d));
    }
    case db::FieldType::Float:
    case db::FieldType::Numeric: {
        if (v.typeId() == QMetaType::QString) {
            const auto n = parseNumber(v.toString());
            if (!n)
                return invalid(QStringLiteral("numérico"));
            return QVariant(*n);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return invalid(QStringLiteral("numérico"));
        return QVariant(d);
    }
    case db::FieldType::Date:
        if (v.typeId() == QMetaType::QString) {
            const auto d = parseDate(v.toString());
            if (!d)
                return invalid(QStringLiteral("de data"));
            return QVariant(*d);
        }
        return QVariant(v.toDate());
    case db::FieldType::DateTime:
        if (v.typeId() == QMetaType::QString) {
            const auto d = parseDateTime(v.toString());
            if (!d)
                return invalid(QStringLiteral("de data"));
            return QVariant(*d);
        }
        // A plain date becomes that day at midnight.
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        return QVariant(v.toDateTime());
    case db::FieldType::Boolean:
        // After trimming and upper-casing, only S, 1, T and TRUE are true. Any other text,
        // including N or nonsense, is false without an error.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            return QVariant(s == QLatin1String("S") || s == QLatin1String("1") || s == QLatin1String("T") ||
                            s == QLatin1String("TRUE"));
        }
        return QVariant(v.toBool());
    case db::FieldType::Blob:
        return QVariant(v.toByteArray());
    default: {
        // A double stored in a text field takes the same server text that asString gives for
        // doubles.
        QString s = v.typeId() == QMetaType::Double ? QString::fromLatin1(db::toServerText(v)) : v.toString();
        return QVariant(s);
    }
    }
}

} // namespace

void Field::setValue(const QVariant &value) {
    owner_->setCurrentValue(index_, convert(*this, value));
}

void Field::setText(const QString &text) {
    // Only String fields with a positive size are checked. With size 10, an 11-character text is
    // refused before conversion; Memo is never checked.
    if (size_ > 0 && (type_ == db::FieldType::String) && text.size() > size_)
        throw kernel::UserError(
            QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(label(*this)).arg(size_));
    setValue(QVariant(text));
}

// Doubles come out in server text, dates through displayText and its display format, and
// everything else through QVariant::toString.
QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::fromLatin1(db::toServerText(v));
    if (type_ == db::FieldType::Date || type_ == db::FieldType::DateTime)
        return displayText();
    return v.toString();
}

double Field::asFloat() const {
    return value().toDouble();
}
int Field::asInteger() const {
    // Goes through double and truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    return int(value().toDouble());
}
QString Field::displayText() const {
    return formatValue(value(), type_, displayFormat);
}

// ---------------------------------------------------------------- Dataset

struct Dataset::Retained {
    // Everything retain sets aside and restoreRetained puts back. rows and fields are moved, and
    // the rest is copied.
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, Field *> fieldsByName;
    QString sql;
    int current = -1;
    bool allFetched = true;
    QStringList columns;
    QVector<paging::OrderItem> order;
    QString orderBy;
    bool keyset = false;
    QVector<QVariant> lastTuple;
    int tailEqual = 0;
    bool readOnlyReads = false;
};

// A null connection means the module's connection is used. Only such datasets register with the
// module.
Dataset::Dataset(QObject *parent, db::Connection *connection) : QObject(parent), connection_(connection) {}

Dataset::~Dataset() {
    if (registration_ && (kernel::moduleDatabase() != nullptr))
        kernel::moduleDatabase()->unregisterDataset(registration_);
}

db::Connection &Dataset::connection() const {
    // Resolved on each call, so a dataset without its own connection follows the module's current
    // one.
    return connection_ ? *connection_ : kernel::moduleConnection();
}

void Dataset::setSql(const QString &sql) {
    // The rows shown stay at hand until the new statement is read: a statement that cannot be read
    // leaves the list as it was.
    if (isOpen())
        retain();
    // readOnlyReads_ belongs to the statement text. A different text clears it, while setting the
    // same text again keeps it.
    if (sql != sql_)
        readOnlyReads_ = false;
    sql_ = sql;
}

QStringList Dataset::paramNames() const {
    return db::parseNamedParameters(sql_).paramNames;
}

// Explicit keyFields_ win. Otherwise the OLD_ parameters of deleteSql are used, and modifySql only
// when deleteSql gave none; the version field and case-insensitive duplicates are left out. For
// example, "WHERE ID = :OLD_ID" gives ["ID"].
QStringList Dataset::effectiveKeyFields() const {
    if (!keyFields_.isEmpty())
        return keyFields_;
    // The modify and delete statements find a row by its old key values.
    QStringList keys;
    for (const QString &sql : {deleteSql, modifySql}) {
        for (const QString &name : db::parseNamedParameters(sql).paramNames)
            if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) &&
                !keys.contains(name.mid(4), Qt::CaseInsensitive) &&
                name.mid(4).compare(versionField_, Qt::CaseInsensitive) != 0)
                keys << name.mid(4);
        if (!keys.isEmpty())
            break;
    }
    return keys;
}

// Clears the paging state first, so a dataset with pageSize_ <= 0, or a plan without a keyset,
// reads every row in open.
void Dataset::planPages(db::Connection &conn) {
    keyset_ = false;
    order_.clear();
    orderBy_.clear();
    columns_.clear();
    if (pageSize_ <= 0)
        return;
    const paging::Plan plan = paging::plan(conn, sql_, params_, effectiveKeyFields(), objectName());
    columns_ = plan.columns;
    order_ = plan.order;
    orderBy_ = plan.orderBy;
    keyset_ = plan.keyset;
}

// With seek set, the page starts after lastTuple_, the ordering values of the last row read.
QString Dataset::pageStatement(bool seek, int limit) const {
    return paging::pageStatement(sql_, paging::Plan{columns_, order_, orderBy_, keyset_},
                                 seek ? lastTuple_ : QVector<QVariant>(), limit);
}

// The ordering values in server text. These are compared with == against lastTuple_ and handed to
// seekParams.
QVector<QVariant> Dataset::tupleOf(const db::Result &r, int row) const {
    QVector<QVariant> tuple;
    tuple.reserve(order_.size());
    for (const paging::OrderItem &o : order_)
        tuple << r.serverText(row, o.column);
    return tuple;
}

// The statement asks for one row more than a page, so a leftover row shows that more exist. With
// pageSize_ 50 and 51 rows past skip, 50 are taken and allFetched_ stays false; with 30 rows, 30
// are taken and allFetched_ becomes true.
int Dataset::takePage(const db::Result &r, int skip, bool notify) {
    const int available = r.rows() - skip;
    const int take = std::clamp(available, 0, pageSize_);
    allFetched_ = available <= pageSize_;
    if (take == 0)
        return 0;
    const int first = int(rows_.size());
    if (notify)
        Q_EMIT aboutToInsertRows(first, first + take - 1);
    const int cols = r.columns();
    rows_.reserve(rows_.size() + size_t(take));
    for (int i = skip; i < skip + take; ++i) {
        auto row = std::make_unique<Row>();
        row->values.resize(cols);
        for (int c = 0; c < cols; ++c)
            row->values[c] = r.value(i, c);
        row->original = row->values;
        rows_.push_back(std::move(row));
    }
    // The last row read, and how many rows before it share its ordering values.
    const QVector<QVariant> last = tupleOf(r, skip + take - 1);
    int tail = 1;
    // Counts the run at the page's end. For example, if the last three rows share ordering values,
    // tail is 3.
    while (tail < take && tupleOf(r, skip + take - 1 - tail) == last)
        ++tail;
    // When the whole page repeats the previous last tuple, the run continues across pages. A page
    // of 50 equal rows after a tailEqual_ of 4 gives 54, so the next seek skips all of them.
    tailEqual_ = tail == take && last == lastTuple_ ? tailEqual_ + tail : tail;
    lastTuple_ = last;
    if (notify)
        Q_EMIT rowsInserted(first, first + take - 1);
    return take;
}

void Dataset::registerWithModule() {
    // Registers once, and only when using the module connection, so the module can close the
    // dataset through the callback.
    if (!registration_ && !connection_ && (kernel::moduleDatabase() != nullptr))
        registration_ = kernel::moduleDatabase()->registerDataset([this] { close(); });
}

// The rows and fields are moved out before close so that close does not destroy them. close resets
// retained_ first, which is why retained_ is assigned only afterwards.
void Dataset::retain() {
    if (!isOpen())
        return;
    auto kept = std::make_unique<Retained>();
    kept->rows = std::move(rows_);
    kept->fields = std::move(fields_);
    kept->fieldsByName = fieldsByName_;
    kept->sql = sql_;
    kept->current = current_;
    kept->allFetched = allFetched_;
    kept->columns = columns_;
    kept->order = order_;
    kept->orderBy = orderBy_;
    kept->keyset = keyset_;
    kept->lastTuple = lastTuple_;
    kept->tailEqual = tailEqual_;
    kept->readOnlyReads = readOnlyReads_;
    rows_.clear();
    fields_.clear();
    close();
    retained_ = std::move(kept);
}

bool Dataset::restoreRetained() {
    if (!retained_)
        return false;
    const std::unique_ptr<Retained> kept = std::move(retained_);
    rows_ = std::move(kept->rows);
    fields_ = std::move(kept->fields);
    fieldsByName_ = kept->fieldsByName;
    sql_ = kept->sql;
    allFetched_ = kept->allFetched;
    columns_ = kept->columns;
    order_ = kept->order;
    orderBy_ = kept->orderBy;
    keyset_ = kept->keyset;
    lastTuple_ = kept->lastTuple;
    tailEqual_ = kept->tailEqual;
    readOnlyReads_ = kept->readOnlyReads;
    state_ = DatasetState::Browse;
    // The old current row is clamped to the rows brought back; an empty list gives -1. afterOpen
    // and afterScroll are not called here.
    current_ = std::min(kept->current, int(rows_.size()) - 1);
    eof_ = rows_.empty();
    registerWithModule();
    Q_EMIT reset();
    Q_EMIT opened();
    Q_EMIT stateChanged();
    Q_EMIT currentChanged(current_);
    return true;
}

// Names are keyed in lower case, and when two columns share a name the first keeps it. Formats and
// labels given before this open are applied again in the order they were set, so the later entry
// for a field wins.
void Dataset::buildFields(const db::Result &r) {
    fields_.clear();
    fieldsByName_.clear();
    for (int c = 0; c < r.columns(); ++c) {
        fields_.push_back(std::make_unique<Field>(this, c, r.columnName(c), r.columnType(c), r.columnSize(c)));
        const QString key = fields_.back()->name().toLower();
        if (!fieldsByName_.contains(key))
            fieldsByName_.insert(key, fields_.back().get());
    }
    for (const auto &[name, format] : displayFormats_)
        if (Field *f = findField(name))
            f->displayFormat = format;
    for (const auto &[name, text] : displayLabels_)
        if (Field *f = findField(name))
            f->displayLabel = text;
}

void Dataset::open() {
    // Opening an open dataset does nothing. To run a changed statement, close or refresh first.
    if (isOpen())
        return;
    db::Connection &conn = connection();
    Q_EMIT aboutToReset();
    rows_.clear();
    deleted_.clear();
    lastTuple_.clear();
    tailEqual_ = 0;
    db::Result r;
    try {
        std::optional<db::ReadOnlyStatements> readOnly;
        // The reads run inside ReadOnlyStatements only when readOnlyReads_ is set. The scope ends
        // with the try block.
        if (readOnlyReads_)
            readOnly.emplace(conn);
        planPages(conn);
        // The keyset form reads pageSize_ + 1 rows, so takePage can tell whether more exist.
        r = keyset_ ? conn.exec(pageStatement(false, pageSize_ + 1), params_) : conn.exec(sql_, params_);
        // The first page must carry exactly the column names the plan described. Otherwise the
        // stored description is forgotten, and the plan and the read are done once more.
        bool described = !keyset_ || r.columns() == columns_.size();
        for (int c = 0; keyset_ && described && c < r.columns(); ++c)
            described = r.columnName(c) == columns_[c];
        if (!described) { // the tables changed since the statement was described
            paging::forgetDescription(sql_);
            planPages(conn);
            r = keyset_ ? conn.exec(pageStatement(false, pageSize_ + 1), params_) : conn.exec(sql_, params_);
        }
    } catch (...) {
        // A failed read brings back the retained rows. Otherwise it emits reset to close the
        // aboutToReset already sent. The error always propagates.
        if (!restoreRetained())
            Q_EMIT reset();
        throw;
    }
    // Only a successful read discards the rows kept aside.
    retained_.reset();
    buildFields(r);
    if (keyset_) {
        takePage(r, 0, false);
    } else {
        // Not paged, or an ordering the pages could not follow: every row at once.
        const int n = r.rows();
        rows_.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            auto row = std::make_unique<Row>();
            row->values.resize(r.columns());
            for (int c = 0; c < r.columns(); ++c)
                row->values[c] = r.value(i, c);
            row->original = row->values;
            rows_.push_back(std::move(row));
        }
        allFetched_ = true;
    }
    state_ = DatasetState::Browse;
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    registerWithModule();
    Q_EMIT reset();
    Q_EMIT opened();
    Q_EMIT stateChanged();
    Q_EMIT currentChanged(current_);
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

void Dataset::close() {
    // The retained copy goes even when the dataset is already closed.
    retained_.reset();
    if (!isOpen())
        return;
    Q_EMIT aboutToReset();
    rows_.clear();
    deleted_.clear();
    buffer_.clear();
    fields_.clear();
    fieldsByName_.clear();
    current_ = -1;
    eof_ = true;
    allFetched_ = true;
    lastTuple_.clear();
    tailEqual_ = 0;
    state_ = DatasetState::Inactive;
    if (registration_ && (kernel::moduleDatabase() != nullptr))
        kernel::moduleDatabase()->unregisterDataset(registration_);
    registration_ = 0;
    Q_EMIT reset();
    Q_EMIT closed();
    Q_EMIT stateChanged();
}

bool Dataset::fetchMore() {
    // Returns false when closed, fully read, unpaged, or read without a keyset; the last case also
    // marks everything as read.
    if (!isOpen() || allFetched_ || pageSize_ <= 0)
        return false;
    if (!keyset_) {
        allFetched_ = true;
        return false;
    }
    // The next page starts at the last row read; the rows equal to it that were read already
    // (every one of them when the key breaks the tie) are skipped.
    const db::Params p = paging::seekParams(params_, lastTuple_);
    db::Result r;
    {
        std::optional<db::ReadOnlyStatements> readOnly;
        if (readOnlyReads_)
            readOnly.emplace(connection());
        // tailEqual_ extra rows are asked for, because the first rows of the answer may repeat
        // rows already held.
        r = connection().exec(pageStatement(true, pageSize_ + 1 + tailEqual_), p);
    }
    int skip = 0;
    // With tailEqual_ 2, and the first two rows equal to lastTuple_, two rows are skipped. A
    // differing row ends the skip early.
    while (skip < tailEqual_ && skip < r.rows() && tupleOf(r, skip) == lastTuple_)
        ++skip;
    return takePage(r, skip, true) > 0;
}

void Dataset::fetchAll() {
    while (fetchMore()) {
    }
}

// Remembers the key values of the current row, reopens, and looks for a row with the same key.
// Failing that, it returns to the old position. A closed dataset is simply opened.
void Dataset::refresh(const QString &keyField) {
    if (!isOpen()) {
        open();
        return;
    }
    const QStringList keys = keyField.isEmpty() ? effectiveKeyFields() : QStringList{keyField};
    QVector<QVariant> wantedKey;
    if (current_ >= 0 && current_ < int(rows_.size()))
        for (const QString &k : keys) {
            const Field *f = findField(k);
            if (!f) {
                // A key field missing from the row abandons the key search, and the fallback to
                // the old position is used.
                wantedKey.clear();
                break;
            }
            wantedKey << rows_[size_t(current_)]->values[f->index()];
        }
    // The search reads pages until it reaches at least the old row count or one page. With 120
    // rows held and pageSize_ 50, it reads on to row 120 before giving up.
    const int wanted = std::max(int(rows_.size()), pageSize_);
    const int oldRow = current_;
    retain();
    open();
    if (!wantedKey.isEmpty()) {
        QVector<int> at;
        for (const QString &k : keys)
            if (const Field *f = findField(k))
                at << f->index();
        if (at.size() == wantedKey.size()) {
            for (int i = 0;; ++i) {
                if (i >= int(rows_.size()) && (i >= wanted || !fetchMore()))
                    break;
                bool same = true;
                for (int k = 0; k < at.size() && same; ++k)
                    same = rows_[size_t(i)]->values[at[k]] == wantedKey[k];
                if (same) {
                    setCurrentRow(i);
                    return;
                }
            }
        }
    }
    // Fetches pages until the old position exists again, then clamps it to the rows there are.
    if (oldRow >= 0 && !rows_.empty()) {
        while (oldRow >= int(rows_.size()) && fetchMore()) {
        }
        setCurrentRow(std::min(oldRow, int(rows_.size()) - 1));
    }
}

void Dataset::setCurrentRow(int row) {
    if (!isOpen())
        return;
    // Pages are read until the row exists or none remain, and the row is then clamped to the last
    // one.
    while (row >= int(rows_.size()) && fetchMore()) {
    }
    if (rows_.empty()) {
        current_ = -1;
        eof_ = true;
        return;
    }
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    if (row == current_)
        return;
    // A pending edit is posted before moving. If post throws, current_ is left unchanged.
    if (isEditing())
        post();
    current_ = row;
    eof_ = false;
    Q_EMIT currentChanged(current_);
    scrolled();
}

void Dataset::scrolled() {
    if (afterScroll)
        afterScroll(*this);
}

// Does not fetch. An empty dataset just reports the end.
bool Dataset::first() {
    if (rows_.empty()) {
        eof_ = true;
        return false;
    }
    setCurrentRow(0);
    eof_ = false;
    return true;
}

bool Dataset::next() {
    // At the last row held it reads the next page; only when none comes does it report the end.
    if (current_ + 1 >= int(rows_.size()) && !fetchMore()) {
        eof_ = true;
        return false;
    }
    setCurrentRow(current_ + 1);
    return true;
}

// field throws for an unknown name. A row matches when its variant equals the value or, when it is
// not null, its text equals the value's text, so a stored int 7 matches "7". Pages are read until
// a match is found or none remain.
bool Dataset::locate(const QString &fieldName, const QVariant &value) {
    const Field &f = field(fieldName);
    const QString wanted = value.toString();
    for (int i = 0;; ++i) {
        if (i >= int(rows_.size()) && !fetchMore())
            return false;
        const QVariant &v = rows_[size_t(i)]->values[f.index()];
        if (v == value || (!v.isNull() && v.toString() == wanted)) {
            setCurrentRow(i);
            return true;
        }
    }
}

Field *Dataset::findField(const QString &name) const {
    // Fields are asked for by name all the time (every rule of a save does it): a hash rather
    // than a case-insensitive walk over a hundred columns.
    return fieldsByName_.value(name.toLower());
}

Field &Dataset::field(const QString &name) const {
    if (Field *f = findField(name))
        return *f;
    throw kernel::UserError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

QVariant Dataset::rowValue(int row, int fieldIndex) const {
    // The current row being edited is read from the buffer.
    if (row == current_ && isEditing())
        return buffer_.value(fieldIndex);
    if (row < 0 || row >= int(rows_.size()))
        return {};
    return rows_[size_t(row)]->values.value(fieldIndex);
}

QVariant Dataset::currentValue(int index) const {
    if (isEditing())
        return buffer_.value(index);
    if (current_ < 0 || current_ >= int(rows_.size()))
        return QVariant(db::metaTypeFor(fields_[size_t(index)]->type()));
    return rows_[size_t(current_)]->values.value(index);
}

QVariant Dataset::currentOriginal(int index) const {
    if (current_ < 0 || current_ >= int(rows_.size()))
        return {};
    return rows_[size_t(current_)]->original.value(index);
}

void Dataset::setCurrentValue(int index, const QVariant &value) {
    if (!isOpen())
        throw kernel::UserError(QStringLiteral("O conjunto de dados não está aberto."));
    // Writing a value starts an edit implicitly, and edit with no current row starts an insert.
    if (!isEditing())
        edit();
    // Skipped only when both equality and nullness agree, so no signal is sent for an unchanged
    // value.
    if (buffer_[index] == value && buffer_[index].isNull() == value.isNull())
        return;
    buffer_[index] = value;
    Q_EMIT fieldChanged(index);
    Q_EMIT rowChanged(current_);
}

void Dataset::setState(DatasetState s) {
    if (state_ == s)
        return;
    state_ = s;
    Q_EMIT stateChanged();
}

void Dataset::requireBrowse(const char *what) const {
    if (!isOpen())
        throw kernel::UserError(QStringLiteral("O conjunto de dados não está aberto (%1).").arg(QLatin1String(what)));
}

void Dataset::insert() {
    requireBrowse("insert");
    if (isEditing())
        post();
    // The new row goes at the current position, or at 0 when there is none. Its seq stays 0 until
    // it is posted, so updatesPending and applyUpdates ignore it.
    const int at = current_ < 0 ? 0 : current_;
    Q_EMIT aboutToInsertRows(at, at);
    auto row = std::make_unique<Row>();
    row->values.resize(int(fields_.size()));
    for (int i = 0; i < int(fields_.size()); ++i)
        row->values[i] = QVariant(db::metaTypeFor(fields_[size_t(i)]->type()));
    row->original = row->values;
    row->status = Status::Inserted;
    buffer_ = row->values;
    rows_.insert(rows_.begin() + at, std::move(row));
    current_ = at;
    eof_ = false;
    insertedWasAppend_ = false;
    Q_EMIT rowsInserted(at, at);
    setState(DatasetState::Insert);
    Q_EMIT currentChanged(current_);
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::append() {
    requireBrowse("append");
    // All pages are read first, and current_ is set past the last row, so insert places the row at
    // the very end.
    fetchAll();
    if (isEditing())
        post();
    current_ = int(rows_.size());
    insert();
    insertedWasAppend_ = true;
}

void Dataset::edit() {
    requireBrowse("edit");
    if (isEditing())
        return;
    // With no current row, editing becomes inserting. beforeEdit can refuse by throwing.
    if (current_ < 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    buffer_ = rows_[size_t(current_)]->values;
    setState(DatasetState::Edit);
}

void Dataset::updateRecord() {
    Q_EMIT flushRequested();
}

void Dataset::post() {
    if (!isEditing())
        return;
    // flushRequested lets editors push their pending text into the buffer before the hook and the
    // required checks. A failing check throws and leaves the dataset editing.
    updateRecord();
    if (beforePost)
        beforePost(*this);
    for (const auto &f : fields_)
        if (f->required && buffer_[f->index()].isNull())
            throw kernel::UserError(QStringLiteral("O campo %1 deve ser informado.").arg(label(*f)));
    Row &row = *rows_[size_t(current_)];
    row.values = buffer_;
    // The seq is taken on the first change only. Editing an Inserted or Modified row keeps its
    // earlier seq, so applyUpdates replays changes in the order they were first made.
    if (state_ == DatasetState::Insert) {
        row.status = Status::Inserted;
        row.seq = ++seq_;
    } else if (row.status == Status::Unchanged) {
        row.status = Status::Modified;
        row.seq = ++seq_;
    }
    buffer_.clear();
    setState(DatasetState::Browse);
    Q_EMIT rowChanged(current_);
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    const bool inserting = state_ == DatasetState::Insert;
    buffer_.clear();
    // Browse before the new row goes: a grid that follows the removal moves its current row, and
    // that move must not post the record being cancelled (its checks would run, and refuse, again).
    state_ = DatasetState::Browse;
    if (inserting) {
        const int at = current_;
        Row &row = *rows_[size_t(at)];
        // A posted insert (seq != 0) stays in the list with its posted values.
        if (row.seq == 0) { // never posted: the new record goes away
            Q_EMIT aboutToRemoveRows(at, at);
            rows_.erase(rows_.begin() + at);
            Q_EMIT rowsRemoved(at, at);
            // The row that took its place is current, whatever a grid chose while it went.
            current_ = std::min(at, int(rows_.size()) - 1);
        }
    }
    Q_EMIT stateChanged();
    eof_ = rows_.empty();
    Q_EMIT currentChanged(current_);
    if (current_ >= 0)
        Q_EMIT rowChanged(current_);
    if (afterCancel)
        afterCancel(*this);
}

void Dataset::deleteRecord() {
    requireBrowse("delete");
    // Deleting during an insert only cancels the new row.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (isEditing())
        cancel();
    if (current_ < 0)
        throw kernel::UserError(QStringLiteral("Não há registro para excluir."));
    if (beforeDelete)
        beforeDelete(*this);
    const int at = current_;
    Q_EMIT aboutToRemoveRows(at, at);
    std::unique_ptr<Row> row = std::move(rows_[size_t(at)]);
    rows_.erase(rows_.begin() + at);
    // A row never written is simply dropped. Any other row keeps its position so cancelUpdates can
    // put it back.
    if (row->status != Status::Inserted) {
        row->status = Status::Deleted;
        row->seq = ++seq_;
        row->position = at;
        deleted_.push_back(std::move(row));
    }
    Q_EMIT rowsRemoved(at, at);
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    Q_EMIT currentChanged(current_);
    if (afterDelete)
        afterDelete(*this);
}

void Dataset::setUpdateSql(const QString &ins, const QString &mod, const QString &del) {
    insertSql = ins;
    modifySql = mod;
    deleteSql = del;
}

bool Dataset::updatesPending() const {
    // New rows not yet posted (seq 0) do not count as pending.
    if (!deleted_.empty())
        return true;
    for (const auto &row : rows_)
        if (row->status != Status::Unchanged && row->seq != 0)
            return true;
    return false;
}

// Each field gives two parameters: its current value under its name, and its original under OLD_
// plus the name, for example :ID and :OLD_ID.
db::Params Dataset::updateParams(const Row &row) const {
    db::Params p;
    for (const auto &f : fields_) {
        p.set(f->name(), row.values[f->index()]);
        p.set(QStringLiteral("OLD_") + f->name(), row.original[f->index()]);
    }
    return p;
}

void Dataset::setRowVersion(const QString &field, const QString &readSql, const QString &returning) {
    // An empty field name turns version reading off.
    versionField_ = field;
    versionSql_ = field.isEmpty() ? QString() : readSql;
    versionReturning_ = field.isEmpty() ? QString() : returning;
}

// Called when a modify or delete touched no row. Only a modify with a version statement gets a
// precise answer. If no row is found for the OLD_ key, the row was deleted. Otherwise RowChanged
// is thrown, naming who changed it and when, from columns 1 and 2 when the result has at least
// three columns.
void Dataset::refuseUnwrittenRow(UpdateKind kind, const db::Params &p) const {
    const QString notFound =
        QStringLiteral("O registro não foi encontrado: ele foi alterado ou excluído por outro usuário.");
    if (kind != UpdateKind::Modify || versionSql_.isEmpty())
        throw kernel::UserError(notFound);
    db::Params key;
    for (const QString &k : effectiveKeyFields())
        key.set(k, p.value(QStringLiteral("OLD_") + k));
    const db::Result r = connection().execPrepared(versionSql_, key);
    if (r.rows() == 0)
        throw kernel::UserError(QStringLiteral("O registro não foi encontrado: ele foi excluído por outro usuário."));
    QString who;
    if (r.columns() >= 3 && !r.isNull(0, 1)) {
        who = QStringLiteral(" (por %1").arg(r.value(0, 1).toString());
        const QDateTime when = r.value(0, 2).toDateTime();
        if (when.isValid())
            who += QStringLiteral(" em %1").arg(when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        who += u')';
    }
    throw RowChanged(QStringLiteral("O registro foi alterado por outro usuário%1 depois de ser lido nesta janela. "
                                    "Nada foi gravado, e os valores digitados continuam na janela.")
                         .arg(who));
}

// Reads the new version with the write's own parameters; finding no row leaves the field null.
void Dataset::readVersion(Row &row, const db::Params &p) {
    if (versionSql_.isEmpty())
        return;
    const Field *f = findField(versionField_);
    if (!f)
        return;
    const db::Result r = connection().execPrepared(versionSql_, p);
    row.values[f->index()] = r.rows() > 0 ? r.value(0, 0) : QVariant();
}

void Dataset::applyOne(UpdateKind kind, Row &row) {
    const db::Params p = updateParams(row);
    // Cleared first, so only a version returned by this row's write is stored.
    writtenVersion_.reset();
    // When onUpdateRecord returns true, the handler has written the row itself, and no statement
    // runs.
    if (!onUpdateRecord || !onUpdateRecord(*this, kind, p)) {
        const QString &sql = kind == UpdateKind::Insert   ? insertSql
                             : kind == UpdateKind::Modify ? modifySql
                                                          : deleteSql;
        if (sql.trimmed().isEmpty())
            throw kernel::UserError(QStringLiteral("Não há comando para gravar esta alteração."));
        // The write returns the row's new version: no statement of its own to read it.
        const bool returning = kind != UpdateKind::Delete && !versionReturning_.isEmpty();
        const db::Result r = connection().execPrepared(returning ? sql + versionReturning_ : sql, p);
        // A modify or delete that matched no row is refused before anything else happens.
        if (kind != UpdateKind::Insert && r.affectedRows() == 0)
            refuseUnwrittenRow(kind, p);
        if (returning && r.rows() > 0)
            writtenVersion_ = r.value(0, 0);
    }
    if (kind == UpdateKind::Delete)
        return;
    if (writtenVersion_) {
        if (const Field *f = findField(versionField_))
            row.values[f->index()] = *writtenVersion_;
        writtenVersion_.reset();
        return;
    }
    readVersion(row, p);
}

void Dataset::applyUpdates() {
    if (isEditing())
        post();
    // Changed rows and deleted rows are collected with their seq. Sorting by seq replays them in
    // the order they were made: a row modified at seq 2 is written before a row deleted at seq 3.
    std::vector<std::pair<quint64, std::pair<UpdateKind, Row *>>> work;
    for (const auto &row : rows_)
        if (row->seq != 0 && row->status != Status::Unchanged)
            work.push_back(
                {row->seq, {row->status == Status::Inserted ? UpdateKind::Insert : UpdateKind::Modify, row.get()}});
    for (const auto &row : deleted_)
        work.push_back({row->seq, {UpdateKind::Delete, row.get()}});
    std::sort(work.begin(), work.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Statuses are left as they are. A throw midway leaves every change pending, and commitUpdates
    // marks them clean.
    for (const auto &[seq, item] : work)
        applyOne(item.first, *item.second);
}

void Dataset::commitUpdates() {
    for (auto &row : rows_) {
        row->status = Status::Unchanged;
        row->seq = 0;
        // The originals take the current values, so the next OLD_ parameters match what was
        // written.
        row->original = row->values;
    }
    deleted_.clear();
}

void Dataset::cancelUpdates() {
    if (isEditing())
        cancel();
    // New rows go, changed rows get their values back, deleted rows return to their places.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        Row &row = *rows_[size_t(i)];
        if (row.status == Status::Inserted) {
            Q_EMIT aboutToRemoveRows(i, i);
            rows_.erase(rows_.begin() + i);
            Q_EMIT rowsRemoved(i, i);
        } else if (row.status == Status::Modified) {
            row.values = row.original;
            row.status = Status::Unchanged;
            row.seq = 0;
            Q_EMIT rowChanged(i);
        }
    }
    // Rows are restored in ascending order of their old positions, so each one returns where it
    // was among the rows before it. A position past the end is clamped to it.
    std::sort(deleted_.begin(), deleted_.end(), [](const auto &a, const auto &b) { return a->position < b->position; });
    for (auto &row : deleted_) {
        const int at = std::clamp(row->position, 0, int(rows_.size()));
        row->status = Status::Unchanged;
        row->seq = 0;
        row->values = row->original;
        Q_EMIT aboutToInsertRows(at, at);
        rows_.insert(rows_.begin() + at, std::move(row));
        Q_EMIT rowsInserted(at, at);
    }
    deleted_.clear();
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    if (current_ < 0 && !rows_.empty())
        current_ = 0;
    eof_ = rows_.empty();
    Q_EMIT currentChanged(current_);
}

bool Dataset::currentRecordChanged() const {
    if (!isOpen() || current_ < 0)
        return false;
    for (const auto &f : fields_) {
        // Blobs count only through their blobModified flag.
        if (f->type() == db::FieldType::Blob) {
            if (f->blobModified)
                return true;
            continue;
        }
        const int i = f->index();
        if (state_ == DatasetState::Edit) {
            const QVariant &now = buffer_[i];
            const QVariant &before = rows_[size_t(current_)]->original[i];
            // Values are compared by their formatValue text with no display format, so two
            // variants that format alike count as unchanged.
            if (formatValue(now, f->type(), {}) != formatValue(before, f->type(), {}))
                return true;
        } else if (state_ == DatasetState::Insert) {
            // A new row counts as changed once any field has a value. In browse state nothing is
            // reported changed.
            if (!buffer_[i].isNull())
                return true;
        }
    }
    return false;
}

void Dataset::setDisplayFormat(const QString &fieldName, const QString &format) {
    // Remembered so that buildFields applies it again after each open, and applied now when the
    // field exists.
    displayFormats_.append({fieldName, format});
    if (Field *f = findField(fieldName))
        f->displayFormat = format;
}

void Dataset::setDisplayLabel(const QString &fieldName, const QString &label) {
    // Kept for later opens like the display formats, and applied at once when the field is already
    // there.
    displayLabels_.append({fieldName, label});
    if (Field *f = findField(fieldName))
        f->displayLabel = label;
}

} // namespace framework
