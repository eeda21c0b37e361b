#pragma once

#include "framework/filter_dialog.h"
#include "kernel/messages.h"

#include <QString>
#include <QVariant>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace framework {

// What a registry's block and unblock need: the reasons it offers, the dialog's names and texts,
// and the statement that writes the history row. Table and column names are the registry's own,
// written in its declaration; every value travels as a bound parameter.
struct BlockDeclaration {
    // --- the reasons: table, key, description and the action ("B"/"D") a reason is for; the
    // usable ones have `active` = 1
    QString reasonTable;
    QString reasonKey;
    QString reasonDescription = QStringLiteral("descricao");
    QString reasonAction = QStringLiteral("tipo");
    QString reasonActive = QStringLiteral("ativo");
    QString tag;                                            // the program tag of the lookup
    QString descriptionTitle = QStringLiteral("Descrição"); // the lookup's description column

    // --- the dialog
    QString name = QStringLiteral("F_Motivo_Bloqueio");
    QString blockCaption = QStringLiteral("Informe o motivo...");
    QString unblockCaption = QStringLiteral("Informe o motivo...");
    QString reasonEdit = QStringLiteral("edtMotivo");
    QString reasonButton = QStringLiteral("btnMotivo");
    QString reasonText = QStringLiteral("txtMotivo");
    QString noteMemo; // a note asked with the reason ("Observação"); none when empty
    int noteLength = 100;
    QString cancelCaption = QStringLiteral("&Cancela");

    // --- the messages
    QString missingReason = QStringLiteral("Atenção! É obrigatório informar o motivo. Por favor verifique!");
    kernel::MsgIcon missingReasonIcon = kernel::MsgIcon::Warning;
    QString unknownReason = QStringLiteral("Atenção! Motivo não localizado. Por favor verifique!");
    QString missingNote;

    // --- the history row: a statement with :chave (the record), :motivo, :tipo and :observacao,
    // written and committed by "&OK"; a failure is shown under `failureCaption` and the dialog
    // stays open. Empty: the caller writes it with the chosen reason.
    QString writeHistory;
    QString failureCaption = QStringLiteral(".:: Advertência ::.");
};

// Asks for the reason of a block ("B") or an unblock ("D") of a record: the reason's number, its
// lookup (the third lookup dialog over the active reasons of that action) and its description, and
// the note when the registry keeps one. "&OK" refuses an empty or unknown reason (and an empty
// note) and keeps the dialog open; with a history statement it writes the history row.
class BlockDialog : public TFilter {
    Q_OBJECT
public:
    BlockDialog(QWidget *parent, const BlockDeclaration &declaration);
    ~BlockDialog() override;

    QString tipoMotivo = QStringLiteral("B"); // the action, set by the caller before showing
    QVariant chave;                           // the record's key, for the history row

    QMenu *PopupMenu1;
    QAction *OK1, *Cancela1;
    QLabel *Label1;
    QSpinBox *edtMotivo;
    QToolButton *btnMotivo;
    QLabel *txtMotivo;
    QPlainTextEdit *memoObservacao = nullptr;

    const BlockDeclaration &declaration() const { return d_; }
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
    BlockDeclaration d_;
    QString action() const; // "B" or "D"
    void writeHistory();
};

} // namespace framework
