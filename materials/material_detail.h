#pragma once

#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/detail_grid.h"
#include "framework/satellite.h"

#include <QVariant>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QTabWidget;
class QTableView;
class QToolButton;

namespace framework {
class FormBuilder;
}

namespace materials {

class MaterialSaveRules;
class ProductSaveRules;
class TF_Material_Detalhe_Conversao_Unidade;
class TF_Material_Detalhe_Unidade_Equivalente;
class TF_Material_Detalhe_Produto;
class ProdutosMaterial;
class EstoqueMaterial;
class HistoricoMaterial;
class FaturamentoMaterial;
class FornecedoresMaterial;
class ObservacoesMaterial;

// The material detail: where a material, product or service is created and changed. It edits the
// current row of the supplies list's material dataset (over KAVRO_MAT.V_MATERIAL); creating the
// window installs the material's save rules on that dataset (materials/material_save.h), so they
// run whichever window posts it.
class TF_Material_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe(QWidget *parent, framework::Dataset *source);
    ~TF_Material_Detalhe() override;

    // "I" while a new material is open, "U" while an existing one is, "N" after the window closes.
    QString Tipo_Operacao = QStringLiteral("N");
    // "S" when the next save publishes the material.
    QString EnviaWebHooks = QStringLiteral("N");
    // Set on every opening; read by the product save.
    int ValidarTabelasFilhasProduto = 0;
    // Set while the window saves the material for a unit conversion (the "Compra" tab, the
    // conversions' "Adiciona"): that save skips the default-unit check.
    bool SalvaParaConversao = false;
    // The material code shown when the window opened (a rejected duplicate gets it back).
    QVariant CodigoMaterialAbertura;

    MaterialSaveRules &saveRules() { return *rules_; }
    // The save rules of the material's products (Q_Produto), with this window's material.
    ProductSaveRules &productRules() { return *productRules_; }

    // Opens the product window on Q_Produto's current row: a new row (`novo`, already started
    // with the product's defaults) from "Adiciona", the current product from "Modifica". The
    // product window saves the row itself; the products are read again when it returns.
    std::function<void(bool novo)> abreJanelaProduto;

    // Seams for the satellite grids other windows add later (suppliers, storage rows): each is
    // called where the material window reopens that grid: at opening, on entering its tab and
    // after a committed save of the material (never inside the save's transaction).
    std::function<void()> reabreFornecedores;
    std::function<void()> reabreArmazenagem;
    // The suppliers' part: the rows its grid took out are deleted inside the material's save (its
    // commit step, before the material's own), and closing with such rows and nothing else changed
    // asks to save them (false keeps the window open).
    std::function<void()> gravaFornecedores;
    std::function<bool()> verificaFornecedoresAoFechar;
    // The products' own seams, which the window installs itself (its products' file) and a test
    // may replace: reopening the products, the closing checks of a product ("P") material
    // (false keeps the window open), the principal product's quota check on "Novo" (false, after
    // its message, stops the new record) and the family's products on entering "Produtos".
    std::function<void()> reabreProdutos;
    std::function<bool()> verificaProdutosAoFechar;
    std::function<bool()> verificaCotasAoNovo;
    std::function<void()> entraAbaProdutos;

    // --- header
    framework::DbEdit *DBEdit1;    // CODIGO_MATERIAL
    framework::DbEdit *DBEditDesc; // NOME
    framework::DbEdit *DBEdit4;    // family
    framework::DbEdit *DBEdit5;    // group
    QToolButton *b_familia, *b_grupo;
    framework::DbRadioGroup *AdrockDBRadioGroup1; // TIPO_MATERIAL

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet3, *TabSheet5, *TabSheet4, *TabSheet2, *TabSheet8, *TabSheet7, *TabSheet9;

    // --- "Geral"
    framework::DbEdit *DBEdit3;  // identification
    framework::DbEdit *DBEdit15; // brand
    framework::DbEdit *DBEdit11; // main unit
    framework::DbComboBox *DBComboBoxXYZ;
    framework::DbCheckBox *DBCheckBoxAplicacaoDireta;
    framework::DbEdit *DBEditPesoBruto, *DBEditPesoLiquido;
    framework::DbEdit *DBEditCodigoBarra;
    framework::DbComboBox *DBComboBoxPadraoCodigoBarra;
    framework::DbEdit *DBEdit10; // fiscal classification
    framework::DbCheckBox *DBCheckBoxDestacaIPI;
    framework::DbEdit *DBEdit18; // label layout
    framework::DbCheckBox *DBCheckBoxLoteValidade;
    framework::DbMemo *DBMemoObservacao;
    QGroupBox *GroupBoxEquivalentes;
    QTableView *DBGridEquivalente;
    QToolButton *B_AdicionaEquivalente, *B_ModificaEquivalente, *B_ExcluiEquivalente;

    // --- "Estoque"
    framework::DbEdit *DBEdit13; // default warehouse
    framework::DbEdit *edtGrupoSeparacao;
    framework::DbEdit *DBEditDurabilidadeEPI;
    framework::DbComboBox *DBComboBoxValidacaoDurabilidade;
    framework::DbEdit *DBEdit37; // return type
    QGroupBox *GroupBoxTransferencia;
    framework::DbEdit *DBEdit24; // transfer ICMS group
    // The stock per warehouse below the fields: a part of its own.
    EstoqueMaterial *Estoque;
    framework::DbEdit *DBEditCustoMercado;

    // --- "Compra"
    framework::DbEdit *DBEditLeadTime;
    framework::DbComboBox *DBComboBoxFormaCompra;
    framework::DbEdit *DBEditLoteEconomico;
    QTableView *DBGridConversao;
    QToolButton *B_AdicionaConversao, *B_ModificaConversao, *B_ExcluiConversao;
    // The child grids of unit conversions ("Compra") and of equivalent units ("Geral").
    framework::Satellite *SatConversao, *SatEquivalente;

    // --- "Produtos" (type "P") and the billing product: parts of their own.
    ProdutosMaterial *Produtos;
    FaturamentoMaterial *Faturamento;

    // --- "Faturamento"
    QGroupBox *GroupBoxServicos;
    framework::DbComboBox *DBComboBox1; // TIPO_SERVICO
    framework::DbComboBox *DBComboBox2; // QUANTIDADE_SERVICO
    framework::DbEdit *DBEdit2;         // activity code

    // --- "EFD"
    framework::DbEdit *DBEdit25, *DBEdit40, *DBEdit41;
    framework::DbEdit *DBEditCodigoEX, *DBEditCodigoLST, *DBEditAliquotaICMS;
    framework::DbEdit *DBEditANP, *DBEditPercentualGLP, *DBEditDescricaoANP, *DBEditRECOPI;
    framework::DbCheckBox *DBCheckBoxPapelImune;

    // --- "Histórico Alteração" and "Histórico de Bloqueio ": a part of their own.
    HistoricoMaterial *Historico;

    // --- the grid "Fornecedores" of "Compra" and the "Observação" tab: parts of their own.
    FornecedoresMaterial *Fornecedores;
    ObservacoesMaterial *Observacoes;

    // Child datasets (keyed by the material code).
    framework::Dataset *Q_Conversao_Unidade;
    framework::Dataset *Q_Unidade_Equivalente;
    // The products part's datasets: the material's products (its billing product for types "M"
    // and "S") and the current product's sales quotas.
    framework::Dataset *Q_Produto;
    framework::Dataset *Q_Cota_Produto;

    TF_Material_Detalhe_Conversao_Unidade *F_Conversao;
    TF_Material_Detalhe_Unidade_Equivalente *F_Equivalente;
    // The product window, opened by the products' "Adiciona" and "Modifica".
    TF_Material_Detalhe_Produto *F_Produto;

    // The registry buttons: each exists when its registry is in the module's registry catalogue
    // (nullptr otherwise).
    QToolButton *b_cad_identificacao, *b_cad_marca, *b_cad_unidade, *b_cad_familia, *b_cad_grupo, *b_cad_almoxarifado,
        *b_cad_icms;

    void Novo() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void Grava() override;

    // The rules of the window, public so that the save rules and the tests reach them.
    void aplicaLayoutTipo();
    void aplicaRegraANP(bool focusDescription);
    void aplicaRegraPapelImune();
    void mudouAba(int index);
    // Saves the material so that a child row can refer to it, and puts it back in edit.
    void gravaParaFilho(bool paraConversao);
    void abreFilhos();
    // Stored once (the first save failed or not yet): the code and type rules' "while inserting".
    bool recordIsNew() const override;
    bool showing() const;

    // Exit handlers of the code edits whose rules are the material's own (the others are the
    // shared lookups' checks, framework/lookup_catalogue.h).
    void saiCodigoMaterial();
    void saiFamilia();
    void saiGrupo();
    void saiCodigoBarra();
    void saiLeadTime();

protected:
    void hideEvent(QHideEvent *e) override;

private:
    void build();
    // The declared rules of the fields and the reactions to their changes.
    void declaraRegras();
    bool papelImune() const;
    bool temCodigoAnp() const;
    void buildHeader(framework::FormBuilder &f);
    void buildGeral(framework::FormBuilder &f);
    void buildEstoque(framework::FormBuilder &f);
    void buildCompra(framework::FormBuilder &f);
    void buildFaturamento(framework::FormBuilder &f);
    void buildEfd(framework::FormBuilder &f);
    void buildChildDatasets();
    void ligaConversoes();
    void verificaPeso(framework::DbEdit *edit);
    // The save's commit step (the material's rules), noting when it ends: a connection lost after
    // that was lost while the commit itself was on its way.
    void instalaCommit();
    // After a committed save: the grids whose rows the save writes are read again.
    void reabreAposGravar();

    QWidget *linePesos_ = nullptr, *lineCodigoBarra_ = nullptr, *lineClassificacao_ = nullptr,
            *lineDestacaIPI_ = nullptr, *lineLayout_ = nullptr, *lineLoteValidade_ = nullptr, *lineEPI_ = nullptr,
            *lineDevolucao_ = nullptr;
    std::unique_ptr<MaterialSaveRules> rules_;
    std::unique_ptr<ProductSaveRules> productRules_;
    int previousTab_ = 0;
};

// Plugs the material window into the supplies list: "&Novo", "&Altera" and "&Exclui" of every list
// created afterwards open it over the list's Q_Material, which gets the material's statements.
void instalaDetalheMaterial();

} // namespace materials
