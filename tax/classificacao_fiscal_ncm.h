#pragma once

#include "framework/filter_dialog.h"
#include "integration/fiscal_service.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class TickList;
} // namespace framework

namespace tax {

// "Códigos NCM Divergentes": downloads the NCMs the fiscal service changed into the local copy when
// the window first shows, lists the differences between the copy and the classifications (page 1)
// and the materials, services and products whose classification has expired (page 2), and applies
// the marked rows: a classification created or updated per difference, a move to the chosen
// classification per expired item. Each correction is all or nothing; a failure stops at its row.
class TF_Classificacao_Fiscal_Atualiza_NCM : public framework::TFilter5 {
    Q_OBJECT
public:
    explicit TF_Classificacao_Fiscal_Atualiza_NCM(QWidget *parent = nullptr);
    ~TF_Classificacao_Fiscal_Atualiza_NCM() override;

    QToolButton *B_Aplicar;
    QTabWidget *PageControl1;
    QWidget *TS_Divergentes, *TS_Expirados;
    framework::TickList *Q_Divergentes, *Q_Expirados;
    QTableView *Grid_Divergentes, *Grid_Expirados;
    QLineEdit *Edit_ClassificacaoSugerida;
    QToolButton *B_ClassificacaoSugerida;
    QToolButton *B_MarcarTodas, *B_DesmarcarTodas, *B_Inverter;
    QProgressBar *ProgressBar1;
    QLabel *Panel_Aguarde;

    // The service's user, password and time-outs (the installation's, unless a caller sets others
    // before the window shows).
    integration::FiscalServiceSettings servico;

    // Downloads into the copy, then reopens both lists.
    void Baixa();
    void AbreListas();
    void AplicarClick();
    // 1 marks, 0 unmarks, -1 turns over every row of the current page.
    void Marca(int como);
    // The suggestion of the current expired row: by the lookup, or by the key typed.
    void EscolheSugestao();
    void SugestaoDigitada();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    framework::TickList *listaAtual() const;
    QTableView *gradeAtual() const;
    void atualizaBotoes();
    bool aplicaSugestao(int row, const QVariant &chave);
    void aplicaDivergencias();
    void aplicaExpirados();
    framework::Dataset *semRegistro_;
    bool baixado_ = false;
};

} // namespace tax
