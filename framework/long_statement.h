#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace db {
class Connection;
}

namespace framework {

// While it lives, a statement sent on the connection may run long without freezing the window:
// after half a second the indicator (a label of the window, "Pesquisando... (Esc cancela)") is
// shown and the window is repainted while the statement runs, and Esc asks the server to cancel
// the statement (libpq's cancel request); the statement then fails with SQLSTATE 57014, which
// db::isCancelled tells. Any other input is held back until the statement ends, so that nothing
// else reaches the connection meanwhile. The indicator is hidden again when the object goes.
class LongStatementWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;

    LongStatementWatch(db::Connection &connection, QWidget *indicator);
    ~LongStatementWatch() override;
    LongStatementWatch(const LongStatementWatch &) = delete;
    LongStatementWatch &operator=(const LongStatementWatch &) = delete;

    bool cancelled() const { return cancelled_; } // a statement was cancelled while it lived
    bool shown() const { return shown_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wait(qint64 elapsedMs);

    db::Connection &connection_;
    QPointer<QWidget> indicator_;
    bool previous_ = false;
    bool shown_ = false;
    bool filtering_ = false;
    bool requested_ = false;
    bool cancelled_ = false;
};

} // namespace framework
