#pragma once

#include <QString>
#include <functional>

namespace framework {
class Dataset;
}

namespace registries {

// The rules of a family save, installed on the family dataset by the family window and run before
// the row is accepted, inside the save's transaction. Widget-free: a refused save raises
// framework::Refusal with the field to focus.
//  1. With ATIVA_CAD_PRODUTO_SUPRIMENTO = 1 the eight defaults are required, in their order.
//  2. A new name asks for the family's publication (`enviaWebHooks` becomes "S").
class FamiliaSaveRules {
public:
    FamiliaSaveRules(framework::Dataset &familia, QString &enviaWebHooks);
    FamiliaSaveRules(const FamiliaSaveRules &) = delete;
    FamiliaSaveRules &operator=(const FamiliaSaveRules &) = delete;

    // The publication of the saved family (the window's commit step; nothing for a deletion).
    void commit(bool deleting, const QString &tipoOperacao);

private:
    void beforePost(framework::Dataset &d);

    framework::Dataset &familia_;
    QString &enviaWebHooks_;
};

} // namespace registries
