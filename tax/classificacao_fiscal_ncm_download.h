#pragma once

#include "integration/fiscal_service.h"

#include <vector>

namespace db {
class Connection;
}

namespace tax {

// What one download stored.
struct DownloadNcm {
    int gravados = 0;         // NCMs written (new or changed)
    bool semNovidade = false; // the first batch was the one already stored
};

// Stores the service's batches in the local copy kavro_fis.ncm_ws, all in one transaction: a
// failure stores nothing. A batch whose first NCM (the first one handled) carries the newest date
// of the copy, and that holds as many NCMs as the copy has rows of that date, is the batch already
// stored and is skipped. An NCM already in the copy keeps its formatted code and description and
// takes the rest; a new one is inserted whole. Absent dates are stored Null.
DownloadNcm gravaNcmServico(db::Connection &c, const std::vector<std::vector<integration::NcmServico>> &lotes);

// The whole download: base address from the configuration, request, reply and store. Shows the
// messages of a missing address and of an error reply (nothing stored) and returns false then;
// an unreadable reply shows "Erro ao ler o arquivo json." and raises the reason; a request that
// got no reply raises its own message.
bool baixaNcmServico(db::Connection &c, const integration::FiscalServiceSettings &settings,
                     DownloadNcm *resultado = nullptr);

} // namespace tax
