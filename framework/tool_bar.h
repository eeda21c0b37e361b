#pragma once

class QToolButton;

namespace framework {

// Hides (or shows again) a button that sits on a tool bar: a tool bar's widget is shown through its
// action, so hiding the widget alone does not take it off the bar.
void setToolButtonVisible(QToolButton *button, bool visible);

} // namespace framework
