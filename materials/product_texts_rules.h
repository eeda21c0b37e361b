#pragma once

// The rules of a product's language, certificate, nutrition and GTIN rows, free of widgets: each
// check raises framework::Refusal with the field to focus; the writes run on the given connection.

#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

namespace materials {

// --- languages
// The longest text a language row holds, in characters: a Unicode language's text is stored as
// four hexadecimal digits per character.
constexpr int kTextoIdiomaMaximo = 4000;
int maximoTextoIdioma(bool unicode);
// Whether the language stores its texts as hexadecimal (UNICODE = 1); an unknown language is
// refused ("ID_IDIOMA").
bool idiomaUnicode(db::Connection &connection, const QVariant &idioma);
// Refuses a text longer than the language's row holds.
void verificaTextosIdioma(bool unicode, const QString &descricao, const QString &ministerio);
// A text as it is stored, and back: the hexadecimal form of its UTF-16 code units for a Unicode
// language, as typed otherwise. A stored text that is not hexadecimal reads as nothing.
QString textoParaGravar(bool unicode, const QString &texto);
std::optional<QString> textoGravado(bool unicode, const QString &gravado);

// --- certificate composition
// The product's shares with this row's new percentage in place of the one it was read with (none
// for a new row) must stay at most 100, rounded to two decimals half to even.
void verificaPercentualCertificado(db::Connection &connection, const QVariant &produto, const QVariant &antigo,
                                   const QVariant &novo);

// --- nutrition table
// The next code of the product's rows (1 for the first).
int proximoCodigoNutricional(db::Connection &connection, const QVariant &produto);
// Quantities and daily shares are never negative.
void verificaValoresNutricionais(const QVariant &quantidade, const QVariant &percentualDiario);
// Copies every nutrition row of `origem` onto `destino` (new keys, same codes and values) in one
// statement, committed at once; gives the number of rows copied.
int copiaTabelaNutricional(db::Connection &connection, const QVariant &destino, const QVariant &origem);

// --- GTIN codes
// The standards offered, ordered by description: code and description.
struct PadraoGtin {
    QString codigo;
    QString descricao;
};
const QList<PadraoGtin> &padroesGtin();
// The description the window gives a standard ('Uso Interno' for anything but the four GTINs).
QString descricaoPadraoGtin(const QString &padrao);
// A GTIN of its standard: length first, then only digits, then the check digit of the database's
// GS1 routine. An internal-use code ("UI", or no standard) is not checked.
void verificaGtin(db::Connection &connection, const QString &padrao, const QString &codigo);

} // namespace materials
