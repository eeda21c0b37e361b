#pragma once

namespace framework {
class Dataset;
}

namespace registries {

// The rules of a unit-of-measure save, installed on the units' dataset by their list window and
// run before the row is accepted, inside the save's transaction. Widget-free: a refused save raises
// framework::Refusal with the field to focus; one statement reads what the check needs.
class UnidadeMedidaSaveRules {
public:
    explicit UnidadeMedidaSaveRules(framework::Dataset &unidade);
    UnidadeMedidaSaveRules(const UnidadeMedidaSaveRules &) = delete;
    UnidadeMedidaSaveRules &operator=(const UnidadeMedidaSaveRules &) = delete;

private:
    static void beforePost(framework::Dataset &d);
};

} // namespace registries
