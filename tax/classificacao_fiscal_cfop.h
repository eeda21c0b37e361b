#pragma once

// The row windows of a classification's variations by CFOP: IPI, and PIS/COFINS for legal
// entities and for final consumers and natural persons.

#include "framework/code_field.h"
#include "framework/detail_grid.h"

class QLabel;

namespace framework {
class DbMemo;
class DbRadioGroup;
} // namespace framework

namespace tax {

class BlocoPisCofins;

// "Variações IPI por CFOP da Classificação Fiscal - Tabela TIPI": the CFOP, the IPI situation that
// may fix the taxation type, the rate (only for a taxed type that is not zero-rated) and a note.
class TF_Classificacao_Fiscal_Detalhe_IPI_CFOP : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Classificacao_Fiscal_Detalhe_IPI_CFOP(QWidget *parent, framework::Dataset *linhas);

    framework::CodeField Cfop, Situacao;
    framework::DbRadioGroup *rgTipoTributacao;
    framework::DbEdit *edAliquota;
    framework::DbMemo *memoObservacao;
    QWidget *linhaAliquota;

    void FormShow() override;
    void saiCfop();
    void saiSituacao();
    // The rate follows the type and the situation's zero rate.
    void regraTipo();

private:
    void aplicaSituacao(bool comMensagens);
    bool tipoLivre_ = true;
    bool aliquotaZero_ = false;
};

// "Variações PIS/COFINS por CFOP da Classificação Fiscal" (legal entities); the natural-person
// window is the same on its own rows.
class TF_ClassificacaoFiscalDetalhePISCOFINSCFOP : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(QWidget *parent, framework::Dataset *linhas);

    framework::CodeField Cfop;
    BlocoPisCofins *PisCofins;

    void FormShow() override;
    void saiCfop();

protected:
    TF_ClassificacaoFiscalDetalhePISCOFINSCFOP(QWidget *parent, framework::Dataset *linhas, const QString &name,
                                               const QString &caption);
};

class TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica : public TF_ClassificacaoFiscalDetalhePISCOFINSCFOP {
    Q_OBJECT
public:
    TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica(QWidget *parent, framework::Dataset *linhas);
};

// Leaves the CFOP of a row: a registered CFOP writes its name into `nomeField`, an unknown one is
// refused with its warning; an empty one clears the name.
void saiCfopDaLinha(framework::TF_DetailBase *window, QWidget *edit, const QString &nomeField);

} // namespace tax
