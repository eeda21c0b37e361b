/*
 * Implements the save-time checks of a classification and of its row tables (IPI by CFOP,
 * PIS/COFINS by CFOP, PIS/COFINS by client, FCP by state), each installed as a dataset's
 * beforePost hook. A check either adjusts fields of the record being posted or throws a Refusal
 * carrying a message, an icon and the field to return to, so the first failed rule stops the post.
 * Rules that need the database gather their reads into one statement built from the shared pieces
 * kExige and situacaoDaNatureza. Duplicates are found by repetido among the rows of the same
 * classification.
 */
#include "tax/classificacao_fiscal_save.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/dataset.h"
#include "framework/refusal.h"

#include <QRegularExpression>

namespace tax {

using framework::Dataset;
using framework::Refusal;
using kernel::MsgIcon;

namespace {

// The same message serves the IPI-by-CFOP and the PIS/COFINS-by-CFOP duplicate checks.
const QString kCfopRepetido = QStringLiteral("ATENÇÃO: CFOP já Cadastrado. Por favor Verifique");

bool vazio(const QVariant &v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

bool vazioOuZero(const QVariant &v) {
    return vazio(v) || v.toDouble() == 0;
}

// Gives 1 when the situation bound under the placeholder name %1 is an output situation ('S') that
// is either type 1 taxed at zero rate or type 2, and 0 otherwise. An unknown or null code gives 0
// because EXISTS is false. %1 is replaced by a parameter name, so one statement can hold the
// fragment twice with different bindings.
const QString kExige = QStringLiteral("CAST(EXISTS (SELECT 1 FROM kavro_fis.situacao_tributaria_pis_cofins s"
                                      " WHERE s.codigo_situacao_pis_cofins = CAST(:%1 AS varchar) AND s.operacao = 'S'"
                                      "   AND ((s.codigo_tipo_tributacao = 1 AND s.tributado_aliquota_zero = 1) OR "
                                      "s.codigo_tipo_tributacao = 2)) AS integer)");

// A null or unknown nature id yields a null situation, which toString reads as an empty string.
QString situacaoDaNatureza(const QString &param) {
    return QStringLiteral("(SELECT n.codigo_situacao_pis_cofins FROM kavro_fis.natureza_receita_pis_cofins n"
                          " WHERE n.id_natureza_receita_pis_cofins = CAST(:%1 AS integer))")
        .arg(param);
}

// Everything the classification's checks read, in one statement.
const QString kChecagemClassificacao = QStringLiteral("SELECT /*PRG #1501*/ ") +
                                       kExige.arg(QStringLiteral("situacao")) + QStringLiteral(", ") +
                                       kExige.arg(QStringLiteral("situacao_fisica")) + QStringLiteral(", ") +
                                       situacaoDaNatureza(QStringLiteral("natureza")) + QStringLiteral(", ") +
                                       situacaoDaNatureza(QStringLiteral("natureza_fisica"));

// Another row of the same classification with the same value of `coluna` (another key).
bool repetido(Dataset &d, const QString &tabela, const QString &chave, const QString &coluna, const QString &tipo) {
    // Table, key column, value column and cast type are pasted in as text; only the values come
    // from the record. IS DISTINCT FROM treats a null key (a row not yet saved) as different from
    // every stored key, so a new row is compared with all rows, while a saved row is never
    // compared with itself. Example: CFOP 5102 on row 7 is a hit only if another row of the same
    // classification, with an id other than 7, holds 5102.
    const QString sql = QStringLiteral("SELECT /*PRG #1501*/ 1 FROM ") + tabela +
                        QStringLiteral(" WHERE id_classificacao_fiscal = CAST(:classificacao AS integer) AND ") +
                        coluna + QStringLiteral(" = CAST(:valor AS ") + tipo + QStringLiteral(") AND ") + chave +
                        QStringLiteral(" IS DISTINCT FROM CAST(:chave AS integer) LIMIT 1");
    return d.connection()
               .exec(sql, {{QStringLiteral("classificacao"), d.value(QStringLiteral("ID_CLASSIFICACAO_FISCAL"))},
                           {QStringLiteral("valor"), d.value(coluna)},
                           {QStringLiteral("chave"), d.value(chave)}})
               .rows() > 0;
}

// Null or blank becomes 0; a value already set, including 0, is kept.
void zeraSeVazio(Dataset &d, const QString &field) {
    if (vazio(d.value(field)))
        d.setValue(field, 0);
}

// The order of the checks decides which message the user sees first: NCM, CEST, the nature checks,
// then the dates. The IPI rate and the shortened description are written before later checks, so a
// refusal after them leaves those changes in the record.
void regrasClassificacao(Dataset &d) {
    // 2. an IPI rate that reads 0 is stored as 0
    if (vazioOuZero(d.value(QStringLiteral("ALIQUOTA_IPI"))))
        d.setValue(QStringLiteral("ALIQUOTA_IPI"), 0);
    // 3-4. the NCM: 8 digits, or 2 for a chapter, written with digits and points only
    const QString ncm = d.field(QStringLiteral("CODIGO_NCM")).asString().trimmed();
    if (ncm.isEmpty())
        throw Refusal(QStringLiteral("Por favor informe o código NCM da Classificação Fiscal!"), MsgIcon::Error,
                      QStringLiteral("CODIGO_NCM"));
    // Points are ignored when digits are counted. '8471.30.12' passes with 8 digits and '84'
    // passes as a chapter, while '8471.3012x' fails the pattern and '847130' fails the count of 6.
    static const QRegularExpression soPontosEDigitos(QStringLiteral("^[0-9.]+$"));
    const int digitos = soDigitos(ncm).size();
    if (!soPontosEDigitos.match(ncm).hasMatch() || (digitos != 8 && digitos != 2))
        throw Refusal(QStringLiteral("Código NCM inválido, é necessário informar 8 ou 2 digitos!"), MsgIcon::Error,
                      QStringLiteral("CODIGO_NCM"));
    // 5. the CEST: 7 digits when given
    const QString cest = d.field(QStringLiteral("CODIGO_CEST")).asString().trimmed();
    // An empty CEST is accepted. A CEST that is given must hold only digits and points, with
    // exactly 7 digits, so '28.038.00' passes.
    if (!cest.isEmpty() && (!soPontosEDigitos.match(cest).hasMatch() || soDigitos(cest).size() != 7))
        throw Refusal(QStringLiteral("Código CEST inválido, é necessário informar 7 digitos!"), MsgIcon::Error,
                      QStringLiteral("CODIGO_CEST"));

    // One round trip reads four columns. Columns 0 and 1 say whether the legal-entity and the
    // natural-person situations require a nature; columns 2 and 3 give the situation that each
    // chosen nature belongs to.
    const db::Result r = d.connection().exec(
        kChecagemClassificacao,
        {{QStringLiteral("situacao"), d.value(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"))},
         {QStringLiteral("situacao_fisica"), d.value(QStringLiteral("CODIGO_SITUACAO_PC_FISICA"))},
         {QStringLiteral("natureza"), d.value(QStringLiteral("ID_NATUREZA_RECEITA_PIS_COFINS"))},
         {QStringLiteral("natureza_fisica"), d.value(QStringLiteral("ID_NATUREZA_RECEITA_PC_FISICA"))}});
    // 6. a situation that asks for a revenue nature has one
    if (r.value(0, 0).toBool() && vazio(d.value(QStringLiteral("CODIGO_NATUREZA_RECEITA"))))
        throw Refusal(mensagemNaturezaObrigatoria(), MsgIcon::Warning, QStringLiteral("CODIGO_NATUREZA_RECEITA"));
    if (r.value(0, 1).toBool() && vazio(d.value(QStringLiteral("CODIGO_NATUREZA_RECEITA_FISICA"))))
        throw Refusal(mensagemNaturezaObrigatoria(), MsgIcon::Warning,
                      QStringLiteral("CODIGO_NATUREZA_RECEITA_FISICA"));
    // 7. the shortened description
    d.setValue(QStringLiteral("DESCRICAO_REDUZIDA"), d.field(QStringLiteral("DESCRICAO")).asString().left(255));
    // 8. a revenue nature of the page's own situation
    if (!vazio(d.value(QStringLiteral("ID_NATUREZA_RECEITA_PIS_COFINS"))) &&
        r.value(0, 2).toString() != d.field(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).asString().trimmed())
        throw Refusal(QStringLiteral("ATENÇÃO: O código de Natureza Receita Não Tributada não pertence a Situação "
                                     "Tributária de PIS/COFINS informada. Por favor Verifique"),
                      MsgIcon::Error, QStringLiteral("CODIGO_NATUREZA_RECEITA"));
    // A nature is checked only when its id is set. An unknown nature returns null, read as an
    // empty string, which differs from any non-empty situation and is refused.
    if (!vazio(d.value(QStringLiteral("ID_NATUREZA_RECEITA_PC_FISICA"))) &&
        r.value(0, 3).toString() != d.field(QStringLiteral("CODIGO_SITUACAO_PC_FISICA")).asString().trimmed())
        throw Refusal(QStringLiteral("ATENÇÃO: O código de Natureza Receita Não Tributada não pertence a Situação "
                                     "Tributária de PIS/COFINS(Consumidor Final/Pessoa Física) informada. Por favor "
                                     "Verifique"),
                      MsgIcon::Error, QStringLiteral("CODIGO_NATUREZA_RECEITA_FISICA"));
    // 9. validity: the end not before the start
    const QVariant inicio = d.value(QStringLiteral("INICIO_VIGENCIA"));
    const QVariant fim = d.value(QStringLiteral("FIM_VIGENCIA"));
    // Dates are compared only when both are filled, and equal start and end dates pass.
    if (!vazio(inicio) && !vazio(fim) && fim.toDate() < inicio.toDate())
        throw Refusal(QStringLiteral("ATENÇÃO: Data de vigência inicial maior que a data de vigência final. Por favor "
                                     "Verifique"),
                      MsgIcon::Error, QStringLiteral("FIM_VIGENCIA"));
}

// 1 and 3 have their own labels. Every other value, including an empty type read as 0, is labelled
// Isento. Any type other than 1 forces the IPI rate to 0 before the duplicate check, which
// compares CODIGO_NATUREZA_OPERACAO as numeric within the same classification.
void regrasIpiCfop(Dataset &d) {
    const int tipo = d.value(QStringLiteral("TIPO_TRIBUTACAO_IPI")).toInt();
    d.setValue(QStringLiteral("DESCRICAO_TIPO_TRIBUTACAO_IPI"), tipo == 1   ? QStringLiteral("(1) Tributado")
                                                                : tipo == 3 ? QStringLiteral("(3) Outros")
                                                                            : QStringLiteral("(2) Isento"));
    if (tipo != 1)
        d.setValue(QStringLiteral("ALIQUOTA_IPI"), 0);
    if (repetido(d, QStringLiteral("kavro_fis.classificacao_fiscal_cfop"),
                 QStringLiteral("ID_CLASSIFICACAO_FISCAL_CFOP"), QStringLiteral("CODIGO_NATUREZA_OPERACAO"),
                 QStringLiteral("numeric")))
        throw Refusal(kCfopRepetido, MsgIcon::Error, QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
}

// Table and key are passed in so the same rules serve each PIS/COFINS-by-CFOP table. The CONCAT_
// fields are display texts of the form code, ' - ', description, or null when the code is empty.
// An empty situation is bound as null, so kExige finds nothing and no nature is required.
void regrasPisCofinsCfop(Dataset &d, const QString &tabela, const QString &chave) {
    const QString situacao = d.field(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).asString().trimmed();
    d.setValue(QStringLiteral("CONCAT_SITUACAO"),
               situacao.isEmpty() ? QVariant()
                                  : QVariant(situacao + QStringLiteral(" - ") +
                                             d.field(QStringLiteral("SITUACAO_TRIBUTARIA")).asString()));
    const db::Result r =
        d.connection().exec(QStringLiteral("SELECT /*PRG #1501*/ ") + kExige.arg(QStringLiteral("situacao")) +
                                QStringLiteral(", ") + situacaoDaNatureza(QStringLiteral("natureza")),
                            {{QStringLiteral("situacao"), situacao.isEmpty() ? QVariant() : QVariant(situacao)},
                             {QStringLiteral("natureza"), d.value(QStringLiteral("ID_NATUREZA_RECEITA_PIS_COFINS"))}});
    if (r.value(0, 0).toBool() && vazio(d.value(QStringLiteral("CODIGO_NATUREZA_RECEITA"))))
        throw Refusal(mensagemNaturezaObrigatoria(), MsgIcon::Warning, QStringLiteral("CODIGO_NATUREZA_RECEITA"));
    const QString natureza = d.field(QStringLiteral("CODIGO_NATUREZA_RECEITA")).asString().trimmed();
    d.setValue(QStringLiteral("CONCAT_NATUREZA_RECEITA_PC"),
               natureza.isEmpty() ? QVariant()
                                  : QVariant(natureza + QStringLiteral(" - ") +
                                             d.field(QStringLiteral("DESC_NATUREZA_RECEITA_PC")).asString()));
    // The reference is the row's own trimmed situation, not the classification's. A set nature
    // whose situation differs is refused.
    if (!vazio(d.value(QStringLiteral("ID_NATUREZA_RECEITA_PIS_COFINS"))) && r.value(0, 1).toString() != situacao)
        throw Refusal(QStringLiteral("ATENÇÃO: O código de Natureza Receita Não Tributada não pertence a Situação "
                                     "Tributária informada. Por favor Verifique"),
                      MsgIcon::Error, QStringLiteral("CODIGO_NATUREZA_RECEITA"));
    if (repetido(d, tabela, chave, QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("numeric")))
        throw Refusal(kCfopRepetido, MsgIcon::Error, QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
}

// The checks run in the order client, situation, nature. Whether the nature is mandatory comes
// from the caller's function, not from a fresh query. The nature test reads the id while the
// refusal points at the code field. Blank rates become 0. The duplicate-client check runs only on
// insert, so editing a saved row skips it.
void regrasPisCofinsCliente(Dataset &d, const std::function<bool()> &naturezaHabilitada) {
    if (vazioOuZero(d.value(QStringLiteral("CODIGO_CLIENTE"))))
        throw Refusal(QStringLiteral("ATENÇÃO: É necessário informar o campo Cliente! Por favor verifique."),
                      MsgIcon::Information, QStringLiteral("CODIGO_CLIENTE"));
    if (vazio(d.value(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"))))
        throw Refusal(
            QStringLiteral("ATENÇÃO: É necessário informar o campo Situacao Tributária! Por favor verifique."),
            MsgIcon::Information, QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"));
    if (naturezaHabilitada() && vazioOuZero(d.value(QStringLiteral("ID_NATUREZA_RECEITA_PIS_COFINS"))))
        throw Refusal(QStringLiteral("ATENÇÃO: É necessário informar o campo Natureza Receita Não Tributada! Por "
                                     "favor verifique."),
                      MsgIcon::Information, QStringLiteral("CODIGO_NATUREZA_RECEITA"));
    zeraSeVazio(d, QStringLiteral("ALIQUOTA_PIS"));
    zeraSeVazio(d, QStringLiteral("ALIQUOTA_COFINS"));
    if (d.state() == framework::DatasetState::Insert &&
        repetido(d, QStringLiteral("kavro_fis.classificacao_fiscal_cliente"), QStringLiteral("ID_CF_CLIENTE"),
                 QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("integer")))
        throw Refusal(QStringLiteral("ATENÇÃO: O Cliente informado já foi cadastrado! Selecione outro cliente ou "
                                     "altere o registro existente."),
                      MsgIcon::Confirmation, QStringLiteral("CODIGO_CLIENTE"));
}

// A rate that is empty, zero or not numeric is refused. The duplicate-state check runs only on
// insert. Its message names the classification by id and by the text that descricao returns, and
// descricao is called only when the refusal is built.
void regrasFcp(Dataset &d, const std::function<QString()> &descricao) {
    if (vazioOuZero(d.value(QStringLiteral("ALIQUOTA_FCP"))))
        throw Refusal(QStringLiteral("ATENÇÃO: É necessário informar o campo \"% Aliquota\"! Por favor verifique."),
                      MsgIcon::Information, QStringLiteral("ALIQUOTA_FCP"));
    if (d.state() == framework::DatasetState::Insert &&
        repetido(d, QStringLiteral("kavro_fis.classificacao_fiscal_fcp"), QStringLiteral("ID_CLASSIFICACAO_FISCAL_FCP"),
                 QStringLiteral("UF"), QStringLiteral("varchar")))
        throw Refusal(QStringLiteral("ATENÇÃO: A UF informada já foi cadastrada para Classificação Fiscal: (") +
                          d.field(QStringLiteral("ID_CLASSIFICACAO_FISCAL")).asString() + QStringLiteral(") ") +
                          descricao() + QStringLiteral("."),
                      MsgIcon::Warning, QStringLiteral("UF"));
}

} // namespace

// Keeps every character that QChar::isDigit accepts, so '84.71' gives '8471' and input with no
// digits gives an empty string.
QString soDigitos(const QString &codigo) {
    QString s;
    for (const QChar c : codigo)
        if (c.isDigit())
            s += c;
    return s;
}

QString mensagemNaturezaObrigatoria() {
    return QStringLiteral("Para Situação Tributária de PIS/Cofins de Saída \"Tributada com alíquota Zero\" ou "
                          "\"Isenta\"  é obrigatório informar a Natureza Receita Não Tributada!");
}

// An empty situation returns false without a query. Otherwise the trimmed code is passed to
// kExige, so an unregistered code also returns false.
bool exigeNaturezaReceita(db::Connection &c, const QVariant &situacao) {
    if (vazio(situacao))
        return false;
    return c
        .exec(QStringLiteral("SELECT /*PRG #1501*/ ") + kExige.arg(QStringLiteral("situacao")),
              {{QStringLiteral("situacao"), situacao.toString().trimmed()}})
        .value(0, 0)
        .toBool();
}

// Each install function assigns the dataset's single beforePost hook, so installing a second set
// on the same dataset replaces the first.
void instalaRegrasClassificacao(Dataset &classificacao) {
    classificacao.beforePost = [](Dataset &d) { regrasClassificacao(d); };
}

void instalaRegrasIpiCfop(Dataset &linhas) {
    linhas.beforePost = [](Dataset &d) { regrasIpiCfop(d); };
}

// The table and key names, like the callbacks in the functions below, are captured by value, and
// the captured rules run at each post.
void instalaRegrasPisCofinsCfop(Dataset &linhas, const QString &tabela, const QString &chave) {
    linhas.beforePost = [tabela, chave](Dataset &d) { regrasPisCofinsCfop(d, tabela, chave); };
}

void instalaRegrasPisCofinsCliente(Dataset &linhas, const std::function<bool()> &naturezaHabilitada) {
    linhas.beforePost = [naturezaHabilitada](Dataset &d) { regrasPisCofinsCliente(d, naturezaHabilitada); };
}

void instalaRegrasFcp(Dataset &linhas, const std::function<QString()> &descricaoClassificacao) {
    linhas.beforePost = [descricaoClassificacao](Dataset &d) { regrasFcp(d, descricaoClassificacao); };
}

} // namespace tax
