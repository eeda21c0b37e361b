#pragma once

class QWidget;

namespace framework {

// How Enter behaves in a window (the window sees keys before its controls).
enum class EnterMode {
    NextControl,          // list windows: Enter moves to the next control
    GridNextColumn,       // Enter in a grid moves to its next column (wrapping); elsewhere next control
    GridNextColumnMemoOwn // as above, but a memo keeps Enter for its line breaks
};

void installEnterHandling(QWidget *window, EnterMode mode);

} // namespace framework
