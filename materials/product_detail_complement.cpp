// The product window's "Informações Complementares" and "INDEA" tabs and their rules.
#include "materials/product_detail_complement.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"
#include "materials/product_detail_shipping.h"
#include "materials/product_save.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {
// A reaction that puts back the value a control is writing runs inside that write, while the
// control does not follow its field: it is shown again once the write is over.
template <class Control> void mostraDeNovo(Control *control) {
    // A zero-delay timer runs the refresh after the current event, once the write in progress is
    // over; because the control is the timer's context, Qt drops the call if the control is
    // destroyed first.
    QTimer::singleShot(0, control, [control] { control->link()->refresh(); });
}
} // namespace

// The refusal texts of the rules below: an inactive yield family, a missing room, an address
// outside the material's warehouses, and the composite yield and stock count refusals.
const QString kFamiliaRendimentoInativa = QStringLiteral("Atenção! Família Rendimento Inativa no sistema!");
const QString kCamaraNaoLocalizada = QStringLiteral("Câmara não localizada para o almoxarifado padrão!");
const QString kEnderecoNaoCadastrado =
    QStringLiteral("Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou "
                   "não está ativo! Verifique!");
const QString kRendimentoComposto =
    QStringLiteral("Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\rExclua a "
                   "composição de rendimento para poder desmarcá-lo!");
const QString kApuracaoComComposicao =
    QStringLiteral("Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por etiquetas\" "
                   "lidas o produto não deve fazer parte de nenhuma composição.");

// The refusal to switch production to "Manual" names the warehouse holding an active label, e.g.
// warehouse 12 gives "...(Almoxarifado 12)...".
QString movimentacaoComEtiquetas(const QString &almoxarifado) {
    return QStringLiteral("Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois existem "
                          "etiquetas ativas no estoque(Almoxarifado ") +
           almoxarifado +
           QStringLiteral("). Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a "
                          "alteração!");
}

namespace {

// Code options with only the exit handler set, used by the room, address and yield family fields.
CodeOptions saida(std::function<void()> exit) {
    CodeOptions o;
    o.exit = std::move(exit);
    return o;
}

// A registry read by its code in the second dialog (code in the first column, description searched).
Lookup segundo(const QString &select, const QString &check, const QString &missing) {
    // Results come from the code column (1); typing searches the description column (2); the check
    // query gets the typed code as :codigo; a code it does not find shows the message with %1
    // replaced by that code, as an error, and clears the field.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = select;
    l.resultField = 1;
    l.searchField = 2;
    l.check = check;
    l.missingMessage = missing;
    l.missingIcon = kernel::MsgIcon::Error;
    l.missingClears = true;
    return l;
}

// The check reads the description and the inspection id, in the order of the two companion fields
// given to the "Grupo SIF" field.
Lookup inspecaoFederal() {
    return segundo(
        QStringLiteral("SELECT codigo_inspecao \"Código\", descricao \"Descrição\" FROM kavro_pec.inspecao_federal"),
        QStringLiteral("SELECT descricao, id_inspecao_federal FROM kavro_pec.inspecao_federal"
                       " WHERE codigo_inspecao = :codigo"),
        QStringLiteral("Grupo SIF %1 não cadastrado!"));
}

// Categories come from the view v_categoria_sif; the check reads only the description, the one
// companion field of "Categoria SIF".
Lookup categoriaSif() {
    return segundo(
        QStringLiteral("SELECT id_categoria_sif \"Código\", descricao \"Descrição\" FROM kavro_ven.v_categoria_sif"),
        QStringLiteral("SELECT descricao FROM kavro_ven.v_categoria_sif WHERE id_categoria_sif = :codigo"),
        QStringLiteral("Categoria SIF %1 não cadastrada!"));
}

// Active yield families by description (word search); the code is the result.
Lookup grupoRendimento() {
    // Only active families are listed, by description; the code in the second column is the
    // result. There is no check query, so a typed code is validated by saiGrupoRendimento.
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_grupo \"Código\", ativo \"Ativo\""
                              " FROM kavro_pcp.grupo WHERE ativo = 1 AND upper(descricao) LIKE :wordsearch"
                              " ORDER BY descricao, codigo_grupo");
    l.resultField = 2;
    l.wordSearch = true;
    return l;
}

// Cold rooms with an address in a warehouse where the material has a storage row.
Lookup camaraDoMaterial() {
    // :material is bound from the product's CODIGO_MATERIAL and cast to integer, so a room is
    // listed only when one of its addresses lies in a warehouse holding a stock row of that
    // material.
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = QStringLiteral("SELECT C.codigo_camara \"Código\", C.descricao \"Descrição\" FROM kavro_mat.camara C"
                              " WHERE EXISTS (SELECT 1 FROM kavro_mat.endereco_almoxarifado EA"
                              " JOIN kavro_mat.estoque E ON E.codigo_almoxarifado = EA.codigo_almoxarifado"
                              " WHERE EA.id_camara = C.id_camara AND E.codigo_material = CAST(:material AS integer))");
    l.resultField = 1;
    l.searchField = 2;
    l.searchOperator = 3;
    l.bind(LookupParam(QStringLiteral("material"), QStringLiteral("CODIGO_MATERIAL")));
    return l;
}

// Active addresses of the chosen room in warehouses where the material has a storage row.
Lookup enderecoDaCamara() {
    Lookup l;
    // Both :material and :camara come from the product row, so the address list follows the room
    // typed; inactive addresses are left out.
    l.dialog = Lookup::Second;
    l.select = QStringLiteral(
        "SELECT EA.busca \"Código\", EA.descricao \"Descrição\" FROM kavro_mat.endereco_almoxarifado EA"
        " JOIN kavro_mat.camara C ON C.id_camara = EA.id_camara"
        " WHERE EA.ativo = 1 AND C.codigo_camara = CAST(:camara AS integer)"
        " AND EXISTS (SELECT 1 FROM kavro_mat.estoque E WHERE E.codigo_almoxarifado = EA.codigo_almoxarifado"
        " AND E.codigo_material = CAST(:material AS integer))");
    l.resultField = 1;
    l.searchField = 2;
    l.searchOperator = 3;
    l.bind(LookupParam(QStringLiteral("material"), QStringLiteral("CODIGO_MATERIAL")));
    l.bind(LookupParam(QStringLiteral("camara"), QStringLiteral("CODIGO_CAMARA")));
    return l;
}

Lookup tipoEmbalagem() {
    // The code in the second column is the result; a code not in the registry is refused with an
    // error and cleared.
    Lookup l;
    l.dialog = Lookup::First;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_tipo_embalagem \"Código\""
                              " FROM kavro_mat.tipo_embalagem ORDER BY descricao, codigo_tipo_embalagem");
    l.resultField = 2;
    l.check = QStringLiteral("SELECT descricao FROM kavro_mat.tipo_embalagem WHERE codigo_tipo_embalagem = :codigo");
    l.missingMessage = QStringLiteral("Tipo Embalagem %1 não cadastrado!");
    l.missingIcon = kernel::MsgIcon::Error;
    l.missingClears = true;
    return l;
}

// The catalogue's unit lookup, here refusing an unknown INDEA unit with its own error and clearing
// the field.
Lookup unidadeIndea() {
    Lookup l = lookups::unidade();
    l.missingMessage = QStringLiteral("Unidade de Medida %1 não cadastrada!");
    l.missingIcon = kernel::MsgIcon::Error;
    l.missingClears = true;
    return l;
}

// The catalogue's packing lookup, with its own refusal that clears the field.
Lookup embalagemIndea() {
    Lookup l = lookups::embalagem();
    l.missingMessage = QStringLiteral("Embalagem %1 não cadastrada!");
    l.missingIcon = kernel::MsgIcon::Error;
    l.missingClears = true;
    return l;
}

} // namespace

// Parented to the product window, so it lives and is destroyed with it.
ComplementoProduto::ComplementoProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ComplementoProduto"));
}

// ---------------------------------------------------------------- helpers

bool ComplementoProduto::editando() const {
    // True only while the product dataset is open and being edited; the exit handlers do nothing
    // otherwise.
    return w_.DataSource->isOpen() && w_.DataSource->isEditing();
}

// Gives an empty QVariant when the dataset is closed, has no current row or lacks the field, so
// toInt() then gives 0 and isNull() true.
QVariant ComplementoProduto::valor(const char *field) const {
    const Dataset *d = w_.DataSource;
    if (!d->isOpen() || d->currentRow() < 0)
        return {};
    const Field *f = d->findField(QString::fromLatin1(field));
    return f ? f->value() : QVariant();
}

QString ComplementoProduto::texto(const char *field) const {
    return textoProduto(w_.DataSource, field);
}

void ComplementoProduto::poe(const char *field, const QVariant &v) {
    poeProduto(w_.DataSource, field, v);
}

// The material's warehouse when the material has a current row, otherwise the product's own
// CODIGO_ALMOXARIFADO; an empty result reads as 0.
QVariant ComplementoProduto::almoxarifadoPadrao() const {
    if (w_.Material && w_.Material->isOpen() && w_.Material->currentRow() >= 0)
        return w_.Material->value(QStringLiteral("CODIGO_ALMOXARIFADO"));
    return valor("CODIGO_ALMOXARIFADO");
}

// ---------------------------------------------------------------- building

void ComplementoProduto::build(FormBuilder &f) {
    // Packing weights and tares sit above the sub-tabs; liga() enables them by the employee's tare
    // permission.
    GroupBoxEmbalagem = f.box(QStringLiteral("GroupBoxEmbalagem"), QStringLiteral(" Embalagem "));
    DBEditEmbalagemColetiva =
        f.edit(QStringLiteral("DBEditEmbalagemColetiva"), QStringLiteral("EMBALAGEM_COLETIVA"), 90);
    DBEditEmbalagemIndividual =
        f.edit(QStringLiteral("DBEditEmbalagemIndividual"), QStringLiteral("EMBALAGEM_INDIVIDUAL"), 90);
    f.row(QStringLiteral("Coletiva"),
          {DBEditEmbalagemColetiva, f.label(QStringLiteral("Individual")), DBEditEmbalagemIndividual});
    f.end();

    GroupBoxTara = f.box(QStringLiteral("GroupBoxTara"), QStringLiteral("Tara Terciária"));
    DBEditTaraCarretilha = f.edit(QStringLiteral("DBEditTaraCarretilha"), QStringLiteral("TARA_CARRETILHA"), 90);
    DBEditTaraVara = f.edit(QStringLiteral("DBEditTaraVara"), QStringLiteral("TARA_VARA"), 90);
    DBEditTaraBalancim = f.edit(QStringLiteral("DBEditTaraBalancim"), QStringLiteral("TARA_BALANCIM"), 90);
    f.row(QStringLiteral("Carretilha"), {DBEditTaraCarretilha, f.label(QStringLiteral("Vara")), DBEditTaraVara,
                                         f.label(QStringLiteral("Balancim")), DBEditTaraBalancim});
    DBCheckBoxGancheira = f.check(QStringLiteral("DBCheckBoxGancheira"), QStringLiteral("UTILIZA_GANCHEIRA"),
                                  QStringLiteral("Gancheira"));
    DBCheckBoxGancheira->setToolTip(
        QStringLiteral("Marcar esse campo caso o produto seja pesado em Gancheira.\n(Caso não informe o peso, irá "
                       "pegar a parametrização dos parâmetros de produção)"));
    DBEditTaraGancheira = f.edit(QStringLiteral("DBEditTaraGancheira"), QStringLiteral("TARA_GANCHEIRA"), 90);
    f.row({}, {DBCheckBoxGancheira, DBEditTaraGancheira});
    DBCheckBoxRecipienteIndustrial =
        f.check(QStringLiteral("DBCheckBoxRecipienteIndustrial"), QStringLiteral("UTILIZA_RECIPIENTE_INDUSTRIAL"),
                QStringLiteral("Utiliza Recipiente Industrial"));
    DBCheckBoxRecipienteIndustrial->setToolTip(QStringLiteral(
        "Após marcar este campo o Sistema habilita para informar o recipiente industrial nas pesagens de produção"));
    f.row({}, {DBCheckBoxRecipienteIndustrial});
    f.end();

    // The window keeps the sub-tab control so that its tab change can select their first page.
    PageControlComplementar = f.innerTabs(QStringLiteral("PageControlComplementar"));
    w_.PageControlComplementar = PageControlComplementar;

    // "Faturamento"
    TabSheetFaturamento = f.page(QStringLiteral("TabSheetFaturamento"), QStringLiteral("Faturamento"));
    // The classification is stored as CCO, CSO, MIU or SUB; only CCO ("Tendal") enables the
    // carcass part below.
    DBRadioGroupTipoClassificacao = f.radio(QStringLiteral("DBRadioGroupTipoClassificacao"),
                                            QStringLiteral("TIPO_CLASSIFICACAO"), QStringLiteral("Tipo"),
                                            {{QStringLiteral("Tendal"), QStringLiteral("CCO")},
                                             {QStringLiteral("Desossa"), QStringLiteral("CSO")},
                                             {QStringLiteral("Miúdos"), QStringLiteral("MIU")},
                                             {QStringLiteral("Sub - Produto"), QStringLiteral("SUB")}},
                                            4);
    f.add(DBRadioGroupTipoClassificacao);
    // The first, empty item stores null, so choosing it clears the part; the others store 1 to 6.
    DBComboBoxTipoPeca = f.combo(QStringLiteral("DBComboBoxTipoPeca"), QStringLiteral("TIPO_PECA"),
                                 {{QString(), QVariant()},
                                  {QStringLiteral("Traseiro"), 1},
                                  {QStringLiteral("PA"), 2},
                                  {QStringLiteral("Dianteiro"), 3},
                                  {QStringLiteral("TR+PA"), 4},
                                  {QStringLiteral("Corte Menor"), 5},
                                  {QStringLiteral("DI+TR+PA"), 6}});
    f.row(QStringLiteral("Tipo Peça"), {DBComboBoxTipoPeca});
    DBRadioGroupTipoFrete =
        f.radio(QStringLiteral("DBRadioGroupTipoFrete"), QStringLiteral("TIPO_FRETE"), QStringLiteral("Tipo Frete"),
                {{QStringLiteral("Carne"), QStringLiteral("C")},
                 {QStringLiteral("Sebo"), QStringLiteral("S")},
                 {QStringLiteral("Farinha"), QStringLiteral("F")}},
                3);
    f.add(DBRadioGroupTipoFrete);
    DBEditDescricaoMinisterio =
        f.edit(QStringLiteral("DBEditDescricaoMinisterio"), QStringLiteral("DESCRICAO_MINISTERIO"));
    f.row(QStringLiteral("Descrição Ministerio"), {DBEditDescricaoMinisterio}, false);
    DBEditDescricaoCertificado =
        f.edit(QStringLiteral("DBEditDescricaoCertificado"), QStringLiteral("DESCRICAO_CERTIFICADO"));
    f.row(QStringLiteral("Descrição Certificado"), {DBEditDescricaoCertificado}, false);
    DBEditNbm = f.edit(QStringLiteral("DBEditNbm"), QStringLiteral("NBM"), 120);
    DBEditCreditoPresumido = f.edit(QStringLiteral("DBEditCreditoPresumido"), QStringLiteral("CREDITO_PRESUMIDO"), 90);
    f.row(QStringLiteral("NBM"), {DBEditNbm, f.label(QStringLiteral("Crédito Presumido")), DBEditCreditoPresumido});
    DBEditCodigoInac = f.edit(QStringLiteral("DBEditCodigoInac"), QStringLiteral("CODIGO_INAC"), 120);
    DBEditHam = f.edit(QStringLiteral("DBEditHam"), QStringLiteral("HAM"), 120);
    f.row(QStringLiteral("Código INAC "), {DBEditCodigoInac, f.label(QStringLiteral("HAM")), DBEditHam});
    DBCheckBoxComestivel =
        f.check(QStringLiteral("DBCheckBoxComestivel"), QStringLiteral("COMESTIVEL"), QStringLiteral("Comestível"));
    DBCheckBoxPagamentoIcms =
        f.check(QStringLiteral("DBCheckBoxPagamentoIcms"), QStringLiteral("UTILIZA_PAGAMENTO_ICMS"),
                QStringLiteral("Utiliza Pagamento de Imposto à Vista"));
    DBCheckBoxPrincipal =
        f.check(QStringLiteral("DBCheckBoxPrincipal"), QStringLiteral("PRINCIPAL"), QStringLiteral("Principal"));
    f.row({}, {DBCheckBoxComestivel, DBCheckBoxPagamentoIcms, DBCheckBoxPrincipal});
    f.stretch();

    // "Produção"
    TabSheetProducao = f.page(QStringLiteral("TabSheetProducao"), QStringLiteral("Produção"));
    DBEditFatorRastreabilidade =
        f.edit(QStringLiteral("DBEditFatorRastreabilidade"), QStringLiteral("FATOR_RASTREABILIDADE_DESOSSA"), 70);
    DBEditDiasValidade = f.edit(QStringLiteral("DBEditDiasValidade"), QStringLiteral("DIAS_VALIDADE"), 70);
    f.row(QStringLiteral("Fator Peças Rastreabilidade"),
          {DBEditFatorRastreabilidade, f.label(QStringLiteral("Dias Validade")), DBEditDiasValidade});
    DBRadioGroupCalculaValidade = f.radio(
        QStringLiteral("DBRadioGroupCalculaValidade"), QStringLiteral("CALCULA_VALIDADE_SOBRE"),
        QStringLiteral("Calcula Data Validade com base na"),
        {{QStringLiteral("Data Produção"), QStringLiteral("E")}, {QStringLiteral("Data Abate"), QStringLiteral("A")}},
        2);
    f.add(DBRadioGroupCalculaValidade);
    DBEditRegistroRotulo = f.edit(QStringLiteral("DBEditRegistroRotulo"), QStringLiteral("REGISTRO_ROTULO"), 160);
    f.row(QStringLiteral("Registro Rótulo "), {DBEditRegistroRotulo});
    DBEditDescricaoEtiqueta = f.edit(QStringLiteral("DBEditDescricaoEtiqueta"), QStringLiteral("DESCRICAO_ETIQUETA"));
    f.row(QStringLiteral("Descrição Etiqueta"), {DBEditDescricaoEtiqueta}, false);

    // A federal inspection group fills its description and id in DESCRICAO_CERTIFICADO_INSPECAO
    // and ID_INSPECAO_FEDERAL.
    const CodeField sif = f.code(
        QStringLiteral("DBEdit25"), QStringLiteral("CODIGO_INSPECAO"), QStringLiteral("b_inspecao"), inspecaoFederal(),
        {QStringLiteral("DESCRICAO_CERTIFICADO_INSPECAO"), QStringLiteral("ID_INSPECAO_FEDERAL")});
    DBEdit25 = sif.edit;
    b_inspecao = sif.button;
    f.row(QStringLiteral("Grupo SIF"), sif.widgets());
    const CodeField categoria =
        f.code(QStringLiteral("DBEdit4"), QStringLiteral("ID_CATEGORIA_SIF"), QStringLiteral("b_categoria_sif"),
               categoriaSif(), {QStringLiteral("DESC_CATEGORIA_SIF")});
    DBEdit4 = categoria.edit;
    b_categoria_sif = categoria.button;
    f.row(QStringLiteral("Categoria SIF"), categoria.widgets());

    // The conservation types come from their registry: the list is read again after its window.
    DBComboBoxTipoConservacao = new QComboBox(w_.TabSheet3);
    DBComboBoxTipoConservacao->setObjectName(QStringLiteral("DBComboBoxTipoConservacao"));
    DBComboBoxTipoConservacao->setMinimumWidth(200);
    conservacao_ =
        new FieldLink(DBComboBoxTipoConservacao, w_.DataSource, QStringLiteral("ID_TIPO_CONSERVACAO"), [this] {
            // The field's value is matched as text against the stored ids, so 3 finds "3"; a null
            // field or an id missing from the list selects index -1, an empty combo. Signals are
            // blocked so this display update emits none.
            const Field *campo = conservacao_->field();
            const QSignalBlocker block(DBComboBoxTipoConservacao);
            int at = -1;
            if (campo && !campo->isNull())
                at = int(conservacoes_.indexOf(QVariant(campo->asString())));
            DBComboBoxTipoConservacao->setCurrentIndex(at);
        });
    // `activated` fires only on a user choice, which writes the id stored at that index; an index
    // out of range writes an empty QVariant.
    connect(DBComboBoxTipoConservacao, &QComboBox::activated, this,
            [this](int i) { kernel::guarded([this, i] { conservacao_->write(conservacoes_.value(i)); }); });
    // The registry button may not exist; when it does, its click also re-reads the list, so a type
    // added in the registry can be chosen.
    b_cad_tipo_conservacao = f.registry(QStringLiteral("b_cad_tipo_conservacao"), QStringLiteral("Tipo Conservação"),
                                        QStringLiteral("tipo_conservacao"), DBComboBoxTipoConservacao);
    QList<QWidget *> conservacao{DBComboBoxTipoConservacao};
    if (b_cad_tipo_conservacao) {
        b_cad_tipo_conservacao->setToolTip(QStringLiteral("Registro Tipo Conservação"));
        connect(b_cad_tipo_conservacao, &QToolButton::clicked, this,
                [this] { kernel::guarded([this] { leTiposConservacao(); }); });
        conservacao << b_cad_tipo_conservacao;
    }
    f.row(QStringLiteral("Tipo Conservação"), conservacao);

    DBEditTempoIncubacao = f.edit(QStringLiteral("DBEditTempoIncubacao"), QStringLiteral("TEMPO_INCUBACAO"), 70);
    f.row(QStringLiteral("Bloqueio Produção"), {DBEditTempoIncubacao, f.label(QStringLiteral("hs"))});
    // Production movement is stored as M or A; the way of moving is enabled only for A, and
    // switching to M is refused while active labels exist (mudouMovimentacao).
    DBComboBoxMovimentacao =
        f.combo(QStringLiteral("DBComboBoxMovimentacao"), QStringLiteral("MOVIMENTACAO_PRODUCAO"),
                {{QStringLiteral("Manual"), QStringLiteral("M")}, {QStringLiteral("Automático"), QStringLiteral("A")}});
    DBRadioGroupFormaMovimentacao =
        f.radio(QStringLiteral("DBRadioGroupFormaMovimentacao"), QStringLiteral("FORMA_MOVIMENTACAO"), QString(),
                {{QStringLiteral("Com Código de Barras"), QStringLiteral("C")},
                 {QStringLiteral("Sem Código de Barras"), QStringLiteral("S")},
                 {QStringLiteral("Agrupar por Lote"), QStringLiteral("L")}},
                3);
    f.row(QStringLiteral("Movimentação Produto"), {DBComboBoxMovimentacao, DBRadioGroupFormaMovimentacao});
    DBEditCpe = f.edit(QStringLiteral("DBEditCpe"), QStringLiteral("CPE"), 160);
    f.row(QStringLiteral("CPE"), {DBEditCpe});
    const CodeField layout = f.code(QStringLiteral("EdtID_LAYOUT_ETQ_INTERNA"), QStringLiteral("ID_LAYOUT_ETQ_INTERNA"),
                                    QStringLiteral("b_layout_etq_interna"), lookups::layoutExportacao(),
                                    {QStringLiteral("DESCRICAO_LAYOUT_ETQ_INTERNA")});
    EdtID_LAYOUT_ETQ_INTERNA = layout.edit;
    b_layout_etq_interna = layout.button;
    f.row(QStringLiteral("Layout Etiqueta Interna"), layout.widgets());
    DBRadioGroupSexo = f.radio(QStringLiteral("DBRadioGroupSexo"), QStringLiteral("SEXO"), QStringLiteral("Sexo"),
                               {{QStringLiteral("Macho"), QStringLiteral("M")},
                                {QStringLiteral("Fêmea"), QStringLiteral("F")},
                                {QStringLiteral("Sem Sexo"), QStringLiteral("S")}},
                               3);
    DBComboBoxTipoLinha = f.combo(QStringLiteral("DBComboBoxTipoLinha"), QStringLiteral("TIPO_LINHA"),
                                  {{QStringLiteral("Automático"), 0}, {QStringLiteral("Manual"), 1}});
    f.row({}, {DBRadioGroupSexo, f.label(QStringLiteral("Tipo de Linha")), DBComboBoxTipoLinha});
    DBEditQtdMinimaPecas =
        f.edit(QStringLiteral("DBEditQtdMinimaPecas"), QStringLiteral("QUANTIDADE_MINIMA_PECAS"), 70);
    DBEditQtdMaximaPecas =
        f.edit(QStringLiteral("DBEditQtdMaximaPecas"), QStringLiteral("QUANTIDADE_MAXIMA_PECAS"), 70);
    f.row(QStringLiteral("Peças por Caixa"), {f.label(QStringLiteral("Qtde. Mínima")), DBEditQtdMinimaPecas,
                                              f.label(QStringLiteral("Qtde. Máxima")), DBEditQtdMaximaPecas});
    DBCheckBoxPesoPadrao = f.check(QStringLiteral("DBCheckBoxPesoPadrao"), QStringLiteral("PERMITE_PESO_PADRAO"),
                                   QStringLiteral("Permite Peso Padrão"));
    DBRadioGroupTipoPesoPadrao =
        f.radio(QStringLiteral("DBRadioGroupTipoPesoPadrao"), QStringLiteral("TIPO_PESO_PADRAO"), QString(),
                {{QStringLiteral("Peso Automático"), QStringLiteral("A")},
                 {QStringLiteral("Peso Variável"), QStringLiteral("V")}},
                2);
    f.row({}, {DBCheckBoxPesoPadrao, DBRadioGroupTipoPesoPadrao});
    DBEditVariacaoMinima =
        f.edit(QStringLiteral("DBEditVariacaoMinima"), QStringLiteral("VARIACAO_PESO_PADRAO_MINIMO"), 90);
    DBEditVariacaoMaxima =
        f.edit(QStringLiteral("DBEditVariacaoMaxima"), QStringLiteral("VARIACAO_PESO_PADRAO_MAXIMO"), 90);
    f.row(QStringLiteral("Variação Mínima"), {DBEditVariacaoMinima, f.label(QStringLiteral("Variação Máxima")),
                                              DBEditVariacaoMaxima, f.label(QStringLiteral("Kg"))});
    // Stored as 0 for counting by label and 1 for counting by the label's pieces; 0 is refused for
    // a product in a composition.
    DBRadioGroupApuracao =
        f.radio(QStringLiteral("DBRadioGroupApuracao"), QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA"),
                QStringLiteral("Apuração do Estoque"),
                {{QStringLiteral("Por Etiqueta"), 0}, {QStringLiteral("Por Peças da Etiqueta"), 1}}, 2);
    f.add(DBRadioGroupApuracao);
    DBEditLimitePesoMinimo = f.edit(QStringLiteral("DBEditLimitePesoMinimo"), QStringLiteral("LIMITE_PESO_MINIMO"), 90);
    DBEditLimitePesoMaximo = f.edit(QStringLiteral("DBEditLimitePesoMaximo"), QStringLiteral("LIMITE_PESO_MAXIMO"), 90);
    f.row(QStringLiteral("Limite Peso"),
          {f.label(QStringLiteral("Mínimo")), DBEditLimitePesoMinimo, f.label(QStringLiteral("Máximo")),
           DBEditLimitePesoMaximo, f.label(QStringLiteral("Kg"))});
    DBCheckBoxImprimirEtiqueta =
        f.check(QStringLiteral("DBCheckBoxImprimirEtiqueta"), QStringLiteral("IMPRIMIR_ETIQUETA_PRODUCAO"),
                QStringLiteral("Imprimir Etiqueta"));
    DBCheckBoxEnderecar = f.check(QStringLiteral("DBCheckBoxEnderecar"), QStringLiteral("ENDERECAR_AUTOMATICAMENTE"),
                                  QStringLiteral("Endereçar Automaticamente"));
    f.row({}, {DBCheckBoxImprimirEtiqueta, DBCheckBoxEnderecar});
    // Leaving the room code runs saiCamara, which checks it against the material's warehouses.
    const CodeField camara =
        f.code(QStringLiteral("edtCamara"), QStringLiteral("CODIGO_CAMARA"), QStringLiteral("b_camara"),
               camaraDoMaterial(), {QStringLiteral("DESCRICAO_CAMARA")}, saida([this] { saiCamara(); }));
    edtCamara = camara.edit;
    b_camara = camara.button;
    f.row(QStringLiteral("Câmara"), camara.widgets());
    const CodeField endereco = f.code(QStringLiteral("edtEnderecoAlmoxarifado"), QStringLiteral("CODIGO_ENDERECO"),
                                      QStringLiteral("b_endereco"), enderecoDaCamara(),
                                      {QStringLiteral("DESCRICAO_ENDERECO")}, saida([this] { saiEndereco(); }));
    edtEnderecoAlmoxarifado = endereco.edit;
    b_endereco = endereco.button;
    f.row(QStringLiteral("Endereço"), endereco.widgets());
    // Both lookups first check what they stand on.
    disconnect(b_camara, &QToolButton::clicked, nullptr, nullptr);
    connect(b_camara, &QToolButton::clicked, this, [this] { kernel::guarded([this] { abreCamara(); }); });
    disconnect(b_endereco, &QToolButton::clicked, nullptr, nullptr);
    connect(b_endereco, &QToolButton::clicked, this, [this] { kernel::guarded([this] { abreEndereco(); }); });
    DBCheckBoxEtiquetaInterna =
        f.check(QStringLiteral("DBCheckBoxEtiquetaInterna"), QStringLiteral("EXIGE_ETIQUETA_INTERNA"),
                QStringLiteral("Exige Conferência de Etiqueta Interna na Embalagem Secundária"));
    DBCheckBoxPrePesagem = f.check(QStringLiteral("DBCheckBoxPrePesagem"), QStringLiteral("UTILIZA_PRE_PESAGEM"),
                                   QStringLiteral("Utiliza Pré-Pesagem"));
    f.row({}, {DBCheckBoxEtiquetaInterna});
    f.row({}, {DBCheckBoxPrePesagem});
    f.stretch();

    // "Rendimento"
    TabSheetRendimento = f.page(QStringLiteral("TabSheetRendimento"), QStringLiteral("Rendimento"));
    // Leaving the family code runs saiGrupoRendimento, which fills ID_GRUPO and the description or
    // refuses an inactive family.
    const CodeField grupo = f.code(
        QStringLiteral("DBEdit37"), QStringLiteral("CODIGO_GRUPO_RENDIMENTO"), QStringLiteral("b_grupo_rendimento"),
        grupoRendimento(), {QStringLiteral("DESCRICAO_GRUPO_RENDIMENTO")}, saida([this] { saiGrupoRendimento(); }));
    DBEdit37 = grupo.edit;
    b_grupo_rendimento = grupo.button;
    f.row(QStringLiteral("Grupo Rendimento"), grupo.widgets());
    DBCheckBoxRendimentoComposto =
        f.check(QStringLiteral("DBCheckBoxRendimentoComposto"), QStringLiteral("RENDIMENTO_COMPOSTO"),
                QStringLiteral("Rendimento Composto"));
    DBCheckBoxVariasFamilias =
        f.check(QStringLiteral("DBCheckBoxVariasFamilias"), QStringLiteral("PERTENCE_VARIAS_FAMILIAS"),
                QStringLiteral("Pertence a Várias Famílias de Rendimento"));
    f.row({}, {DBCheckBoxRendimentoComposto});
    f.row({}, {DBCheckBoxVariasFamilias});
    f.stretch();

    // "Recepção"
    TabSheetRecepcao = f.page(QStringLiteral("TabSheetRecepcao"), QStringLiteral("Recepção"));
    DBCheckBoxAtualizacaoEtq =
        f.check(QStringLiteral("DBCheckBoxAtualizacaoEtq"), QStringLiteral("UTILIZA_ATUALIZACAO_ETQ_RECP"),
                QStringLiteral("Realiza Processo de Atualização de Etiqueta Recepcionada"));
    f.row({}, {DBCheckBoxAtualizacaoEtq});
    f.stretch();
    // endTabs closes the sub-tabs; the stretch after it belongs to the "Informações
    // Complementares" page.
    f.endTabs();
    f.stretch();
}

// Fills the "INDEA" page, which the window makes just before this call.
void ComplementoProduto::buildIndea(FormBuilder &f) {
    DBEditRegistroMinisterio =
        f.edit(QStringLiteral("DBEditRegistroMinisterio"), QStringLiteral("REGISTRO_MINISTERIO"), 160);
    f.row(QStringLiteral("Nº Registro INDEA"), {DBEditRegistroMinisterio});
    const CodeField tipo =
        f.code(QStringLiteral("DBEdit36"), QStringLiteral("CODIGO_TIPO_EMBALAGEM"), QStringLiteral("b_tipo_embalagem"),
               tipoEmbalagem(), {QStringLiteral("DESCRICAO_TIPO_EMBALAGEM")});
    DBEdit36 = tipo.edit;
    b_tipo_embalagem = tipo.button;
    f.row(QStringLiteral("Tipo Embalagem"), tipo.widgets());
    const CodeField unidade = f.code(QStringLiteral("DBEdit43"), QStringLiteral("UNIDADE_MEDIDA_INDEA"),
                                     QStringLiteral("b_unidade_indea"), unidadeIndea(), {});
    DBEdit43 = unidade.edit;
    DBEdit43->setCharCase(CharCase::Upper);
    b_unidade_indea = unidade.button;
    f.row(QStringLiteral("Unidade Medida"), unidade.widgets());
    const CodeField embalagem =
        f.code(QStringLiteral("DBEdit45"), QStringLiteral("CODIGO_EMBALAGEM_INDEA"),
               QStringLiteral("b_embalagem_indea"), embalagemIndea(), {QStringLiteral("DESCRICAO_INDEA")});
    DBEdit45 = embalagem.edit;
    b_embalagem_indea = embalagem.button;
    f.row(QStringLiteral("Embalagem"), embalagem.widgets());
    f.stretch();
}

// ---------------------------------------------------------------- rules

void ComplementoProduto::liga() {
    // Packing, tare, weight variation and weight limit fields show three decimals; the hook rack
    // tare shows one.
    Dataset *produto = w_.DataSource;
    for (const char *formato :
         {"EMBALAGEM_COLETIVA", "EMBALAGEM_INDIVIDUAL", "TARA_CARRETILHA", "TARA_VARA", "TARA_BALANCIM",
          "VARIACAO_PESO_PADRAO_MINIMO", "VARIACAO_PESO_PADRAO_MAXIMO", "LIMITE_PESO_MINIMO", "LIMITE_PESO_MAXIMO"})
        produto->setDisplayFormat(QString::fromLatin1(formato), QStringLiteral(",0.000"));
    produto->setDisplayFormat(QStringLiteral("TARA_GANCHEIRA"), QStringLiteral(",0.0"));
    produto->setDisplayFormat(QStringLiteral("CREDITO_PRESUMIDO"), QStringLiteral("##0.00"));

    // The permission is read from the shipping part each time a rule is applied, so the shipping
    // part must exist before liga() runs.
    auto tara = [this] { return w_.Expedicao->V_PERMITE_ALTERAR_TARA_PRODUTO != 0; };
    // Packing weights, the trolley tare and the hook rack: employees who may change tares.
    for (QWidget *c :
         {static_cast<QWidget *>(DBEditEmbalagemColetiva), static_cast<QWidget *>(DBEditEmbalagemIndividual),
          static_cast<QWidget *>(DBEditTaraCarretilha), static_cast<QWidget *>(DBCheckBoxGancheira)})
        w_.rule(c).enabledWhen(tara);
    // The hook rack tare needs both the tare permission and UTILIZA_GANCHEIRA = 1; the field list
    // names what the condition reads.
    w_.rule(DBEditTaraGancheira)
        .enabledWhen([this, tara] { return tara() && valor("UTILIZA_GANCHEIRA").toInt() == 1; },
                     {QStringLiteral("UTILIZA_GANCHEIRA")});
    // The kind of classification is chosen once; the carcass part only for "Tendal".
    w_.rule(DBRadioGroupTipoClassificacao).insertOnly();
    // The carcass part is enabled only for "Tendal" (CCO); mudouTipoClassificacao clears it on any
    // other kind.
    w_.rule(DBComboBoxTipoPeca)
        .enabledWhen([this] { return texto("TIPO_CLASSIFICACAO") == QLatin1String("CCO"); },
                     {QStringLiteral("TIPO_CLASSIFICACAO")});
    w_.onFieldChange(QStringLiteral("TIPO_CLASSIFICACAO"), [this] { mudouTipoClassificacao(); });
    // Standard weight: its kind while allowed, the variations for a variable one.
    w_.rule(DBRadioGroupTipoPesoPadrao)
        .enabledWhen([this] { return valor("PERMITE_PESO_PADRAO").toInt() == 1; },
                     {QStringLiteral("PERMITE_PESO_PADRAO")});
    // The weight variations need a permitted standard weight of the variable kind (V); either
    // condition off disables both.
    for (QWidget *c : {DBEditVariacaoMinima, DBEditVariacaoMaxima})
        w_.rule(c).enabledWhen(
            [this] {
                return valor("PERMITE_PESO_PADRAO").toInt() == 1 && texto("TIPO_PESO_PADRAO") == QLatin1String("V");
            },
            {QStringLiteral("PERMITE_PESO_PADRAO"), QStringLiteral("TIPO_PESO_PADRAO")});
    // Cold room and address while the product is addressed automatically.
    auto enderecar = [this] { return valor("ENDERECAR_AUTOMATICAMENTE").toInt() == 1; };
    // The buttons follow the enabled state of their edits.
    w_.rule(edtCamara).enabledWhen(enderecar, {QStringLiteral("ENDERECAR_AUTOMATICAMENTE")}).with({b_camara});
    w_.rule(edtEnderecoAlmoxarifado)
        .enabledWhen(enderecar, {QStringLiteral("ENDERECAR_AUTOMATICAMENTE")})
        .with({b_endereco});
    w_.onFieldChange(QStringLiteral("ENDERECAR_AUTOMATICAMENTE"), [this] { mudouEnderecar(); });
    // How production moves the product.
    w_.rule(DBRadioGroupFormaMovimentacao)
        .enabledWhen([this] { return texto("MOVIMENTACAO_PRODUCAO") == QLatin1String("A"); },
                     {QStringLiteral("MOVIMENTACAO_PRODUCAO")});
    w_.onFieldChange(QStringLiteral("MOVIMENTACAO_PRODUCAO"), [this] { mudouMovimentacao(); });
    // The stock count is fixed once the product has stock movements.
    w_.rule(DBRadioGroupApuracao).enabledWhen([this] { return !w_.PossuiContaCorrente; });
    w_.onFieldChange(QStringLiteral("APURACAO_QUANTIDADE_EXPEDIDA"), [this] { mudouApuracao(); });
    w_.onFieldChange(QStringLiteral("RENDIMENTO_COMPOSTO"), [this] { mudouRendimentoComposto(); });
}

// The conservation list is read before the rules are applied, so the combo can select the record's
// value as the window opens.
void ComplementoProduto::aplicaAbertura() {
    leTiposConservacao();
    w_.applyFieldRules();
}

// Rebuilds the combo and the id list together so their indexes stay parallel, in description
// order; the refresh at the end selects the record's value again, since the old index may now
// point to a different type.
void ComplementoProduto::leTiposConservacao() {
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT id_tipo_conservacao, descricao FROM kavro_ven.tipo_conservacao"
                       " ORDER BY descricao, id_tipo_conservacao"));
    const QSignalBlocker block(DBComboBoxTipoConservacao);
    DBComboBoxTipoConservacao->clear();
    conservacoes_.clear();
    for (int i = 0; i < r.rows(); ++i) {
        conservacoes_ << QVariant(r.value(i, 0).toString());
        DBComboBoxTipoConservacao->addItem(r.value(i, 1).toString());
    }
    conservacao_->refresh();
}

// Any kind other than "Tendal" clears the carcass part, since the combo is disabled there.
void ComplementoProduto::mudouTipoClassificacao() {
    if (texto("TIPO_CLASSIFICACAO") != QLatin1String("CCO"))
        poe("TIPO_PECA", QVariant());
}

// Turning automatic addressing off clears the room and the address with their descriptions and id;
// turning it on changes nothing.
void ComplementoProduto::mudouEnderecar() {
    if (valor("ENDERECAR_AUTOMATICAMENTE").toInt() == 1)
        return;
    for (const char *campo :
         {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO", "CODIGO_ENDERECO"})
        poe(campo, QVariant());
}

// The warehouse of the lowest-id active label of the product: not cancelled, not shipped, and
// either of type E or of type G released in but not out. Empty when there is none.
QString ComplementoProduto::almoxarifadoEtiquetasAtivas() const {
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT codigo_almoxarifado FROM kavro.v_posicao_etiqueta"
                       " WHERE sequencial_produto = CAST(:produto AS integer) AND cancelado = 0 AND expedido = 0"
                       " AND (tipo = 'E' OR (tipo = 'G' AND liberado_entrada = 1 AND liberado_saida = 0))"
                       " ORDER BY id_etiqueta_estoque LIMIT 1"),
        {{QStringLiteral("produto"), valor("SEQUENCIAL_PRODUTO")}});
    return r.rows() ? r.value(0, 0).toString() : QString();
}

// Only a switch to "Manual" is checked; with an active label in, say, warehouse 12, the rules
// object (if any) gets 12, the field goes back to A and is shown again, and the error names
// warehouse 12.
void ComplementoProduto::mudouMovimentacao() {
    if (texto("MOVIMENTACAO_PRODUCAO") != QLatin1String("M"))
        return;
    const QString almoxarifado = almoxarifadoEtiquetasAtivas();
    if (almoxarifado.isEmpty())
        return;
    if (w_.Rules)
        w_.Rules->almoxarifadoEtiquetasAtivas = almoxarifado;
    // Writing A runs this handler again through the field change, which returns at once since the
    // value is no longer M.
    poe("MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
    mostraDeNovo(DBComboBoxMovimentacao);
    kernel::Messages::error(movimentacaoComEtiquetas(almoxarifado));
    kernel::abortSilently();
}

// Only a switch to count by label (0) is checked; a null value or 1 passes. The product is looked
// for as parent or as child of a composition.
void ComplementoProduto::mudouApuracao() {
    if (valor("APURACAO_QUANTIDADE_EXPEDIDA").isNull() || valor("APURACAO_QUANTIDADE_EXPEDIDA").toInt() != 0)
        return;
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT 1 FROM kavro_ven.composicao WHERE sequencial_produto = CAST(:produto AS integer)"
                       " OR sequencial_produto_filho = CAST(:produto AS integer) LIMIT 1"),
        {{QStringLiteral("produto"), valor("SEQUENCIAL_PRODUTO")}});
    if (r.rows() == 0)
        return;
    // Counted by the label's pieces, as before.
    poe("APURACAO_QUANTIDADE_EXPEDIDA", 1);
    mostraDeNovo(DBRadioGroupApuracao);
    kernel::Messages::error(kApuracaoComComposicao);
    kernel::abortSilently();
}

void ComplementoProduto::mudouRendimentoComposto() {
    // Only unchecking while the window is shown is checked; the flag keeps the write of 1 below
    // from running this check again.
    if (dentroRendimento_ || !w_.isVisible() || valor("RENDIMENTO_COMPOSTO").toInt() == 1)
        return;
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT 1 FROM kavro_pcp.familia_composicao_produto"
                       " WHERE sequencial_produto = CAST(:produto AS integer) LIMIT 1"),
        {{QStringLiteral("produto"), valor("SEQUENCIAL_PRODUTO")}});
    if (r.rows() == 0)
        return;
    dentroRendimento_ = true;
    poe("RENDIMENTO_COMPOSTO", 1);
    dentroRendimento_ = false;
    mostraDeNovo(DBCheckBoxRendimentoComposto);
    kernel::Messages::error(kRendimentoComposto);
    kernel::abortSilently();
}

// ---------------------------------------------------------------- exit handlers and lookups

void ComplementoProduto::saiGrupoRendimento() {
    // An empty code clears the family's id and description; a code with no family, or with ativo
    // other than 1, clears all three fields, warns, puts focus back on the edit and aborts the
    // exit.
    if (!editando())
        return;
    const QString codigo = texto("CODIGO_GRUPO_RENDIMENTO");
    if (codigo.isEmpty()) {
        poe("ID_GRUPO", QVariant());
        poe("DESCRICAO_GRUPO_RENDIMENTO", QVariant());
        return;
    }
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT id_grupo, descricao, ativo FROM kavro_pcp.grupo WHERE codigo_grupo = CAST(:codigo AS "
                       "integer)"),
        {{QStringLiteral("codigo"), codigo}});
    if (r.rows() == 0 || r.value(0, 2).toInt() != 1) {
        poe("ID_GRUPO", QVariant());
        poe("DESCRICAO_GRUPO_RENDIMENTO", QVariant());
        poe("CODIGO_GRUPO_RENDIMENTO", QVariant());
        kernel::Messages::warning(kFamiliaRendimentoInativa);
        DBEdit37->setFocus(Qt::OtherFocusReason);
        kernel::abortSilently();
    }
    // For an active family, e.g. code 15, its id and description are copied to the product.
    poe("ID_GRUPO", r.value(0, 0));
    poe("DESCRICAO_GRUPO_RENDIMENTO", r.value(0, 1));
}

void ComplementoProduto::abreCamara() {
    // A missing warehouse reads as 0, so the lookup opens only when the material, or failing that
    // the product, has a default warehouse.
    if (almoxarifadoPadrao().toInt() == 0) {
        kernel::Messages::warning(QStringLiteral("É necessário informar o Almoxarifado Padrâo!"));
        return;
    }
    // A null result means the lookup was cancelled; otherwise the chosen code goes through the
    // exit handler, just like a typed one.
    const QVariant escolhido = runLookup(camaraDoMaterial(), *w_.DataSource, b_camara);
    if (escolhido.isNull())
        return;
    w_.DataSource->setValue(QStringLiteral("CODIGO_CAMARA"), escolhido);
    edtCamara->runExit();
}

// A typed room passes the same condition the lookup lists by: one of its addresses lies in a
// warehouse holding a stock row of the material; otherwise the room is cleared and the exit
// aborted.
void ComplementoProduto::saiCamara() {
    if (!editando())
        return;
    const QString codigo = texto("CODIGO_CAMARA");
    if (codigo.isEmpty()) {
        poe("CODIGO_CAMARA", QVariant());
        poe("DESCRICAO_CAMARA", QVariant());
        return;
    }
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT C.descricao FROM kavro_mat.camara C WHERE C.codigo_camara = CAST(:codigo AS integer)"
                       " AND EXISTS (SELECT 1 FROM kavro_mat.endereco_almoxarifado EA"
                       " JOIN kavro_mat.estoque E ON E.codigo_almoxarifado = EA.codigo_almoxarifado"
                       " WHERE EA.id_camara = C.id_camara AND E.codigo_material = CAST(:material AS integer))"),
        {{QStringLiteral("codigo"), codigo}, {QStringLiteral("material"), valor("CODIGO_MATERIAL")}});
    if (r.rows() == 0) {
        kernel::Messages::warning(kCamaraNaoLocalizada);
        poe("CODIGO_CAMARA", QVariant());
        poe("DESCRICAO_CAMARA", QVariant());
        kernel::abortSilently();
    }
    poe("DESCRICAO_CAMARA", r.value(0, 0));
}

// The address lookup needs a room, since its list is filtered by CODIGO_CAMARA.
void ComplementoProduto::abreEndereco() {
    if (texto("CODIGO_CAMARA").isEmpty()) {
        kernel::Messages::error(QStringLiteral("Atenção! Informe uma Câmara!"));
        return;
    }
    const QVariant escolhido = runLookup(enderecoDaCamara(), *w_.DataSource, b_endereco);
    if (escolhido.isNull())
        return;
    w_.DataSource->setValue(QStringLiteral("CODIGO_ENDERECO"), escolhido);
    edtEnderecoAlmoxarifado->runExit();
}

// An empty code clears the address description and id; a code without a room is refused before any
// query.
void ComplementoProduto::saiEndereco() {
    if (!editando())
        return;
    const QString codigo = texto("CODIGO_ENDERECO");
    if (codigo.isEmpty()) {
        poe("DESCRICAO_ENDERECO", QVariant());
        poe("ID_ENDERECO_ALMOXARIFADO", QVariant());
        return;
    }
    if (texto("CODIGO_CAMARA").isEmpty()) {
        kernel::Messages::error(QStringLiteral("Atenção! É necessário informar a Câmara!"));
        kernel::abortSilently();
    }
    // The address must be active, have this search code, belong to the chosen room and lie in a
    // warehouse holding a stock row of the material; when several addresses match, the lowest id
    // is taken.
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral(
            "SELECT EA.descricao, EA.id_endereco_almoxarifado FROM kavro_mat.endereco_almoxarifado EA"
            " JOIN kavro_mat.camara C ON C.id_camara = EA.id_camara"
            " WHERE EA.ativo = 1 AND EA.busca = CAST(:codigo AS integer)"
            " AND C.codigo_camara = CAST(:camara AS integer)"
            " AND EXISTS (SELECT 1 FROM kavro_mat.estoque E WHERE E.codigo_almoxarifado = EA.codigo_almoxarifado"
            " AND E.codigo_material = CAST(:material AS integer))"
            " ORDER BY EA.id_endereco_almoxarifado LIMIT 1"),
        {{QStringLiteral("codigo"), codigo},
         {QStringLiteral("camara"), valor("CODIGO_CAMARA")},
         {QStringLiteral("material"), valor("CODIGO_MATERIAL")}});
    // A code that matches nothing clears the address id, description and code, and the exit is
    // aborted after the error.
    if (r.rows() == 0) {
        kernel::Messages::error(kEnderecoNaoCadastrado);
        poe("ID_ENDERECO_ALMOXARIFADO", QVariant());
        poe("DESCRICAO_ENDERECO", QVariant());
        poe("CODIGO_ENDERECO", QVariant());
        kernel::abortSilently();
    }
    poe("DESCRICAO_ENDERECO", r.value(0, 0));
    poe("ID_ENDERECO_ALMOXARIFADO", r.value(0, 1));
}

} // namespace materials
