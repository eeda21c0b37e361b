#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {

// Named parameter values for a statement. Names compare without regard to case, as the
// statements of the registries write them in either case.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> values);

    void set(const QString &name, const QVariant &value);
    bool contains(const QString &name) const;
    QVariant value(const QString &name) const; // invalid QVariant (Null) when absent
    int size() const { return int(items_.size()); }
    const std::vector<std::pair<QString, QVariant>> &items() const { return items_; }
    void clear() {
        items_.clear();
        index_.clear();
    }

private:
    std::vector<std::pair<QString, QVariant>> items_;
    QHash<QString, int> index_; // lower-case name -> position in items_ (a record's save binds hundreds)
};

} // namespace db
