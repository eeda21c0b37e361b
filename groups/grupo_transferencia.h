#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class DbEdit;
class FormBuilder;
class Satellite;
} // namespace framework

namespace groups {

// One transfer parameter of a group ("Transferências  Detalhe"): per company, the exit order
// category and the carrier.
class TF_Grupo_Detalhe_Transferencia : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Transferencia(QWidget *parent, framework::Dataset *transferencias);

    framework::DbEdit *DBEdit1, *DBEdit2, *DBEdit3; // company, category, carrier
    QToolButton *SpeedButton4, *SpeedButton2, *SpeedButton3;

    void FormShow() override;

private:
    void transportadoraExit();
};

// The rules of a transfer row, run before it is stored (inside the save's transaction);
// widget-free: a refused row raises framework::Refusal with the field to focus. Company, category
// and carrier are each required and must exist (a row without one is never listed again); the
// carrier's entity must be active.
class TransferenciaSaveRules {
public:
    explicit TransferenciaSaveRules(framework::Dataset &transferencias);
    static QString transportadoraInativa();

private:
    static void beforePost(framework::Dataset &d);
};

// The "Transferência" tab of the group window. A new or changed group is saved before a row is
// added or changed, so that the row refers to a stored group.
class TransferenciasGrupo : public QObject {
    Q_OBJECT
public:
    explicit TransferenciasGrupo(framework::TF_DetailBase &grupo);
    ~TransferenciasGrupo() override;

    void build(framework::FormBuilder &f);
    void abre();

    framework::Dataset *Q_Transferencia = nullptr;
    TF_Grupo_Detalhe_Transferencia *F_Transferencia = nullptr;
    framework::Satellite *SatTransferencia = nullptr;
    QWidget *TabTransferencia = nullptr;
    QTableView *DBGrid5 = nullptr;
    QToolButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr;

private:
    framework::TF_DetailBase &grupo_;
    std::unique_ptr<TransferenciaSaveRules> rules_;
};

} // namespace groups
