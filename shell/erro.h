#pragma once

#include <QDialog>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace shell {

// The error window: asks the database for the user's wording of a raw error, shows it, and keeps
// the raw text as the technical message the user can copy.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The module's exception handler.
    void Translate(const QString &message);

    QString sMensagemTecnica;
    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1;
    QMenu *PopupMenu1;

    // "Copiar informações técnicas": five lines on the clipboard.
    QString technicalInformation() const;
    void CopiarInformacoesTecnicas();

private:
    QString userMessage(const QString &raw);
    void processaContabilizacao(const QString &raw);
};

} // namespace shell
