#pragma once

#include "framework/detail_grid.h"

#include <QList>
#include <QObject>
#include <QVariant>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace materials {

class TF_Material_Detalhe;
class ProdutosMaterial;

// "Detalhes Tabela Preço": includes a product in the company's price tables, in all of them at one
// price ("Todas") or in the tables chosen in the grid, each at its own price ("Específica"), through
// kavro_ven.pkg_item_preco__inclui_produto_item_preco. Everything goes in one transaction: a table
// that refuses (removed or cancelled meanwhile, say) leaves nothing included, and the message names
// it. "&Grava" includes and closes; "&Sair" closes without writing.
class TF_Material_Detalhe_Tabela_Preco : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Material_Detalhe_Tabela_Preco(QWidget *parent);

    void SetProduto(const QVariant &sequencialProduto);
    void SetCodigoProduto(const QString &codigoProduto);

    QGroupBox *RadioGroupOpcao;
    QRadioButton *RadioGroupOpcao0, *RadioGroupOpcao1; // "Todas", "Específica"
    QLineEdit *edtPreco;
    QCheckBox *chkPermiteDesconto, *chkVendaLiberada, *chkPermiteAlterarPreco, *chkSobConsulta;
    // The candidate tables (in memory): "Empresa", "Tabela", "Descrição", "Preço" and the four
    // flags; the table's key is the first column's user data.
    QTableView *DBGridTabelas;
    QStandardItemModel *Tabelas;

    void FormShow() override;
    // "&Grava": the inclusion.
    void Grava() override;
    // The layout of the option chosen; the grid's rows are read again whenever it is shown.
    void aplicaOpcao();
    // The grid's rows: tables in force of the company that owns the default warehouse of the
    // product's material and that do not hold the product yet, by the number's digits.
    void carregaTabelas();

private:
    // One inclusion call's values.
    struct Inclusao {
        QVariant tabela;
        QString nome; // how the message names the table
        double preco;
        int flags[4];
    };
    QList<Inclusao> inclusoes() const;
    void inclui(const QList<Inclusao> &lista, int escolha);
    void verificaPrincipal() const;

    QVariant produto_;
    QString codigoProduto_;
    QWidget *linhaPreco_ = nullptr, *caixaOpcoes_ = nullptr;
};

// The products grid's "Tabela Preços": saves the material being edited, then opens the dialog on
// the current product.
class TabelaPrecoMaterial : public QObject {
    Q_OBJECT
public:
    TabelaPrecoMaterial(TF_Material_Detalhe &window, ProdutosMaterial &produtos);

    QToolButton *b_tabela_precos = nullptr;

    void liga();
    void abre();

private:
    void habilita();
    TF_Material_Detalhe &w_;
    ProdutosMaterial &produtos_;
};

} // namespace materials
