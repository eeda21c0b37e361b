#pragma once

#include "framework/detail_grid.h"

#include <QObject>
#include <functional>

class QToolButton;

namespace framework {
class Dataset;
class DbCheckBox;
class DbEdit;
} // namespace framework

namespace groups {

class TF_Grupo_Detalhe;

// One cost object and commitment pair of a group ("Detalhe Contabilidade").
class TF_Grupo_Detalhe_Objeto_Empenho : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Objeto_Empenho(QWidget *parent, framework::Dataset *linhas);

    framework::DbEdit *DBEdit1; // CODIGO_OBJETO_CUSTO
    QToolButton *b_Objeto_Custo;
    framework::DbEdit *DBEdit2; // CODIGO_EMPENHO
    QToolButton *B_Empenho;

    void FormShow() override;
};

// One consumption account of a group in the unified chart of accounts: the account's commitment
// and whether it is the group's default.
class TF_Grupo_Detalhe_Conta_Consumo : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Conta_Consumo(QWidget *parent, framework::Dataset *linhas);

    framework::DbEdit *DBEdit1; // CODIGO_EMPENHO
    QToolButton *SpeedButton1;
    framework::DbCheckBox *DBCheckBox1; // PADRAO

    void FormShow() override;
};

// The rows of a group's consumption rows before they are stored, inside the save's transaction.
// Widget-free: a refused row raises framework::Refusal with the field to focus.
//  1. Commitment rows: the commitment is required and must exist (a row without one is never
//     listed again).
//  2. Consumption accounts: a code must be an active financial commitment whose code is the
//     number of an account without children.
//  3. Consumption accounts: one default per group; a second one is saved without the mark, and
//     the user is told.
class ConsumoSaveRules {
public:
    ConsumoSaveRules(framework::Dataset &linhas, std::function<bool()> contas);
    static QString contaInvalida();
    static QString segundoPadrao();

private:
    void beforePost(framework::Dataset &d);
    std::function<bool()> contas_;
};

// The consumption rows of the group window: the commitment rows with "Detalhe Contabilidade" and
// the assistant, or the consumption accounts; each written at once, in a transaction of its own.
class ConsumoGrupo : public QObject {
    Q_OBJECT
public:
    explicit ConsumoGrupo(TF_Grupo_Detalhe &grupo);
    ~ConsumoGrupo() override;

    TF_Grupo_Detalhe_Objeto_Empenho *F_Objeto_Empenho;
    TF_Grupo_Detalhe_Conta_Consumo *F_Conta_Consumo;

    // Reads the group's rows again.
    void releia();

private:
    void adicionaObjetoEmpenho();
    void excluiObjetoEmpenho();
    void assistente();
    void abreConta(bool novo);
    void excluiConta();
    // A new or changed group is saved first, so that the rows can refer to it.
    void gravaGrupo(bool tambemAlterado);

    TF_Grupo_Detalhe &grupo_;
    std::unique_ptr<ConsumoSaveRules> rules_;
};

} // namespace groups
