#pragma once

#include "kernel/messages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace framework {

class Dataset;

// What a code field looks up: the lookup dialog that picks a code, and the check that runs when the
// code edit is left (it reads the code's row and fills the description and the keys beside it).
// Statements are written here, never by the user; the code and the record's values travel as
// bound parameters.
struct Lookup {
    // --- the dialog
    enum Dialog { First, Second };
    Dialog dialog = First;
    QString select;                              // aliased columns: the titles the grid shows
    int resultField = 2;                         // from 1
    bool wordSearch = false;                     // first dialog: the select compares :wordsearch
    int searchField = 2;                         // second dialog: the column searched ("Contendo")
    QList<QPair<QString, QString>> selectParams; // parameter of the select <- field of the record

    // --- the check: "SELECT <columns> FROM ... WHERE <key> = :codigo ...", one row at most; its
    // columns go, in order, into the fields the code field names (the description first).
    QString check;
    QList<QPair<QString, QString>> checkParams; // further parameters of the check <- fields
    bool zeroIsEmpty = false;                   // a code 0 counts as no code
    bool emptyClears = true;                    // no code: the filled fields are emptied (else kept)
    // A code without a row: with a message, it is shown ("%1" is the code as typed); missingClears
    // empties the code too; missingStops stops what left the edit (a save, say) after the message.
    QString missingMessage;
    kernel::MsgIcon missingIcon = kernel::MsgIcon::Information;
    bool missingClears = false;
    bool missingStops = true;
};

// Runs a lookup's dialog for a record; Null when the user cancelled.
QVariant runLookup(const Lookup &lookup, const Dataset &record);
// Runs a lookup's check on the record's code field, filling the given fields.
void runCheck(const Lookup &lookup, Dataset &record, const QString &codeField, const QStringList &fills);

// The lookups several windows share. Each gives the dialog of its registry and the check that
// fills the description (and, where the record keeps it, the registry's internal key).
namespace lookups {
Lookup familia();              // KAVRO_MAT.FAMILIA by name; the description is the name
Lookup grupo();                // active groups of the record's CODIGO_FAMILIA
Lookup identificacao();        // KAVRO_MAT.IDENTIFICACAO
Lookup marca();                // KAVRO_MAT.MARCA, word search on the name
Lookup unidade();              // KAVRO_MAT.UNIDADE_MEDIDA
Lookup almoxarifado();         // warehouses of the current company; unknown: refused
Lookup grupoSeparacao();       // KAVRO_VEN.GRUPO_PICKING; unknown: refused
Lookup tipoDevolucao();        // return types of the current company
Lookup grupoIcms();            // KAVRO_VEN.GRUPO_ICMS
Lookup classificacaoFiscal();  // description, NCM key and NCM code of a classification
Lookup layoutExportacao();     // active label layouts; inactive or unknown: refused
Lookup tipoItemEfd();          // EFD item type: description and key
Lookup generoItem();           // item genre: description and key
Lookup classificacaoItemNfe(); // invoice item classification: description and key
Lookup codigoAtividade();      // service activity: description and key; unknown: refused
Lookup linha();                // KAVRO_VEN.LINHA by its code: description and SEQUENCIAL_LINHA
Lookup embalagem();            // KAVRO_MAT.EMBALAGEM, the code in the first column
Lookup representante();        // sales agents unblocked at least once, word search; the name
Lookup cidade();               // KAVRO_FIN.CIDADE by its code (second dialog); name, UF
Lookup cliente();              // KAVRO_FIN.CLIENTE (second dialog); the corporate name
Lookup moeda();                // currency indexes (KAVRO_FIN.INDICE)
Lookup objetoCusto();          // KAVRO_GER.OBJETO_CUSTO, the code in the first column
Lookup empenho();              // active commitments, word search, the code in the first column
} // namespace lookups

} // namespace framework
