#pragma once

#include <QObject>

class QGroupBox;
class QToolButton;
class QWidget;

namespace framework {
class DbCheckBox;
class DbEdit;
class DbRadioGroup;
class FormBuilder;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// The product window's "Expedição" sub-tab: weights, volume and packing, the shipping options and
// the weight range, with their rules (the tare for employees who may change it, "Forma Padrão"
// following "Permite Pedido Manual", "Por Composição Produto" only with compositions).
class ExpedicaoProduto : public QObject {
    Q_OBJECT
public:
    explicit ExpedicaoProduto(TF_Material_Detalhe_Produto &window);

    // Whether the login may change the packing and tare weights (its employee row), read at opening.
    int V_PERMITE_ALTERAR_TARA_PRODUTO = 0;

    QWidget *TabSheetExpedicao = nullptr;
    QGroupBox *GroupBoxExpedicao = nullptr;
    framework::DbEdit *DBEditPesoBruto = nullptr, *DBEditPesoLiquido = nullptr, *DBEditEspecie = nullptr,
                      *DBEditVolume = nullptr;
    framework::DbEdit *DBEdit7 = nullptr; // packing
    QToolButton *b_embalagem = nullptr, *b_cad_embalagem = nullptr;
    framework::DbEdit *DBEditQtdPallet = nullptr, *DBEditQtdPecas = nullptr, *DBEditPercentualLimite = nullptr;
    framework::DbCheckBox *DBCheckBoxRomaneioComposicao = nullptr;
    framework::DbRadioGroup *DBRadioGroupTipoMedida = nullptr, *DBRadioGroupFormaPadrao = nullptr,
                            *DBRadioGroupTipoLimite = nullptr;
    framework::DbCheckBox *DBCheckBoxEmitirEtiqueta = nullptr, *DBCheckBoxPedidoManual = nullptr,
                          *DBCheckBoxProducaoDia = nullptr, *DBCheckBoxTodasEtiquetas = nullptr,
                          *DBCheckBoxMultiplasEtiquetas = nullptr, *DBCheckBoxPesoBrutoRomaneio = nullptr,
                          *DBCheckBoxValidarFaixa = nullptr, *DBCheckBoxPrefixo2 = nullptr;
    framework::DbEdit *DBEditPesoMinimo = nullptr, *DBEditPesoMaximo = nullptr;

    // The sub-tab on the window's builder, then its declared rules and buttons.
    void build(framework::FormBuilder &f);
    void liga();
    // Opening: the login's tare permission (before the rules apply), then who may change "Forma
    // Padrão" of a stored product.
    void leTara();
    void aplicaAbertura(bool inserindo);

    // "Forma Padrão" follows "Permite Pedido Manual" (for a stored product, only for KAVRO_ADMIN).
    void aplicaFormaPadrao();
    void clicaPedidoManual();
    // "Por Composição Produto" checked.
    void verificaComposicao();

private:
    TF_Material_Detalhe_Produto &w_;
    bool admin_ = false;
};

} // namespace materials
