#pragma once

#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace registries {

class TF_Embalagem_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Embalagem_Detalhe(QWidget *parent, framework::Dataset *source);
    framework::DbEdit *DBEdit1;
    framework::DbEdit *DBEdit2;
    framework::DbEdit *DBEdit3;
    QComboBox *cbxTipo; // "Pequeno", "Grande", "Outros"
    framework::DbEdit *edtTipo;
    framework::DbCheckBox *cbEmbPlastico;
    QGroupBox *gbEmbPlastico;
    QLabel *lblPeso;
    framework::DbEdit *dbPesoEmbPlastico;

    void FormShow() override;
    void cbEmbPlasticoClick();
    void cbxTipoChange();

private:
    // Without plastic wrapping there is no plastic weight (the field rule greys the box).
    void AtualizaEmbalagemPlastica();
    // The size class combo follows the stored class.
    void AtualizaTipo();
    bool recordAtHand() const;
    bool usaEmbalagemPlastica() const;
};

// Packagings of the products, with their weights and size class.
class TF_Embalagem : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Embalagem(QWidget *parent = nullptr);
    framework::Dataset *Query1;
    QTableView *DBGrid1;
};

} // namespace registries
