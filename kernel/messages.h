#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kernel {

enum class MsgIcon { Information, Warning, Error, Confirmation };

enum MsgButton { MB_Ok = 1, MB_Yes = 2, MB_No = 4, MB_Cancel = 8 };

// One service for every message box, question and input box of the module. Tests install a
// responder and read the history instead of a person looking at a screen.
class Messages {
public:
    struct Shown {
        QString text;
        QString caption;
        MsgIcon icon = MsgIcon::Information;
        int buttons = MB_Ok;
        bool input = false; // an input box (caption = title, text = prompt)
    };

    // Shows a message box and returns the button pressed (MB_Cancel when the box is closed).
    static int show(const QString &text, MsgIcon icon, int buttons = MB_Ok, const QString &caption = {});
    static void information(const QString &text, const QString &caption = {});
    static void warning(const QString &text, const QString &caption = {});
    static void error(const QString &text, const QString &caption = {});
    static int question(const QString &text, int buttons = MB_Yes | MB_No, const QString &caption = {});
    // An input box: std::nullopt when cancelled.
    static std::optional<QString> input(const QString &caption, const QString &prompt = {},
                                        const QString &defaultValue = {});

    // Tests: answer boxes without a screen. A responder returns the button for each box; an input
    // responder returns the text (std::nullopt = cancel). Without responders boxes are shown.
    using Responder = std::function<int(const Shown &)>;
    using InputResponder = std::function<std::optional<QString>(const Shown &)>;
    static void setResponder(Responder responder);
    static void setInputResponder(InputResponder responder);
    static bool headless();
    static const QList<Shown> &history();
    static void clearHistory();
    // Records a window the module showed in place of a message box (the error window).
    static void record(const Shown &shown);

    static QWidget *activeParent();
};

} // namespace kernel
