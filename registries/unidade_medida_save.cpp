#include "registries/unidade_medida_save.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

namespace registries {

using framework::Dataset;
using framework::Field;
using framework::Refusal;

namespace {

const QString kSigla = QStringLiteral("CODIGO_UNIDADE_MEDIDA");
const QString kCte = QStringLiteral("UNIDADE_MEDIDA_CTE");

// Another unit (neither this abbreviation nor the one the row had when it was read, so that a unit
// is never refused by its own row, renamed or not) tied to the same CT-e unit.
const QString kOutraVinculada = QStringLiteral("SELECT codigo_unidade_medida, descricao FROM kavro_mat.unidade_medida"
                                               " WHERE unidade_medida_cte = :cte"
                                               "   AND codigo_unidade_medida IS DISTINCT FROM :sigla"
                                               "   AND codigo_unidade_medida IS DISTINCT FROM :sigla_lida"
                                               " ORDER BY codigo_unidade_medida");

} // namespace

UnidadeMedidaSaveRules::UnidadeMedidaSaveRules(Dataset &unidade) {
    unidade.beforePost = [](Dataset &d) { beforePost(d); };
}

void UnidadeMedidaSaveRules::beforePost(Dataset &d) {
    // 1. The abbreviation in upper case.
    Field &sigla = d.field(kSigla);
    if (!sigla.isNull())
        sigla.setValue(sigla.asString().toUpper());

    // 2. Another unit tied to the same CT-e unit.
    const Field &cte = d.field(kCte);
    if (cte.asString().isEmpty())
        return;
    const db::Result outra = d.connection().exec(kOutraVinculada, {{QStringLiteral("cte"), cte.value()},
                                                                   {QStringLiteral("sigla"), sigla.value()},
                                                                   {QStringLiteral("sigla_lida"), sigla.oldValue()}});

    // 3. There is one: refused, the record stays in edit.
    if (outra.rows() > 0)
        throw Refusal(QStringLiteral("Operação Não Permitida! A Unidade de Medida \"") + outra.value(0, 0).toString() +
                          u'-' + outra.value(0, 1).toString() +
                          QStringLiteral("\" já está vinculada a esta Unidade de Medida CTe.\r\n"
                                         "Somente é permitido vincular a Unidade de Medida de CTe a apenas uma "
                                         "Unidade de Medida!"),
                      kernel::MsgIcon::Warning, kCte);
}

} // namespace registries
