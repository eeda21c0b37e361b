#include "db/params.h"

namespace db {

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values) {
    for (const auto &[name, value] : values)
        set(name, value);
}

void Params::set(const QString &name, const QVariant &value) {
    for (auto &item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    items_.emplace_back(name, value);
}

bool Params::contains(const QString &name) const {
    for (const auto &item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant Params::value(const QString &name) const {
    for (const auto &item : items_)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

} // namespace db
