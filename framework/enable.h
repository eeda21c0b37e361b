#pragma once

#include <QString>

class QWidget;

namespace framework {
class Dataset;
}

// Switches an edit control between editable and read-only (a read-only control can still be read
// and copied from).
void HabilitaCampo(QWidget *control, bool enable);
// The deferral edit of a tax situation: editable only for the situations that defer.
void HabilitaDiferimento(const QString &taxSituation, QWidget *edit, int flag);
// Whether the dataset's current record carries changes.
bool RegistroAlterado(const framework::Dataset *dataset);
