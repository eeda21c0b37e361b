#pragma once

#include "framework/forms.h"

#include <QVariant>

class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Connection;
}
namespace framework {
class Dataset;
}

namespace tax {

// The poverty-fund rate of a state for every classification whose code lies between two codes
// (inclusive; compared as whole numbers when both are), in one statement: a classification that
// already has a rate for the state is passed over and keeps it. An ICMS condition of 0 or none is
// stored empty. Returns the rows written.
int geraFcpIntervalo(db::Connection &c, const QString &codigoInicial, const QString &codigoFinal, const QString &uf,
                     const QVariant &aliquotaFcp, const QVariant &aliquotaIcms);

// "Variações Fundo Combate Pobreza da Classificação Fiscal ": the rate of one state for a range of
// classifications at once. Its save runs the generation in one transaction and closes the window.
class TF_ClassificacaoFiscalDetalheGeracaoFCP : public framework::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ClassificacaoFiscalDetalheGeracaoFCP(QWidget *parent = nullptr);

    QToolButton *B_Novo, *B_Grava;
    QLineEdit *Edit_CodigoInicial, *Edit_CodigoFinal, *Edit_UF, *Edit_AliquotaFcp, *Edit_AliquotaIcms;
    QToolButton *b_inicial, *b_final, *b_uf;
    QLabel *lbl_inicial, *lbl_final, *lbl_uf;

    void FormShow();
    void B_GravaClick();
    void CodigoExit(QLineEdit *edit, QLabel *descricao);
    void UFExit();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void escolheClassificacao(QLineEdit *edit, QLabel *descricao, QToolButton *from);
    void escolheUF();
    framework::Dataset *semRegistro_;
};

} // namespace tax
