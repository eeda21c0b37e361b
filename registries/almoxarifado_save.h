#pragma once

#include <QVariant>
#include <functional>

namespace framework {
class Dataset;
}

namespace registries {

// The rules of a warehouse save, installed on the warehouse dataset by the warehouse window.
// Widget-free: a refused save raises framework::Refusal with the field to focus; one statement
// reads everything the checks need.
class AlmoxarifadoSaveRules {
public:
    explicit AlmoxarifadoSaveRules(framework::Dataset &almoxarifado);
    AlmoxarifadoSaveRules(const AlmoxarifadoSaveRules &) = delete;
    AlmoxarifadoSaveRules &operator=(const AlmoxarifadoSaveRules &) = delete;

    // The save's commit step, inside its transaction after the warehouse's statements: an inactive
    // warehouse takes all its addresses with it, in one statement.
    void commit(bool deleting);

private:
    void beforePost(framework::Dataset &d);
    framework::Dataset &almoxarifado_;
    QVariant desativar_; // the warehouse whose addresses the commit deactivates
};

// The rules of an address save, installed on the address list. `almoxarifadoAtivo` answers the
// ATIVO of the warehouse as the warehouse window holds it (posted or not).
class EnderecoSaveRules {
public:
    EnderecoSaveRules(framework::Dataset &enderecos, std::function<QVariant()> almoxarifadoAtivo);
    EnderecoSaveRules(const EnderecoSaveRules &) = delete;
    EnderecoSaveRules &operator=(const EnderecoSaveRules &) = delete;

private:
    void beforePost(framework::Dataset &d);
    std::function<QVariant()> almoxarifadoAtivo_;
};

// The statement that deactivates every address of a warehouse (:codigo_almoxarifado).
const QString &desativaEnderecosSql();

} // namespace registries
