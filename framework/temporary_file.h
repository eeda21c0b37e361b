#pragma once

// Stored files opened for viewing: the bytes a record keeps are written to a folder of the module's
// own under the system's temporary path and handed to the desktop. The stored name may be anything
// (it comes from the database): only its file-name part is kept, and only the extensions the
// caller allows are written; anything else is refused before a byte is written.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace framework {

// The file-name part of a stored name ("C:\\x\\y.jpg" and "x/y.jpg" give "y.jpg"); empty when
// nothing usable is left.
QString nomeArquivoSeguro(const QString &stored);
// Whether the name's extension is one of `extensions` (compared without regard to case, no dot).
bool extensaoPermitida(const QString &name, const QStringList &extensions);
// The module's own temporary folder ("KAVRO" under the system's temporary path), made when
// missing, readable only by its owner. Throws kernel::MessageError when it cannot be used.
QString pastaTemporariaModulo();
// Writes `bytes` under the stored name's file-name part into the module's temporary folder and
// gives the file's path. A name without a usable file-name part or with another extension is
// refused with a kernel::MessageError (error icon) naming it; so is a failed write.
QString gravaArquivoTemporario(const QString &stored, const QStringList &extensions, const QByteArray &bytes);

} // namespace framework
