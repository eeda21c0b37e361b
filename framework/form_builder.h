#pragma once

#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset_model.h"
#include "framework/relation.h"
#include "framework/satellite.h"

#include <QList>
#include <QString>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace framework {

class Dataset;
class TF_DetailBase;

// A row of a form: the widget to hide or show, and its label (none when the row has no label).
struct FormRow {
    QWidget *widget = nullptr;
    QLabel *label = nullptr;
    operator QWidget *() const { return widget; } // NOLINT: a row stands where its widget does
    QWidget *operator->() const { return widget; }
};

// Builds a detail window from declarations: panels, tabs with their pages, boxes, rows of a label
// and controls, code fields, registry buttons and child grids (satellites). Rows go into the
// container opened last (the window's body, a page, a box); controls are bound to the window's
// record (its DataSource). A tabbed window is then a declaration plus its rules file.
class FormBuilder {
public:
    explicit FormBuilder(TF_DetailBase *window);

    TF_DetailBase *window() const { return window_; }
    Dataset *record() const { return record_; }

    // --- containers
    QWidget *panel(const QString &objectName);                                          // in the body; rows go into it
    QTabWidget *tabs(const QString &objectName);                                        // a page control in the body
    QWidget *page(const QString &objectName, const QString &caption);                   // a new tab; rows go into it
    QGroupBox *box(const QString &objectName, const QString &caption, int stretch = 0); // until end()
    void end();                                                                         // closes the box opened last
    void stretch();                                                                     // empty space below the rows

    // A page control inside the current container (sub-tabs of a page): page() adds its pages
    // until endTabs(), which goes back to the enclosing page control, rows going on into the
    // container that held it.
    QTabWidget *innerTabs(const QString &objectName);
    void endTabs();

    // --- placing
    // A label (empty: none) and controls side by side; the row's widget is what to hide or show.
    FormRow row(const QString &label, const QList<QWidget *> &controls, bool stretchAfter = true);
    // A widget on its own line of the current container.
    void add(QWidget *widget, int stretch = 0);

    // --- controls (placed with row() or add())
    DbEdit *edit(const QString &objectName, const QString &field, int maxWidth = 0,
                 CharCase charCase = CharCase::Normal);
    DbCheckBox *check(const QString &objectName, const QString &field, const QString &caption,
                      const QVariant &checkedValue = 1, const QVariant &uncheckedValue = 0);
    DbComboBox *combo(const QString &objectName, const QString &field, const QList<Choice> &choices);
    DbRadioGroup *radio(const QString &objectName, const QString &field, const QString &caption,
                        const QList<Choice> &choices, int columns = 1);
    DbMemo *memo(const QString &objectName, const QString &field);
    DbText *text(const QString &objectName, const QString &field);
    QLabel *label(const QString &caption, const QString &objectName = {});
    QToolButton *button(const QString &objectName, const QString &caption);
    CodeField code(const QString &editName, const QString &field, const QString &buttonName, const Lookup &lookup,
                   const QStringList &fills, const CodeOptions &options = {});
    // The code field of a relation declared in a table (Table::relationOf): its lookup, the check
    // made from the relation, and the description column beside the code.
    CodeField code(const QString &editName, const TableRelation &relation, const QString &buttonName,
                   const CodeOptions &options = {});
    // The registry button of a code edit; nullptr when the registry is not in the catalogue.
    QToolButton *registry(const QString &objectName, const QString &caption, const QString &registryName,
                          QWidget *codeEdit);
    // A read-only grid over a dataset; a title click sorts by that column.
    QTableView *grid(const QString &objectName, Dataset *dataset, const QList<Column> &columns);
    // A child grid in a box with its "Adiciona" / "Modifica" / "Exclui" buttons and the declared
    // extra ones, beside it or below it as declared; the "none listed means all" box, when
    // declared, stands above the box.
    Satellite *satellite(const QString &boxName, const QString &boxCaption, const QString &gridName,
                         const Satellite::Declaration &declaration, const QList<Column> &columns, int stretch = 0);

private:
    QVBoxLayout *current() const;
    TF_DetailBase *window_;
    Dataset *record_;
    QTabWidget *tabs_ = nullptr;
    QList<QVBoxLayout *> stack_;
    // What a new page's rows stand in (the window's body, or the container of an inner page
    // control), and the enclosing page controls of inner ones.
    QList<QVBoxLayout *> pageBase_;
    struct Enclosing {
        QTabWidget *tabs;
        QList<QVBoxLayout *> stack, pageBase;
    };
    QList<Enclosing> enclosing_;
};

} // namespace framework
