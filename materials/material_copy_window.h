#pragma once

#include "framework/filter_dialog.h"

#include <QString>

class QLabel;
class QSpinBox;
class QToolButton;

namespace materials {

class TF_Material;

// "Copiar " + kind: copies the material, service or product chosen as the origin under a new code
// (drawn from the materials' sequence when the origin is left, or typed). "&OK" copies and keeps
// the window open for the next copy; "&Cancela" closes it.
class TF_Copiar_Materiais : public framework::TFilter {
    Q_OBJECT
public:
    // An empty kind name is refused ("vNomeTela: Parâmetro deve ser informado.").
    TF_Copiar_Materiais(QWidget *owner, const QString &vNomeTela);
    ~TF_Copiar_Materiais() override;

    QString vChamou;         // the kind: "Material", "Produto" or "Serviço"
    qint64 vSQ_Material = 0; // the new code
    bool geraNumero = true;  // the next exit of the origin draws a new code

    QLabel *Label1;
    QSpinBox *edt_CodigoOrigem;
    QToolButton *b_CodigoOrigem;
    QLabel *lbl_DescricaoOrigem;
    QLabel *Label2;
    QSpinBox *edt_NovoCodigo;

    void b_CodigoOrigemClick();
    void edt_CodigoOrigemExit();
    void edt_NovoCodigoExit();
    void B_OKClick() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 origemSaida_ = -1; // the origin its exit handler last saw
};

// Plugs the copy window into the supplies list's "&Copiar".
void instalaCopiaMaterial();

} // namespace materials
