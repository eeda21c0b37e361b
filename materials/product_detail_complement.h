#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QGroupBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace framework {
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbRadioGroup;
class FieldLink;
class FormBuilder;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// The product window's "Informações Complementares" tab (packing and tertiary tares, and the
// sub-tabs "Faturamento", "Produção", "Rendimento" and "Recepção") and its "INDEA" tab: fields of
// the product edited through the product dataset, their lookups and exit rules, and the rules of
// their controls (the hook-rack tare, the carcass part of "Tendal", the standard weight, the
// automatic addressing, the production movement while labels are in stock, the stock count of a
// composed product, the yield composition).
class ComplementoProduto : public QObject {
    Q_OBJECT
public:
    explicit ComplementoProduto(TF_Material_Detalhe_Produto &window);

    // --- packing and tares
    QGroupBox *GroupBoxEmbalagem = nullptr, *GroupBoxTara = nullptr;
    framework::DbEdit *DBEditEmbalagemColetiva = nullptr, *DBEditEmbalagemIndividual = nullptr,
                      *DBEditTaraCarretilha = nullptr, *DBEditTaraVara = nullptr, *DBEditTaraBalancim = nullptr,
                      *DBEditTaraGancheira = nullptr;
    framework::DbCheckBox *DBCheckBoxGancheira = nullptr, *DBCheckBoxRecipienteIndustrial = nullptr;
    QTabWidget *PageControlComplementar = nullptr;
    QWidget *TabSheetFaturamento = nullptr, *TabSheetProducao = nullptr, *TabSheetRendimento = nullptr,
            *TabSheetRecepcao = nullptr;
    // --- "Faturamento"
    framework::DbRadioGroup *DBRadioGroupTipoClassificacao = nullptr, *DBRadioGroupTipoFrete = nullptr;
    framework::DbComboBox *DBComboBoxTipoPeca = nullptr;
    framework::DbEdit *DBEditDescricaoMinisterio = nullptr, *DBEditDescricaoCertificado = nullptr, *DBEditNbm = nullptr,
                      *DBEditCreditoPresumido = nullptr, *DBEditCodigoInac = nullptr, *DBEditHam = nullptr;
    framework::DbCheckBox *DBCheckBoxComestivel = nullptr, *DBCheckBoxPagamentoIcms = nullptr,
                          *DBCheckBoxPrincipal = nullptr;
    // --- "Produção"
    framework::DbEdit *DBEditFatorRastreabilidade = nullptr, *DBEditDiasValidade = nullptr,
                      *DBEditRegistroRotulo = nullptr, *DBEditDescricaoEtiqueta = nullptr, *DBEdit25 = nullptr,
                      *DBEdit4 = nullptr, *DBEditTempoIncubacao = nullptr, *DBEditCpe = nullptr,
                      *EdtID_LAYOUT_ETQ_INTERNA = nullptr, *DBEditQtdMinimaPecas = nullptr,
                      *DBEditQtdMaximaPecas = nullptr, *DBEditVariacaoMinima = nullptr, *DBEditVariacaoMaxima = nullptr,
                      *DBEditLimitePesoMinimo = nullptr, *DBEditLimitePesoMaximo = nullptr, *edtCamara = nullptr,
                      *edtEnderecoAlmoxarifado = nullptr;
    QToolButton *b_inspecao = nullptr, *b_categoria_sif = nullptr, *b_layout_etq_interna = nullptr, *b_camara = nullptr,
                *b_endereco = nullptr, *b_cad_tipo_conservacao = nullptr;
    // The conservation types, read from their registry (again after its window closes).
    QComboBox *DBComboBoxTipoConservacao = nullptr;
    framework::DbRadioGroup *DBRadioGroupCalculaValidade = nullptr, *DBRadioGroupFormaMovimentacao = nullptr,
                            *DBRadioGroupSexo = nullptr, *DBRadioGroupTipoPesoPadrao = nullptr,
                            *DBRadioGroupApuracao = nullptr;
    framework::DbComboBox *DBComboBoxMovimentacao = nullptr, *DBComboBoxTipoLinha = nullptr;
    framework::DbCheckBox *DBCheckBoxPesoPadrao = nullptr, *DBCheckBoxImprimirEtiqueta = nullptr,
                          *DBCheckBoxEnderecar = nullptr, *DBCheckBoxEtiquetaInterna = nullptr,
                          *DBCheckBoxPrePesagem = nullptr;
    // --- "Rendimento" and "Recepção"
    framework::DbEdit *DBEdit37 = nullptr;
    QToolButton *b_grupo_rendimento = nullptr;
    framework::DbCheckBox *DBCheckBoxRendimentoComposto = nullptr, *DBCheckBoxVariasFamilias = nullptr,
                          *DBCheckBoxAtualizacaoEtq = nullptr;
    // --- "INDEA"
    framework::DbEdit *DBEditRegistroMinisterio = nullptr, *DBEdit36 = nullptr, *DBEdit43 = nullptr,
                      *DBEdit45 = nullptr;
    QToolButton *b_tipo_embalagem = nullptr, *b_unidade_indea = nullptr, *b_embalagem_indea = nullptr;

    // The tabs on the window's builder (each page is the current one).
    void build(framework::FormBuilder &f);
    void buildIndea(framework::FormBuilder &f);
    // The declared rules and reactions of the fields.
    void liga();
    // Opening: the conservation types, and the rules again (the tare permission is read by then).
    void aplicaAbertura();
    void leTiposConservacao();

    // Exit handlers of the codes with rules of their own.
    void saiGrupoRendimento();
    void saiCamara();
    void saiEndereco();
    // Field reactions.
    void mudouTipoClassificacao();
    void mudouEnderecar();
    void mudouMovimentacao();
    void mudouApuracao();
    void mudouRendimentoComposto();
    // The warehouse of the product's first active label in stock; empty when none.
    QString almoxarifadoEtiquetasAtivas() const;

private:
    bool editando() const;
    QVariant valor(const char *field) const;
    QString texto(const char *field) const;
    void poe(const char *field, const QVariant &v);
    QVariant almoxarifadoPadrao() const;
    void abreCamara();
    void abreEndereco();

    TF_Material_Detalhe_Produto &w_;
    framework::FieldLink *conservacao_ = nullptr;
    QList<QVariant> conservacoes_;
    bool dentroRendimento_ = false;
};

// The messages of the tab's rules, for the tests.
extern const QString kFamiliaRendimentoInativa;
extern const QString kCamaraNaoLocalizada;
extern const QString kEnderecoNaoCadastrado;
extern const QString kRendimentoComposto;
extern const QString kApuracaoComComposicao;
// The refusal of "Manual" production movement while labels of warehouse `almoxarifado` are in stock.
QString movimentacaoComEtiquetas(const QString &almoxarifado);

} // namespace materials
