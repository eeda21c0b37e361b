#pragma once

#include "kernel/messages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace framework {

class Dataset;

// A value a lookup's statement compares (":name"): a field of the record, a function (a setting of
// the window, a value worked out when the lookup runs) or a constant. Bound, never written into the
// statement.
struct LookupParam {
    LookupParam(const QString &name, const QString &field); // the record's field
    LookupParam(const QString &name, std::function<QVariant(const Dataset &record)> value);
    static LookupParam constant(const QString &name, const QVariant &value);

    QString name;
    std::function<QVariant(const Dataset &record)> value;
};

// What a code field looks up: the lookup dialog that picks a code, and the check that runs when the
// code edit is left (it reads the code's row and fills the description and the keys beside it).
// Statements are written here, never by the user; the code and the record's values travel as
// bound parameters.
struct Lookup {
    // --- the dialog
    enum Dialog { First, Second, Fifth };
    Dialog dialog = First;
    QString select;                  // aliased columns: the titles the grid shows
    int resultField = 2;             // from 1
    bool wordSearch = false;         // first dialog: the select compares :wordsearch
    int searchField = 2;             // second and fifth dialogs: the column searched at start
    int searchOperator = 0;          // from 1 in the dialog's operator list; 0: "Contendo"
    QString orderField;              // fifth dialog: the column (its title) ordered by at start
    QList<LookupParam> selectParams; // the select's parameters
    // Titles of this use that differ from the catalogue's (title as written in the select -> title
    // shown): the column keeps its place and its value.
    QList<QPair<QString, QString>> titles;

    // --- the check: "SELECT <columns> FROM ... WHERE <key> = :codigo ...", one row at most; its
    // columns go, in order, into the fields the code field names (the description first).
    QString check;
    QList<LookupParam> checkParams; // further parameters of the check
    bool zeroIsEmpty = false;       // a code 0 counts as no code
    bool emptyClears = true;        // no code: the filled fields are emptied (else kept)
    // A code without a row: with a message, it is shown ("%1" is the code as typed); missingClears
    // empties the code too; missingStops stops what left the edit (a save, say) after the message.
    QString missingMessage;
    kernel::MsgIcon missingIcon = kernel::MsgIcon::Information;
    bool missingClears = false;
    bool missingStops = true;
    // A code whose row is there but inactive: with a message, the check's last column is the row's
    // active flag (1 active; it fills no field) and an inactive row is treated as a missing one
    // (cleared and stopped as above) under this message of its own.
    QString inactiveMessage;

    // Binds a parameter of the select and the check (replacing one of the same name).
    Lookup &bind(const LookupParam &param);
    // This use shows the column titled `title` as `as`.
    Lookup &retitle(const QString &title, const QString &as);
};

// The program tag ("/*PRG# n*/") of a window, carried into the statements of the catalogue lookups
// opened from its controls.
void setProgramTag(QWidget *window, const QString &tag);
QString programTag(const QWidget *widget); // of the widget's window; empty when it has none
// The statement with the tag after its first keyword (unchanged when it carries a tag already).
QString withProgramTag(const QString &sql, const QString &tag);

// Runs a lookup's dialog for a record; Null when the user cancelled. `from` is the control that
// opened it: its window's program tag goes into the statement.
QVariant runLookup(const Lookup &lookup, const Dataset &record, const QWidget *from = nullptr);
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
// With the unified chart of accounts (:unificado bound to 1; a constant 0 otherwise) the next two
// offer only what an account allows: the active cost objects linked to the ledger accounts numbered
// :conta (every cost object when those accounts have no links), and the commitments whose code is
// the number of a ledger account without children.
Lookup objetoCusto(); // KAVRO_GER.OBJETO_CUSTO, the code in the first column
Lookup empenho();     // active commitments, word search, the code in the first column
Lookup camara();      // active cold chambers (third dialog); description and ID_CAMARA;
                      // unknown or inactive: refused, each with its message
} // namespace lookups

} // namespace framework
