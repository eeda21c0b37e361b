#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"

#include <QList>
#include <QObject>

class QTableView;

namespace framework {
class Dataset;
class FormBuilder;
class RowSelection;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe;

// One supplier row of the material (KAVRO_MAT.MATERIAL_FORNECEDOR): the supplier with its name,
// the supplier's description and unit of the material, the maker's code and four free
// classification texts. Its "Exclui" is the grid's: the rows chosen there.
class TF_Material_Detalhe_Fornecimento : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Fornecimento(QWidget *parent, framework::Dataset *fornecedores);

    framework::CodeField Fornecedor; // DBEdit1, b_fornecedor, RAZAO_SOCIAL_FORNECEDOR
    framework::DbEdit *DBEditDescricao, *DBEditCodigoFabricante;
    framework::DbComboBox *DBComboBoxUnidade;
    framework::DbEdit *DBEditCategoria, *DBEditSubCategoria, *DBEditGrupo, *DBEditSubGrupo;

    // What "&Exclui" of the grid does (the suppliers' part sets it).
    std::function<void()> excluiSelecionados;

    void FormShow() override;
    void ExcluiRegistro(framework::Dataset *MTable) override;
};

// The rules a supplier row is posted with, in their order (one statement reads what they need):
// a supplier is given, registered and active; the maker's code fits; the material has no other row
// of the same supplier and maker's code.
void verificaFornecimento(framework::Dataset &row);

// The material's suppliers: the grid "Fornecedores" of the "Compra" tab. Rows are added and
// changed in their own window, each written at once (a new material is saved first); "&Exclui"
// takes the rows chosen in the grid out of it, and they are deleted, exactly those, inside the
// material's next save: closing the material without saving keeps them.
class FornecedoresMaterial : public QObject {
    Q_OBJECT
public:
    explicit FornecedoresMaterial(TF_Material_Detalhe &window);

    framework::Dataset *Q_Fornecedor;
    framework::Satellite *SatFornecedor = nullptr;
    QTableView *DBGridFornecedor = nullptr;
    framework::RowSelection *Selecao = nullptr;
    TF_Material_Detalhe_Fornecimento *F_Fornecimento;

    // The box on the current page of the window's builder (the "Compra" page).
    void build(framework::FormBuilder &f);
    // The window's seams (reopening, the material's save, closing) and the buttons.
    void liga();
    // Reads the rows (less those taken out): at opening and after a committed save of the
    // material, which may have written some (the group's default suppliers).
    void abre();
    // "&Exclui": asks, then takes the chosen rows out of the grid until the material is saved.
    void exclui();
    // The rows taken out and not deleted yet (their keys).
    const QList<int> &excluidos() const { return excluidos_; }

private:
    // Inside the material's save: the rows taken out go, in one statement.
    void gravaExclusoes();
    // Closing with rows taken out and nothing else changed: asks to save them.
    bool verificaAoFechar();
    QString chavesExcluidas() const;

    TF_Material_Detalhe &w_;
    QList<int> excluidos_;
};

} // namespace materials
