#pragma once

#include "framework/report.h"

#include <QStringList>
#include <QVariant>
#include <memory>

class QStandardItemModel;
class QWidget;

namespace tax {

// The report "Grupo ICMS": for one group, its rules by destination (category, CFOP, tax situation,
// rate, reduction, the three flags as boxes, observation) and, under each rule that has them, its
// aggregated taxes. Built on the standard report frame, one printed line per row of its data.
class RelatorioGrupoIcms : public framework::TF_Relatorio_Default {
public:
    RelatorioGrupoIcms();
    ~RelatorioGrupoIcms() override;
    // Reads the group's rules and taxes (statements tagged with the group window's program).
    void carrega(const QVariant &grupo);
    // The printed lines as text, the columns of a line joined by " | " (what the listing says).
    QStringList linhas() const;

private:
    std::unique_ptr<QStandardItemModel> dados_;
};

// The report of one group (its key) in the report preview.
void imprimeGrupoIcms(QWidget *parent, const QVariant &grupo);

} // namespace tax
