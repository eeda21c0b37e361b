#include "framework/filter_dialog.h"

#include "framework/keyboard.h"
#include "shell/errors.h"

#include <QFrame>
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
