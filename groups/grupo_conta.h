#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"

#include <QObject>
#include <memory>

class QGroupBox;
class QTableView;
class QToolButton;

namespace framework {
class FormBuilder;
class Satellite;
} // namespace framework

namespace groups {

class CategoriaContaSaveRules;
class GrupoContaSaveRules;

// One row of an account row's category lists: the category and the account number (the sales
// account of an order category, or the stock account of an entry-note category). The row is
// written at once; a row left with neither category nor account is dropped.
class TF_Grupo_Conta_Categoria : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    enum class Tipo { Venda, Estoque };
    TF_Grupo_Conta_Categoria(QWidget *parent, Tipo tipo, framework::Dataset *linhas, framework::Dataset *contas);
    ~TF_Grupo_Conta_Categoria() override;

    framework::CodeField Categoria; // DBEdit16/Image1, or edtEstoqueCategoria/imgEstoqueCategoria
    framework::CodeField Conta;     // DBEdit17/Image2, or edtEstoqueConta/imgEstoqueConta

    void Grava() override;
    void FormShow() override;

private:
    void categoriaExit();
    Tipo tipo_;
    framework::Dataset *contas_;
    std::unique_ptr<CategoriaContaSaveRules> rules_;
};

// "Grupo Conta Contábil": the accounts of a group for one company, each with its history, the
// receipt adjustment's cost object, and the sales and stock accounts per category below it.
class TF_Grupo_Detalhe_Conta : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Conta(QWidget *parent, framework::Dataset *contas);
    ~TF_Grupo_Detalhe_Conta() override;

    framework::CodeField Empresa;     // DBEdit1, b_Empresa
    framework::CodeField ObjetoCusto; // dbedtObjAjuste, btnobjCusto
    // The account number and history code edits of each entry, in the save's order.
    QList<framework::CodeField> Contas, Historicos;

    framework::Dataset *Q_VendaCategoria, *Q_EstoqueCategoria;
    framework::Satellite *SatVendaCategoria, *SatEstoqueCategoria;
    TF_Grupo_Conta_Categoria *F_VendaCategoria, *F_EstoqueCategoria;

    void FormShow() override;

private:
    void buildEntrada(framework::FormBuilder &f, int entrada, const QString &rotulo, const QString &conta,
                      const QString &botaoConta, const QString &historico, const QString &botaoHistorico);
    void buildCategorias(framework::FormBuilder &f, bool venda);
    void empresaExit();
    void objetoCustoExit();
    std::unique_ptr<GrupoContaSaveRules> rules_;
};

// The accounts per company on the group window's "Contabilidade" tab: the grid DBGrid4 of the
// group's rows with "&Adiciona", "&Modifica" and "&Exclui"; the group is saved first when it is
// new or changed.
class ContasGrupo : public QObject {
    Q_OBJECT
public:
    explicit ContasGrupo(framework::TF_DetailBase &grupo);
    // The panel Panel5 on the window's builder.
    QGroupBox *build(framework::FormBuilder &f);
    // Reads the group's rows again (the window's opening).
    void reread();

    framework::Dataset *Q_GrupoConta = nullptr;
    TF_Grupo_Detalhe_Conta *F_Grupo_Detalhe_Conta = nullptr;
    framework::Satellite *SatConta = nullptr;
    QTableView *DBGrid4 = nullptr;
    QToolButton *b_AdicionaConta = nullptr, *b_ModificaConta = nullptr, *b_ExcluiConta = nullptr;

private:
    framework::TF_DetailBase &grupo_;
};

} // namespace groups
