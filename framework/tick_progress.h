#pragma once

#include <QList>

class QLabel;
class QProgressBar;
class QWidget;

namespace framework {

// While a window walks the rows of a list (marking them all, say): the given controls are
// disabled, the wait panel is shown and the progress bar counts the rows. Everything is restored
// when the guard goes, also after a failure.
class TickProgress {
public:
    TickProgress(QProgressBar *bar, QLabel *wait, const QList<QWidget *> &controls, int rows);
    ~TickProgress();
    TickProgress(const TickProgress &) = delete;
    TickProgress &operator=(const TickProgress &) = delete;

    void step();

private:
    QProgressBar *bar_;
    QLabel *wait_;
    QList<QWidget *> controls_;
    QList<bool> enabled_;
};

} // namespace framework
