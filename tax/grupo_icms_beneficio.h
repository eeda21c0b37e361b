#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"

#include <memory>

class QPushButton;
class QTableView;
class QToolButton;

namespace framework {
class FormBuilder;
class Table;
} // namespace framework

namespace tax {

class GrupoIcmsBeneficioSaveRules;

// kavro_ven.grupo_icms_beneficio_fiscal: the fiscal benefits of an ICMS rule, with the names of
// the codes they point to and the formula registered for the benefit and state.
const framework::Table &beneficiosFiscais();
// The benefits of one rule (":sequencial_item_grupo_icms").
QString beneficiosDoItemWhere();
// What the formula column says when no formula is registered for the benefit and state.
QString formulaAusente();

// One fiscal benefit of an ICMS rule: the benefit and company (fixed once stored), its rates and
// decree, the retention payable and the codes and observation of the ICMS assessment and the EFD.
// The rule's dataset gives the rule's rate, reduction and operation-nature name.
class TF_Grupo_Icms_Item_BeneficioFiscal : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Icms_Item_BeneficioFiscal(QWidget *parent, framework::Dataset *beneficios, framework::Dataset *item);
    ~TF_Grupo_Icms_Item_BeneficioFiscal() override;

    framework::DbComboBox *DBComboBeneficio;
    framework::CodeField Empresa;
    framework::DbEdit *DBEditUF, *DBEditAliquota, *DBEditDecreto, *DBEditAliquotaCusto;
    framework::DbMemo *DBMemoFormula;
    // retention
    framework::DbCheckBox *DBCheckRetencao;
    framework::DbEdit *DBEditAliquotaRetencao;
    framework::CodeField EmpresaLocal, Especie, Fornecedor, Conta, ObjetoCusto;
    // assessment and EFD
    framework::DbEdit *DBEditCodigoAjuste, *DBEditCodigoAjusteApuracao;
    framework::CodeField Historico;
    framework::DbMemo *DBMemoObservacao;
    QToolButton *b_campos_substituicao, *b_observacoes_anteriores;

    void FormShow() override;

    // Leaving the code fields (while editing).
    void EmpresaExit();
    void EmpresaLocalExit();
    void EspecieExit();
    void FornecedorExit();
    void ContaExit();
    void ObjetoCustoExit();
    void HistoricoExit();
    // Leaving the retention rate: the presumed credit worked out from the rule's rate.
    void AliquotaRetencaoExit();
    // "Campos de Substituição (F3)": the chosen field goes into the observation at the caret.
    void CamposSubstituicao();
    // "Incluir Observações Anteriores": an earlier observation replaces this one.
    void ObservacoesAnteriores();

private:
    void buildCabecalho(framework::FormBuilder &f);
    void buildRetencao(framework::FormBuilder &f);
    void buildApuracao(framework::FormBuilder &f);
    void declaraRegras();
    bool editando() const;
    // Sets a value only when it differs (opening does not mark the record changed).
    void poe(const QString &field, const QVariant &value);
    // The retention account of the current company (or of a company whose branch it is): stores its
    // key and description and, with the unified chart, fixes, frees or rules out the cost object.
    struct ContaRetencao {
        bool existe = false;
        bool ativa = false;
        bool visivel = false;
    };
    ContaRetencao resolveConta();
    // The duplicate warning of the company exit: another benefit of this kind, state and company.
    void avisaDuplicado();
    // A code checked against its registry: empty clears the names, unknown warns, clears them and
    // keeps the focus, found stores them.
    void confere(const framework::CodeField &c, const QString &field, const QString &sql, const QStringList &fills,
                 const QString &missing);

    framework::Dataset *item_;
    std::unique_ptr<GrupoIcmsBeneficioSaveRules> rules_;
    bool unificado_ = false;      // the unified chart of accounts
    bool utilizaCredito_ = false; // the presumed credit is in use: the retention is checked
    bool objetoTravado_ = false;  // the account fixes (or rules out) the cost object
};

// The distinct observations of the other benefits of the same kind; the chosen one replaces the
// observation being edited.
class TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais : public QDialog {
    Q_OBJECT
public:
    TF_Grupo_Icms_Item_BeneficioFiscal_DadosAdicionais(QWidget *parent, framework::Dataset *beneficio);

    framework::Dataset *Q_Observacoes;
    QTableView *DBGridObservacoes;
    QPushButton *b_retornar;

    void Retornar();

private:
    framework::Dataset *beneficio_;
};

} // namespace tax
