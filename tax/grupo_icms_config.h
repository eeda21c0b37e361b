#pragma once

#include <QString>

namespace tax {

// What the ICMS windows read from the configuration and the current company when they open.
struct ConfiguracaoIcms {
    int planoContasUnificado = 0;
    int utilizaCreditoPresumido = 0;
    int utilizaIcmsStAntecipado = 0;
    int utilizaFundersul = 0;
    int codigoPaisEmpresa = 0; // configuration: 5860 switches to "Rubro"/"Inciso"
    QString paisEmpresa;       // the company's country code ("55": the tabs of the Brazilian layout)
    QString ramoAtividade;     // "FRIG" shows the price-list products

    // Reads everything in one statement.
    static ConfiguracaoIcms le();
};

} // namespace tax
