#pragma once

// The row window of a classification's PIS/COFINS by customer.

#include "framework/code_field.h"
#include "framework/detail_grid.h"

namespace tax {

class BlocoPisCofins;

// "Variações PIS/COFINS por Cliente da Classificação Fiscal ": the customer, and the PIS/COFINS
// block with situations of any direction.
class TF_ClassificacaoFiscalDetalheCliente : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_ClassificacaoFiscalDetalheCliente(QWidget *parent, framework::Dataset *linhas);

    framework::CodeField Cliente;
    BlocoPisCofins *PisCofins;

    void FormShow() override;
    void saiCliente();
};

} // namespace tax
