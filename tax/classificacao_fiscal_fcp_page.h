#pragma once

// The poverty-fund rate of a classification for one state: the row window of the classification's
// page "FCP - Fundo Combate Pobreza".

#include "framework/code_field.h"
#include "framework/detail_grid.h"

namespace tax {

// "Variações Fundo Combate Pobreza da Classificação Fiscal ": the state, the rate and the ICMS rate
// it is bound to (empty: any). `classificacao` is the record the rows belong to.
class TF_ClassificacaoFiscalDetalheFCP : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_ClassificacaoFiscalDetalheFCP(QWidget *parent, framework::Dataset *linhas, framework::Dataset *classificacao);

    framework::CodeField Uf;
    framework::DbEdit *edAliquotaFcp, *edAliquotaIcms;

    void FormShow() override;
    void saiUf();
};

} // namespace tax
