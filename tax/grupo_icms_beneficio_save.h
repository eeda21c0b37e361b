#pragma once

#include <QString>

#include <functional>

namespace framework {
class Dataset;
}

namespace tax {

// The warning of a second benefit of the same kind for the same company and state in a rule:
// names the rule's operation nature, the benefit, the company and the state.
QString mensagemDuplicado(const framework::Dataset &item, const framework::Dataset &beneficio);
// An account number that is not an account of the current company or of a company whose branch it is.
QString contaNaoCadastrada();

// The rules of a fiscal benefit's save, installed on the benefits dataset and run before the row
// is accepted, in this order: benefit, company, the presumed-credit rate (without retention), the
// decree, the ICMS cost rate, the retention (with the presumed credit in use), the assessment and
// EFD codes of a presumed credit, the benefit kind, the history, and one benefit of a kind per
// company and state in the rule. Widget-free: a refused save raises framework::Refusal with the
// field to focus; one statement reads what the checks need.
class GrupoIcmsBeneficioSaveRules {
public:
    // `item` is the rule's dataset (its operation-nature name); `utilizaCredito` says whether the
    // presumed credit is in use.
    GrupoIcmsBeneficioSaveRules(framework::Dataset &beneficios, const framework::Dataset &item,
                                std::function<bool()> utilizaCredito);
    GrupoIcmsBeneficioSaveRules(const GrupoIcmsBeneficioSaveRules &) = delete;
    GrupoIcmsBeneficioSaveRules &operator=(const GrupoIcmsBeneficioSaveRules &) = delete;

    void beforePost(framework::Dataset &d) const;

private:
    const framework::Dataset &item_;
    std::function<bool()> utilizaCredito_;
};

} // namespace tax
