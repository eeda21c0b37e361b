/*
 * Keeps named values in insertion order, with a hash from the lower-cased name to each value's
 * slot for lookups that ignore case.
 */
#include "db/params.h"

namespace db {

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values) {
    for (const auto &[name, value] : values)
        set(name, value);
}

void Params::set(const QString &name, const QVariant &value) {
    const QString key = name.toLower();
    // A name already present in any case keeps its first spelling and slot and only takes the new
    // value: set("Id",1), then set("ID",2) leaves one item ("Id",2).
    if (const auto it = index_.constFind(key); it != index_.constEnd()) {
        items_[*it].second = value;
        return;
    }
    index_.insert(key, int(items_.size()));
    items_.emplace_back(name, value);
}

bool Params::contains(const QString &name) const {
    return index_.contains(name.toLower());
}

QVariant Params::value(const QString &name) const {
    const auto it = index_.constFind(name.toLower());
    return it == index_.constEnd() ? QVariant() : items_[*it].second;
}

} // namespace db
