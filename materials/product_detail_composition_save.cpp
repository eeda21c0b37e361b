/*
 * Rules that a composition row must pass before it is saved. The constructor chains `beforePost`
 * onto the dataset's existing handler. `beforePost` first checks each value's range, then runs
 * `kLeitura` once for the facts it needs, and checks the warehouse, the weight-share sum, the
 * component and the zero share in that order. Each failed check throws a `Refusal` that names the
 * field, so the first failure stops the save. The message constants are shared with the row's
 * window and the tests.
 */
#include "materials/product_detail_composition_save.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

#include <cfenv>
#include <cmath>

namespace materials {

using framework::Dataset;
using framework::Refusal;

const QString kAlmoxarifadoNaoPermitido =
    QStringLiteral("ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o Almoxarifado "
                   "Padrão ou algum pertencente aos Depósitos!");
const QString kProdutoNaoEncontrado = QStringLiteral("Produto não encontrado!");
const QString kComposicaoPropria = QStringLiteral("Um produto não pode fazer parte da sua própria composição.");
const QString kPercentualPesoObrigatorio =
    QStringLiteral("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição");
const QString kTituloAdvertenciaComposicao = QStringLiteral(".:: Advertência ::.");

// Built around the warehouse code the row holds, so the message names the warehouse whose shares
// overflow.
QString somaPercentuaisExcedida(const QString &almoxarifado) {
    return QStringLiteral("A soma dos Percentuais para este produto e almoxarifado ") + almoxarifado +
           QStringLiteral(" não pode ultrapassar 100%!");
}

namespace {

// Everything the checks read, in one statement: whether the warehouse may be used, the weight
// shares of the product's other rows in it, the component's key and the product's setting.
const QString kLeitura = QStringLiteral(
    "SELECT (SELECT 1 FROM kavro_mat.v_almoxarifado a\n"
    "         WHERE a.codigo_almoxarifado = CAST(:almoxarifado AS integer)\n"
    "           AND (a.codigo_almoxarifado = m.codigo_almoxarifado\n"
    "                OR EXISTS (SELECT 1 FROM kavro_mat.estoque e WHERE e.codigo_material = m.codigo_material\n"
    "                              AND e.codigo_almoxarifado = a.codigo_almoxarifado))) AS almoxarifado_ok,\n"
    "       (SELECT CAST(coalesce(sum(coalesce(c.percentual_peso, 0)), 0) AS varchar)\n"
    "          FROM kavro_ven.composicao c\n"
    "         WHERE c.sequencial_produto = p.sequencial_produto\n"
    "           AND c.codigo_almoxarifado = CAST(:almoxarifado AS integer)\n"
    "           AND c.sequencial_composicao <> coalesce(CAST(:sequencial AS integer), -1)) AS outros,\n"
    "       (SELECT f.sequencial_produto FROM kavro_ven.produto f\n"
    "         WHERE f.codigo_produto = CAST(:codigo AS varchar)) AS filho,\n"
    "       p.romaneio_composicao\n"
    "  FROM kavro_ven.produto p\n"
    "  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material\n"
    " WHERE p.sequencial_produto = CAST(:produto AS integer)");

// A null value and one holding only blanks (such as " ") both count as empty.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Cents, rounded half to even as the processor rounds by default.
double emCentavos(double valor) {
    // Saves the current rounding mode and restores it afterwards, so callers keep whatever mode
    // they had set.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Scaling to cents absorbs floating noise. A sum of 99.99999999 gives 10000 and is not
    // refused, while 100.006 gives 10001 and is.
    const double r = std::nearbyint(valor * 100.0);
    std::fesetround(modo);
    return r;
}

} // namespace

// The lambda keeps `this`, so this object must stay alive while the dataset can still post. The
// earlier handler is captured by copy and runs first.
ComposicaoSaveRules::ComposicaoSaveRules(Dataset &composicao) {
    composicao.beforePost = [this, previous = composicao.beforePost](Dataset &d) {
        if (previous)
            previous(d);
        beforePost(d);
    };
}

void ComposicaoSaveRules::beforePost(Dataset &d) {
    // Throwing ends `beforePost`, so only the first failing check is reported. The icon defaults
    // to Error and the caption to empty.
    auto recusa = [](const QString &message, const char *field, kernel::MsgIcon icon = kernel::MsgIcon::Error,
                     const QString &caption = {}) {
        throw Refusal(message, icon, QString::fromLatin1(field), caption);
    };
    const QVariant peso = d.value(QStringLiteral("PERCENTUAL_PESO"));
    const QVariant financeiro = d.value(QStringLiteral("PERCENTUAL_FINANCEIRO"));
    const QVariant quantidade = d.value(QStringLiteral("QUANTIDADE"));
    // Shares are percentages and quantities are never negative.
    if (!peso.isNull() && (peso.toDouble() < 0 || peso.toDouble() > 100))
        recusa(QStringLiteral("O Percentual Peso deve estar entre 0 e 100%."), "PERCENTUAL_PESO");
    // A null financial share passes. Only a filled one must lie between 0 and 100.
    if (!financeiro.isNull() && (financeiro.toDouble() < 0 || financeiro.toDouble() > 100))
        recusa(QStringLiteral("A Participação Financeira deve estar entre 0 e 100%."), "PERCENTUAL_FINANCEIRO");
    // A null quantity is not refused here.
    if (!quantidade.isNull() && quantidade.toDouble() < 0)
        recusa(QStringLiteral("A Quantidade não pode ser negativa."), "QUANTIDADE");

    // An empty code is bound as null, so the `filho` subquery finds nothing and the row is refused
    // as an unknown product.
    const QString codigo = d.value(QStringLiteral("CODIGO_PRODUTO")).toString().trimmed();
    const QVariant almoxarifado = d.value(QStringLiteral("CODIGO_ALMOXARIFADO"));
    const db::Result r =
        d.connection().exec(kLeitura, {{QStringLiteral("almoxarifado"), almoxarifado},
                                       {QStringLiteral("sequencial"), d.value(QStringLiteral("SEQUENCIAL_COMPOSICAO"))},
                                       {QStringLiteral("codigo"), codigo.isEmpty() ? QVariant() : QVariant(codigo)},
                                       {QStringLiteral("produto"), d.value(QStringLiteral("SEQUENCIAL_PRODUTO"))}});
    // No row comes back when the product's key matches no product joined to a material.
    if (r.rows() == 0)
        recusa(kProdutoNaoEncontrado, "CODIGO_PRODUTO");
    // 1. The warehouse.
    if (vazio(almoxarifado) || r.value(0, 0).isNull())
        recusa(kAlmoxarifadoNaoPermitido, "CODIGO_ALMOXARIFADO");
    // 2. The weight shares of the product in the warehouse.
    const double soma = r.value(0, 1).toString().toDouble() + peso.toDouble();
    // The sum adds the other rows in this warehouse to this row's share. For example, 60 + 40 =
    // 100 passes, while 60 + 40.5 = 100.5 gives 10050 cents and is refused. A null share counts as
    // 0.
    if (emCentavos(soma) > 10000.0)
        recusa(somaPercentuaisExcedida(almoxarifado.toString()), "PERCENTUAL_PESO");
    // 3. The component.
    const QVariant filho = r.value(0, 2);
    // A code that matches no product leaves `filho` null.
    if (filho.isNull())
        recusa(kProdutoNaoEncontrado, "CODIGO_PRODUTO");
    // The key is written back only when it differs, so the rule also repairs a key left stale by
    // the exit handler.
    if (filho.toString() == d.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toString())
        recusa(kComposicaoPropria, "CODIGO_PRODUTO");
    if (d.value(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO")).toString() != filho.toString())
        d.setValue(QStringLiteral("SEQUENCIAL_PRODUTO_FILHO"), filho);
    // 4. A share of 0 only for a product shipped by its composition.
    const framework::Field &campo = d.field(QStringLiteral("PERCENTUAL_PESO"));
    // An unchanged share on an existing row is not rechecked, so a saved 0 share can be saved
    // again.
    const bool mudou = d.state() == framework::DatasetState::Insert || campo.value() != campo.oldValue();
    // A 0 share is refused with a warning only when the product's `romaneio_composicao` is 0.
    if (mudou && peso.toDouble() == 0 && r.value(0, 3).toInt() == 0)
        recusa(kPercentualPesoObrigatorio, "PERCENTUAL_PESO", kernel::MsgIcon::Warning, kTituloAdvertenciaComposicao);
}

} // namespace materials
