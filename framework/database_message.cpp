/*
 * Asks the server's message function for a catalogue text for the error's message. Without a row,
 * with a null result, or when that call itself throws db::Error, the server's own text is
 * returned.
 */
#include "framework/database_message.h"

#include "db/connection.h"
#include "db/error.h"

namespace framework {

QString databaseMessage(db::Connection &c, const db::Error &e) {
    QString texto = e.message();
    try {
        const db::Result r =
            c.exec(QStringLiteral("SELECT kavro.pkg_erro__mensagem_erro(:texto)"), {{QStringLiteral("texto"), texto}});
        if (r.rows() > 0 && !r.value(0, 0).isNull())
            texto = r.value(0, 0).toString();
    } catch (const db::Error &) {
        // the server's text, then
    }
    return texto;
}

} // namespace framework
