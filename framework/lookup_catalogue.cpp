/*
 * Describes reusable lookups and runs them. A Lookup holds a select for a picker dialog and a
 * check statement that validates a code typed into a record. runLookup binds parameters taken from
 * the current record, applies retitles and the window's program tag, opens one of three dialog
 * kinds and returns the chosen value. runCheck binds the record's code as :codigo and copies the
 * first result row into the fill fields. When the code is missing or inactive it shows a message,
 * and it may clear fields or abort. The lookups namespace builds the concrete Lookup values,
 * mostly through the first() and second() helpers.
 */
#include "framework/lookup_catalogue.h"

#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "kernel/errors.h"

#include <QRegularExpression>
#include <QWidget>

namespace framework {

namespace {

// Name of the dynamic property that setProgramTag writes and programTag reads.
const char *const kProgramTag = "programTag";

// Null or blank text counts as empty. With zeroIsEmpty, a value that converts to zero also counts,
// so both 0 and "0.00" are treated as no code.
bool empty(const QVariant &v, bool zeroIsEmpty) {
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return true;
    return zeroIsEmpty && v.toDouble() == 0;
}

// Each parameter is evaluated against the record at call time. A parameter without a value
// function binds a null QVariant.
db::Params paramsFrom(const Dataset &record, const QList<LookupParam> &values) {
    db::Params p;
    for (const LookupParam &v : values)
        p.set(v.name, v.value ? v.value(record) : QVariant());
    return p;
}

// A parameter with the same name is replaced in place, keeping its position. Only when add is set
// is an unknown name appended.
void bindIn(QList<LookupParam> &list, const LookupParam &param, bool add) {
    for (LookupParam &p : list)
        if (p.name == param.name) {
            p = param;
            return;
        }
    if (add)
        list << param;
}

// Produces a double-quoted SQL identifier, doubling any inner quote: Nome gives "Nome", and a"b
// gives "a""b".
QString quotedTitle(const QString &title) {
    QString t = title;
    return u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The select of this use: its own titles and the window's tag.
QString selectOf(const Lookup &lookup, const QWidget *from) {
    // Each retitle pair replaces every quoted occurrence of its title, in the order the pairs were
    // added, so a later pair can rewrite an earlier pair's result.
    QString sql = lookup.select;
    for (const auto &[title, as] : lookup.titles)
        sql.replace(quotedTitle(title), quotedTitle(as));
    // The program tag is inserted only when a source widget is given.
    return from ? withProgramTag(sql, programTag(from)) : sql;
}

} // namespace

// The field is read from the record each time the lookup runs, not when the parameter is built.
LookupParam::LookupParam(const QString &n, const QString &field)
    : name(n), value([field](const Dataset &record) { return record.value(field); }) {}

LookupParam::LookupParam(const QString &n, std::function<QVariant(const Dataset &)> v) : name(n), value(std::move(v)) {}

// The value is captured now and returned unchanged for every record.
LookupParam LookupParam::constant(const QString &name, const QVariant &value) {
    return LookupParam(name, std::function<QVariant(const Dataset &)>([value](const Dataset &) { return value; }));
}

// The select always receives the parameter. The check only has an existing parameter of that name
// replaced, so check statements without it keep their list.
Lookup &Lookup::bind(const LookupParam &param) {
    bindIn(selectParams, param, true);
    bindIn(checkParams, param, false);
    return *this;
}

// Pairs are only stored here; selectOf applies them when the lookup runs.
Lookup &Lookup::retitle(const QString &title, const QString &as) {
    titles << qMakePair(title, as);
    return *this;
}

void setProgramTag(QWidget *window, const QString &tag) {
    window->setProperty(kProgramTag, tag);
}

// Walks up the parent chain and returns the first tag found. It stops at the first window, so a
// dialog does not inherit a tag set on another window. It returns an empty string when no tag is
// found.
QString programTag(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant tag = w->property(kProgramTag);
        if (tag.isValid())
            return tag.toString();
        if (w->isWindow())
            break;
    }
    return {};
}

QString withProgramTag(const QString &sql, const QString &tag) {
    if (tag.isEmpty() || sql.contains(QLatin1String("/*PRG")))
        return sql;
    // The static expression is built once and reused across calls.
    static const QRegularExpression firstWord(QStringLiteral("^\\s*[A-Za-z]+"));
    const QRegularExpressionMatch m = firstWord.match(sql);
    if (!m.hasMatch())
        return sql;
    return sql.left(m.capturedEnd()) + u' ' + tag + sql.mid(m.capturedEnd());
}

// Parameters and the adjusted select are built once and used by whichever dialog kind the lookup
// names. The second and fifth dialogs default the operator to 1 and 3 when searchOperator is not
// positive. Their Open return value is ignored, and result is returned as the dialog set it.
QVariant runLookup(const Lookup &lookup, const Dataset &record, const QWidget *from) {
    const db::Params params = paramsFrom(record, lookup.selectParams);
    const QString select = selectOf(lookup, from);
    if (lookup.dialog == Lookup::Second) {
        QVariant result;
        framework::pesquisaGlobal2()->Open(select, lookup.resultField, result, pgWordSearch,
                                           lookup.searchOperator > 0 ? lookup.searchOperator : 1, lookup.searchField,
                                           params);
        return result;
    }
    if (lookup.dialog == Lookup::Fifth) {
        QVariant result;
        framework::pesquisaGlobal5()->Open(select, lookup.resultField, result, lookup.orderField, pgWordSearch,
                                           lookup.searchOperator > 0 ? lookup.searchOperator : 3, lookup.searchField,
                                           params);
        return result;
    }
    // The first dialog takes no arguments in Open, so its query is reconfigured directly. Its
    // parameters are cleared before the new ones are set, so values from an earlier lookup do not
    // remain bound.
    TF_PesquisaGlobal *dialog = framework::pesquisaGlobal();
    dialog->Query->close();
    dialog->Query->params().clear();
    dialog->Query->setSql(select);
    for (const auto &[name, value] : params.items())
        dialog->Query->setParam(name, value);
    dialog->ResultField = lookup.resultField;
    dialog->WordSearch = lookup.wordSearch;
    return dialog->Open();
}

// Validates the code in codeField and fills the fields named in fills from the check's first row,
// matched by position.
void runCheck(const Lookup &lookup, Dataset &record, const QString &codeField, const QStringList &fills) {
    const QVariant code = record.value(codeField);
    auto clearFills = [&] {
        for (const QString &f : fills)
            record.setValue(f, QVariant());
    };
    // An empty code runs no query. The fills are cleared only when emptyClears is set, and the
    // code field is left as it is.
    if (empty(code, lookup.zeroIsEmpty)) {
        if (lookup.emptyClears)
            clearFills();
        return;
    }
    db::Params params = paramsFrom(record, lookup.checkParams);
    // String codes are trimmed before they are bound as :codigo. Other types are bound unchanged.
    params.set(QStringLiteral("codigo"),
               code.typeId() == QMetaType::QString ? QVariant(code.toString().trimmed()) : code);
    const db::Result r = record.connection().exec(lookup.check, params);
    // When inactiveMessage is set, the check's last column is an activity flag, and any value
    // other than 1 marks the row inactive.
    const bool inactive = r.rows() > 0 && !lookup.inactiveMessage.isEmpty() && r.columns() > 0 &&
                          r.value(0, r.columns() - 1).toInt() != 1;
    if (r.rows() == 0 || inactive) {
        const QString message = inactive ? lookup.inactiveMessage : lookup.missingMessage;
        // With no message for this case, the fills are cleared silently and the code is kept.
        if (message.isEmpty()) {
            clearFills();
            return;
        }
        // %1 is replaced by the code field's text. For example, code 7 gives "O Layout (7)
        // encontra-se inativo!...".
        kernel::Messages::show(message.contains(QLatin1String("%1")) ? message.arg(record.field(codeField).asString())
                                                                     : message,
                               lookup.missingIcon);
        // missingClears also blanks the code field itself. missingStops then aborts the current
        // action after the message.
        if (lookup.missingClears) {
            clearFills();
            record.setValue(codeField, QVariant());
        }
        if (lookup.missingStops)
            kernel::abortSilently();
        return;
    }
    // When present, the flag column is never copied. Extra fills or extra columns are ignored. For
    // camara, 3 columns give 2 filled: fills[0] gets descricao and fills[1] gets id_camara.
    const int filled = lookup.inactiveMessage.isEmpty() ? r.columns() : r.columns() - 1;
    for (int i = 0; i < fills.size() && i < filled; ++i)
        record.setValue(fills[i], r.value(0, i));
}

namespace lookups {

namespace {
// Result column 2 matches selects that list the name first and the code second. The lookups that
// put the code first set resultField to 1 afterwards.
Lookup first(const QString &select, bool wordSearch, const QString &check) {
    Lookup l;
    l.dialog = Lookup::First;
    l.select = select;
    l.resultField = 2;
    l.wordSearch = wordSearch;
    l.check = check;
    return l;
}
// The caller chooses both the result column and the column searched by default.
Lookup second(const QString &select, int resultField, int searchField, const QString &check) {
    Lookup l;
    l.dialog = Lookup::Second;
    l.select = select;
    l.resultField = resultField;
    l.searchField = searchField;
    l.check = check;
    return l;
}
} // namespace

Lookup familia() {
    return first(QStringLiteral("SELECT nome \"Nome\", codigo_familia \"Código\" FROM kavro_mat.familia"
                                " ORDER BY nome, codigo_familia"),
                 false, QStringLiteral("SELECT nome FROM kavro_mat.familia WHERE codigo_familia = :codigo"));
}

Lookup grupo() {
    Lookup l = first(QStringLiteral("SELECT nome \"Nome\", codigo_grupo \"Código\" FROM kavro_mat.grupo"
                                    " WHERE codigo_familia = :familia AND ativo = 1 ORDER BY nome, codigo_grupo"),
                     false,
                     QStringLiteral("SELECT nome FROM kavro_mat.grupo WHERE codigo_familia = :familia"
                                    " AND codigo_grupo = :codigo AND ativo = 1"));
    // The family comes from the record's CODIGO_FAMILIA and is bound to both the list and the
    // check, so only groups of that family are listed or accepted.
    l.selectParams = {{QStringLiteral("familia"), QStringLiteral("CODIGO_FAMILIA")}};
    l.checkParams = l.selectParams;
    return l;
}

Lookup identificacao() {
    return first(QStringLiteral("SELECT descricao \"Descrição\", codigo_identificacao \"Código\""
                                " FROM kavro_mat.identificacao ORDER BY descricao, codigo_identificacao"),
                 false,
                 QStringLiteral("SELECT descricao FROM kavro_mat.identificacao WHERE codigo_identificacao = :codigo"));
}

// wordSearch is set because the select contains :wordsearch.
Lookup marca() {
    return first(QStringLiteral("SELECT descricao \"Nome\", codigo_marca \"Código\" FROM kavro_mat.marca"
                                " WHERE upper(descricao) LIKE :wordsearch ORDER BY descricao, codigo_marca"),
                 true, QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = :codigo"));
}

Lookup unidade() {
    return first(
        QStringLiteral("SELECT descricao \"Descrição\", codigo_unidade_medida \"Código\""
                       " FROM kavro_mat.unidade_medida ORDER BY descricao, codigo_unidade_medida"),
        false, QStringLiteral("SELECT descricao FROM kavro_mat.unidade_medida WHERE codigo_unidade_medida = :codigo"));
}

Lookup almoxarifado() {
    Lookup l = first(QStringLiteral("SELECT nome \"Nome\", codigo_almoxarifado \"Código\" FROM kavro_mat.v_almoxarifado"
                                    " WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"
                                    " AND upper(nome) LIKE :wordsearch ORDER BY nome, codigo_almoxarifado"),
                     true,
                     QStringLiteral("SELECT nome FROM kavro_mat.almoxarifado WHERE codigo_almoxarifado = :codigo"
                                    " AND codigo_empresa = kavro.pkg_kavro__get_empresa()"));
    // A zero code counts as empty and leaves the fills alone. An unknown code shows the message
    // and clears both the fills and the code.
    l.zeroIsEmpty = true;
    l.emptyClears = false;
    l.missingMessage = QStringLiteral("Almoxarifado não cadastrado ou não esta ativo no Sistema!");
    l.missingClears = true;
    return l;
}

Lookup grupoSeparacao() {
    Lookup l =
        first(QStringLiteral("SELECT descricao \"Descrição\", id_grupo_picking \"Código\""
                             " FROM kavro_ven.grupo_picking WHERE upper(descricao) LIKE :wordsearch"
                             " ORDER BY descricao, id_grupo_picking"),
              true, QStringLiteral("SELECT descricao FROM kavro_ven.grupo_picking WHERE id_grupo_picking = :codigo"));
    // Same empty and missing handling as almoxarifado.
    l.zeroIsEmpty = true;
    l.emptyClears = false;
    l.missingMessage = QStringLiteral("Grupo de Separação não cadastrado no sistema!");
    l.missingClears = true;
    return l;
}

Lookup tipoDevolucao() {
    return second(QStringLiteral("SELECT codigo_tipo_devolucao \"Código\", descricao \"Descrição\","
                                 " codigo_empresa \"Empresa\" FROM kavro_mat.tipo_devolucao"
                                 " WHERE codigo_empresa = kavro.pkg_kavro__get_empresa()"),
                  1, 2,
                  QStringLiteral("SELECT descricao FROM kavro_mat.tipo_devolucao WHERE codigo_tipo_devolucao = :codigo"
                                 " AND codigo_empresa = kavro.pkg_kavro__get_empresa()"));
}

Lookup grupoIcms() {
    return first(QStringLiteral("SELECT descricao \"Descrição\", codigo_grupo_icms \"Código\""
                                " FROM kavro_ven.grupo_icms ORDER BY descricao, codigo_grupo_icms"),
                 false, QStringLiteral("SELECT descricao FROM kavro_ven.grupo_icms WHERE codigo_grupo_icms = :codigo"));
}

// The check returns three columns, so up to three fields are filled. ORDER BY with LIMIT 1 takes
// the lowest id when several rows share a code.
Lookup classificacaoFiscal() {
    return second(QStringLiteral("SELECT codigo_classificacao \"Código\", codigo_ncm \"Código NCM\","
                                 " substr(descricao, 1, 255) \"Descrição\" FROM kavro_fis.classificacao_fiscal"),
                  1, 3,
                  QStringLiteral("SELECT substr(descricao, 1, 255), id_classificacao_fiscal, codigo_ncm"
                                 " FROM kavro_fis.classificacao_fiscal WHERE codigo_classificacao = :codigo"
                                 " ORDER BY id_classificacao_fiscal LIMIT 1"));
}

Lookup layoutExportacao() {
    Lookup l =
        second(QStringLiteral("SELECT id_layout_exp \"Código\", descricao \"Descrição\", codigo_empresa \"Empresa\""
                              " FROM kavro_ven.layout_exp WHERE ativo = 1"),
               1, 2,
               QStringLiteral("SELECT descricao FROM kavro_ven.layout_exp WHERE id_layout_exp = :codigo"
                              " AND ativo = 1"));
    // The check filters ativo = 1, so an inactive layout returns no rows and gets this message,
    // shown with the error icon.
    l.missingMessage = QStringLiteral("O Layout (%1) encontra-se inativo! Por favor, verifique! ");
    l.missingIcon = kernel::MsgIcon::Error;
    return l;
}

Lookup tipoItemEfd() {
    return second(
        QStringLiteral("SELECT codigo_tipo_efd \"Código\", descricao \"Descrição\" FROM kavro_fis.tipo_item_efd"), 1, 2,
        QStringLiteral(
            "SELECT descricao, id_tipo_item_efd FROM kavro_fis.tipo_item_efd WHERE codigo_tipo_efd = :codigo"));
}

Lookup generoItem() {
    return second(QStringLiteral("SELECT codigo_genero \"Código\", substr(descricao, 1, 150) \"Descrição\""
                                 " FROM kavro_fis.genero_item"),
                  1, 2,
                  QStringLiteral("SELECT substr(descricao, 1, 150), id_genero_item FROM kavro_fis.genero_item"
                                 " WHERE codigo_genero = :codigo"));
}

Lookup classificacaoItemNfe() {
    return second(QStringLiteral("SELECT codigo_classificacao \"Código\", substr(descricao, 1, 150) \"Descrição\""
                                 " FROM kavro_fis.classificacao_item_nfe"),
                  1, 2,
                  QStringLiteral("SELECT substr(descricao, 1, 150), id_classificacao_item_nfe"
                                 " FROM kavro_fis.classificacao_item_nfe WHERE codigo_classificacao = :codigo"));
}

Lookup codigoAtividade() {
    // Column 2 is codigo_atividade, the value the check compares with :codigo.
    Lookup l =
        second(QStringLiteral("SELECT id_codigo_atividade \"Código\", codigo_atividade \"Atividade\","
                              " descricao \"Descrição\" FROM kavro_mat.codigo_atividade ORDER BY codigo_atividade"),
               2, 2,
               QStringLiteral("SELECT descricao, id_codigo_atividade FROM kavro_mat.codigo_atividade"
                              " WHERE codigo_atividade = :codigo"));
    l.missingMessage = QStringLiteral("Código Atividade não cadastrado!");
    l.missingIcon = kernel::MsgIcon::Warning;
    return l;
}

Lookup linha() {
    return first(
        QStringLiteral("SELECT descricao \"Descrição\", codigo_linha \"Código\" FROM kavro_ven.linha"
                       " ORDER BY descricao, codigo_linha"),
        false, QStringLiteral("SELECT descricao, sequencial_linha FROM kavro_ven.linha WHERE codigo_linha = :codigo"));
}

Lookup embalagem() {
    Lookup l =
        first(QStringLiteral("SELECT codigo_embalagem \"Código\", descricao \"Descrição\""
                             " FROM kavro_mat.embalagem ORDER BY codigo_embalagem"),
              false, QStringLiteral("SELECT descricao FROM kavro_mat.embalagem WHERE codigo_embalagem = :codigo"));
    l.resultField = 1;
    return l;
}

Lookup representante() {
    return first(QStringLiteral("SELECT r.razao_social \"Razão Social\", r.codigo_representante \"Código\","
                                " to_char(max(h.data), 'DD/MM/YYYY') \"Data Desbloqueio\""
                                " FROM kavro_fin.representante r"
                                " JOIN kavro_fin.hist_bloqueio_representante h"
                                " ON h.codigo_representante = r.codigo_representante AND h.tipo = 'D'"
                                " WHERE upper(r.razao_social) LIKE :wordsearch"
                                " GROUP BY r.razao_social, r.codigo_representante"
                                " ORDER BY r.razao_social, r.codigo_representante"),
                 true,
                 QStringLiteral("SELECT razao_social FROM kavro_fin.representante"
                                " WHERE codigo_representante = :codigo"));
}

Lookup cidade() {
    // The result is the code in column 2, the search uses the name in column 1, and the check
    // fills the name and UF.
    return second(QStringLiteral("SELECT descricao \"Nome Cidade\", codigo \"Código\", uf \"UF\""
                                 " FROM kavro_fin.cidade ORDER BY descricao, codigo"),
                  2, 1, QStringLiteral("SELECT descricao, uf FROM kavro_fin.cidade WHERE codigo = :codigo"));
}

Lookup cliente() {
    return second(QStringLiteral("SELECT razao_social \"Razão Social\", codigo_cliente \"Código\", cgc \"CNPJ\""
                                 " FROM kavro_fin.cliente ORDER BY razao_social, codigo_cliente"),
                  2, 1, QStringLiteral("SELECT razao_social FROM kavro_fin.cliente WHERE codigo_cliente = :codigo"));
}

Lookup moeda() {
    Lookup l = first(QStringLiteral("SELECT descricao \"Descricao\", codigo_indice \"Código\""
                                    " FROM kavro_fin.indice ORDER BY descricao, codigo_indice"),
                     false, QStringLiteral("SELECT descricao FROM kavro_fin.indice WHERE codigo_indice = :codigo"));
    // A zero code is treated as empty.
    l.zeroIsEmpty = true;
    return l;
}

Lookup objetoCusto() {
    Lookup l = first(
        QStringLiteral("SELECT oc.codigo_objeto_custo \"Código\", oc.descricao \"Objeto de Custo\""
                       " FROM kavro_ger.objeto_custo oc"
                       " WHERE CAST(:unificado AS integer) = 0"
                       "    OR NOT EXISTS (SELECT 1 FROM kavro_fis.conta_contabil cc"
                       "                     JOIN kavro_fis.conta_contabil_objeto_custo v"
                       "                       ON v.codigo_conta_contabil = cc.codigo_conta_contabil"
                       "                    WHERE cc.conta = CAST(:conta AS varchar))"
                       "    OR (oc.ativo = 1 AND EXISTS (SELECT 1 FROM kavro_fis.conta_contabil cc"
                       "                     JOIN kavro_fis.conta_contabil_objeto_custo v"
                       "                       ON v.codigo_conta_contabil = cc.codigo_conta_contabil"
                       "                    WHERE cc.conta = CAST(:conta AS varchar)"
                       "                      AND v.codigo_objeto_custo = oc.codigo_objeto_custo))"
                       " ORDER BY oc.codigo_objeto_custo"),
        false, QStringLiteral("SELECT descricao FROM kavro_ger.objeto_custo WHERE codigo_objeto_custo = :codigo"));
    l.resultField = 1;
    l.zeroIsEmpty = true;
    // unificado = 0 makes the first condition true, so every cost object is listed. A caller can
    // replace either constant with bind, which swaps the parameter of the same name.
    l.selectParams = {LookupParam::constant(QStringLiteral("unificado"), 0),
                      LookupParam::constant(QStringLiteral("conta"), QVariant())};
    return l;
}

Lookup empenho() {
    Lookup l = first(
        QStringLiteral("SELECT DISTINCT e.codigo_empenho \"Código\", e.descricao \"Empenho\""
                       " FROM kavro_ger.empenho e WHERE e.ativo = 1 AND upper(e.descricao) LIKE :wordsearch"
                       "   AND (CAST(:unificado AS integer) = 0 OR EXISTS ("
                       "        SELECT 1 FROM kavro_fis.conta_contabil cc"
                       "         WHERE cc.conta = CAST(e.codigo_empenho AS varchar)"
                       "           AND NOT EXISTS (SELECT 1 FROM kavro_fis.conta_contabil f"
                       "                            WHERE f.codigo_conta_contabil_pai = cc.codigo_conta_contabil)))"
                       " ORDER BY e.codigo_empenho"),
        true, QStringLiteral("SELECT descricao FROM kavro_ger.empenho WHERE codigo_empenho = :codigo"));
    l.resultField = 1;
    l.zeroIsEmpty = true;
    // With unificado = 0 the filter reduces to active entries matching :wordsearch.
    l.selectParams = {LookupParam::constant(QStringLiteral("unificado"), 0)};
    return l;
}

// Uses the fifth dialog. The check's CASE column is the activity flag that inactiveMessage
// enables, so an unknown code and an inactive one get different messages, and in both cases the
// code and the fills are cleared.
Lookup camara() {
    Lookup l;
    l.dialog = Lookup::Fifth;
    l.select =
        QStringLiteral("SELECT codigo_camara \"Código\", descricao \"Descrição\", numero_camara \"Número Câmara\""
                       " FROM kavro_mat.camara WHERE ativo = 1");
    l.resultField = 1;
    l.check = QStringLiteral("SELECT descricao, id_camara, CASE WHEN ativo = 1 THEN 1 ELSE 0 END"
                             " FROM kavro_mat.camara WHERE codigo_camara = CAST(:codigo AS integer)");
    l.missingMessage = QStringLiteral("Câmara não cadastrada!");
    l.inactiveMessage = QStringLiteral("Câmara inativa!");
    l.missingIcon = kernel::MsgIcon::Warning;
    l.missingClears = true;
    return l;
}

} // namespace lookups

} // namespace framework
