#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QToolButton;

namespace framework {

// The two-button dialog frame: a tool bar with "&OK" (B_OK) and "&Cancela" (B_Cancela) over a
// client area (Panel_Client) that the descendant fills. Both buttons close the dialog: OK with the
// Accepted result, Cancela with Rejected. A descendant that validates first overrides B_OKClick and
// calls the base (or accept()) when the data are good; the buttons run inside the error boundary.
//
// Keyboard preview: Enter anywhere in the dialog is taken by the dialog and moves the focus to the
// next control; in a grid it moves the current cell to the next column, wrapping to the first.
class TFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFilter(QWidget *parent = nullptr);
    ~TFilter() override;

    QWidget *Panel_ToolBar;
    QToolBar *ToolBar1;
    QFrame *Bevel_Panel;
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QWidget *Panel_Client;

protected:
    virtual void B_OKClick();
    virtual void B_CancelaClick();
};

// The same frame for the second generation of dialogs: its buttons end the dialog with the OK and
// Cancel results.
class TFilter5 : public TFilter {
    Q_OBJECT
public:
    explicit TFilter5(QWidget *parent = nullptr);
    ~TFilter5() override;
};

} // namespace framework
