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

// The target of a copied rule: state, order category, operation nature, tax situation and rate.
struct DestinoCopia {
    QString destino;
    QVariant categoria;
    QString natureza; // as typed: a comma or a point before the decimals
    QString situacao;
    QVariant aliquota;
};

// Copies the rule `origem` into its own group under the target's keys and rate, in one statement:
// nothing is written when the group already has a rule for that state and category. Returns
// whether the rule was written. The rule's other satellites are not copied.
bool copiaItemGrupoIcms(db::Connection &conn, const QVariant &origem, const DestinoCopia &destino);

// Copies every rule of one group into another that has none of their keys yet, in one statement;
// a rule whose state, category, operation nature and tax situation the target already has is left
// out. Returns the number of rules written.
int copiaItensGrupoIcms(db::Connection &conn, const QVariant &grupoOrigem, const QVariant &grupoDestino);

// "Copiar Item Grupo ICMS": a new rule of the same group from the selected one.
class TF_Grupo_Icms_Detalhe_Copiar : public framework::TF_Single_Form {
    Q_OBJECT
public:
    TF_Grupo_Icms_Detalhe_Copiar(QWidget *parent, framework::Dataset *itens);

    QToolButton *B_Copiar;
    QLineEdit *Edit1, *nEdit2, *nEdit3, *Edit2, *nEdit5;
    QToolButton *b_destino, *b_categoria, *b_natureza, *b_situacao;
    QLabel *lbl_destino, *lbl_categoria, *lbl_natureza, *lbl_situacao;

    void FormShow();
    void B_CopiarClick();
    // Leaving an edit refreshes its description.
    void Edit1Exit();
    void nEdit2Exit();
    void nEdit3Exit();
    void Edit2Exit();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    framework::Dataset *itens_;
};

} // namespace tax
