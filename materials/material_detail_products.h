#pragma once

#include <QObject>
#include <QVariant>

class QGroupBox;
class QTableView;
class QToolButton;
class QWidget;

namespace framework {
class Dataset;
class DbCheckBox;
class DbEdit;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe;

// The material window's "Produtos" tab (a product, type "P"): the material's products with their
// own window, the current product's sales quotas, the products made from the family's sizes or
// units when the tab is entered, and the closing and "Novo" checks of a product material. The
// products dataset is also the billing tab's (a material's or service's billing product).
class ProdutosMaterial : public QObject {
    Q_OBJECT
public:
    explicit ProdutosMaterial(TF_Material_Detalhe &window);

    // The material's products (its billing product for types "M" and "S") and the current
    // product's quotas.
    framework::Dataset *Q_Produto;
    framework::Dataset *Q_Cota_Produto;
    QWidget *TabSheet4 = nullptr;
    // The products' grid (its rows open the window's product window) and the current product's
    // quotas (picked and linked at once).
    framework::Satellite *SatProduto = nullptr;
    framework::Satellite *SatCota = nullptr;

    // The "Produtos" page, then the window's seams (reopening, closing and "Novo" checks,
    // entering the tab) and the buttons.
    void build(framework::FormBuilder &f);
    void liga();

    // Reads the material's products again (keeping the current one) and what follows them.
    void abre();
    bool temLinha() const;

private:
    // The product window on a new row (started with the product's defaults) or the current one.
    void abreProduto(bool novo);
    // A quota of the family's line the current product lacks; Null when none was chosen.
    QVariant escolheCota();
    // A product sold in boxes of a unit family's other units has no quotas of its own.
    bool aceitaCotas() const;
    // One product per size or unit of the family, when the tab is entered.
    void geraDaFamilia();
    // Closing and "Novo" of a product material: the principal product's quotas, a product in the
    // main unit, or the material goes. False keeps the window open.
    bool verificaAoFechar();
    bool verificaCotasPrincipal();

    TF_Material_Detalhe &w_;
};

// The billing product of a material or service ("Faturamento" tab): enabling billing, its line
// and ICMS group, "Gerar Produto" / "Atualizar Produto", and the billed products that take the
// material's bar code and classification inside its save.
class FaturamentoMaterial : public QObject {
    Q_OBJECT
public:
    FaturamentoMaterial(TF_Material_Detalhe &window, ProdutosMaterial &produtos);

    QGroupBox *GroupBoxFaturamento = nullptr;
    framework::DbCheckBox *DBCheckBox4 = nullptr; // HABILITA_FATURAMENTO

    // The billing product's box (on the window's "Faturamento" page), then its rules.
    void build(framework::FormBuilder &f);
    void liga();
    // The billing controls at opening.
    void aplicaAbertura();

private:
    void mudouHabilita();
    // "Gerar Produto" / "Atualizar Produto".
    void gravaProduto();
    void saiLinha();
    void saiGrupoIcms();
    void habilitaControles(bool habilita);
    // A new billing row (not stored) with its defaults and the family's line.
    void novaLinha();
    void atualizaFaturados(framework::Dataset &material);

    TF_Material_Detalhe &w_;
    ProdutosMaterial &produtos_;
    framework::DbEdit *DBEdit35 = nullptr; // the billing product's line
    framework::DbEdit *DBEdit39 = nullptr; // the billing product's ICMS group
    QToolButton *b_linha = nullptr, *b_cad_linha = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr;
    QToolButton *SpeedButton7 = nullptr; // "Gerar Produto" / "Atualizar Produto"
    bool habilitado_ = false;
    // Product changes written inside the material's save, forgotten once it commits.
    bool gravadosComMaterial_ = false;
    bool atualizando_ = false;
};

} // namespace materials
