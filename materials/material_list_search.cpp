#include "materials/material_list_search.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/filter_sql.h"

#include <QStringList>

namespace materials::quicksearch {

namespace {

QList<Field> materialFields() {
    return {{QStringLiteral("Código Material"), QStringLiteral("codigo_material")},
            {QStringLiteral("Material"), QStringLiteral("nome")},
            {QStringLiteral("Código Familia"), QStringLiteral("codigo_familia")},
            {QStringLiteral("Familia"), QStringLiteral("familia")},
            {QStringLiteral("Código Grupo"), QStringLiteral("codigo_grupo")},
            {QStringLiteral("Grupo"), QStringLiteral("grupo")},
            {QStringLiteral("NCM"), QStringLiteral("codigo_ncm")},
            {QStringLiteral("Almoxarifado"), QStringLiteral("nome_almoxarifado")},
            {QStringLiteral("Marca"), QStringLiteral("descricao_marca")},
            {QStringLiteral("Unidade Medida"), QStringLiteral("unidade_medida")},
            {QStringLiteral("XYZ"), QStringLiteral("xyz")},
            {QStringLiteral("Classificacao Fiscal"), QStringLiteral("codigo_classificacao_fiscal")},
            {QStringLiteral("Data Criação"), QStringLiteral("data_criacao")},
            {QStringLiteral("Usuário Criação"), QStringLiteral("usuario_criacao")},
            {QStringLiteral("Data Alteração"), QStringLiteral("data_alteracao")},
            {QStringLiteral("Usuário Alteração"), QStringLiteral("usuario_alteracao")}};
}

QList<Field> productFields() {
    return {{QStringLiteral("Código Produto"), QStringLiteral("codigo_produto")},
            {QStringLiteral("Produto"), QStringLiteral("descricao_produto")},
            {QStringLiteral("Código Familia"), QStringLiteral("codigo_familia")},
            {QStringLiteral("Familia"), QStringLiteral("familia")},
            {QStringLiteral("Código Grupo"), QStringLiteral("codigo_grupo")},
            {QStringLiteral("Grupo"), QStringLiteral("grupo")},
            {QStringLiteral("NCM"), QStringLiteral("codigo_ncm")},
            {QStringLiteral("Código Barra Produto"), QStringLiteral("codigo_barra_produto")},
            {QStringLiteral("Classificação Fiscal Produto"), QStringLiteral("classificacao_fiscal_produto")},
            {QStringLiteral("Data Criação"), QStringLiteral("data_criacao_produto")},
            {QStringLiteral("Usuário Criação"), QStringLiteral("usuario_criacao_produto")},
            {QStringLiteral("Data Alteração"), QStringLiteral("data_alteracao_produto")},
            {QStringLiteral("Usuário Alteração"), QStringLiteral("usuario_alteracao_produto")}};
}

QList<Field> serviceFields() {
    return {{QStringLiteral("Código Serviço"), QStringLiteral("codigo_material")},
            {QStringLiteral("Serviço"), QStringLiteral("nome")},
            {QStringLiteral("Código Familia"), QStringLiteral("codigo_familia")},
            {QStringLiteral("Familia"), QStringLiteral("familia")},
            {QStringLiteral("Código Grupo"), QStringLiteral("codigo_grupo")},
            {QStringLiteral("Grupo"), QStringLiteral("grupo")},
            {QStringLiteral("NCM"), QStringLiteral("codigo_ncm")}};
}

QString fallbackColumn(const QString &kind) {
    if (kind == QLatin1String("P"))
        return QStringLiteral("usuario_alteracao_produto");
    if (kind == QLatin1String("S"))
        return QStringLiteral("grupo");
    return QStringLiteral("usuario_alteracao");
}

QString quotedColumn(const QString &column) {
    QString inner = column;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// The column's value as text, for LIKE: an SQL expression over `c`.
QString textForm(const QString &c, ColumnType type) {
    switch (type) {
    case ColumnType::Number:
        return QStringLiteral("CAST(%1 AS text)").arg(c);
    case ColumnType::Date:
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(c);
    case ColumnType::DateTime:
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY HH24:MI:SS')").arg(c);
    case ColumnType::Text:
        break;
    }
    return c;
}

// A column of the list that is the description (or code) of a small registry row the item points
// to: the list reads it per row, by key. A search on it asks the registry first and keeps the
// items whose key is among the rows found, which the key's index serves, instead of reading the
// description of every item. The registry's key is unique and the item's key either Null or a
// registry row (a foreign key): an item matches exactly when its description does, and an item
// without a registry row (Null description) matches neither way.
//
// A column of the material or of the product itself is searched through the table's own unique
// key the same way ("codigo_material" IN (SELECT ... FROM the table WHERE the test)): the same
// row, so the same answer, and a shape the server reads with one trigram index scan and joins by
// key, where a test on the list's column let it repeat that scan for each of the user's groups.
struct Lookup {
    const char *column;  // the list's column (lower case)
    const char *keys;    // the item's key columns in the list, as written before IN
    const char *select;  // the key columns and FROM clause of the registry (or of the item's table)
    const char *subject; // the column the list shows, there
    bool patternOnly;    // rewritten for LIKE only (comparisons use the item's own index)
    bool resolve;        // a small registry: its keys are read first (resolveKeys)
    // The keys read first (their SELECT and FROM, the registry test follows), and the condition on
    // the list for the keys found (%1: their list); without them the keys of `select` and `keys IN`.
    const char *resolveSelect = nullptr;
    const char *resolveCondition = nullptr;
};

#define MATERIAL_SELF "\"codigo_material\"", "SELECT s.codigo_material FROM kavro_mat.material s"
#define PRODUCT_SELF "\"codigo_produto\"", "SELECT s.codigo_produto FROM kavro_ven.produto s"

const Lookup kLookups[] = {
    {"familia", "\"codigo_familia\"", "SELECT f.codigo_familia FROM kavro_mat.familia f", "f.nome", false, true,
     nullptr, nullptr},
    {"grupo", "(\"codigo_familia\", \"codigo_grupo\")",
     "SELECT g.codigo_familia, g.codigo_grupo FROM kavro_mat.grupo g", "g.nome", false, true, nullptr, nullptr},
    {"codigo_familia", "\"codigo_familia\"", "SELECT f.codigo_familia FROM kavro_mat.familia f", "f.codigo_familia",
     true, true, nullptr, nullptr},
    {"codigo_grupo", "(\"codigo_familia\", \"codigo_grupo\")",
     "SELECT g.codigo_familia, g.codigo_grupo FROM kavro_mat.grupo g", "g.codigo_grupo", true, true, nullptr, nullptr},
    {"descricao_marca", "\"codigo_marca\"", "SELECT ma.codigo_marca FROM kavro_mat.marca ma", "ma.descricao", false,
     true, nullptr, nullptr},
    {"unidade_medida", "\"codigo_unidade_medida\"", "SELECT u.codigo_unidade_medida FROM kavro_mat.unidade_medida u",
     "u.descricao", false, true, nullptr, nullptr},
    {"nome_almoxarifado", "\"codigo_almoxarifado\"", "SELECT a.codigo_almoxarifado FROM kavro_mat.almoxarifado a",
     "a.nome", false, true, nullptr, nullptr},
    {"codigo_ncm", "\"id_classificacao_fiscal\"",
     "SELECT cf.id_classificacao_fiscal FROM kavro_fis.classificacao_fiscal cf", "cf.codigo_ncm", false, true, nullptr,
     nullptr},
    {"codigo_classificacao_fiscal", "\"id_classificacao_fiscal\"",
     "SELECT cf.id_classificacao_fiscal FROM kavro_fis.classificacao_fiscal cf", "cf.codigo_classificacao", false, true,
     nullptr, nullptr},
    // The product's classification: the product code is unique, so the products found by their
    // classification name the list's rows.
    {"classificacao_fiscal_produto", "\"codigo_produto\"",
     "SELECT p.codigo_produto FROM kavro_ven.produto p JOIN kavro_fis.classificacao_fiscal cf"
     " ON cf.id_classificacao_fiscal = p.id_classificacao_fiscal",
     "cf.codigo_classificacao", false, true, "SELECT cf.id_classificacao_fiscal FROM kavro_fis.classificacao_fiscal cf",
     "\"codigo_produto\" IN (SELECT p.codigo_produto FROM kavro_ven.produto p WHERE p.id_classificacao_fiscal IN "
     "(%1))"},
    {"nome", MATERIAL_SELF, "s.nome", true, false, nullptr, nullptr},
    {"codigo_material", MATERIAL_SELF, "s.codigo_material", true, false, nullptr, nullptr},
    {"usuario_criacao", MATERIAL_SELF, "s.usuario_criacao", true, false, nullptr, nullptr},
    {"usuario_alteracao", MATERIAL_SELF, "s.usuario_alteracao", true, false, nullptr, nullptr},
    {"xyz", MATERIAL_SELF, "s.xyz", true, false, nullptr, nullptr},
    {"data_criacao", MATERIAL_SELF, "s.data_criacao", true, false, nullptr, nullptr},
    {"data_alteracao", MATERIAL_SELF, "s.data_alteracao", true, false, nullptr, nullptr},
    {"codigo_produto", PRODUCT_SELF, "s.codigo_produto", true, false, nullptr, nullptr},
    {"descricao_produto", PRODUCT_SELF, "s.descricao", true, false, nullptr, nullptr},
    {"codigo_barra_produto", PRODUCT_SELF, "s.codigo_barra", true, false, nullptr, nullptr},
    {"usuario_criacao_produto", PRODUCT_SELF, "s.usuario_criacao_produto", true, false, nullptr, nullptr},
    {"usuario_alteracao_produto", PRODUCT_SELF, "s.usuario_alteracao_produto", true, false, nullptr, nullptr},
    {"data_criacao_produto", PRODUCT_SELF, "s.data_criacao_produto", true, false, nullptr, nullptr},
    {"data_alteracao_produto", PRODUCT_SELF, "s.data_alteracao_produto", true, false, nullptr, nullptr},
};

#undef MATERIAL_SELF
#undef PRODUCT_SELF

Condition plain(const QString &text, const QString &value) {
    Condition c;
    c.text = text;
    c.value = value;
    return c;
}

const Lookup *lookupOf(const QString &column) {
    const QString lower = column.toLower();
    for (const Lookup &l : kLookups)
        if (lower == QLatin1String(l.column))
            return &l;
    return nullptr;
}

bool isPattern(const QString &op) {
    return op == QLatin1String("Contendo") || op == QLatin1String("Iniciado") || op == QLatin1String("Finalizado");
}

} // namespace

const QList<Field> &fieldsOf(const QString &kind) {
    static const QList<Field> materials = materialFields();
    static const QList<Field> products = productFields();
    static const QList<Field> services = serviceFields();
    if (kind == QLatin1String("P"))
        return products;
    if (kind == QLatin1String("S"))
        return services;
    return materials;
}

QString columnFor(const QString &kind, const QString &caption) {
    for (const Field &f : fieldsOf(kind))
        if (f.caption == caption)
            return f.column;
    return fallbackColumn(kind);
}

const QStringList &operators() {
    static const QStringList list{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    return list;
}

QString valueCast(ColumnType type, const QString &op) {
    if (isPattern(op))
        return {};
    switch (type) {
    case ColumnType::Number:
        return QStringLiteral("numeric");
    case ColumnType::Date:
        return QStringLiteral("date");
    case ColumnType::DateTime:
        return QStringLiteral("timestamp");
    case ColumnType::Text:
        break;
    }
    return {};
}

Condition condition(const QString &column, ColumnType type, const QString &op, const QString &typed, Case letterCase) {
    // Letter case only matters to text columns.
    const Case effective = type == ColumnType::Text ? letterCase : Case::AsTyped;
    QString value = (effective == Case::Upper   ? typed.toUpper()
                     : effective == Case::Lower ? typed.toLower()
                                                : typed)
                        .trimmed();
    value.remove(QChar(u'\0'));
    if (value.isEmpty())
        return {};
    const QString parameter = u':' + kParametro;
    if (op == QLatin1String("Contendo"))
        value = u'%' + value + u'%';
    else if (op == QLatin1String("Iniciado"))
        value = value + u'%';
    else if (op == QLatin1String("Finalizado"))
        value = u'%' + value;
    const Lookup *lookup = lookupOf(column);
    if (lookup && lookup->patternOnly && !isPattern(op))
        lookup = nullptr; // compared by value: the column's own index serves
    // What is compared: the list's column, or the registry's column inside the lookup.
    const QString subject = lookup ? QString::fromLatin1(lookup->subject) : quotedColumn(column);
    QString test;
    if (isPattern(op)) {
        // No escape character: the pattern's characters mean what they mean in the ERP's other
        // searches (% and _ wildcards, everything else itself).
        const QString text = textForm(subject, type);
        test = QStringLiteral("%1 LIKE %2 ESCAPE ''").arg(text, parameter);
        // A text that matches the pattern has an upper case that matches the pattern's upper case
        // (the server's upper() maps letter by letter): the redundant test lets the server use the
        // upper-case text (trigram) index; the exact test stays beside it. An upper-case pattern
        // is its own upper case.
        if (type == ColumnType::Text)
            test =
                QStringLiteral("(upper(%1) LIKE %2 ESCAPE '' AND %3)")
                    .arg(text, effective == Case::Upper ? parameter : QStringLiteral("upper(%1)").arg(parameter), test);
        // A date of the item's own row (a timestamp): its text with the separators turned into
        // letters, and the pattern turned the same way, is what the date's trigram index holds
        // (V770); a date whose text matches the pattern passes that test too, and the exact test
        // stays beside it.
        if (type == ColumnType::DateTime && lookup)
            test = QStringLiteral("(kavro.data_hora_pesquisa(%1) LIKE translate(%2, '/: ', 'bcd') ESCAPE '' AND %3)")
                       .arg(subject, parameter, test);
    } else {
        const QString comparison = operators().mid(3).contains(op) ? op : QStringLiteral("=");
        const QString cast = valueCast(type, op);
        const QString operand = cast.isEmpty() ? parameter : QStringLiteral("CAST(%1 AS %2)").arg(parameter, cast);
        test = QStringLiteral("%1 %2 %3").arg(subject, comparison, operand);
    }
    if (!lookup)
        return plain(test, value);
    const QString keys = QString::fromLatin1(lookup->keys);
    Condition c =
        plain(QStringLiteral("%1 IN (%2 WHERE %3)").arg(keys, QString::fromLatin1(lookup->select), test), value);
    if (!lookup->resolve)
        return c;
    c.keysSql =
        (lookup->resolveSelect ? QString::fromLatin1(lookup->resolveSelect) : QString::fromLatin1(lookup->select)) +
        QStringLiteral(" WHERE ") + test;
    c.keysCondition =
        lookup->resolveCondition ? QString::fromLatin1(lookup->resolveCondition) : keys + QStringLiteral(" IN (%1)");
    return c;
}

Condition resolveKeys(db::Connection &connection, const Condition &condition) {
    if (condition.keysSql.isEmpty())
        return condition;
    const db::Result r = connection.exec(condition.keysSql, {{kParametro, condition.value}});
    if (r.rows() > kMaxKeys)
        return condition;
    Condition out = condition;
    if (r.rows() == 0) {
        // Still naming the value, so that the statement keeps its parameter.
        out.text = QStringLiteral("(FALSE AND %1)").arg(condition.text);
        return out;
    }
    // Keys from the database, written as constants: numbers as they are, texts quoted.
    QStringList list;
    for (int row = 0; row < r.rows(); ++row) {
        QStringList parts;
        for (int col = 0; col < r.columns(); ++col) {
            const QVariant v = r.value(row, col);
            if (v.isNull())
                parts << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QString)
                parts << framework::filtersql::textLiteral(v.toString());
            else
                parts << QString::fromLatin1(db::toServerText(v));
        }
        list << (parts.size() > 1 ? u'(' + parts.join(QStringLiteral(", ")) + u')' : parts.first());
    }
    out.text = condition.keysCondition.arg(list.join(QStringLiteral(", ")));
    return out;
}

} // namespace materials::quicksearch
