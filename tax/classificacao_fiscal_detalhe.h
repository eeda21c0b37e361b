#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"

class QTabWidget;
class QTableView;
class QToolButton;

namespace framework {
class DbCheckBox;
class DbComboBox;
class DbMemo;
class DbRadioGroup;
class FormBuilder;
class Satellite;
struct Column;
} // namespace framework

namespace tax {

class BlocoPisCofins;
class TF_Classificacao_Fiscal_Detalhe_IPI_CFOP;
class TF_ClassificacaoFiscalDetalheCliente;
class TF_ClassificacaoFiscalDetalheFCP;
class TF_ClassificacaoFiscalDetalhePISCOFINSCFOP;
class TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica;

// "Detalhes Classificação Fiscal - Tabela TIPI": the classification's header, its IPI with the
// customers with suspension and the variations by CFOP, its PIS/COFINS for legal entities and for
// natural persons with their variations by CFOP and by customer, its poverty-fund rates per state,
// the IBGE code and the DIFAL form. Every row of a variation belongs to a saved classification: the
// grids' buttons save the classification first and put it back in edit.
class TF_Classificacao_Fiscal_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Classificacao_Fiscal_Detalhe(QWidget *parent, framework::Dataset *classificacoes);
    ~TF_Classificacao_Fiscal_Detalhe() override;

    // header
    framework::DbEdit *DBEdit1, *DBEdit2, *DBEditNcm, *DBEditInicioVigencia, *DBEditFimVigencia;
    framework::DbMemo *DBMemoDescricao;
    framework::CodeField Cest;
    framework::DbComboBox *DBComboUnidadeTributavel;
    QTabWidget *PageControl1, *PageControlPisCofins;
    QWidget *TabSheetIPI, *TabSheetPisCofins, *TabSheetFCP, *TabSheetIBGE, *TabSheetDIFAL;
    QWidget *TabSheetJuridica, *TabSheetFisica, *TabSheetClientes, *TabSheetApuracao;
    // IPI
    framework::CodeField SituacaoIpi;
    framework::DbRadioGroup *rgTipoTributacao;
    framework::DbEdit *DBEditAliquotaIpi;
    QWidget *linhaAliquotaIpi;
    // PIS/COFINS
    BlocoPisCofins *PisCofinsJuridica, *PisCofinsFisica;
    framework::DbCheckBox *cbMetodoA, *cbMetodoB, *cbMetodoC;
    // IBGE and DIFAL
    framework::DbEdit *DBEditCodigoIbge, *DBEditDescricaoIbge, *DBEditUnidadeIbge;
    framework::DbCheckBox *cbExcecaoDifal;
    framework::DbRadioGroup *rgFormaDifal;

    // the rows of the classification
    framework::Dataset *Q_Ipi_Cfop, *Q_Suspensao_Ipi, *Q_PisCofins_Cfop, *Q_PisCofins_Cfop_Fisica, *Q_PisCofins_Cliente,
        *Q_Fcp;
    framework::Satellite *SatIpiCfop, *SatSuspensaoIpi, *SatPisCofinsCfop, *SatPisCofinsCfopFisica,
        *SatPisCofinsCliente, *SatFcp;
    TF_Classificacao_Fiscal_Detalhe_IPI_CFOP *F_Ipi_Cfop;
    TF_ClassificacaoFiscalDetalhePISCOFINSCFOP *F_PisCofins_Cfop;
    TF_ClassificacaoFiscalDetalhePISCOFINSCFOPFisica *F_PisCofins_Cfop_Fisica;
    TF_ClassificacaoFiscalDetalheCliente *F_PisCofins_Cliente;
    TF_ClassificacaoFiscalDetalheFCP *F_Fcp;

    void FormShow() override;
    // Exits of the IPI situation, and the rule of the IPI rate.
    void saiSituacaoIpi();
    void regraTipoIpi();

private:
    void buildHeader(framework::FormBuilder &f);
    void buildIpi(framework::FormBuilder &f);
    void buildPisCofins(framework::FormBuilder &f);
    void buildFcp(framework::FormBuilder &f);
    void buildIbgeDifal(framework::FormBuilder &f);
    framework::Satellite *satelite(framework::FormBuilder &f, const QString &box, const QString &caption,
                                   const QString &grid, const QString &name, framework::Dataset *rows,
                                   framework::TF_DetailBase *detail, const QString &rowKey, const QStringList &hints,
                                   const QList<framework::Column> &columns);
    // Applies what the IPI situation says; false when it is empty or unknown.
    bool aplicaSituacaoIpi(bool comMensagens);

    bool tipoIpiLivre_ = true;
    bool ipiAliquotaZero_ = false;
};

} // namespace tax
