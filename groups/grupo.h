#pragma once

#include "framework/code_field.h"
#include "framework/dataset_model.h"
#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

#include <memory>

class QCheckBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace framework {
class FormBuilder;
class Satellite;
} // namespace framework

namespace groups {

class ContasGrupo;
class GrupoSaveRules;
class UsuariosGrupo;
class ConsumoGrupo;
class TransferenciasGrupo;

// A material group inside its family, editing the list's current row: purchasing defaults, stock
// account and history, consumption mode and the suppliers that serve it. Creating a group and
// changing its name or code publish it (resource "Grupos" of "TavrolinWebhooks") inside the save.
class TF_Grupo_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Detalhe(QWidget *parent, framework::Dataset *grupos);
    ~TF_Grupo_Detalhe() override;

    // --- header
    framework::CodeField Familia;         // DBEdit1, b_Familia
    framework::DbEdit *DBEdit2, *DBEdit3; // CODIGO_GRUPO, NOME_GRUPO
    framework::DbComboBox *DBComboBox1;   // SEMANA_COMPRA
    QWidget *pnlMargemLucro;
    framework::DbEdit *DBEdit7;         // MARGEM_LUCRO
    framework::DbCheckBox *DBCheckBox1; // ATIVO
    QWidget *lineMargem;
    framework::DbEdit *DBEdit9;         // MARGEM
    framework::DbCheckBox *DBCheckBox2; // GERA_SOLICITACAO_AUTOMATICA
    framework::DbEdit *DBEdit4;         // INDICE_TOLERANCIA

    QTabWidget *PageControl1;
    QWidget *TabContabilidade, *TabConsumoEmpenho, *TabConsumoConta, *TabFornecedores;

    // --- "Contabilidade"
    QWidget *Panel5, *Panel6;
    ContasGrupo *Contas = nullptr;         // Panel5: the accounts per company
    framework::CodeField Conta, Historico; // DBEdit5/SpeedButton2, DBEdit8/b_historico
    framework::DbCheckBox *dbcGerarCustoVendaPrroduto;

    // --- "Consumo": commitments, or accounts in the unified chart
    QRadioButton *RadioButton5, *RadioButton1, *RadioButton2; // all, single, several (commitments)
    QRadioButton *RadioButton6, *RadioButton3, *RadioButton4; // all, single, several (accounts)
    framework::CodeField Empenho, EmpenhoConta;               // DBEdit6/B_Empenho, DBEdit10/SpeedButton4
    framework::Dataset *Q_ObjetoEmpenho;
    QTableView *DBGrid2, *cxGrid1;
    QToolButton *B_Adiciona_Objeto_Empenho, *B_Exclui_Objeto_Empenho, *btnAssistente;
    QToolButton *SpeedButton5, *b_modificaconsumo, *SpeedButton6;

    // --- "Fornecedores"
    framework::Dataset *Q_Fornecedor;
    framework::Satellite *SatFornecedor;
    QToolButton *SpeedButton1, *SpeedButton3;

    // --- "Usuários", the consumption rows and "Transferência"
    UsuariosGrupo *Usuarios = nullptr;
    ConsumoGrupo *Consumo = nullptr;
    TransferenciasGrupo *Transferencias = nullptr;

    // "I" while a new group is open, "U" while an existing one is, "N" once the window closed.
    QString Tipo_Operacao = QStringLiteral("N");
    // "S" when the next save publishes the group.
    QString EnviaWebHooks = QStringLiteral("N");

    // The configuration the window follows, read when it is shown.
    bool utilizaGrupoContas = false;
    bool planoContasUnificado = false;

    enum class Modo { Todas, Unico, Diversos };
    // Selects a consumption mode as its radio button does.
    void selecionaModo(Modo modo);
    Modo modo() const { return modo_; }

    void FormShow() override;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    void buildHeader(framework::FormBuilder &f);
    void buildContabilidade(framework::FormBuilder &f);
    void buildConsumo(framework::FormBuilder &f);
    void buildFornecedores(framework::FormBuilder &f);
    void declaraRegras();
    void familiaExit();
    void toleranciaExit();
    // The supplier chosen in the lookup, refused when its entity is inactive; Null when cancelled.
    QVariant escolheFornecedor();
    void poe(const QString &field, const QVariant &value);
    std::unique_ptr<GrupoSaveRules> rules_;
    Modo modo_ = Modo::Unico;
};

// Material groups ("Grupos"), active or deactivated, opened from the group button of the
// material window.
class TF_Grupo : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Grupo(QWidget *parent = nullptr);
    framework::Dataset *Q_Grupo;
    QTableView *DBGrid1;
    QToolButton *b_permissao = nullptr; // when the grants window is in the catalogue

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;

private:
    QList<framework::Column> columns_;
};

} // namespace groups
