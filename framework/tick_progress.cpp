/*
 * The constructor saves each control's enabled state and disables it, and the destructor puts back
 * exactly those states, so a control that was already disabled stays so. Zero rows still gets a
 * range of 0 to 1.
 */
#include "framework/tick_progress.h"

#include <QLabel>
#include <QProgressBar>

namespace framework {

TickProgress::TickProgress(QProgressBar *bar, QLabel *wait, const QList<QWidget *> &controls, int rows)
    : bar_(bar), wait_(wait), controls_(controls) {
    for (QWidget *w : controls_) {
        enabled_ << w->isEnabled();
        w->setEnabled(false);
    }
    bar_->setRange(0, qMax(rows, 1));
    bar_->setValue(0);
    wait_->setVisible(true);
}

TickProgress::~TickProgress() {
    for (int i = 0; i < controls_.size(); ++i)
        controls_[i]->setEnabled(enabled_[i]);
    bar_->setValue(0);
    wait_->setVisible(false);
}

void TickProgress::step() {
    bar_->setValue(bar_->value() + 1);
}

} // namespace framework
