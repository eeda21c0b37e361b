#include "support/save_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QtTest>

namespace testing {

Dialogs::Handler saveAs(const QString &path, const QString &filter) {
    return [path, filter](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        if (!dialog) {
            qWarning("the save dialog is not a file dialog");
            return;
        }
        if (!filter.isEmpty()) {
            dialog->selectNameFilter(filter);
            Q_EMIT dialog->filterSelected(filter);
        }
        // A dialog whose name edit has the focus keeps what is typed there: as a user, type the name.
        if (QWidget *focused = dialog->focusWidget())
            focused->clearFocus();
        dialog->selectFile(path);
        d->accept(); // QFileDialog::accept, which checks the name as the "Save" button does
    };
}

QByteArray runPython(const QString &script, const QStringList &arguments) {
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning("python failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

} // namespace testing
