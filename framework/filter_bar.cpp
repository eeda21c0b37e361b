/*
 * A row of filters whose values feed named parameters of one list dataset. radio and combo each
 * register a Filter (a parameter name plus either a button group with one value per button, or a
 * drop-down filled from fixed items and an optional query) and insert their widgets before the
 * trailing stretch. fill reloads the drop-downs, keeping a prior choice where it still exists.
 * bind copies each filter's value into the list's parameters, apply reopens the list with them,
 * and a user's choice runs apply and then emits applied.
 */
#include "framework/filter_bar.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "kernel/errors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace framework {

FilterBar::FilterBar(QWidget *parent, Dataset *list) : QWidget(parent), list_(list) {
    setObjectName(QStringLiteral("Panel_Filtros"));
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 2, 6, 2);
    // The stretch is added first and every later widget is inserted just before it, so the filters
    // pack to the left in the order they are made.
    layout_->addStretch(1);
}

QGroupBox *FilterBar::radio(const QString &name, const QString &caption, const QString &param, const Items &items,
                            int checked) {
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    Filter f;
    f.param = param;
    f.group = new QButtonGroup(box);
    // Button ids equal item indexes, so checkedId indexes values directly; a checked index outside
    // the items leaves no button checked.
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i].first, box);
        b->setObjectName(name + QString::number(i));
        b->setChecked(i == checked);
        f.group->addButton(b, i);
        f.values << items[i].second;
        row->addWidget(b);
    }
    // idClicked comes only from a user's click, which reads the list again at once.
    connect(f.group, &QButtonGroup::idClicked, this, [this](int) { kernel::guarded([this] { changed(); }); });
    filters_ << f;
    layout_->insertWidget(layout_->count() - 1, box);
    return box;
}

QComboBox *FilterBar::combo(const QString &name, const QString &caption, const QString &param, const QString &sql,
                            const Items &first) {
    auto *label = new QLabel(caption, this);
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(box);
    Filter f;
    f.param = param;
    f.combo = box;
    f.sql = sql;
    f.first = first;
    filters_ << f;
    // A choice made in the drop-down reads the list; one made by the window does not.
    connect(box, &QComboBox::activated, this, [this](int) { kernel::guarded([this] { changed(); }); });
    layout_->insertWidget(layout_->count() - 1, label);
    layout_->insertWidget(layout_->count() - 1, box);
    return box;
}

void FilterBar::fill() {
    for (const Filter &f : std::as_const(filters_)) {
        if (!f.combo)
            continue;
        const QVariant chosen = f.combo->currentData();
        f.combo->clear();
        for (const auto &[caption, value] : f.first)
            f.combo->addItem(caption, value);
        if (!f.sql.isEmpty()) {
            // The query's column 0 becomes each item's data and column 1 its caption, appended
            // after the fixed items.
            const db::Result r = list_->connection().exec(f.sql);
            for (int i = 0; i < r.rows(); ++i)
                f.combo->addItem(r.value(i, 1).toString(), r.value(i, 0));
        }
        // The former choice is found again by its data; failing that the first item is chosen, or
        // none when the drop-down is empty.
        const int again = chosen.isValid() ? f.combo->findData(chosen) : -1;
        f.combo->setCurrentIndex(again >= 0 ? again : (f.combo->count() > 0 ? 0 : -1));
    }
}

QVariant FilterBar::value(const QString &param) const {
    for (const Filter &f : filters_) {
        if (f.param != param)
            continue;
        if (f.combo)
            return f.combo->currentData();
        // With no button checked, checkedId is -1 and QList::value gives an invalid QVariant.
        return f.values.value(f.group->checkedId());
    }
    return {};
}

void FilterBar::setValue(const QString &param, const QVariant &value) {
    for (const Filter &f : std::as_const(filters_)) {
        if (f.param != param)
            continue;
        if (f.combo) {
            // A value not in the drop-down makes findData return -1, leaving nothing selected;
            // being a programmatic change, it does not emit activated, so the list is not read.
            f.combo->setCurrentIndex(f.combo->findData(value));
        } else {
            // A value matching no button leaves the current radio choice as it was.
            for (int i = 0; i < f.values.size(); ++i)
                if (f.values[i] == value)
                    f.group->button(i)->setChecked(true);
        }
    }
}

void FilterBar::bind() {
    // Each filter's parameter is set from value(), which for repeated parameter names always reads
    // the first filter registered with that name.
    for (const Filter &f : std::as_const(filters_))
        list_->setParam(f.param, value(f.param));
}

void FilterBar::apply() {
    bind();
    // The list is closed and opened so that the newly bound parameters take effect.
    list_->close();
    list_->open();
}

void FilterBar::changed() {
    apply();
    Q_EMIT applied();
}

} // namespace framework
