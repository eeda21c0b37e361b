// The rules of a product's language, certificate, nutrition and GTIN rows.
#include "materials/product_texts_rules.h"

#include "db/connection.h"
#include "db/result.h"
#include "db/transaction.h"
#include "framework/refusal.h"
#include "kernel/services.h"

#include <QRegularExpression>

namespace materials {

using framework::Refusal;
using kernel::MsgIcon;

// ---------------------------------------------------------------- languages

int maximoTextoIdioma(bool unicode) {
    // A Unicode language stores four hexadecimal digits per character, so the same 4000-character
    // column holds 1000 characters of text.
    return unicode ? kTextoIdiomaMaximo / 4 : kTextoIdiomaMaximo;
}

bool idiomaUnicode(db::Connection &connection, const QVariant &idioma) {
    // A null or blank id skips the query and uses an empty result, so it meets the same refusal as
    // an id with no row.
    const db::Result r =
        idioma.isNull() || idioma.toString().trimmed().isEmpty()
            ? db::Result()
            : connection.exec(
                  QStringLiteral("SELECT unicode FROM kavro_pcp.idioma WHERE id_idioma = CAST(:idioma AS integer)"),
                  {{QStringLiteral("idioma"), idioma}});
    if (r.rows() == 0)
        throw Refusal(QStringLiteral("Idioma não cadastrado."), MsgIcon::Warning, QStringLiteral("ID_IDIOMA"));
    // Only a stored 1 counts; a null or any other value reads as a non-Unicode language.
    return r.value(0, 0).toInt() == 1;
}

void verificaTextosIdioma(bool unicode, const QString &descricao, const QString &ministerio) {
    const int maximo = maximoTextoIdioma(unicode);
    // Both texts are measured in UTF-16 code units against the one limit. For example, a 1001-unit
    // description in a Unicode language is refused with the number 1000.
    if (descricao.size() > maximo || ministerio.size() > maximo)
        throw Refusal(QStringLiteral("A descrição em um idioma pode ter no máximo %1 caracteres.").arg(maximo),
                      MsgIcon::Warning);
}

QString textoParaGravar(bool unicode, const QString &texto) {
    return unicode ? TextoParaHex(texto) : texto;
}

std::optional<QString> textoGravado(bool unicode, const QString &gravado) {
    // A non-Unicode language's text is read exactly as stored.
    if (!unicode)
        return gravado;
    // Matches whole groups of four hexadecimal digits, so the empty string passes while a stored
    // text of five digits fails and reads as nothing.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{4})*$"));
    if (!hex.match(gravado).hasMatch())
        return std::nullopt;
    return HexParaTexto(gravado);
}

// ---------------------------------------------------------------- certificate composition

void verificaPercentualCertificado(db::Connection &connection, const QVariant &produto, const QVariant &antigo,
                                   const QVariant &novo) {
    // Exact decimals on the server; the half-to-even rounding of the total to two places.
    const db::Result r = connection.exec(
        QStringLiteral(
            "SELECT CASE WHEN t * 100 - trunc(t * 100) = 0.5 AND mod(trunc(t * 100), 2) = 0"
            "            THEN trunc(t * 100) / 100 ELSE round(t, 2) END > 100"
            "  FROM (SELECT coalesce((SELECT sum(percentual) FROM kavro_ven.composicao_certificado"
            "                          WHERE sequencial_produto = CAST(:produto AS integer)), 0)"
            "               - coalesce(CAST(:antigo AS numeric), 0) + coalesce(CAST(:novo AS numeric), 0) AS t) x"),
        {{QStringLiteral("produto"), produto}, {QStringLiteral("antigo"), antigo}, {QStringLiteral("novo"), novo}});
    // The server computes t as the stored sum, minus the row's old value, plus its new one, with
    // nulls counted as 0. An exact half at the second decimal goes to the even neighbour. For
    // example, 100.005 becomes 100.00 and is accepted, while 100.015 becomes 100.02 and is
    // refused.
    if (r.value(0, 0).toBool())
        throw Refusal(QStringLiteral("Porcentagem não deve ultrapassar a 100% !"), MsgIcon::Information,
                      QStringLiteral("PERCENTUAL"));
}

// ---------------------------------------------------------------- nutrition table

int proximoCodigoNutricional(db::Connection &connection, const QVariant &produto) {
    // Takes the highest code plus one without filling gaps. A product with codes 1, 2 and 5 gets
    // 6, and one with no rows gets 1.
    return connection
        .exec(QStringLiteral("SELECT coalesce(max(codigo), 0) + 1 FROM kavro_ven.tabela_nutricional"
                             " WHERE sequencial_produto = CAST(:produto AS integer)"),
              {{QStringLiteral("produto"), produto}})
        .value(0, 0)
        .toInt();
}

void verificaValoresNutricionais(const QVariant &quantidade, const QVariant &percentualDiario) {
    // A null value counts as not given and zero is allowed; only a strictly negative value is
    // refused.
    if (!quantidade.isNull() && quantidade.toDouble() < 0)
        throw Refusal(QStringLiteral("A quantidade não pode ser negativa."), MsgIcon::Warning,
                      QStringLiteral("QUANTIDADE"));
    // Quantity is checked first, so when both values are negative the quantity field is the one
    // focused.
    if (!percentualDiario.isNull() && percentualDiario.toDouble() < 0)
        throw Refusal(QStringLiteral("O percentual diário não pode ser negativo."), MsgIcon::Warning,
                      QStringLiteral("PERCENTUAL_DIARIO"));
}

int copiaTabelaNutricional(db::Connection &connection, const QVariant &destino, const QVariant &origem) {
    // The copy runs in its own transaction on this connection; if the insert throws, the commit
    // below is never reached.
    db::Transaction transaction(connection);
    // The origem-differs-from-destino condition makes copying a product onto itself insert nothing
    // and return 0. Ordering by code draws the new sequence keys in code order.
    const db::Result r = connection.exec(
        QStringLiteral("INSERT INTO kavro_ven.tabela_nutricional"
                       " (id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario)"
                       " SELECT nextval('kavro_ven.sq_tabela_nutricional'), CAST(:destino AS integer), T.codigo,"
                       "        T.descricao, T.quantidade, T.percentual_diario"
                       "   FROM kavro_ven.tabela_nutricional T"
                       "  WHERE T.sequencial_produto = CAST(:origem AS integer)"
                       "    AND CAST(:origem AS integer) <> CAST(:destino AS integer)"
                       "  ORDER BY T.codigo, T.id_tabela_nutricional"),
        {{QStringLiteral("destino"), destino}, {QStringLiteral("origem"), origem}});
    transaction.commit();
    // The inserted row count is the number of rows copied.
    return r.affectedRows();
}

// ---------------------------------------------------------------- GTIN codes

const QList<PadraoGtin> &padroesGtin() {
    static const QList<PadraoGtin> padroes{{QStringLiteral("8"), QStringLiteral("GTIN-08")},
                                           {QStringLiteral("12"), QStringLiteral("GTIN-12")},
                                           {QStringLiteral("13"), QStringLiteral("GTIN-13")},
                                           {QStringLiteral("14"), QStringLiteral("GTIN-14")},
                                           {QStringLiteral("UI"), QStringLiteral("Uso Interno")}};
    return padroes;
}

// Compares against the trimmed code, so " 13 " gives "GTIN-13".
QString descricaoPadraoGtin(const QString &padrao) {
    for (const PadraoGtin &p : padroesGtin())
        if (p.codigo == padrao.trimmed())
            return p.descricao;
    return QStringLiteral("Uso Interno");
}

void verificaGtin(db::Connection &connection, const QString &padrao, const QString &codigo) {
    bool numero = false;
    // A code that is not a number, such as "UI" or an empty one, returns without any check. "08"
    // parses as 8 and is checked as GTIN-08, although its message names "Uso Interno".
    const int tamanho = padrao.trimmed().toInt(&numero);
    if (!numero || (tamanho != 8 && tamanho != 12 && tamanho != 13 && tamanho != 14))
        return;
    const QString nome = descricaoPadraoGtin(padrao);
    const QString barra = codigo.trimmed();
    const QString campo = QStringLiteral("CODIGO_EAN");
    // The length is checked on the trimmed code before the digits are, so a short code with
    // letters gets the length message.
    if (barra.size() != tamanho)
        throw Refusal(QStringLiteral("É necessario que o código de Barras tenha %1 caracteres para o padrão %2!")
                          .arg(tamanho)
                          .arg(nome),
                      MsgIcon::Error, campo);
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (!digitos.match(barra).hasMatch())
        throw Refusal(QStringLiteral("Para padrão %1 é permitido somente números!").arg(nome), MsgIcon::Error, campo);
    const db::Result r =
        connection.exec(QStringLiteral("SELECT kavro.gera_digito_barcode(CAST(:tipo AS integer), :corpo)"),
                        {{QStringLiteral("tipo"), tamanho}, {QStringLiteral("corpo"), barra.left(tamanho - 1)}});
    // The routine's digit and the code's last digit are compared as integers; a null result reads
    // as 0.
    if (r.value(0, 0).toInt() != barra.right(1).toInt())
        throw Refusal(QStringLiteral("O dígito verificador do código de Barras não confere com o padrão %1!").arg(nome),
                      MsgIcon::Error, campo);
}

} // namespace materials
