#pragma once

#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;

namespace framework {
class Dataset;
class FormBuilder;
} // namespace framework

namespace materials {

class TF_Material_Detalhe;

// What the material window shows of stock and never writes: stock per warehouse with the last
// entry and exit dates (the rows of the "Estoque" tab below its fields).
class EstoqueMaterial : public QObject {
    Q_OBJECT
public:
    explicit EstoqueMaterial(TF_Material_Detalhe &window);

    framework::Dataset *Q_Estoque_Almoxarifado;
    QTableView *DBGridEstoque = nullptr;
    QLabel *lblUltimaEntrada = nullptr, *lblUltimaSaida = nullptr, *lblEstoqueAtual = nullptr;

    // The grid and its labels, on the current page.
    void build(framework::FormBuilder &f);
    // Reads the material's stock again.
    void abre();

private:
    TF_Material_Detalhe &w_;
};

// The change history ("Histórico Alteração": the parameter log and the audit trail of the
// material and its products, in a range of dates) and the blocking history.
class HistoricoMaterial : public QObject {
    Q_OBJECT
public:
    explicit HistoricoMaterial(TF_Material_Detalhe &window);

    framework::Dataset *Q_Historico;
    framework::Dataset *Q_Historico_Bloqueio;
    QWidget *tabHistorico = nullptr, *TS_Bloqueio = nullptr;
    QLineEdit *edtDataInicial = nullptr, *edtDataFinal = nullptr;
    QComboBox *cbTabela = nullptr;
    QTableView *DBGridHistorico = nullptr, *DBGridBloqueio = nullptr;

    // The two pages.
    void build(framework::FormBuilder &f);
    // At opening: the last 30 days, every table for a product, the material's own otherwise; the
    // blocking history read.
    void aplicaAbertura();
    void abreBloqueios();
    // "Pesquisar" (and entering the tab).
    void pesquisa();

private:
    TF_Material_Detalhe &w_;
    QToolButton *B_PesquisarHistorico = nullptr;
};

} // namespace materials
