#pragma once

#include "framework/entry_grid.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace materials {

// The integration log: every attempt of the publications, newest first, filtered by resource,
// situation, date and key; the JSON sent and the reply of the current attempt shown formatted;
// pending attempts in red. "&Reenviar" publishes a pending attempt's record again, as it is now,
// through the publication every save uses; the log then resolves the earlier pending attempts.
// Read only: nothing of the log is written here.
class TF_IntegracaoLog : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_IntegracaoLog(QWidget *parent = nullptr);
    ~TF_IntegracaoLog() override;

    framework::Dataset *Q_IntegracaoLog;
    QTableView *DBGrid1;
    QLineEdit *edDataInicial, *edDataFinal, *edChave;
    QPushButton *B_Pesquisa;
    QPlainTextEdit *MemoEnvio, *MemoRetorno;
    QToolButton *B_Reenviar;
    QAction *Reenviar1;

    void FormShow() override;
    void B_PesquisaClick();
    void B_ReenviarClick();

    // A JSON text indented for reading; any other text as it is.
    static QString formatted(const QString &text);

private:
    void mostraAtual();
    bool podeReenviar() const;
};

} // namespace materials
