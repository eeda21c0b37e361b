#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QHBoxLayout;

namespace framework {

class Dataset;

// The filters of a list window above its grid: radio groups and drop-downs, each bound to a
// parameter of the list's statement. Choosing another value (a click in a radio group, a choice in
// a drop-down) writes every filter's value into its parameter and reads the list again; the
// values are bound, never written into the statement.
class FilterBar : public QWidget {
    Q_OBJECT
public:
    using Items = QList<QPair<QString, QVariant>>; // caption, value

    FilterBar(QWidget *parent, Dataset *list);

    // A radio group of the items, the `checked` one (from 0) chosen at start.
    QGroupBox *radio(const QString &name, const QString &caption, const QString &param, const Items &items,
                     int checked = 0);
    // A drop-down with the entries `first` and then the rows of `sql` (value, caption), read each
    // time the bar is filled (fill()); the first entry is chosen at start.
    QComboBox *combo(const QString &name, const QString &caption, const QString &param, const QString &sql,
                     const Items &first = {});

    // Reads the drop-downs' rows again, keeping the chosen values where they are still offered.
    void fill();
    // The value chosen for a parameter, and choosing one (without reading the list).
    QVariant value(const QString &param) const;
    void setValue(const QString &param, const QVariant &value);
    // Writes the chosen values into the list's parameters and reads the list again.
    void apply();
    // Writes them without reading (the window opens the list itself).
    void bind();

Q_SIGNALS:
    void applied(); // after the list was read again by a change of the filters

private:
    struct Filter {
        QString param;
        QButtonGroup *group = nullptr;
        QList<QVariant> values; // of the radio buttons, by their id
        QComboBox *combo = nullptr;
        QString sql;
        Items first;
    };
    Dataset *list_;
    QHBoxLayout *layout_;
    QList<Filter> filters_;
    void changed();
};

} // namespace framework
