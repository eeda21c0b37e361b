#include "framework/filter_dialog.h"

#include "shell/errors.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

namespace {

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption) {
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(26);
    bar->addWidget(b);
    return b;
}

QTableView *gridOf(QWidget *w) {
    for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget())
        if (auto *grid = qobject_cast<QTableView *>(w))
            return grid;
    return nullptr;
}

} // namespace

TFilter::TFilter(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Filter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto *barLayout = new QVBoxLayout(Panel_ToolBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    barLayout->addWidget(ToolBar1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    barLayout->addWidget(Bevel_Panel);
    layout->addWidget(Panel_ToolBar);

    Panel_Client = new QWidget(this);
    Panel_Client->setObjectName(QStringLiteral("Panel_Client"));
    layout->addWidget(Panel_Client, 1);

    connect(B_OK, &QToolButton::clicked, this, shell::guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, shell::guard([this] { B_CancelaClick(); }));

    // Keyboard preview: the dialog sees every key of its controls before they do.
    qApp->installEventFilter(this);
}

TFilter::~TFilter() = default;

void TFilter::B_OKClick() {
    accept();
}
void TFilter::B_CancelaClick() {
    reject();
}

bool TFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && target->window() == this &&
            enterPressed(target))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFilter::enterPressed(QWidget *target) {
    if (QTableView *grid = gridOf(target)) {
        const QAbstractItemModel *model = grid->model();
        const QModelIndex current = grid->currentIndex();
        if (model && current.isValid() && model->columnCount() > 0) {
            const int column = (current.column() + 1) % model->columnCount();
            grid->setCurrentIndex(model->index(current.row(), column));
            return true;
        }
    }
    focusNextChild();
    return true;
}

TFilter5::TFilter5(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("Filter5"));
}
TFilter5::~TFilter5() = default;

} // namespace framework
