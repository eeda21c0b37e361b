/*
 * Builds a detail window's layout top-down from a sequence of calls. stack_ holds the open
 * containers' layouts, and the last one (current()) receives rows, boxes and added widgets. panel,
 * tabs and page reset the stack, box pushes onto it and end pops it. pageBase_ is the stack each
 * new page starts from; innerTabs saves tabs_, stack_ and pageBase_ in enclosing_, and endTabs
 * restores them. Control factories create widgets on the window bound to record_, and row() or
 * add() then reparent them into the current container.
 */
#include "framework/form_builder.h"

#include "framework/dataset.h"
#include "framework/dataset_grid.h"
#include "framework/detail_grid.h"
#include "framework/entry_grid.h"
#include "framework/registry_catalogue.h"
#include "kernel/errors.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

// record_ is the window's DataSource read once here. Rows placed before any container go straight
// into Body.
FormBuilder::FormBuilder(TF_DetailBase *window) : window_(window), record_(window->DataSource) {
    stack_ << window->Body;
    pageBase_ << window->Body;
}

QVBoxLayout *FormBuilder::current() const {
    return stack_.last();
}

// ---------------------------------------------------------------- containers

QWidget *FormBuilder::panel(const QString &objectName) {
    auto *w = new QWidget(window_);
    w->setObjectName(objectName);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    window_->Body->addWidget(w);
    // The whole stack is replaced, so boxes still open are left behind; end() then returns to
    // Body.
    stack_ = {window_->Body, v};
    return w;
}

QTabWidget *FormBuilder::tabs(const QString &objectName) {
    tabs_ = new QTabWidget(window_);
    tabs_->setObjectName(objectName);
    window_->Body->addWidget(tabs_, 1);
    // A new top-level page control forgets any inner page controls that are still open.
    stack_ = {window_->Body};
    pageBase_ = stack_;
    enclosing_.clear();
    return tabs_;
}

QTabWidget *FormBuilder::innerTabs(const QString &objectName) {
    // Example: in page A (stack [Body, vA]), innerTabs saves that state and sets pageBase_ to
    // [Body, vA]. page("A1") then gives [Body, vA, vA1], and endTabs brings back the outer tabs_
    // and [Body, vA], so later rows go into page A below the inner control.
    enclosing_ << Enclosing{tabs_, stack_, pageBase_};
    auto *t = new QTabWidget(current()->parentWidget());
    t->setObjectName(objectName);
    current()->addWidget(t, 1);
    tabs_ = t;
    pageBase_ = stack_;
    return t;
}

void FormBuilder::endTabs() {
    // Without an open innerTabs there is nothing to restore, so the call does nothing.
    if (enclosing_.isEmpty())
        return;
    const Enclosing e = enclosing_.takeLast();
    tabs_ = e.tabs;
    stack_ = e.stack;
    pageBase_ = e.pageBase;
}

QWidget *FormBuilder::page(const QString &objectName, const QString &caption) {
    // A page requested before any tabs() call creates the page control "PageControl1" in the body.
    if (!tabs_)
        tabs(QStringLiteral("PageControl1"));
    auto *w = new QWidget(tabs_);
    w->setObjectName(objectName);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(8, 8, 8, 8);
    tabs_->addTab(w, caption);
    // Each page starts from pageBase_, so boxes left open on the previous page do not carry over.
    stack_ = pageBase_;
    stack_ << v;
    return w;
}

QGroupBox *FormBuilder::box(const QString &objectName, const QString &caption, int stretch) {
    auto *b = new QGroupBox(caption, current()->parentWidget());
    b->setObjectName(objectName);
    auto *v = new QVBoxLayout(b);
    current()->addWidget(b, stretch);
    stack_ << v;
    return b;
}

void FormBuilder::end() {
    // The bottom layout is never popped, so current() always has a layout.
    if (stack_.size() > 1)
        stack_.removeLast();
}

void FormBuilder::stretch() {
    current()->addStretch(1);
}

// ---------------------------------------------------------------- placing

FormRow FormBuilder::row(const QString &label, const QList<QWidget *> &controls, bool stretchAfter) {
    auto *r = new QWidget(current()->parentWidget());
    auto *h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel *l = nullptr;
    if (!label.isEmpty()) {
        l = new QLabel(label, r);
        // A common minimum width of 150 lines up the controls of rows whose labels are shorter.
        l->setMinimumWidth(150);
        h->addWidget(l);
        if (!controls.isEmpty())
            l->setBuddy(controls.first());
    }
    for (QWidget *w : controls) {
        if (!w)
            continue; // a registry button of a registry the module does not have
        // The controls were created on the window and move into the row here.
        w->setParent(r);
        h->addWidget(w);
    }
    if (stretchAfter)
        h->addStretch(1);
    current()->addWidget(r);
    return {r, l};
}

void FormBuilder::add(QWidget *widget, int stretch) {
    // The widget is reparented into the widget that owns the current layout.
    widget->setParent(current()->parentWidget());
    current()->addWidget(widget, stretch);
}

// ---------------------------------------------------------------- controls

DbEdit *FormBuilder::edit(const QString &objectName, const QString &field, int maxWidth, CharCase charCase) {
    auto *e = new DbEdit(window_, record_, field, objectName);
    if (maxWidth > 0)
        e->setMaximumWidth(maxWidth);
    e->setCharCase(charCase);
    return e;
}

DbCheckBox *FormBuilder::check(const QString &objectName, const QString &field, const QString &caption,
                               const QVariant &checkedValue, const QVariant &uncheckedValue) {
    return new DbCheckBox(window_, record_, field, caption, objectName, checkedValue, uncheckedValue);
}

DbComboBox *FormBuilder::combo(const QString &objectName, const QString &field, const QList<Choice> &choices) {
    return new DbComboBox(window_, record_, field, choices, objectName);
}

DbRadioGroup *FormBuilder::radio(const QString &objectName, const QString &field, const QString &caption,
                                 const QList<Choice> &choices, int columns) {
    return new DbRadioGroup(window_, record_, field, caption, choices, columns, objectName);
}

DbMemo *FormBuilder::memo(const QString &objectName, const QString &field) {
    return new DbMemo(window_, record_, field, objectName);
}

DbText *FormBuilder::text(const QString &objectName, const QString &field) {
    return new DbText(window_, record_, field, objectName);
}

QLabel *FormBuilder::label(const QString &caption, const QString &objectName) {
    auto *l = new QLabel(caption, window_);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QToolButton *FormBuilder::button(const QString &objectName, const QString &caption) {
    auto *b = new QToolButton(window_);
    b->setObjectName(objectName);
    b->setText(caption);
    // The button stays out of the focus chain, so keyboard movement between controls passes over
    // it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

CodeField FormBuilder::code(const QString &editName, const QString &field, const QString &buttonName,
                            const Lookup &lookup, const QStringList &fills, const CodeOptions &options) {
    return codeField(window_, record_, editName, field, buttonName, lookup, fills, options);
}

CodeField FormBuilder::code(const QString &editName, const TableRelation &relation, const QString &buttonName,
                            const CodeOptions &options) {
    // Both column names are upper-cased; the description column is the only field filled from the
    // lookup, and relation.checked() supplies the lookup.
    return code(editName, relation.codeColumn.toUpper(), buttonName, relation.relation.checked(),
                {relation.descriptionColumn.toUpper()}, options);
}

QToolButton *FormBuilder::registry(const QString &objectName, const QString &caption, const QString &registryName,
                                   QWidget *codeEdit) {
    return registryButton(window_, objectName, caption, registryName, codeEdit);
}

QTableView *FormBuilder::grid(const QString &objectName, Dataset *dataset, const QList<Column> &columns) {
    QTableView *g = datasetGrid(window_, objectName, dataset, columns);
    // Column i of the grid follows columns[i], so the declaration order must match the grid's
    // column order.
    for (int i = 0; i < columns.size(); ++i)
        g->setColumnHidden(i, !columns[i].visible);
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g,
                     [g](int section) { kernel::guarded([g, section] { OrdenaPorColuna(g, section); }); });
    return g;
}

Satellite *FormBuilder::satellite(const QString &boxName, const QString &boxCaption, const QString &gridName,
                                  const Satellite::Declaration &declaration, const QList<Column> &columns,
                                  int stretch) {
    QGroupBox *b = new QGroupBox(boxCaption, current()->parentWidget());
    b->setObjectName(boxName);
    // The grid is built on the window by grid() and then moved into the box.
    QTableView *g = grid(gridName, declaration.dataset, columns);
    g->setParent(b);
    auto *s = new Satellite(window_, g, declaration);
    s->Box = b;
    // The "none means all" widget goes into the current container before the box is added, so it
    // stands above the box.
    if (s->NoneMeansAll)
        add(s->NoneMeansAll);
    current()->addWidget(b, stretch);
    const bool beside = s->layout() == ButtonLayout::Beside;
    // Beside puts the grid in a horizontal layout with a column of buttons; otherwise the grid
    // stands above a row of buttons. The grid takes stretch 1, and the trailing stretch packs the
    // buttons at the start.
    QBoxLayout *outer = beside ? static_cast<QBoxLayout *>(new QHBoxLayout(b)) : new QVBoxLayout(b);
    outer->addWidget(g, 1);
    const QList<QToolButton *> buttons = s->buttons();
    if (!buttons.isEmpty()) {
        QBoxLayout *row = beside ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
        for (QToolButton *button : buttons) {
            button->setParent(b);
            row->addWidget(button);
        }
        row->addStretch(1);
        outer->addLayout(row);
    }
    return s;
}

} // namespace framework
