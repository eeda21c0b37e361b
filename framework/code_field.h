#pragma once

#include "framework/lookup_catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QToolButton;
class QWidget;

namespace framework {

class Dataset;
class DbEdit;
class DbText;

// A code field: the code edit, its lookup button (F3 in the edit presses it) and the description
// beside it. Choosing a row in the lookup writes the code and runs the edit's exit handler; the
// exit handler is the lookup's check (Lookup), which fills the description and the further fields.
struct CodeField {
    DbEdit *edit = nullptr;
    QToolButton *button = nullptr;
    DbText *description = nullptr; // none when the field fills nothing
    QList<QWidget *> widgets() const;
};

// The less usual parts of a code field's declaration.
struct CodeOptions {
    QString descriptionName;         // objectName of the description; default "txt_" + its field
    std::function<void()> exit;      // replaces the lookup's check as the exit handler
    std::function<void()> afterExit; // runs after the check (a label that follows the code)
    bool focusBeforeLookup = false;  // the lookup first focuses the code edit
    int width = 110;                 // of the code edit
};

// Declares a code field on a record in one line: edit and field, button, the shared lookup, and the
// fields its check fills (the first is the description shown beside the code).
CodeField codeField(QWidget *parent, Dataset *record, const QString &editName, const QString &field,
                    const QString &buttonName, const Lookup &lookup, const QStringList &fills,
                    const CodeOptions &options = {});

} // namespace framework
