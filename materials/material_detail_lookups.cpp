// What leaving the material window's own code edits does (the shared ones are the checks of the
// lookup catalogue, framework/lookup_catalogue.h), and the checks of its plain edits.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/material_detail.h"
#include "materials/material_save.h"

namespace materials {

using namespace framework;

namespace {

// Null, or text that is blank after trimming.
bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}
bool vazioOuZero(const QVariant &v) {
    return vazio(v) || v.toDouble() == 0;
}

// Binds the key to a parameter named "1", matching the ":1" in the statements passed here.
db::Result linha(const QString &sql, const QVariant &key) {
    return kernel::moduleConnection().exec(sql, {{QStringLiteral("1"), key}});
}

} // namespace

// ---------------------------------------------------------------- exit handlers

void TF_Material_Detalhe::saiCodigoMaterial() {
    // The check runs only while the code edit is enabled and the material dataset is open; a blank
    // code is left alone.
    if (!DBEdit1->isEnabled() || !DataSource->isOpen())
        return;
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_MATERIAL"));
    if (vazio(code))
        return;
    // No material with this code exists, so the code is accepted.
    if (linha(QStringLiteral("SELECT 1 FROM kavro_mat.material WHERE codigo_material = :1"), code).rows() == 0)
        return;
    kernel::Messages::error(QStringLiteral("ATENÇÃO: Já existe um material cadastrado com este código!"));
    // The opening code is restored before the silent abort, so the edit shows it again and keeps
    // the focus.
    DataSource->setValue(QStringLiteral("CODIGO_MATERIAL"), CodigoMaterialAbertura);
    DBEdit1->setFocus();
    kernel::abortSilently();
}

// The family's name is copied whenever the family exists. Its defaults apply only to a record that
// is still new, so an existing material keeps its own values. An unknown family code leaves every
// field unchanged.
void TF_Material_Detalhe::saiFamilia() {
    const QVariant code = DataSource->value(QStringLiteral("CODIGO_FAMILIA"));
    if (vazio(code))
        return;
    const db::Result r =
        linha(QStringLiteral("SELECT nome, codigo_unidade_medida, codigo_almoxarifado, classificacao_xyz,"
                             " codigo_identificacao, codigo_marca, aplicacao_direta, forma_compra, lead_time"
                             " FROM kavro_mat.familia WHERE codigo_familia = :1"),
              code);
    if (r.rows() == 0)
        return;
    DataSource->setValue(QStringLiteral("FAMILIA"), r.value(0, QStringLiteral("nome")));
    if (!MaterialSaveRules::registroNovo(*DataSource))
        return;
    // A new material takes the family's defaults.
    if (!vazio(r.value(0, QStringLiteral("codigo_unidade_medida")))) {
        DataSource->setValue(QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                             r.value(0, QStringLiteral("codigo_unidade_medida")));
        DBEdit11->onExit();
    }
    if (!vazioOuZero(r.value(0, QStringLiteral("codigo_almoxarifado")))) {
        DataSource->setValue(QStringLiteral("CODIGO_ALMOXARIFADO"), r.value(0, QStringLiteral("codigo_almoxarifado")));
        DBEdit13->onExit();
    }
    if (!vazio(r.value(0, QStringLiteral("classificacao_xyz"))))
        DataSource->setValue(QStringLiteral("XYZ"), r.value(0, QStringLiteral("classificacao_xyz")));
    if (!vazioOuZero(r.value(0, QStringLiteral("codigo_identificacao")))) {
        DataSource->setValue(QStringLiteral("CODIGO_IDENTIFICACAO"),
                             r.value(0, QStringLiteral("codigo_identificacao")));
        DBEdit3->onExit();
    }
    if (!vazioOuZero(r.value(0, QStringLiteral("codigo_marca")))) {
        DataSource->setValue(QStringLiteral("CODIGO_MARCA"), r.value(0, QStringLiteral("codigo_marca")));
        DBEdit15->onExit();
    }
    const QVariant aplicacao = r.value(0, QStringLiteral("aplicacao_direta"));
    const QVariant lead = r.value(0, QStringLiteral("lead_time"));
    // These three fields are always overwritten. A null direct application or lead time becomes 0;
    // for example, a family without a lead time sets LEAD_TIME to 0. FORMA_COMPRA is copied as it
    // is, null included.
    DataSource->setValue(QStringLiteral("APLICACAO_DIRETA"), aplicacao.isNull() ? QVariant(0) : aplicacao);
    DataSource->setValue(QStringLiteral("FORMA_COMPRA"), r.value(0, QStringLiteral("forma_compra")));
    DataSource->setValue(QStringLiteral("LEAD_TIME"), lead.isNull() ? QVariant(0) : lead);
}

void TF_Material_Detalhe::saiGrupo() {
    const QVariant familia = DataSource->value(QStringLiteral("CODIGO_FAMILIA"));
    // Without a family no group can be looked up, so the group's name is cleared.
    if (vazio(familia)) {
        DataSource->setValue(QStringLiteral("GRUPO"), QVariant());
        return;
    }
    const QVariant grupo = DataSource->value(QStringLiteral("CODIGO_GRUPO"));
    const db::Result r = kernel::moduleConnection().exec(
        QStringLiteral(
            "SELECT nome, ativo FROM kavro_mat.grupo WHERE codigo_familia = :familia AND codigo_grupo = :grupo"),
        {{QStringLiteral("familia"), familia}, {QStringLiteral("grupo"), grupo}});
    // The group's name, or null when the family and group pair does not exist.
    DataSource->setValue(QStringLiteral("GRUPO"), r.rows() ? r.value(0, 0) : QVariant());
    // The message appears when the group is missing or its ativo is not 1, but only if a
    // non-empty, non-zero group code was typed. No abort follows, so leaving the edit goes on.
    if ((r.rows() == 0 || r.value(0, 1).toInt() != 1) && !vazioOuZero(grupo))
        kernel::Messages::error(QStringLiteral("ATENÇÃO: O grupo informado não está ativo !"));
}

void TF_Material_Detalhe::saiCodigoBarra() {
    // A non-blank barcode whose standard is still empty gets "UI". A standard already chosen is
    // kept.
    if (!DataSource->value(QStringLiteral("CODIGO_BARRA")).toString().trimmed().isEmpty() &&
        vazio(DataSource->value(QStringLiteral("PADRAO_CODIGO_BARRA"))))
        DataSource->setValue(QStringLiteral("PADRAO_CODIGO_BARRA"), QStringLiteral("UI"));
}

void TF_Material_Detalhe::saiLeadTime() {
    const QVariant v = DataSource->value(QStringLiteral("LEAD_TIME"));
    // Null passes. A negative value is reset to 0 before the silent abort.
    if (!v.isNull() && v.toDouble() < 0) {
        kernel::Messages::warning(QStringLiteral("O Lead Time não pode ser negativo!"));
        DataSource->setValue(QStringLiteral("LEAD_TIME"), 0);
        kernel::abortSilently();
    }
}

// A null value passes. The field is cleared before each silent abort, so the rejected value is not
// kept.
void TF_Material_Detalhe::verificaPeso(DbEdit *edit) {
    const QVariant v = edit->field() ? edit->field()->value() : QVariant();
    if (v.isNull())
        return;
    if (v.toDouble() < 0) {
        kernel::Messages::warning(
            QStringLiteral("O \"Peso Líquido/Peso Bruto\" do produto deve ser preenchido e maior que zero!"),
            QStringLiteral(".:: Advertência ::."));
        edit->field()->clear();
        kernel::abortSilently();
    }
    // What the weight columns hold: up to 999.999.999,999.
    if (v.toDouble() >= 1e9) {
        kernel::Messages::warning(QStringLiteral("O peso informado é grande demais: o máximo é 999.999.999,999."),
                                  QStringLiteral(".:: Advertência ::."));
        edit->field()->clear();
        kernel::abortSilently();
    }
}

} // namespace materials
