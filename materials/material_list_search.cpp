#include "materials/material_list_search.h"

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

// The column as text, for LIKE.
QString textForm(const QString &column, ColumnType type) {
    const QString c = quotedColumn(column);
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
    if (isPattern(op)) {
        // No escape character: the pattern's characters mean what they mean in the ERP's other
        // searches (% and _ wildcards, everything else itself).
        const QString subject = textForm(column, type);
        QString like = QStringLiteral("%1 LIKE %2 ESCAPE ''").arg(subject, parameter);
        // An upper-case pattern that matches the text also matches its upper case: the redundant
        // test lets the server use the upper-case text index of the name.
        if (effective == Case::Upper)
            like = QStringLiteral("(upper(%1) LIKE %2 ESCAPE '' AND %3)").arg(subject, parameter, like);
        return {like, value};
    }
    const QString comparison = operators().mid(3).contains(op) ? op : QStringLiteral("=");
    const QString cast = valueCast(type, op);
    const QString operand = cast.isEmpty() ? parameter : QStringLiteral("CAST(%1 AS %2)").arg(parameter, cast);
    return {QStringLiteral("%1 %2 %3").arg(quotedColumn(column), comparison, operand), value};
}

} // namespace materials::quicksearch
