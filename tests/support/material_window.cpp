/*
 * Opens the material detail window over a one-material dataset the way the supplies list does, for
 * a new record or a stored one, and installs the list's default column values for new rows. novo
 * and altera first store the test's body under the window's objectName in handlers, and only then
 * call the window. The window runs modally through Dialogs, which calls that body while the window
 * is open. Both methods close the dataset and set its parameter before reopening it, so each open
 * uses the new code.
 */
#include "support/material_window.h"

#include "framework/dataset.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_detail_query.h"

#include <QPair>

namespace testing {

void materialListDefaults(framework::Dataset &q, const QString &tipo) {
    // The defaults are set from afterInsert, so they reach each row inserted after this call, and
    // each row gets a fresh code from the sequence. Calling the function again replaces the
    // earlier hook.
    q.afterInsert = [tipo](framework::Dataset &d) {
        d.setValue(QStringLiteral("CODIGO_MATERIAL"),
                   RetornaSequencial(QStringLiteral("KAVRO_MAT.SQ_CODIGO_MATERIAL")));
        // aplicacao_direta is 1 only for kind "S". For example, tipo "P" gives 0.
        const QList<QPair<const char *, QVariant>> valores{{"periodo_utilizacao", QStringLiteral("C")},
                                                           {"xyz", QStringLiteral("X")},
                                                           {"tipo_material", tipo},
                                                           {"aplicacao_direta", tipo == QLatin1String("S") ? 1 : 0},
                                                           {"permitir_alteracao_compra", QStringLiteral("N")},
                                                           {"forma_compra", QStringLiteral("PC")},
                                                           {"minimo_participante", 3},
                                                           {"estoque_minimo", 0},
                                                           {"estoque_maximo", 0},
                                                           {"preco_vista", 0},
                                                           {"preco_prazo", 0},
                                                           {"preco_atacado", 0},
                                                           {"custo_mercado", 0},
                                                           {"durabilidade_epi", 0},
                                                           {"utiliza_lote_validade", QStringLiteral("N")},
                                                           {"tipo_validacao_durabilidade", QStringLiteral("M")},
                                                           {"lote_economico", 1},
                                                           {"habilita_faturamento", 0},
                                                           {"destaca_ipi_base_calculo_icms", 0},
                                                           {"papel_imune", 0}};
        for (const auto &[campo, valor] : valores)
            d.setValue(QString::fromLatin1(campo), valor);
        // Only kind "M" gets the bar-code pattern "UI". The other kinds leave that column as the
        // insert left it.
        if (tipo == QLatin1String("M"))
            d.setValue(QStringLiteral("padrao_codigo_barra"), QStringLiteral("UI"));
    };
}

MaterialWindow::MaterialWindow() {
    q = materials::materialRecordQuery(&owner);
    w = new materials::TF_Material_Detalhe(&owner, q);
}

void MaterialWindow::novo(const QString &tipo, const Body &body) {
    handlers[QStringLiteral("F_Material_Detalhe")] = body;
    q->close();
    // The dataset is reopened with codigo -1, and the defaults hook is installed only after the
    // open. This way the hook acts on the row that NovoRegistro inserts.
    q->setParam(QStringLiteral("codigo"), -1);
    q->open();
    materialListDefaults(*q, tipo);
    w->Tipo_Operacao = QStringLiteral("I");
    w->NovoRegistro(q);
}

void MaterialWindow::altera(int codigo, const Body &body) {
    handlers[QStringLiteral("F_Material_Detalhe")] = body;
    q->close();
    // Closing before setParam makes the following open use the stored material's code.
    q->setParam(QStringLiteral("codigo"), codigo);
    q->open();
    w->Tipo_Operacao = QStringLiteral("U");
    w->AlteraRegistro(q);
}

} // namespace testing
