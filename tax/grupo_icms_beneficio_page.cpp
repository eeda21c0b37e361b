/*
 * Builds the "Benefício Fiscal" page of the ICMS rule window. build() first creates the rule's
 * benefit query and the benefit edit window, then hands both to a satellite grid on the page, so
 * that order is required. reread() reloads the grid through the satellite.
 */
#include "tax/grupo_icms_beneficio_page.h"

#include "tax/grupo_icms_beneficio.h"

#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/satellite.h"
#include "framework/table.h"

namespace tax {

using namespace framework;

BeneficiosFiscaisItem::BeneficiosFiscaisItem(TF_DetailBase &janela) : QObject(&janela), janela_(janela) {
    setObjectName(QStringLiteral("BeneficiosFiscaisItem"));
}

void BeneficiosFiscaisItem::build(FormBuilder &f) {
    TabBeneficio = f.page(QStringLiteral("TabBeneficio"), QStringLiteral("Benefício Fiscal"));
    // The query belongs to the rule window. Its :sequencial_item_grupo_icms parameter is filled
    // from the rule's SEQUENCIAL_ITEM_GRUPO_ICMS through the satellite's key pair.
    Q_Beneficio = beneficiosFiscais().query(&janela_, QStringLiteral("Q_Beneficio"), beneficiosDoItemWhere());
    Q_Beneficio->setPageSize(0);
    // The three rate columns are shown with two decimal places in the grid.
    for (const char *c : {"ALIQUOTA_CREDITO_PRESUMIDO", "ALIQUOTA_RETENCAO", "ALIQUOTA_CUSTO_ICMS"})
        Q_Beneficio->setDisplayFormat(QString::fromLatin1(c), QStringLiteral(",0.00"));
    // The rule window's own dataset is passed as the item, so the benefit window reads the rule it
    // belongs to.
    F_Beneficio = new TF_Grupo_Icms_Item_BeneficioFiscal(&janela_, Q_Beneficio, janela_.DataSource);
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // ParentSave::WhenNew saves a rule still being inserted before its first benefit is added.
    // rereadAfterDetail reloads the grid once the benefit window closes, and rowKey finds the
    // edited row again by its id.
    SatBeneficios = f.satellite(
        QStringLiteral("GroupBoxBeneficio"), QString(), QStringLiteral("DBGridBeneficio"),
        {.name = QStringLiteral("Beneficio"),
         .dataset = Q_Beneficio,
         .detail = F_Beneficio,
         .keys = {{QStringLiteral("sequencial_item_grupo_icms"), QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")}},
         .parentSave = ParentSave::WhenNew,
         .rereadAfterDetail = true,
         .rowKey = QStringLiteral("ID_GRUPO_ICMS_BENEFICIO_FISCAL"),
         .addButton = {QStringLiteral("b_inclui_beneficio"), QStringLiteral("Inclui Benefício Fiscal")},
         .modifyButton = {QStringLiteral("b_altera_beneficio"), QStringLiteral("Altera Item")},
         .removeButton = {QStringLiteral("b_exclui_beneficio"), QStringLiteral("Exclui Benefício Fiscal")}},
        {{QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Empresa"), 220},
         {QStringLiteral("DESCRICAO_BENEFICIO_FISCAL"), QStringLiteral("Benefício"), 160},
         {QStringLiteral("UF"), QStringLiteral("UF"), 40},
         {QStringLiteral("ALIQUOTA_CREDITO_PRESUMIDO"), QStringLiteral("Alíquota"), 70, direita},
         {QStringLiteral("ALIQUOTA_RETENCAO"), QStringLiteral("Alíquota Retenção"), 70, direita},
         {QStringLiteral("ALIQUOTA_CUSTO_ICMS"), QStringLiteral("Alíquota Custo ICMS"), 70, direita},
         {QStringLiteral("CODIGO_AJUSTE"), QStringLiteral("Código Ajuste Doc. Fiscal"), 120},
         {QStringLiteral("DECRETO"), QStringLiteral("Decreto"), 160}},
        1);
}

void BeneficiosFiscaisItem::reread() {
    SatBeneficios->reread();
}

} // namespace tax
