#pragma once

#include <QObject>

class QWidget;

namespace framework {
class Dataset;
class FormBuilder;
class Satellite;
class TF_DetailBase;
} // namespace framework

namespace tax {

class TF_Grupo_Icms_Item_BeneficioFiscal;

// The page "Benefício Fiscal" of the ICMS rule window: the rule's fiscal benefits, and the benefit
// window that includes, changes and deletes them. A rule still being inserted is saved (and put
// back into edit) before its first benefit, which needs the rule's key.
class BeneficiosFiscaisItem : public QObject {
    Q_OBJECT
public:
    explicit BeneficiosFiscaisItem(framework::TF_DetailBase &janela);

    // The page on the rule window's builder.
    void build(framework::FormBuilder &f);
    // Reads the rule's benefits again (the rule window's opening).
    void reread();

    QWidget *TabBeneficio = nullptr;
    framework::Dataset *Q_Beneficio = nullptr;
    framework::Satellite *SatBeneficios = nullptr;
    TF_Grupo_Icms_Item_BeneficioFiscal *F_Beneficio = nullptr;

private:
    framework::TF_DetailBase &janela_;
};

} // namespace tax
