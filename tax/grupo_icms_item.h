#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"

#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QToolButton;

namespace framework {
class FormBuilder;
class Satellite;
} // namespace framework

namespace tax {

struct ConfiguracaoIcms;
class BeneficiosFiscaisItem;
class GrupoIcmsItemSaveRules;

// The attributes of a tax situation (CST) that a rule's fields follow.
struct AtributosCst {
    QString codigo;
    bool existe = false;
    int substituicao = 0;    // 1: the CST involves tax substitution
    int tipoReducao = 0;     // 0: no base reduction; 2, 3: the exempt-ICMS discount applies
    int tipoTributacao = -1; // 2: no rate; -1: not given
    int diferimento = 0;     // 1: deferral allowed
    bool substituicaoOu060() const { return existe && (substituicao == 1 || codigo == QLatin1String("060")); }
    bool e060() const { return existe && codigo == QLatin1String("060"); }
    static AtributosCst le(const QString &codigo);
};

// An aggregated tax of a rule: type, rate, order and the two formulas (administrators only).
class TF_Grupo_Icms_Item_Imposto : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Icms_Item_Imposto(QWidget *parent, framework::Dataset *impostos);
    framework::DbEdit *DBEditOrdem, *DBEditTipoImposto, *DBEditAliquota;
    QToolButton *b_tipo_imposto;
    framework::DbMemo *DBMemoFormula, *DBMemoFormulaDevolucao;
    void FormShow() override;

private:
    bool administrador_ = false;
};

// A product of the rule's ICMS group on which the official price list does not bear.
class TF_GrupoIcmsItemProdutoPauta : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_GrupoIcmsItemProdutoPauta(QWidget *parent, framework::Dataset *produtos, framework::Dataset *item);
    framework::DbEdit *DBEditProduto;
    QToolButton *b_produto;

private:
    framework::Dataset *item_;
};

// One ICMS rule of a group: its keys, rate and reduction and, page by page, substitution, ST in
// advance, DIFAL, the Simples Nacional and final-consumer exceptions, Fundersul, DIEF and the
// satellites. Opened by the group window over its rules.
class TF_Grupo_Icms_Item : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Icms_Item(QWidget *parent, framework::Dataset *itens, std::function<ConfiguracaoIcms()> configuracao);
    ~TF_Grupo_Icms_Item() override;

    // --- header
    framework::CodeField Natureza, Destino, Categoria, Situacao;
    QLabel *lblSituacao;
    framework::DbEdit *DBEditAliquota, *DBEditInciso;
    QWidget *LinhaInciso;
    // --- pages
    QTabWidget *PageControl1;
    QWidget *PanelPaginas; // the pages as buttons (layout of other countries)
    QWidget *TabGeral, *TabImpostos, *TabPauta, *TabSTAntecipada, *TabDifal, *TabSimples, *TabConsumidor, *TabFundersul,
        *TabDief;
    // Geral
    framework::DbEdit *DBEditReducao, *DBEditMargem, *DBEditReducaoST, *DBEditAnulacao, *DBEditIcmsInterno,
        *DBEditAliqDescIsento, *DBEditDiferido, *DBEditFundeinfra, *DBEditDesoneracao;
    framework::DbCheckBox *DBCheckRetidoAnt, *DBCheckIcmsIsento, *DBCheckAgregarIpi, *DBCheckRegimeRicms,
        *DBCheckExcecaoPisCofins, *DBCheckDeduzIcmsPis, *DBCheckDeduzFecpPis, *DBCheckDeduzIcmsCofins,
        *DBCheckDeduzFecpCofins;
    // Impostos Agregados, Produtos
    framework::Dataset *Q_Imposto, *Q_Produto_Pauta;
    framework::Satellite *SatImpostos, *SatProdutos;
    TF_Grupo_Icms_Item_Imposto *F_Imposto;
    TF_GrupoIcmsItemProdutoPauta *F_Produto_Pauta;
    // ST in advance
    framework::DbEdit *DBEditIva, *DBEditIcmsInternoDestino, *DBEditIcmsOperacao, *DBEditReducaoSTAnt, *DBEditCodigoDae;
    framework::DbCheckBox *DBCheckTituloSTAnt;
    framework::DbRadioGroup *DBRadioTipoDocumento;
    // DIFAL
    framework::DbEdit *DBEditAliqInternaDifal, *DBEditReducaoDifal, *DBEditFundoPobreza;
    framework::DbRadioGroup *DBRadioTipoFundoPobreza, *DBRadioFormaConsumidor, *DBRadioFormaNaoContribuinte;
    QWidget *LinhaFundoPobreza;
    // Simples Nacional
    framework::DbCheckBox *DBCheckSimples;
    framework::CodeField SituacaoSimples;
    framework::DbEdit *DBEditAliqSimples, *DBEditReducaoSimples, *DBEditRetencaoSimples, *DBEditPresumidoSimples,
        *DBEditMargemSsn, *DBEditReducaoSTSsn, *DBEditAnulacaoSsn, *DBEditIcmsInternoSsn, *DBEditDiferidoSimples;
    framework::DbMemo *DBMemoSimples;
    framework::DbCheckBox *DBCheckRetidoSsn;
    // Consumidor Final
    framework::CodeField SituacaoConsumidor;
    framework::DbEdit *DBEditAliqConsumidor, *DBEditReducaoConsumidor, *DBEditMargemSsc, *DBEditReducaoSTSsc,
        *DBEditAnulacaoSsc, *DBEditIcmsInternoSsc, *DBEditDiferidoConsumidor;
    framework::DbMemo *DBMemoConsumidor;
    framework::DbCheckBox *DBCheckRetidoSsc;
    // Fundersul
    framework::DbEdit *DBEditAliqFundersul;
    framework::DbCheckBox *DBCheckTituloFundersul;
    framework::CodeField EmpresaFundersul, EspecieFundersul, FornecedorFundersul, ContaFundersul, ObjetoFundersul;
    // DIEF
    framework::DbComboBox *DBComboDief, *DBComboDiefSem;
    // Benefício Fiscal
    BeneficiosFiscaisItem *Beneficios;
    // --- below the pages
    QWidget *PanelSuframa;
    framework::DbEdit *DBEditSuframa;
    framework::DbMemo *DBMemoObservacao;
    framework::DbCheckBox *DBCheckComissao, *DBCheckContasReceber, *DBCheckSaidaEstoque;

    void FormShow() override;
    // Leaving the codes of the header and of the exception pages.
    void SituacaoExit();
    void DestinoExit();
    void NaturezaExit();
    void SituacaoSimplesExit();
    void SituacaoConsumidorExit();
    // Leaving "Retenção" of the Simples Nacional page: the presumed rate.
    void RetencaoSimplesExit();
    // Leaving "ICMS Interno do Destino" of the ST-in-advance page.
    void IcmsInternoDestinoExit();

    const AtributosCst &cst() const { return cst_; }

private:
    void buildHeader(framework::FormBuilder &f);
    void buildGeral(framework::FormBuilder &f);
    void buildSatelites(framework::FormBuilder &f);
    void buildSTAntecipada(framework::FormBuilder &f);
    void buildDifal(framework::FormBuilder &f);
    void buildSimples(framework::FormBuilder &f);
    void buildConsumidor(framework::FormBuilder &f);
    void buildFundersul(framework::FormBuilder &f);
    void buildDief(framework::FormBuilder &f);
    void buildRodape(framework::FormBuilder &f);
    void declaraRegras();
    // The pages the configuration, the country, the line of business, the state and the CFOP show.
    void aplicaLayout();
    void mostraPagina(QWidget *page, bool visible);
    // Inside the state: no DIFAL page and, when `limpa`, its rates cleared; `primeiraPagina` also
    // makes the first page active (a destination just changed to inside the state).
    void aplicaDestino(bool limpa, bool primeiraPagina = false);
    void aplicaNatureza();
    void presetDeducoes();
    bool editando() const;
    bool descontoIsentoHabilitado() const;
    // Sets a value only when it differs, so that opening a rule does not mark it changed.
    void poe(const QString &field, const QVariant &value);

    std::function<ConfiguracaoIcms()> configuracaoDe_;
    std::unique_ptr<ConfiguracaoIcms> configuracao_;
    std::unique_ptr<GrupoIcmsItemSaveRules> rules_;
    AtributosCst cst_, cstSimples_, cstConsumidor_;
    QString destinoAplicado_; // the destination the pages follow now
};

} // namespace tax
