#pragma once

#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

namespace db {
class Result;
}

namespace integration {

// One row of a result as the JSON object a publication sends: one member per column, named by
// the column in lower case, in column order. Text gives a string (Null: ""), numbers a number
// (Null: 0; whole values without decimals), dates "yyyy-mm-dd", date and time
// "yyyy-mm-dd hh:nn:ss", times "hh:nn:ss" (each Null: null), booleans true/false, bytes an array
// of the bytes. A column of any other type raises kernel::UserError.
nlohmann::ordered_json registroParaJson(const db::Result &result, int row);

// A record key as the bare JSON number it is written as. A key that is not a JSON number raises
// kernel::UserError: it would not make a valid envelope.
nlohmann::ordered_json chaveNumerica(const QString &chave);

// The text of a key held as a number ("12" for 12.0), or the text itself.
QString textoDaChave(const QVariant &key);

} // namespace integration
