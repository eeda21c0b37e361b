#pragma once

#include <QString>

namespace tax {

// The NCM window's lists, each one statement whose first column is the user's mark (0).

// Differences between the service's copy (kavro_fis.ncm_ws) and the classifications, ordered by the
// formatted NCM: an inclusion for each NCM in force that no classification carries (plain or
// formatted), an update for each classification carrying the NCM (plain or formatted) whose
// validity differs from the copy's.
QString sqlNcmDivergentes();

// Materials (with their main product) whose classification, the product's when it has one, has
// ended on or before today, ordered by code; the suggestion columns start empty.
QString sqlNcmExpirados();

// The classification a suggestion takes, by its key: description, NCM and end of validity.
QString sqlClassificacaoSugerida();

} // namespace tax
