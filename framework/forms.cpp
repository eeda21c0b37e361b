/*
 * Builds the common frame of the module's dialogs: a white tool bar panel at the top and a body
 * layout below it. It also provides helpers that add tool buttons and menu items, where a menu
 * item works by clicking its button. TF_Global_Form lays out the panel and the body. The
 * single-window classes then add a close button, a pop-up menu whose Escape item clicks that
 * button, and the Enter handling of their generation. The tool bar must already exist when
 * buildSingle runs, because the close button is added to it.
 */
#include "framework/forms.h"

#include "framework/keyboard.h"
#include "kernel/errors.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

QToolButton *addToolButton(QToolBar *bar, const QString &objectName, const QString &caption, const QString &hint) {
    auto *b = new QToolButton(bar);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus); // tool bar buttons never take the focus
    b->setMinimumHeight(26);
    bar->addWidget(b);
    return b;
}

QAction *addMenuItem(QWidget *window, QMenu *menu, const QString &objectName, const QString &caption,
                     const QKeySequence &shortcut, QToolButton *button) {
    auto *a = new QAction(caption, window);
    a->setObjectName(objectName);
    // With an empty shortcut, the action is only a menu entry and is not registered on the window.
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        // The action is also added to the window because a shortcut in a pop-up menu that is not
        // showing would never fire; WindowShortcut makes it work from any control of the window.
        window->addAction(a);
    }
    menu->addAction(a);
    // A null button leaves the item unconnected, so choosing it does nothing.
    if (button)
        QObject::connect(a, &QAction::triggered, button, [button] {
            // A disabled button makes the menu item and its shortcut do nothing, so enabling the
            // button is the only switch needed for both.
            if (button->isEnabled())
                button->click();
        });
    return a;
}

ToolBarPanel addToolBarPanel(QWidget *window, QVBoxLayout *outer) {
    ToolBarPanel p;
    p.Panel_ToolBar = new QWidget(window);
    p.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    p.Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = p.Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    p.Panel_ToolBar->setPalette(white);
    auto *panel = new QVBoxLayout(p.Panel_ToolBar);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    p.Panel_TopToolBar = new QWidget(p.Panel_ToolBar);
    p.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    // A fixed 4-pixel strip above the tool bar.
    p.Panel_TopToolBar->setFixedHeight(4);
    panel->addWidget(p.Panel_TopToolBar);
    p.ToolBar1 = new QToolBar(p.Panel_ToolBar);
    p.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    p.ToolBar1->setIconSize(QSize(16, 16));
    panel->addWidget(p.ToolBar1);
    p.Bevel_Panel = new QFrame(p.Panel_ToolBar);
    p.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    p.Bevel_Panel->setFrameShape(QFrame::HLine);
    p.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    panel->addWidget(p.Bevel_Panel);
    // The panel is added to `outer` before any other widget, so callers must call this first for
    // the panel to sit at the top.
    outer->addWidget(p.Panel_ToolBar);
    return p;
}

TF_Global_Form::TF_Global_Form(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(0);

    // The widgets are parented to the dialog, so copying the pointers into members transfers
    // nothing; the dialog deletes them.
    const ToolBarPanel panel = addToolBarPanel(this, outer_);
    Panel_ToolBar = panel.Panel_ToolBar;
    Panel_TopToolBar = panel.Panel_TopToolBar;
    ToolBar1 = panel.ToolBar1;
    Bevel_Panel = panel.Bevel_Panel;

    auto *bodyWidget = new QWidget(this);
    Body = new QVBoxLayout(bodyWidget);
    Body->setContentsMargins(6, 6, 6, 6);
    // Stretch 1 lets the body take all extra height while the tool bar panel keeps its own size.
    outer_->addWidget(bodyWidget, 1);
}

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : TF_Global_Form(parent) {}

namespace {
// The template serves both generations, whose members have the same names but no common base that
// declares them.
template <class W> void buildSingle(W *w, const QString &hint, const QString &menuCaption) {
    w->setSizeGripEnabled(true);
    w->B_Sair = addToolButton(w->ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), hint);
    w->PopupMenu1 = new QMenu(w);
    w->PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Escape triggers Sair1, which clicks B_Sair, which closes the window; the press does nothing
    // while B_Sair is disabled.
    w->Sair1 = addMenuItem(w, w->PopupMenu1, QStringLiteral("Sair1"), menuCaption, QKeySequence(Qt::Key_Escape), w->B_Sair);
    QObject::connect(w->B_Sair, &QToolButton::clicked, w, &QWidget::close);
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, w,
                     [w](const QPoint &p) { w->PopupMenu1->popup(w->mapToGlobal(p)); });
}
} // namespace

TF_Single_Form::TF_Single_Form(QWidget *parent) : TF_Global_Form(parent) {
    buildSingle(this, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));
    installEnterHandling(this, EnterMode::GridNextColumn);
}

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent) {
    buildSingle(this, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
    installEnterHandling(this, EnterMode::GridNextColumnMemoOwn);
}

// Override cursors stack in Qt, so nested WaitCursor objects restore correctly, each destructor
// removing the one its constructor pushed.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

} // namespace framework
