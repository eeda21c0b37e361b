/*
 * Builds the two-button dialog frame. The constructor stacks a tool bar panel holding the OK and
 * Cancela buttons above a client widget, routes both buttons' clicks through kernel::guard to the
 * virtual click handlers, and installs Enter handling on the whole dialog. The handlers end the
 * dialog with accept() or reject(); TFilter5 only changes the object name.
 */
#include "framework/filter_dialog.h"

#include "framework/forms.h"
#include "framework/keyboard.h"
#include "kernel/errors.h"

#include <QFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {


TFilter::TFilter(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Filter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const ToolBarPanel panel = addToolBarPanel(this, layout);
    Panel_ToolBar = panel.Panel_ToolBar;
    ToolBar1 = panel.ToolBar1;
    Bevel_Panel = panel.Bevel_Panel;
    B_OK = addToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});

    Panel_Client = new QWidget(this);
    Panel_Client->setObjectName(QStringLiteral("Panel_Client"));
    // Stretch factor 1 gives the client area all extra height while the tool bar panel keeps its
    // own size.
    layout->addWidget(Panel_Client, 1);

    // The lambda calls through this, so a descendant's override of B_OKClick runs instead of the
    // base.
    connect(B_OK, &QToolButton::clicked, this, kernel::guard([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, kernel::guard([this] { B_CancelaClick(); }));

    installEnterHandling(this, EnterMode::GridNextColumn);
}

TFilter::~TFilter() = default;

void TFilter::B_OKClick() {
    accept();
}
void TFilter::B_CancelaClick() {
    reject();
}

TFilter5::TFilter5(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("Filter5"));
}
TFilter5::~TFilter5() = default;

} // namespace framework
