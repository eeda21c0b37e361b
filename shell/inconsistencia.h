/*
 * Declares the inconsistency list dialog, whose widgets and dataset are public fields created by
 * the constructor. abreLista runs the query and fills the total label; B_ImprimeClick prints the
 * rows the grid model holds.
 */
#pragma once

#include <QDialog>

class QLabel;
class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class DatasetModel;
} // namespace framework

namespace shell {

// "Inconsistências Contábeis": the inconsistencies this session's failed accounting run recorded.
class TF_ProcessarContabilizacaoInconsistencia : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    void abreLista();
    int rowCount() const;

    framework::Dataset *Q_Inconsistencia;
    QTableView *DBGrid1;
    QLabel *L_Total;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QString nomeEmpresa;
    QString periodo;

    void B_ImprimeClick();
};

} // namespace shell
