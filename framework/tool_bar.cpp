/*
 * When the button's parent is a tool bar, hides the action carrying it; otherwise, or when no
 * action carries it, hides the button itself.
 */
#include "framework/tool_bar.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace framework {

void setToolButtonVisible(QToolButton *button, bool visible) {
    if (auto *bar = qobject_cast<QToolBar *>(button->parentWidget())) {
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == button) {
                a->setVisible(visible);
                return;
            }
    }
    button->setVisible(visible);
}

} // namespace framework
