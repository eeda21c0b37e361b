#pragma once

#include "framework/filter_dialog.h"

class QAction;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;

namespace materials {

// Asks for the reason of a block ("B") or an unblock ("D") of a supply item: the reason's number,
// its lookup and its description. OK refuses an empty or unknown reason and keeps the dialog open.
class TF_Motivo_Bloqueio : public framework::TFilter {
    Q_OBJECT
public:
    explicit TF_Motivo_Bloqueio(QWidget *parent = nullptr);
    ~TF_Motivo_Bloqueio() override;

    QString tipoMotivo = QStringLiteral("B"); // set by the caller before showing

    QMenu *PopupMenu1;
    QAction *OK1, *Cancela1;
    QLabel *Label1;
    QSpinBox *edtMotivo;
    QToolButton *btnMotivo;
    QLabel *txtMotivo;

    // The reason chosen (0 = none).
    int motivo() const;

    // Shows the description of the typed reason; an unknown one is refused with a warning and a
    // silent abort.
    void ValidaMotivo();
    void btnMotivoClick();
    void B_OKClick() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString reasonCondition() const;
};

} // namespace materials
