#pragma once

#include <functional>

namespace framework {
class Dataset;
}

namespace tax {

struct ConfiguracaoIcms;

// The rules of an ICMS rule's save, installed on the rules dataset and run before the row is
// accepted, in this order: the order category, the tax situation, the exempt-ICMS discount, ST in
// advance (when in use), DIFAL, the Simples Nacional exception, the DAE code and the state code.
// Widget-free: a refused save raises framework::Refusal with the field to focus; one statement
// reads what the checks need.
//
// The presumed-credit and retention columns of the pages the window never shows are not checked:
// a rule could otherwise be refused for values the user cannot see or correct.
class GrupoIcmsItemSaveRules {
public:
    GrupoIcmsItemSaveRules(framework::Dataset &itens, std::function<ConfiguracaoIcms()> configuracao);
    GrupoIcmsItemSaveRules(const GrupoIcmsItemSaveRules &) = delete;
    GrupoIcmsItemSaveRules &operator=(const GrupoIcmsItemSaveRules &) = delete;

    void beforePost(framework::Dataset &d) const;

private:
    std::function<ConfiguracaoIcms()> configuracao_;
};

} // namespace tax
