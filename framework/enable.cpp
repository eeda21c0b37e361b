// Switching edit controls between editable and read-only.
#include "framework/enable.h"

#include "framework/controls.h"
#include "framework/dataset.h"
#include "kernel/services.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// The concrete type decides how the control is switched; a null control or any other type is left
// unchanged.
void HabilitaCampo(QWidget *control, bool enable) {
    using namespace framework;
    if (!control)
        return;
    const QColor color = enable ? editableColor() : readOnlyColor();
    // A disabled control stays enabled, only read-only: it can still be read and copied from.
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setEnabled(true);
        edit->setReadOnly(!enable);
        // Read-only edits leave the tab order but still take focus on a click, so their text can
        // be selected.
        edit->setFocusPolicy(enable ? Qt::StrongFocus : Qt::ClickFocus);
        paintBase(edit, color);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setEnabled(true);
        memo->setReadOnly(!enable);
        memo->setFocusPolicy(Qt::StrongFocus); // memos stay in the tab order
        paintBase(memo, color);
    } else if (auto *text = qobject_cast<QTextEdit *>(control)) {
        text->setEnabled(true);
        text->setReadOnly(!enable);
        paintBase(text, color);
    } else if (auto *date = qobject_cast<QDateEdit *>(control)) {
        date->setEnabled(true);
        date->setReadOnly(!enable);
        date->setFocusPolicy(enable ? Qt::StrongFocus : Qt::ClickFocus);
        paintBase(date, color);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setEnabled(true);
        // A combo has no read-only mode: it ignores the user while "read-only".
        combo->setProperty("kavroReadOnly", !enable);
        // Clicks pass through the combo, and NoFocus keeps the keyboard away, so its value cannot
        // be changed.
        combo->setAttribute(Qt::WA_TransparentForMouseEvents, !enable);
        combo->setFocusPolicy(enable ? Qt::StrongFocus : Qt::NoFocus);
        paintBase(combo, color);
    } else if (auto *radio = qobject_cast<DbRadioGroup *>(control)) {
        // Unlike the others, a radio group is not forced enabled here; only its read-only state
        // and colour change.
        radio->setReadOnly(!enable);
        paintBase(radio, color);
    }
}

// A flag of -1 means "look it up": the situation's diferimento column decides, with a null value
// counting as 0. Only a flag of 1 makes the edit editable. An empty situation with -1 stays -1, so
// the edit turns read-only.
void HabilitaDiferimento(const QString &taxSituation, QWidget *edit, int flag) {
    if (flag == -1 && !taxSituation.isEmpty()) {
        const QVariant v = RetornaCampo(QStringLiteral("Kavro_fis.Situacao_Tributaria"), QStringLiteral("diferimento"),
                                        QStringLiteral("codigo_situacao_tributaria"), taxSituation);
        flag = v.isNull() ? 0 : v.toInt();
    }
    if (flag == 1) {
        HabilitaCampo(edit, true);
        return;
    }
    HabilitaCampo(edit, false);
    // Only an edit bound to a field has its value reset to zero when it turns read-only.
    if (auto *bound = qobject_cast<framework::DbEdit *>(edit))
        if (framework::Field *f = bound->field())
            f->setValue(0);
}

bool RegistroAlterado(const framework::Dataset *dataset) {
    // A null dataset counts as unchanged.
    return dataset && dataset->currentRecordChanged();
}
