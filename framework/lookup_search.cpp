// What the second and fifth generations of the lookup dialog share: the statement kept as lines
// with the WHERE and ORDER BY markers, the field and operator lists, the case options, the search
// that rewrites the WHERE line and the title click that rewrites the ORDER BY lines.
#include "framework/lookup.h"

#include "framework/dataset.h"
#include "kernel/errors.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace framework {

namespace {

// Gives the caption shown in the operator combo. For the comparison operators (Igual to Diferente)
// the caption is also the SQL operator that condition() writes into the WHERE line, so those
// captions must stay valid SQL. A value outside the switch gives an empty caption.
QString operatorCaption(SearchLookupDialog::Operator op) {
    using Op = SearchLookupDialog::Operator;
    switch (op) {
    case Op::Contendo:
        return QStringLiteral("Contendo");
    case Op::Iniciado:
        return QStringLiteral("Iniciado");
    case Op::Finalizado:
        return QStringLiteral("Finalizado");
    case Op::Igual:
        return QStringLiteral("=");
    case Op::Menor:
        return QStringLiteral("<");
    case Op::MenorIgual:
        return QStringLiteral("<=");
    case Op::Maior:
        return QStringLiteral(">");
    case Op::MaiorIgual:
        return QStringLiteral(">=");
    case Op::Diferente:
        return QStringLiteral("<>");
    }
    return {};
}

// The column as the text the grid shows, for the case functions and LIKE.
QString asText(const QString &column, db::FieldType type) {
    // Dates and timestamps are formatted as DD/MM/YYYY (plus HH24:MI:SS), so a LIKE search matches
    // the text the user sees in the grid. Other non-text types are cast with ::text.
    switch (type) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        return column;
    case db::FieldType::Date:
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(column);
    case db::FieldType::DateTime:
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY HH24:MI:SS')").arg(column);
    default:
        return column + QStringLiteral("::text");
    }
}

// Scans from the end, so the last marker wins when the statement has more than one. A line matches
// only when, after trimming, it equals the whole marker. Returns -1 when no line matches.
int lastMarkerLine(const QStringList &lines, const char *marker) {
    const QLatin1String m(marker);
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].trimmed() == m)
            return i;
    return -1;
}

} // namespace

// Builds Panel1's search row: the field and operator combos, the base class's search edit with the
// button, and the three case radios, with Maiúsculas checked at start. Operator items are added in
// the order of operators_, so a combo index in search() indexes operators_ directly.
SearchLookupDialog::SearchLookupDialog(QWidget *parent, const QString &name, const QString &searchName,
                                       const QString &searchCaption, const QString &buttonName,
                                       const QList<Operator> &operators)
    : LookupDialog(parent, name, searchName, searchCaption), operators_(operators) {
    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    auto *labelCampo = new QLabel(QStringLiteral("Campo:"), Panel1);
    labelCampo->setObjectName(QStringLiteral("Label_Campo"));
    Combo_Campo = new QComboBox(Panel1);
    Combo_Campo->setObjectName(QStringLiteral("Combo_Campo"));
    auto *labelOperador = new QLabel(QStringLiteral("Operador:"), Panel1);
    labelOperador->setObjectName(QStringLiteral("Label_Operador"));
    Combo_Operador = new QComboBox(Panel1);
    Combo_Operador->setObjectName(QStringLiteral("Combo_Operador"));
    for (Operator op : operators_)
        Combo_Operador->addItem(operatorCaption(op));
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(buttonName);
    B_Pesquisa->setText(searchCaption);
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Pesquisa->setMinimumSize(80, 24);

    auto *cases = new QHBoxLayout;
    auto radio = [this, cases](const QString &objectName, const QString &caption) {
        auto *r = new QRadioButton(caption, Panel1);
        r->setObjectName(objectName);
        cases->addWidget(r);
        return r;
    };
    RadioMaiuscula = radio(QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio(QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio(QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioMaiuscula->setChecked(true);
    cases->addStretch(1);

    grid->addWidget(labelCampo, 0, 0);
    grid->addWidget(Combo_Campo, 0, 1);
    grid->addWidget(labelOperador, 0, 2);
    grid->addWidget(Combo_Operador, 0, 3);
    grid->addWidget(Edit_Pesquisa, 1, 0, 1, 4);
    grid->addWidget(B_Pesquisa, 1, 4);
    grid->addLayout(cases, 2, 0, 1, 5);
    grid->setColumnStretch(1, 1);

    for (QWidget *w : {static_cast<QWidget *>(Combo_Campo), static_cast<QWidget *>(Combo_Operador),
                       static_cast<QWidget *>(Edit_Pesquisa), static_cast<QWidget *>(B_Pesquisa),
                       static_cast<QWidget *>(RadioMaiuscula), static_cast<QWidget *>(RadioMinuscula),
                       static_cast<QWidget *>(RadioIdentico)})
        watchEnter(w);
    connect(B_Pesquisa, &QToolButton::clicked, this, kernel::guard([this] { search(); }));
}

// Wraps the given select as "SELECT * FROM (", its lines, ") X", the WHERE marker and the ORDER BY
// marker, plus the optional order line. The empty space between the two markers means no filter at
// start. The result is reset to Null before the dialog runs.
bool SearchLookupDialog::openLookup(const QString &sql, int resultField, QVariant &result, const QString &orderLine,
                                    pgStyle style, int defaultOperator, int defaultField, const db::Params &params) {
    result = QVariant();
    selectParams_ = params;
    // The subquery X lets the outer WHERE and ORDER BY name the select's aliased column titles.
    lines_ = QStringList{QStringLiteral("SELECT * FROM (")};
    lines_ += sql.split(u'\n');
    lines_ << QStringLiteral(") X") << QLatin1String(kWhereMarker) << QLatin1String(kOrderMarker);
    if (!orderLine.isEmpty())
        lines_ << orderLine;
    // The query is closed before its parameters and statement change, then reopened with the
    // plain, unfiltered select.
    Query->close();
    Query->params() = params;
    Query->setSql(lines_.join(u'\n'));
    Query->open();

    // Only the word-search style shows the search panel and its action. The other styles keep the
    // bare grid.
    const bool words = style == pgWordSearch;
    Panel1->setVisible(words);
    SearchAction->setVisible(words);
    if (words) {
        Combo_Campo->clear();
        for (const auto &f : Query->fields())
            Combo_Campo->addItem(f->name(), f->index());
        // defaultField counts from 1 over all result columns, hidden ones included, because the
        // selection is made before hidden columns are removed. Out of range selects nothing, and
        // search() then refuses until a field is chosen.
        Combo_Campo->setCurrentIndex(defaultField >= 1 && defaultField <= Combo_Campo->count() ? defaultField - 1 : -1);
        // Removes from the end so removals don't shift the items still to visit. Item data keeps
        // each field's Query index, so positions may change freely.
        for (int i = Combo_Campo->count() - 1; i >= 0; --i)
            if (hiddenField(Combo_Campo->itemText(i)))
                Combo_Campo->removeItem(i);
        // defaultOperator counts from 1 in operators_. A value of 0 or one out of range leaves no
        // operator selected.
        Combo_Operador->setCurrentIndex(
            defaultOperator >= 1 && defaultOperator <= Combo_Operador->count() ? defaultOperator - 1 : -1);
    }
    return run(resultField, result);
}

// Builds one WHERE line and its bound value. Example: Contendo with Maiúsculas, text " ab " on a
// text column gives "WHERE Upper(col) LIKE Upper(:param) ESCAPE ''" with value "%ab%". Igual with
// Idêntico on a numeric column gives "WHERE col = :param" with value "ab", the column keeping its
// type.
SearchLookupDialog::Condition SearchLookupDialog::condition(int fieldIndex, Operator op,
                                                            const QString &typedText) const {
    // fieldIndex comes from the combo's item data, so it is a Query field index, not a combo
    // position.
    const Field &field = *Query->fields().at(size_t(fieldIndex));
    const QString text = typedText.trimmed();
    const bool like = op == Operator::Contendo || op == Operator::Iniciado || op == Operator::Finalizado;
    QString column = quoted(field.name());
    QString param = u':' + QLatin1String(kParam);
    // Upper and Lower work on text, as LIKE does; an exact comparison keeps the column's own type.
    if (like || !RadioIdentico->isChecked())
        column = asText(column, field.type());
    if (RadioMaiuscula->isChecked()) {
        column = QStringLiteral("Upper(%1)").arg(column);
        param = QStringLiteral("Upper(%1)").arg(param);
    } else if (RadioMinuscula->isChecked()) {
        column = QStringLiteral("Lower(%1)").arg(column);
        param = QStringLiteral("Lower(%1)").arg(param);
    }
    Condition c;
    QString comparison;
    switch (op) {
    case Operator::Contendo:
        c.value = u'%' + text + u'%';
        break;
    case Operator::Iniciado:
        c.value = text + u'%';
        break;
    case Operator::Finalizado:
        c.value = u'%' + text;
        break;
    default:
        c.value = text;
        comparison = operatorCaption(op) + u' ' + param;
        break;
    }
    // The typed % and _ are wildcards; a backslash is a character like any other.
    if (like)
        comparison = QStringLiteral("LIKE %1 ESCAPE ''").arg(param);
    c.line = QStringLiteral("WHERE ") + column + u' ' + comparison;
    return c;
}

// Both a field and an operator must be chosen. The rewritten statement is kept in lines_ only
// after reopen() returns, so a failing reopen leaves the previous search's lines.
void SearchLookupDialog::search() {
    const int item = Combo_Campo->currentIndex();
    const int op = Combo_Operador->currentIndex();
    if (item < 0 || op < 0 || op >= operators_.size())
        kernel::fail(QStringLiteral("Informe o campo e o operador da pesquisa."));
    const Condition c = condition(Combo_Campo->itemData(item).toInt(), operators_[op], Edit_Pesquisa->text());
    // The previous search goes: from the last WHERE marker up to the last ORDER BY marker.
    QStringList lines = lines_;
    const int where = lastMarkerLine(lines, kWhereMarker);
    const int order = lastMarkerLine(lines, kOrderMarker);
    // A missing WHERE marker, or an ORDER BY marker before it, means the lines no longer have the
    // shape openLookup built.
    if (where < 0 || order < where)
        kernel::fail(QStringLiteral("A pesquisa perdeu as marcas do comando."));
    // Erasing [where, order) removes the WHERE marker and the old condition. The two inserts at
    // `where` then restore the marker, followed by the new condition, just before the ORDER BY
    // marker.
    lines.erase(lines.begin() + where, lines.begin() + order);
    lines.insert(where, c.line);
    lines.insert(where, QLatin1String(kWhereMarker));
    // Starts from the select's own parameters each time, so only the current search value is bound
    // under kParam.
    db::Params params = selectParams_;
    params.set(QLatin1String(kParam), c.value);
    reopen(lines.join(u'\n'), params);
    lines_ = lines;
    afterSearch();
}

// Keeps every line before the last ORDER BY marker, including the current WHERE line, and replaces
// the ordering with the clicked column. It reuses Query->params() so the current search value
// stays bound. Without a marker, one is appended at the end.
void SearchLookupDialog::titleClicked(const QString &fieldName) {
    const int order = lastMarkerLine(lines_, kOrderMarker);
    QStringList lines = order >= 0 ? lines_.mid(0, order) : lines_;
    lines << QLatin1String(kOrderMarker) << QStringLiteral("ORDER BY ") + quoted(fieldName);
    reopen(lines.join(u'\n'), Query->params());
    lines_ = lines;
}

} // namespace framework
