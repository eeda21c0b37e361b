#pragma once

#include <QString>
#include <functional>

namespace framework {
class Dataset;
}

namespace groups {

// The rules of a group save, installed on the group dataset by the group window and run before the
// row is accepted, inside the save's transaction. Widget-free: a refused save raises
// framework::Refusal with the field to focus; one statement reads what the checks need.
//  1. One stock account on the group (`grupoContas` false): the typed number is resolved within
//     the current company; a number that matches none, or an account with children, is refused.
//  2. The history code is resolved to its key (empty when none).
//  3. A new name or code asks for the group's publication (`enviaWebHooks` becomes "S").
class GrupoSaveRules {
public:
    GrupoSaveRules(framework::Dataset &grupo, QString &enviaWebHooks, std::function<bool()> grupoContas);
    GrupoSaveRules(const GrupoSaveRules &) = delete;
    GrupoSaveRules &operator=(const GrupoSaveRules &) = delete;

    // The publication of the saved group (the window's commit step; nothing for a deletion).
    void commit(bool deleting, const QString &tipoOperacao);

    // The code a new group of the family is offered: the greatest code plus one, 0 for a family
    // without groups.
    static QVariant propostaCodigo(framework::Dataset &grupo);

private:
    void beforePost(framework::Dataset &d);

    framework::Dataset &grupo_;
    QString &enviaWebHooks_;
    std::function<bool()> grupoContas_;
};

} // namespace groups
