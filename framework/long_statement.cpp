#include "framework/long_statement.h"

#include "db/connection.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace framework {

LongStatementWatch::LongStatementWatch(db::Connection &connection, QWidget *indicator)
    : connection_(connection), indicator_(indicator) {
    previous_ = connection_.hasWaiter();
    // An outer watch (a search inside a search) keeps the one already there.
    if (!previous_)
        connection_.setWaiter([this](qint64 elapsedMs) { return wait(elapsedMs); });
}

LongStatementWatch::~LongStatementWatch() {
    if (!previous_)
        connection_.setWaiter({});
    if (filtering_)
        qApp->removeEventFilter(this);
    if (indicator_ && shown_)
        indicator_->hide();
}

bool LongStatementWatch::wait(qint64 elapsedMs) {
    if (elapsedMs < kShowAfterMs || !qApp)
        return false;
    if (!shown_) {
        shown_ = true;
        qApp->installEventFilter(this);
        filtering_ = true;
        if (indicator_)
            indicator_->show();
    }
    // Paint events and the window system's input; the input itself is held back by the filter,
    // all but Esc.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Esc cancels the statement running when it was pressed, not the ones that follow (the list
    // read again as it was, say).
    const bool cancel = requested_;
    requested_ = false;
    cancelled_ = cancelled_ || cancel;
    return cancel;
}

bool LongStatementWatch::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            requested_ = true;
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
    case QEvent::ContextMenu:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace framework
