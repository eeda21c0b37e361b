// The product window's "Expedição" sub-tab and its rules.
#include "materials/product_detail_shipping.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/product_detail.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>

namespace materials {

using namespace framework;

namespace {

// The product's packing (KAVRO_VEN.EMBALAGEM): leaving the code shows its weight and description.
Lookup embalagemProduto() {
    Lookup l;
    // Lists every packing by description, with code as the tie-break, so packings with the same
    // description come out in a stable order.
    l.select = QStringLiteral("SELECT descricao \"Descrição\", id_embalagem \"Código\" FROM kavro_ven.embalagem"
                              " ORDER BY descricao, id_embalagem");
    // Formats the weight with three decimals and appends the description in parentheses, capped at
    // 80 characters. The FM prefix drops padding and the 0 before the point keeps a leading zero.
    // For example, weight 2.5 with description "Caixa" gives "2.500 (Caixa)", and 0.25 gives
    // "0.250 (…)".
    l.check = QStringLiteral("SELECT CAST(to_char(peso, 'FM999999990.000') || ' (' || descricao || ')' AS varchar(80))"
                             " FROM kavro_ven.embalagem WHERE id_embalagem = :codigo");
    return l;
}

} // namespace

// The window becomes the QObject parent, so this part is destroyed with the window. Every method
// reaches the product dataset and the window's rules through w_.
ExpedicaoProduto::ExpedicaoProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ExpedicaoProduto"));
}

void ExpedicaoProduto::build(FormBuilder &f) {
    TabSheetExpedicao = f.page(QStringLiteral("TabSheetExpedicao"), QStringLiteral("Expedição"));
    GroupBoxExpedicao = f.box(QStringLiteral("GroupBoxExpedicao"), QString());

    DBEditPesoBruto = f.edit(QStringLiteral("DBEditPesoBruto"), QStringLiteral("PESO_BRUTO"), 100);
    DBEditPesoLiquido = f.edit(QStringLiteral("DBEditPesoLiquido"), QStringLiteral("PESO_LIQUIDO"), 100);
    f.row(QStringLiteral("Peso Bruto"), {DBEditPesoBruto, f.label(QStringLiteral("Peso Líquido")), DBEditPesoLiquido});
    DBEditEspecie = f.edit(QStringLiteral("DBEditEspecie"), QStringLiteral("ESPECIE_VOLUME"), 200);
    DBEditVolume = f.edit(QStringLiteral("DBEditVolume"), QStringLiteral("VOLUME"), 100);
    f.row(QStringLiteral("Espécie"), {DBEditEspecie, f.label(QStringLiteral("Volume")), DBEditVolume,
                                      f.label(QStringLiteral("M")), f.label(QStringLiteral("3"))});

    // The code field yields both the edit and its lookup button; both are kept so liga can make
    // the tare rule cover them. DESCRICAO_PESO_EMBALAGEM is handed to the builder with the lookup
    // whose check query yields the weight-and-description text.
    CodeField embalagem =
        f.code(QStringLiteral("DBEdit7"), QStringLiteral("ID_EMBALAGEM"), QStringLiteral("b_embalagem"),
               embalagemProduto(), {QStringLiteral("DESCRICAO_PESO_EMBALAGEM")});
    DBEdit7 = embalagem.edit;
    b_embalagem = embalagem.button;
    // The registry button is tied to DBEdit7, the packing code edit, and joins the same row as the
    // code field's widgets.
    b_cad_embalagem = f.registry(QStringLiteral("b_cad_embalagem"), QStringLiteral("Embalagem"),
                                 QStringLiteral("embalagem"), DBEdit7);
    f.row(QStringLiteral("Peso Embalagem"), embalagem.widgets() << b_cad_embalagem);

    DBEditQtdPallet = f.edit(QStringLiteral("DBEditQtdPallet"), QStringLiteral("QUANTIDADE_CAIXA_PALLET"), 100);
    f.row(QStringLiteral("Qtd Caixa/Pç por Pallet/Gancheira"), {DBEditQtdPallet});
    DBCheckBoxRomaneioComposicao =
        f.check(QStringLiteral("DBCheckBoxRomaneioComposicao"), QStringLiteral("ROMANEIO_COMPOSICAO"),
                QStringLiteral("Por Composição Produto"));
    // Only a tick runs the composition check. Unticking needs no check, so it passes through
    // untouched.
    connect(DBCheckBoxRomaneioComposicao, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            kernel::guarded([this] { verificaComposicao(); });
    });
    DBEditQtdPecas = f.edit(QStringLiteral("DBEditQtdPecas"), QStringLiteral("QUANTIDADE_EMBALAGEM"), 100);
    f.row({}, {DBCheckBoxRomaneioComposicao, f.label(QStringLiteral("Qde Peças Embalagem")), DBEditQtdPecas});

    DBRadioGroupTipoMedida =
        f.radio(QStringLiteral("DBRadioGroupTipoMedida"), QStringLiteral("TIPO_UNIDADE_EXPEDICAO"),
                QStringLiteral("Tipo de Medida Padrão"),
                {{QStringLiteral("Unidade"), QStringLiteral("U")}, {QStringLiteral("Quilos"), QStringLiteral("P")}}, 2);
    DBRadioGroupFormaPadrao =
        f.radio(QStringLiteral("DBRadioGroupFormaPadrao"), QStringLiteral("FORMA_EXPEDICAO_PADRAO"),
                QStringLiteral("Forma Padrão"),
                {{QStringLiteral("Leitor"), QStringLiteral("L")}, {QStringLiteral("Manual"), QStringLiteral("B")}}, 2);
    f.row({}, {DBRadioGroupTipoMedida, DBRadioGroupFormaPadrao});
    DBEditPercentualLimite =
        f.edit(QStringLiteral("DBEditPercentualLimite"), QStringLiteral("PERCENTUAL_LIMITE_PESO"), 80);
    DBEditPercentualLimite->setToolTip(
        QStringLiteral("Liberar a balança para uma nova pesagem ao atingir a porcentagem aqui parametrizada com "
                       "relação ao peso bruto do produto."));
    f.row(QStringLiteral("Liberar pesagem com"), {DBEditPercentualLimite, f.label(QStringLiteral("%"))});

    DBCheckBoxEmitirEtiqueta = f.check(QStringLiteral("DBCheckBoxEmitirEtiqueta"), QStringLiteral("EMITIR_ETIQUETA"),
                                       QStringLiteral("Emitir Etiqueta"));
    DBCheckBoxPedidoManual =
        f.check(QStringLiteral("DBCheckBoxPedidoManual"), QStringLiteral("PERMITE_PEDIDO_SEM_LEITOR"),
                QStringLiteral("Permite Pedido Manual"));
    // The checked state is ignored here; clicaPedidoManual reads PERMITE_PEDIDO_SEM_LEITOR from
    // the dataset. QCheckBox::clicked fires only on user action, so loading a record never
    // triggers this, and aplicaAbertura covers that case instead.
    connect(DBCheckBoxPedidoManual, &QCheckBox::clicked, this,
            [this] { kernel::guarded([this] { clicaPedidoManual(); }); });
    DBCheckBoxProducaoDia =
        f.check(QStringLiteral("DBCheckBoxProducaoDia"), QStringLiteral("PERMITE_CARREGAR_PRODUCAO_DIA"),
                QStringLiteral("Permite Carregar Produção Dia "));
    DBCheckBoxTodasEtiquetas =
        f.check(QStringLiteral("DBCheckBoxTodasEtiquetas"), QStringLiteral("EXIGE_EXPEDIR_TODAS_ETIQUETAS"),
                QStringLiteral("Exige Leitura de Todas Etiquetas"));
    DBCheckBoxMultiplasEtiquetas =
        f.check(QStringLiteral("DBCheckBoxMultiplasEtiquetas"), QStringLiteral("MULTIPLAS_ETQ_EXPEDICAO"),
                QStringLiteral("Utiliza Leitura de Múltiplas Etiquetas"));
    DBCheckBoxPesoBrutoRomaneio =
        f.check(QStringLiteral("DBCheckBoxPesoBrutoRomaneio"), QStringLiteral("INF_PESO_BRUTO_FECHA_ROMANEIO"),
                QStringLiteral("Informar Peso Bruto no Fechamento do Romaneio"));
    f.row({}, {DBCheckBoxEmitirEtiqueta, DBCheckBoxPedidoManual, DBCheckBoxProducaoDia});
    f.row({}, {DBCheckBoxTodasEtiquetas, DBCheckBoxMultiplasEtiquetas});
    f.row({}, {DBCheckBoxPesoBrutoRomaneio});

    DBCheckBoxValidarFaixa = f.check(QStringLiteral("DBCheckBoxValidarFaixa"), QStringLiteral("VALIDAR_LIMITE_PESO"),
                                     QStringLiteral("Validar Faixa Peso"));
    DBRadioGroupTipoLimite =
        f.radio(QStringLiteral("DBRadioGroupTipoLimite"), QStringLiteral("TIPO_LIMITE_PESO"), QString(),
                {{QStringLiteral("Líquido"), QStringLiteral("L")}, {QStringLiteral("Bruto"), QStringLiteral("B")}}, 2);
    DBEditPesoMinimo = f.edit(QStringLiteral("DBEditPesoMinimo"), QStringLiteral("PESO_EXPED_MINIMO"), 90);
    DBEditPesoMaximo = f.edit(QStringLiteral("DBEditPesoMaximo"), QStringLiteral("PESO_EXPED_MAXIMO"), 90);
    f.row({}, {DBCheckBoxValidarFaixa, DBRadioGroupTipoLimite, f.label(QStringLiteral("Minimo")), DBEditPesoMinimo,
               f.label(QStringLiteral("Máximo")), DBEditPesoMaximo});
    DBCheckBoxPrefixo2 = f.check(QStringLiteral("DBCheckBoxPrefixo2"), QStringLiteral("UTILIZA_ETQ_PESO_PREFIXO2"),
                                 QStringLiteral("Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir"));
    f.row({}, {DBCheckBoxPrefixo2});
    f.end();
    f.stretch();
}

// V_PERMITE_ALTERAR_TARA_PRODUTO is read at evaluation time, so leTara must have run before the
// window first applies this rule. Until then the value is 0 and the packing edit and its two
// buttons stay disabled.
void ExpedicaoProduto::liga() {
    // The tare, for employees who may change it.
    w_.rule(DBEdit7)
        .enabledWhen([this] { return V_PERMITE_ALTERAR_TARA_PRODUTO != 0; })
        .with({b_embalagem, b_cad_embalagem});
    // The weight range, when it is validated.
    Dataset *produto = w_.DataSource;
    // The three range widgets share one condition. The lambda captures the dataset pointer, not
    // this. It is declared as depending on VALIDAR_LIMITE_PESO.
    for (QWidget *w : {static_cast<QWidget *>(DBRadioGroupTipoLimite), static_cast<QWidget *>(DBEditPesoMinimo),
                       static_cast<QWidget *>(DBEditPesoMaximo)})
        w_.rule(w).enabledWhen(
            [produto] {
                // The open and row checks come first, so a closed or empty dataset disables the
                // range instead of reading a missing row. Only the value 1 enables it; 0 or a
                // null, since toInt turns a null into 0, keeps it disabled.
                return produto->isOpen() && produto->currentRow() >= 0 &&
                       produto->value(QStringLiteral("VALIDAR_LIMITE_PESO")).toInt() == 1;
            },
            {QStringLiteral("VALIDAR_LIMITE_PESO")});
}

void ExpedicaoProduto::leTara() {
    // Matches the login to an employee without regard to case. If several employees share the
    // username, the one with the lowest id_funcionario decides.
    const db::Result tara = w_.DataSource->connection().exec(
        QStringLiteral("SELECT permite_alterar_tara_produto FROM kavro_rh.funcionario"
                       " WHERE upper(username) = upper(session_user) ORDER BY id_funcionario LIMIT 1"));
    // With no matching employee the permission is 0, so the tare cannot be changed.
    V_PERMITE_ALTERAR_TARA_PRODUTO = tara.rows() ? tara.value(0, 0).toInt() : 0;
}

void ExpedicaoProduto::aplicaAbertura(bool inserindo) {
    // admin_ is only set for a stored product. A new product needs no role, because
    // aplicaFormaPadrao and clicaPedidoManual already allow changes through w_.novo().
    admin_ = !inserindo && PossuiRole(QStringLiteral("KAVRO_ADMIN"));
    aplicaFormaPadrao();
}

void ExpedicaoProduto::aplicaFormaPadrao() {
    const bool permite =
        w_.DataSource->isOpen() && w_.DataSource->value(QStringLiteral("PERMITE_PEDIDO_SEM_LEITOR")).toInt() == 1;
    // Example: for a stored product, a non-admin user and PERMITE_PEDIDO_SEM_LEITOR = 1, "Forma
    // Padrão" stays disabled. The same product with admin_ true enables it. A new product enables
    // it whenever the flag is 1.
    DBRadioGroupFormaPadrao->setEnabled(permite && (w_.novo() || admin_));
}

void ExpedicaoProduto::clicaPedidoManual() {
    // Users who may not change "Forma Padrão" of a stored product leave it as it is.
    if (!w_.novo() && !admin_)
        return;
    // When manual orders are no longer allowed, the default form goes back to "L" (Leitor), so "B"
    // (Manual) is not kept without permission. The enabling is then recomputed for the new state.
    if (w_.DataSource->value(QStringLiteral("PERMITE_PEDIDO_SEM_LEITOR")).toInt() != 1)
        poeProduto(w_.DataSource, "FORMA_EXPEDICAO_PADRAO", QStringLiteral("L"));
    aplicaFormaPadrao();
}

void ExpedicaoProduto::verificaComposicao() {
    // Looks for a composition of any product of the same material, found through CODIGO_MATERIAL,
    // not only of the product on screen. One row is enough.
    const db::Result r = w_.DataSource->connection().exec(
        QStringLiteral("SELECT 1 FROM kavro_ven.composicao c"
                       " JOIN kavro_ven.produto p ON p.sequencial_produto = c.sequencial_produto"
                       " WHERE p.codigo_material = CAST(:material AS integer) LIMIT 1"),
        {{QStringLiteral("material"), w_.DataSource->value(QStringLiteral("CODIGO_MATERIAL"))}});
    if (r.rows() > 0)
        return;
    kernel::Messages::error(QStringLiteral("ATENÇÃO: Não é possível ativar este parametro pois não há Composições "
                                           "cadastradas para o produto!"));
    // Writing 0 back into the dataset unticks ROMANEIO_COMPOSICAO, so the tick the user just made
    // is not kept.
    poeProduto(w_.DataSource, "ROMANEIO_COMPOSICAO", 0);
}

} // namespace materials
