#pragma once

#include <QObject>

class QGroupBox;
class QToolButton;
class QWidget;

namespace framework {
class DbCheckBox;
class DbEdit;
class FormBuilder;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// The product window's "Fiscal" sub-tab: the fiscal classification with its NCM and IPI option,
// the ICMS group, and the tax substitution options with the retention's values.
class FiscalProduto : public QObject {
    Q_OBJECT
public:
    explicit FiscalProduto(TF_Material_Detalhe_Produto &window);

    QWidget *TabSheetFiscal = nullptr;
    QGroupBox *GroupBoxFiscal = nullptr;
    framework::DbEdit *DBEdit16 = nullptr; // fiscal classification
    QToolButton *b_classificacao = nullptr, *b_cad_classificacao = nullptr;
    framework::DbCheckBox *DBCheckBoxDestacaIPI = nullptr;
    framework::DbEdit *dbGrpICMS = nullptr;
    QToolButton *b_grupo_icms = nullptr, *b_cad_icms = nullptr;
    framework::DbCheckBox *DBCheckBoxPisCofins = nullptr, *DBCheckBoxRetencao = nullptr,
                          *DBCheckBoxDiferencaIcms = nullptr;
    framework::DbEdit *DBEditValorRetencao = nullptr, *DBEditAliquotaRetencao = nullptr;
    QWidget *lineRetencao = nullptr;

    // The sub-tab on the window's builder (its buttons wired there).
    void build(framework::FormBuilder &f);

    // The retention's values, shown while the retention is ticked.
    void aplicaRetencao();
    // The classification's description and NCM; the IPI option only for classifications taxed by
    // the IPI table.
    void saiClassificacao();

private:
    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
