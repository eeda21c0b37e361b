#pragma once

#include "kernel/errors.h"

namespace framework {

// A save rule's refusal: the message with its icon (and caption, when it has one) and the field whose
// control the window focuses. The detail window that runs the save shows it, focuses the control
// bound to the field (selecting its tab page) and keeps the record in edit; elsewhere the message is
// shown with its icon all the same.
class Refusal : public kernel::MessageError {
public:
    Refusal(const QString &message, kernel::MsgIcon icon, const QString &field = {}, const QString &caption = {})
        : kernel::MessageError(message, icon, caption), field_(field) {}

    const QString &field() const { return field_; }

private:
    QString field_;
};

} // namespace framework
