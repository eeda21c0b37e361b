#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QTableView;

namespace framework {
class Dataset;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe;

// One dated observation of the material (KAVRO_MAT.OBSERVACAO_MATERIAL): its key, read only, and
// the text; the database stamps the date and the user.
class TF_Material_Detalhe_Observacao : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Observacao(QWidget *parent, framework::Dataset *observacoes);

    framework::DbEdit *DBEdit1;          // ID_OBSERVACAO_MATERIAL, read only
    framework::DbMemo *DBMemoObservacao; // OBSERVACAO

    void FormShow() override;
};

// The rule an observation is posted with: a text of at most the column's length.
void verificaObservacao(framework::Dataset &row);

// The "Observação" tab: the material's observations, newest first, each written at once in its own
// window (a material never stored is saved first: the rows need its code), and read again when
// that window closes, so that the date and user the database gave appear.
class ObservacoesMaterial : public QObject {
    Q_OBJECT
public:
    explicit ObservacoesMaterial(TF_Material_Detalhe &window);

    framework::Dataset *Q_Observacao;
    framework::Satellite *SatObservacao = nullptr;
    QTableView *DBGridObservacao = nullptr;
    TF_Material_Detalhe_Observacao *F_Observacao;

    // The grid on the current page of the window's builder (the "Observação" page).
    void build(framework::FormBuilder &f);
    // "Adiciona" of a new material saves it with the window's own save.
    void liga();
    void abre();

private:
    TF_Material_Detalhe &w_;
};

} // namespace materials
