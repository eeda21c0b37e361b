#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QLabel;
class QToolButton;
class QWidget;

namespace framework {
class Dataset;
class DbComboBox;
class DbEdit;
class DbText;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// One GTIN code of a product ("Detalhes GTIN"): the company, a free company text, the bar code and
// its standard. A GTIN standard takes digits only, of its length, with the GS1 check digit.
class TF_ProdutoDetalheGuiaEan13 : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_ProdutoDetalheGuiaEan13(QWidget *parent, framework::Dataset *codigos, framework::Dataset *produto);

    framework::Dataset *Produto;
    framework::DbEdit *DBEditCodigoEmpresa, *DBEditEmpresa, *DBEditCodigoEan;
    QToolButton *b_empresa;
    framework::DbText *LabelRazaoSocial;
    framework::DbComboBox *DBComboPadrao;

    void FormShow() override;
    // The company's exit: its name in the label; a new row takes the product's bar code unless the
    // company already holds it.
    void saiEmpresa();

private:
    // Digits only while the standard is a GTIN.
    void aplicaPadrao();
};

// The product window's "GTIN" tab.
class GtinProduto : public QObject {
    Q_OBJECT
public:
    explicit GtinProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Ean = nullptr;
    framework::Satellite *SatGtin = nullptr;
    TF_ProdutoDetalheGuiaEan13 *F_Gtin = nullptr;

    QWidget *build(framework::FormBuilder &f);
    int conta();

private:
    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
