/*
 * Assembles a code field from three parts: a DbEdit bound to the record's field, a "..." lookup
 * button paired with it through bindLookup and, when fills is not empty, a bold navy DbText
 * showing the first filled field. The edit's exit handler is either the caller's exit, or runCheck
 * followed by afterExit. The lookup writes the chosen value into the field and then calls that
 * same handler, so choosing a code and typing one take the same path.
 */
#include "framework/code_field.h"

#include "framework/controls.h"
#include "framework/dataset.h"

#include <QToolButton>

namespace framework {

// The description is added only when present, so a field that fills nothing gives two widgets.
QList<QWidget *> CodeField::widgets() const {
    QList<QWidget *> w{edit, button};
    if (description)
        w << description;
    return w;
}

CodeField codeField(QWidget *parent, Dataset *record, const QString &editName, const QString &field,
                    const QString &buttonName, const Lookup &lookup, const QStringList &fills,
                    const CodeOptions &options) {
    CodeField c;
    c.edit = new DbEdit(parent, record, field, editName);
    c.edit->setMaximumWidth(options.width);
    c.button = new QToolButton(parent);
    c.button->setObjectName(buttonName);
    c.button->setText(QStringLiteral("..."));
    if (options.exit) {
        c.edit->onExit = options.exit;
    } else {
        // The lookup, the field and the fills are copied into the closure, while the record is
        // kept as a pointer, so the dataset has to outlive the edit.
        c.edit->onExit = [record, lookup, field, fills, after = options.afterExit] {
            runCheck(lookup, *record, field, fills);
            if (after)
                after();
        };
    }
    DbEdit *edit = c.edit;
    bindLookup(c.edit, c.button, [record, lookup, field, edit, focus = options.focusBeforeLookup] {
        if (focus)
            edit->setFocus(Qt::OtherFocusReason);
        const QVariant chosen = runLookup(lookup, *record, edit);
        // A null result (a cancelled lookup) leaves the field untouched and runs no exit handler.
        if (chosen.isNull())
            return;
        record->setValue(field, chosen);
        if (edit->onExit)
            edit->onExit();
    });
    if (!fills.isEmpty()) {
        const QString &descriptionField = fills.first();
        c.description =
            new DbText(parent, record, descriptionField,
                       options.descriptionName.isEmpty() ? QStringLiteral("txt_") + descriptionField.toLower()
                                                         : options.descriptionName);
        c.description->setMinimumWidth(260);
        QFont f = c.description->font();
        f.setBold(true);
        c.description->setFont(f);
        QPalette p = c.description->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        c.description->setPalette(p);
    }
    return c;
}

} // namespace framework
