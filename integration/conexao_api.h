#pragma once

#include <QMap>
#include <QString>
#include <memory>

namespace db {
class Connection;
}

namespace integration {

// The API connection's own database connection, held for the life of the module: opened on first
// use from the module connection's parameters, opened again when it is found broken or when the
// parameters changed (a new DBSync), and closed with the data module by LibExit. It never opens a
// transaction: every statement commits by itself, so the integration log survives a rolled-back
// save. Opening gives up after a connect time-out (kTempoLimiteConexaoApi seconds unless the host's
// server name or the environment sets one). A failure raises kernel::UserError with the reason
// (the password never appears in it). A caller that keeps the pointer keeps that connection
// alive, even when a later caller finds it broken and opens another.
std::shared_ptr<db::Connection> conexaoApi();

// Whether the connection is held now (tests and the benchmark).
bool conexaoApiAberta();

// Seconds libpq may take to open the API connection, unless the host says otherwise.
inline constexpr int kTempoLimiteConexaoApi = 5;

// The keyword/value pairs of the API connection: the module connection's, with a server name
// written as a connection string taken apart, and the connect time-out.
QMap<QString, QString> palavrasConexaoApi();

} // namespace integration
