#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

#include <memory>

class QGroupBox;
class QLabel;
class QRadioButton;
class QTableView;
class QToolButton;

namespace framework {
class FormBuilder;
class Satellite;
} // namespace framework

namespace registries {

class AlmoxarifadoSaveRules;
class EnderecoSaveRules;

// One storage address of a warehouse: code, description, cold chamber, destination market, type
// and capacity, storage mode, and its block history (newest first).
class TF_Almoxarifado_Detalhe_Enderecamento : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Almoxarifado_Detalhe_Enderecamento(QWidget *parent, framework::Dataset *enderecos);

    framework::DbEdit *DBEdit1; // BUSCA
    framework::DbEdit *DBEdit2; // DESCRICAO
    framework::CodeField Camara, Destino;
    framework::DbRadioGroup *rdgTipoEndereco;
    framework::DbRadioGroup *RG_ModoARmazenagens;
    framework::DbEdit *edtPosicoes; // NUMERO_POSICOES
    QLabel *lblPosicoes;
    framework::DbCheckBox *DBCheckBox1, *DBCheckBox2; // ATIVO, PERMITE_MISTURAR_PRODUTOS
    framework::DbText *DBText_SituacaoCamara;
    framework::Dataset *Q_Historico;
    QTableView *DBGridHistorico;

    void FormShow() override;
    // The type fixes the capacity: "Único" 1, "Livre" 0; only "Coletivo" lets it be typed.
    void aplicaTipo();
    // The unit label follows the storage mode.
    void aplicaModo();
};

// The warehouse: its fields, the rules of its company, stock type and related entity, and its
// storage addresses with their block and unblock.
class TF_Almoxarifado_Detalhe : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Almoxarifado_Detalhe(QWidget *parent, framework::Dataset *almoxarifados);
    ~TF_Almoxarifado_Detalhe() override;

    framework::DbText *DBText1; // CODIGO_ALMOXARIFADO
    framework::DbEdit *DBEdit2; // NOME
    framework::DbEdit *DBEdit3; // LOCAL
    framework::CodeField Empresa, ContaContabil, ObjetoCusto, Entidade;
    framework::DbRadioGroup *cxDBRadioTerceiros;
    framework::DbCheckBox *DBCheckBox1, *DBCheckBox2, *DBCheckBox3, *DBCheckBox4; // central, valued, returns, active

    QGroupBox *GroupBoxEnderecos;
    QGroupBox *rdgSituacaoEnd;
    QRadioButton *rdgSituacaoEnd0, *rdgSituacaoEnd1; // "Ativos" 1, "Inativos" 0
    framework::Dataset *Q_Enderecamento;
    framework::Satellite *Enderecos;
    QTableView *View_Enderecos;
    QToolButton *b_adiciona, *b_modifica, *b_exclui, *b_BloqueioDesbloqueio;
    TF_Almoxarifado_Detalhe_Enderecamento *F_Endereco;

    void FormShow() override;
    bool FormCloseQuery() override;
    // The address list of the chosen situation ("Ativos"/"Inativos"), read again.
    void abreEnderecos();
    // The block button follows the current address: enabled with at least one, "&Desbloquear" on a
    // blocked address and "&Bloquear" on the others.
    void legendaBloqueio();
    // Blocks or unblocks the current address with a reason (a new warehouse is saved first).
    void bloqueiaDesbloqueia();
    // Leaving the entity's code: its name and key; an inactive entity is refused.
    void saiEntidade();

private:
    void buildCampos(framework::FormBuilder &f);
    void buildEnderecos(framework::FormBuilder &f);
    void declaraRegras();
    int terceiros() const;
    std::unique_ptr<AlmoxarifadoSaveRules> rules_;
    std::unique_ptr<EnderecoSaveRules> enderecoRules_;
};

// Warehouses ("Almoxarifados") by situation and company, opened by the warehouse button of the
// material window.
class TF_Almoxarifado : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Almoxarifado(QWidget *parent = nullptr);
    framework::Dataset *Q_Almoxarifado;
    QTableView *DBGrid1;
};

} // namespace registries
