#pragma once

#include "framework/detail_grid.h"

#include <QVariant>
#include <functional>

class QTabWidget;
class QToolButton;

namespace framework {
class FormBuilder;
}

namespace materials {

class ComplementoProduto;
class ComposicaoProduto;
class CertificadoProduto;
class DocumentoProduto;
class ExpedicaoProduto;
class FiscalProduto;
class GtinProduto;
class IdiomasProduto;
class TabelaNutricionalProduto;
class TemplateProduto;
class ProductSaveRules;
class SimilaresProduto;
class ReceituarioProduto;

// The product detail ("Detalhes Produto"): one product of the material being edited, over the
// material window's product dataset (productQuery, with the product save rules installed on it).
// The material window creates it once and opens it with the detail protocol: NovoRegistro for a
// new product (Novo starts the row with the product's defaults and the material's values),
// AlteraRegistro for an existing one. Its own "Novo" is disabled.
//
// The tabs of the product's complementary data, languages, composition, prescription and export
// templates are pages here that their windows fill; what those windows add to this one comes
// through the hooks below.
class TF_Material_Detalhe_Produto : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Produto(QWidget *parent, framework::Dataset *produto, framework::Dataset *material,
                                ProductSaveRules *rules);

    framework::Dataset *Material;
    ProductSaveRules *Rules;

    // --- window state
    // The product code shown when the window opened (a rejected duplicate gets it back).
    QVariant CodigoProdutoAbertura;
    // The bar code shown when the window opened: a different one at the save was typed here.
    QString CodigoBarraAbertura;
    // Whether the save checks the product's language and GTIN rows (1) or not yet (0): a new product
    // is stored before its rows exist. "Grava" and closing set it to 1.
    int ValidarTabelasFilhasProduto = 1;
    // Whether the product has rows in its stock account (the count of shipped quantities is then
    // fixed), read at opening.
    bool PossuiContaCorrente = false;

    // --- hooks of the other tabs' windows
    // Opens the other tabs' rows for the product (at opening).
    std::function<void()> abreAbas;
    // Re-reads the product's language rows / GTIN rows and gives their number. Not set: the tab
    // has nothing to check yet.
    std::function<int()> contaIdiomas, contaGtin;
    // The sub-tabs of "Informações Complementares"; changing tab selects their first ("Faturamento").
    QTabWidget *PageControlComplementar = nullptr;

    // --- header
    framework::DbEdit *DBEdit1;  // CODIGO_PRODUTO
    framework::DbEdit *DBEdit8;  // DESCRICAO_PRODUTO
    framework::DbEdit *DBEdit32; // DESCRICAO_FATURAMENTO
    framework::DbEdit *DBEdit9;  // DESCRICAO_EXPORTACAO

    QTabWidget *PageControl2;
    QWidget *TabSheet1, *TabSheetComposicao, *TabSheetSimilares, *TabSheetIdiomas, *TabSheet3, *TabSheetCertificado,
        *TabSheetTabelaNutricional, *TabSheetGtin, *TabSheetReceituario, *TabSheet11, *TabSheetSimilaresPallet,
        *TabSheetTemplate;

    // --- "Geral"
    framework::DbEdit *DBEdit17; // sales unit
    framework::DbEdit *DBEdit23; // line
    framework::DbEdit *DBEditCodigoBarra;
    framework::DbEdit *DBEdit3; // invoice unit
    framework::DbEdit *DBEditEmbalagem;
    framework::DbMemo *DBMemoObservacao;
    framework::DbRadioGroup *DBRadioGroupNatureza;
    QToolButton *b_unidade, *b_unidade_peso, *b_linha;
    QTabWidget *PageControlGeral;
    QWidget *TabSheetEpdv;
    // The technical sheet and its document, and the sub-tabs "Expedição" and "Fiscal": parts of
    // their own.
    DocumentoProduto *Documento;
    ExpedicaoProduto *Expedicao;
    FiscalProduto *Fiscal;
    // The composition tab, the similar products' tabs and the complementary data's and INDEA tabs.
    ComposicaoProduto *Composicao;
    SimilaresProduto *Similares;
    ComplementoProduto *Complemento;
    // The rows of the tabs "Idiomas", "Certificado e Guia de Trânsito", "Tabela Nutricional " and
    // "GTIN": parts of their own.
    IdiomasProduto *Idiomas;
    CertificadoProduto *Certificado;
    TabelaNutricionalProduto *Nutricional;
    GtinProduto *Gtin;
    // The export templates of "Template Exportação".
    TemplateProduto *Template;
    // The agronomic prescription of "Receituário".
    ReceituarioProduto *Receituario;

    // --- "ePDV"
    framework::DbRadioGroup *DBRadioGroupQuantidadeSecundaria;

    // The registry buttons that exist when their registry is in the module's registry catalogue
    // (nullptr otherwise).
    QToolButton *b_cad_unidade, *b_cad_unidade_peso, *b_cad_linha;

    void Novo() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    // Saves the product; a description changed here then reaches the material's description edit
    // (the material's next save carries it to every product).
    void Grava() override;

    // --- the rules, public so that the tests and the other tabs' windows reach them
    bool novo() const;
    bool recordIsNew() const override;
    // QUANTIDADE_CAIXA 1 in the material's main unit.
    bool principal() const;
    void aplicaVisibilidadeAbas();
    void aplicaPrincipal();
    // Exit handlers.
    void saiCodigoProduto();
    void geraCodigoBarra();
    void saiUnidadeVenda();
    void saiUnidadeImpressao();
    // The languages and GTIN rows of a type "P" product (the product save's check).
    void verificaIdiomasGtin();

private:
    void build();
    // The declared rules of the fields (editable while inserting, enabled when).
    void declaraRegras();
    void buildHeader(framework::FormBuilder &f);
    void buildGeral(framework::FormBuilder &f);
    void mudouAba();
    void gravaBotao();

    bool validarEan_ = false;
};

// A product field's value as text, trimmed (empty without a current row).
QString textoProduto(const framework::Dataset *d, const char *field);
// Writes a value only when it differs, so that refilling what is shown leaves the record unchanged.
void poeProduto(framework::Dataset *d, const char *field, const QVariant &v);

} // namespace materials
