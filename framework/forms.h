#pragma once

#include <QDialog>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace framework {

// A tool bar button with its caption and hint.
QToolButton *addToolButton(QToolBar *bar, const QString &objectName, const QString &caption, const QString &hint);
// A menu item that clicks a button, with its shortcut (also active anywhere in the window).
QAction *addMenuItem(QWidget *window, QMenu *menu, const QString &objectName, const QString &caption,
                     const QKeySequence &shortcut, QToolButton *button);

// The white tool bar panel at the top of the module's windows: a strip, the tool bar and a line.
struct ToolBarPanel {
    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QFrame *Bevel_Panel;
};
ToolBarPanel addToolBarPanel(QWidget *window, QVBoxLayout *outer);

// The window frame of the first generation: a white tool bar panel at the top.
class TF_Global_Form : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget *parent = nullptr);

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    QVBoxLayout *Body; // where descendants put their controls

protected:
    QVBoxLayout *outer_;
};

class TF_Global_Form5 : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);
};

// Single windows (assistants, copy dialogs) with only a close button.
class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget *parent = nullptr);
    QToolButton *B_Sair;
    QMenu *PopupMenu1;
    QAction *Sair1;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    QToolButton *B_Sair;
    QMenu *PopupMenu1;
    QAction *Sair1;
};

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace framework
