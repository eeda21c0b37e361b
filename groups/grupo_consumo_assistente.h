#pragma once

#include "framework/forms.h"

#include <QVariant>
#include <functional>

class QLineEdit;
class QTableView;
class QToolButton;

namespace framework {
class Dataset;
}

namespace groups {

// "Consulta CFOPs": every cost object or every commitment, several picked at once; "&Ok" gives
// their codes joined by commas, closing otherwise gives nothing.
class TF_Grupo_Detalhe_Assistente_Consulta : public framework::TF_Single_Form5 {
    Q_OBJECT
public:
    enum TOperState { opEmpenho, opObjetoCusto };
    TF_Grupo_Detalhe_Assistente_Consulta(QWidget *parent, TOperState operState);

    TOperState OperState;
    QString Seq_Consulta;
    framework::Dataset *Q_Consulta;
    QTableView *DBGrid1;
    QToolButton *SpeedButton1, *SpeedButton2;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void selecionaTudo();
    void ok();
};

// "Assistente": makes the group's cost object and commitment pairs from two lists of codes, each
// cost object with each commitment.
class TF_Grupo_Detalhe_Assistente : public framework::TF_Single_Form {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Assistente(QWidget *parent, const QVariant &familia, const QVariant &grupo);

    QLineEdit *edtObjetoCusto, *edtEmpenho;
    QToolButton *b_ObjetoCusto, *b_Empenho, *btnGerar;
    // Runs after the pairs were made (the group window reads its rows again).
    std::function<void()> gerado;

    // Shows the window modally.
    void executa();

private:
    void consulta(TF_Grupo_Detalhe_Assistente_Consulta::TOperState estado, QLineEdit *destino);
    void gera();
    QVariant familia_, grupo_;
};

} // namespace groups
