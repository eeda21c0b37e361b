#pragma once

#include "framework/entry_grid.h"

class QAction;
class QTableView;
class QToolButton;

namespace tax {

// "Classificação Fiscal - Tabela TIPI": the classifications (NCM) with their general taxation,
// opened from the classification buttons of the material and product windows. Its buttons
// "FCP - Fundo Combate Pobreza", "CEST" and "NCM" open the poverty-fund generation, the CEST
// correction and the NCM update through the registry catalogue, and stand only when those
// windows are in it.
class TF_Classificacao_Fiscal : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Classificacao_Fiscal(QWidget *parent = nullptr);

    framework::Dataset *Q_Classificacao_Fiscal;
    QTableView *DBGrid1;
    QToolButton *B_Fcp, *B_Cest, *B_Ncm;

    void FormShow() override;
    // Opens the catalogue window of a button; the list leaves insert or edit afterwards.
    void abre(const QString &registro);

private:
    QToolButton *botao(const QString &objectName, const QString &caption, const QString &hint, const QString &registro);
    void mostraBotao(QToolButton *button, bool shown);
};

} // namespace tax
