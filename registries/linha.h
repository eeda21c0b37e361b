#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

#include <memory>

class QCheckBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace framework {
class FormBuilder;
class Satellite;
} // namespace framework

namespace registries {

class LinhaSaveRules;

// One sales agent of a line: the agent (refused when its latest history entry is a block), its
// discount and surcharge, and whether it is the line's main agent.
class TF_Linha_Detalhe_Representante : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Linha_Detalhe_Representante(QWidget *parent, framework::Dataset *agentes);

    framework::DbEdit *DBEdit1; // CODIGO_REPRESENTANTE
    QToolButton *b_modelo;
    framework::DbEdit *DBEdit2; // DESCONTO
    framework::DbEdit *DBEdit3; // ACRESCIMO
    QCheckBox *CheckBox1;       // "Principal": PRINCIPAL 1 or empty

    void FormShow() override;
    // Leaving the agent's code: a blocked agent is refused, otherwise its name is shown.
    void DBEdit1Exit();
};

// A product line with its agents, cities, customers, quota rule, budget, commitments and shipping
// rules, editing the list's current row.
class TF_Linha_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Linha_Detalhe(QWidget *parent, framework::Dataset *linhas);
    ~TF_Linha_Detalhe() override;

    // --- header
    framework::DbEdit *DBEdit1; // CODIGO_LINHA
    framework::DbEdit *DBEdit2; // SIGLA
    framework::DbEdit *DBEdit3; // DESCRICAO
    framework::DbCheckBox *DBCheckBox1;
    framework::DbEdit *DBEdit4;         // ORDEM_EXPEDICAO
    framework::DbEdit *DBEdit8;         // DESCONTO_TROCA
    framework::DbCheckBox *DBCheckBox2; // PRODUTO_TERCEIRO
    framework::DbRadioGroup *rgOrigem;
    framework::DbCheckBox *DBCheckBox3; // PRODUTO_EXPORTACAO

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6, *TabSheet7;

    // --- agents, cities, customers
    framework::Dataset *Q_Representante, *Q_Cidade, *Q_Cliente;
    framework::Satellite *SatRepresentante, *SatCidade, *SatCliente;
    QToolButton *SpeedButton7, *SpeedButton9, *SpeedButton10; // agents
    QToolButton *SpeedButton1, *SpeedButton3;                 // cities
    QToolButton *SpeedButton4, *SpeedButton6;                 // customers
    QCheckBox *cbTodasCidades, *cbTodosClientes;
    TF_Linha_Detalhe_Representante *F_Representante;

    // --- quotas
    framework::DbRadioGroup *AdrockDBRadioGroup1;
    framework::CodeField UnidadeQuantidade, UnidadePeso, Moeda;

    // --- budget and accounting
    framework::CodeField ObjetoCusto, Empenho, EmpenhoVista, EmpenhoPrazo;
    QLabel *lblEmpenho, *lblEmpenhoVista, *lblEmpenhoPrazo;

    // --- logistics
    QWidget *lineLocalEmbarque;
    framework::DbRadioGroup *dbLocalEmbarque;
    framework::DbCheckBox *cbVerifProdExp, *cbVerifPalletExp;
    framework::DbRadioGroup *dbRDArmazenagem;
    framework::DbEdit *edtDIAS_ALERTA_PEPS, *edtDIAS_BLOQUEIO_PEPS;

    // The configuration parameter plano_contas_unificado, read by the list when it is shown.
    bool unificado = false;

    void FormShow() override;
    // "Cotas": the chosen rule empties the other two codes (its field rules enable its own).
    void regraCota();
    // "Logística": a change of the storage method empties the day counts while the line is being
    // written (FIFO and FEFO make them editable: field rules).
    void limpaDiasPeps();
    // Unified chart of accounts: reads the ledger accounts of the budget account into value list 0
    // and enables the cost object when one of them takes cost centres.
    void checaContaOrcamento();

private:
    void buildHeader(framework::FormBuilder &f);
    void buildSatellites(framework::FormBuilder &f);
    void buildCotas(framework::FormBuilder &f);
    void buildContas(framework::FormBuilder &f);
    void buildLogistica(framework::FormBuilder &f);
    // The field rules and change reactions of the window.
    void declaraRegras();
    QString formaCota() const;
    bool contaDias() const;
    std::unique_ptr<LinhaSaveRules> rules_;
    bool objetoCustoLiberado_ = true;
};

// Product lines ("Linhas"), opened from the line buttons of the material and product windows.
class TF_Linha : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Linha(QWidget *parent = nullptr);
    framework::Dataset *Q_Linha;
    QTableView *DBGrid1;
    bool plano_contas_unificado = false;

    // Reads plano_contas_unificado and hands it to the detail window.
    void FormShow() override;
};

} // namespace registries
