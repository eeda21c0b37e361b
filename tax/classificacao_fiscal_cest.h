#pragma once

#include "framework/filter_dialog.h"

class QLabel;
class QProgressBar;
class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class TickList;
} // namespace framework

namespace tax {

// "Código CEST Divergente": the classifications whose CEST does not fit their NCM, each with a
// suggested CEST the user may change through a lookup; the ticked rows that hold a suggestion get
// it as their CEST, each row all or nothing. Marks and suggestions live in the window only.
class TF_Classificacao_Fiscal_CEST : public framework::TFilter5 {
    Q_OBJECT
public:
    explicit TF_Classificacao_Fiscal_CEST(QWidget *parent = nullptr);
    ~TF_Classificacao_Fiscal_CEST() override;

    QToolButton *B_Aplicar;
    framework::TickList *Q_Cest;
    QTableView *Grid_Cest;
    QToolButton *B_CestSugerido;
    QToolButton *B_MarcarTodas, *B_DesmarcarTodas, *B_Inverter;
    QProgressBar *ProgressBar1;
    QLabel *Panel_Aguarde;

    // Runs the divergence function again; false when it found nothing.
    bool Carrega();
    void AplicarClick();
    void Marca(int como); // 1, 0, -1: every row ticked, unticked, turned over
    // The lookup of the CESTs the current row's NCM permits.
    void EscolheCest();

protected:
    void showEvent(QShowEvent *e) override;

private:
    framework::Dataset *semRegistro_;
    bool carregado_ = false;
};

} // namespace tax
