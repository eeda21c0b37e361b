#pragma once

#include "framework/dataset.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace materials {

class TF_Material_Detalhe;

// The rules of a material save, installed on the material dataset by the material window (so
// they run whichever window posts that dataset), all inside the one transaction of the save:
// - before the row is accepted: the checks in their fixed order and the derived fiscal keys
//   (one statement reads everything they need);
// - after it: the products take a new name (one statement for all of them);
// - writing it: the material row and, in the same statement, the default warehouse's stock row
//   when it has none;
// - the window's commit step: type and code locked, the group's default suppliers, the
//   default-unit check and the publication of the material;
// - deleting it: its products and storage rows go first.
class MaterialSaveRules {
public:
    MaterialSaveRules(framework::Dataset &material, TF_Material_Detalhe *window);
    MaterialSaveRules(const MaterialSaveRules &) = delete;
    MaterialSaveRules &operator=(const MaterialSaveRules &) = delete;

    // The commit step of the material window (true for a deletion, which has none).
    void commit(bool deleting);

    // Products of a type "M" material enabled for billing take its bar code and fiscal
    // classification with the product save rules; installed by the material window.
    std::function<void(framework::Dataset &material)> atualizaProdutosFaturados;

    // Whether the current record is a material not stored yet (a failed first save included).
    static bool registroNovo(const framework::Dataset &material);

private:
    void beforePost(framework::Dataset &d);
    void afterPost(framework::Dataset &d);
    bool writeRow(framework::Dataset &d, framework::UpdateKind kind, const db::Params &params);
    void beforeDelete(framework::Dataset &d);

    framework::Dataset &material_;
    TF_Material_Detalhe *window_;
};

// The publication of a material through the integration API (resource "Produtos" of
// "TavrolinWebhooks"): nothing unless the resource is configured, `tipoOperacao` is "I" or "U"
// and `enviaWebHooks` is "S"; on success `enviaWebHooks` becomes "N"; a failure raises
// "Erro ao comunicar com o WebHooks \r" followed by the reason.
// The fuel agency's product codes are digits only; the refusal's message.
bool codigoAnpNumerico(const QString &codigo);
extern const QString kAnpNumeros;

void publicaMaterial(const QVariant &codigoMaterial, const QString &tipoOperacao, QString &enviaWebHooks);

} // namespace materials
