/*
 * Builds the global filter dialog and the free functions that check and apply a filtered
 * statement. Filtro records the list, snapshots its parameters, fills the field lists when shown,
 * and then either runs OK's logic at once (hidden) or shows the dialog modally. runOk joins the
 * criterion, CONDICAO_EXTRA and the chosen ordering onto SQL_MAINTABLE and passes the result to
 * compilado, which has the server compile it through compilaSemExecutar. The operator buttons
 * append text to the criterion memo, turning typed values into literals by the column types that
 * loadColumns stores in types_. filtroOculto runs the same check without a dialog, and
 * abreFiltrado opens a list on the accepted statement, restoring the former one if opening fails.
 */
#include "framework/filter.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/statement.h"
#include "framework/dataset.h"
#include "framework/filter_sql.h"
#include "framework/format.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace framework {

using namespace filtersql;

namespace {

// Buttons are made non-auto-default so that focusing one does not make it the button Enter presses
// in the dialog; a tooltip is set only when a hint is given.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {}) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption) {
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// Single selection, so the first selected item that selectedItem returns is the one the user
// picked.
QListWidget *list(QWidget *parent, const QString &name) {
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// Gives null when nothing is selected; selectedWhereField turns that into an empty name, which
// each operator handler refuses with a message.
QListWidgetItem *selectedItem(const QListWidget *list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// Case-insensitive order with a case-sensitive tie-break, so "Nome" and "nome" still sort in a
// fixed order; std::sort in loadColumns and the scan in insertAvailable rely on this one ordering.
bool lessName(const QString &a, const QString &b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Maps a parameter's current QVariant type to the field type kept in FilterParameter; any type not
// listed, including an invalid variant from a parameter with no value, gives Unknown.
db::FieldType typeOf(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        return db::FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return db::FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return db::FieldType::Float;
    case QMetaType::Bool:
        return db::FieldType::Boolean;
    case QMetaType::QString:
        return db::FieldType::String;
    case QMetaType::QDate:
        return db::FieldType::Date;
    case QMetaType::QDateTime:
        return db::FieldType::DateTime;
    case QMetaType::QByteArray:
        return db::FieldType::Blob;
    default:
        return db::FieldType::Unknown;
    }
}

// Memo counts as text, so like() matches such columns directly, without a cast.
bool isText(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::Memo;
}
// Columns of these types make literal() check the typed value with numberLiteral.
bool isNumber(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float ||
           t == db::FieldType::Numeric;
}
bool isDate(db::FieldType t) {
    return t == db::FieldType::Date || t == db::FieldType::DateTime;
}

} // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget *parent) : TFilter(parent), Query1(new Dataset(this)) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(QStringLiteral("Filtro"));
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setPageSize(0); // the check statement is sent exactly as built

    // Both tabs live in Panel_Client, the area TFilter provides for the dialog's own content.
    auto *layout = new QVBoxLayout(Panel_Client);
    PageControl1 = new QTabWidget(Panel_Client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    buildCriterionTab();
    buildOrderTab();
    resize(560, 400);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

void TF_FiltroGlobal::buildCriterionTab() {
    TabCriterio = new QWidget(PageControl1);
    TabCriterio->setObjectName(QStringLiteral("TabCriterio"));
    PageControl1->addTab(TabCriterio, QStringLiteral("Critério de Seleção"));
    // Field list on the left spanning rows 1 to 3; memo, its buttons and the operator group on the
    // right, which gets twice the stretch.
    auto *grid = new QGridLayout(TabCriterio);

    grid->addWidget(label(TabCriterio, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis")), 0, 0);
    ListFieldWhere = list(TabCriterio, QStringLiteral("ListFieldWhere"));
    grid->addWidget(ListFieldWhere, 1, 0, 3, 1);

    grid->addWidget(label(TabCriterio, QStringLiteral("Label2"), QStringLiteral("Critério")), 0, 1);
    MemoWhere = new QPlainTextEdit(TabCriterio);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    grid->addWidget(MemoWhere, 1, 1);
    auto *memoButtons = new QHBoxLayout;
    B_Limpar = button(TabCriterio, QStringLiteral("B_Limpar"), QStringLiteral("&Limpar"));
    B_Restaurar = button(TabCriterio, QStringLiteral("B_Restaurar"), QStringLiteral("&Restaurar"));
    memoButtons->addWidget(B_Limpar);
    memoButtons->addWidget(B_Restaurar);
    memoButtons->addStretch();
    grid->addLayout(memoButtons, 2, 1);

    GroupOperadores = new QGroupBox(QStringLiteral("Operadores"), TabCriterio);
    GroupOperadores->setObjectName(QStringLiteral("GroupOperadores"));
    auto *ops = new QGridLayout(GroupOperadores);
    QWidget *g = GroupOperadores;
    B_Igual = button(g, QStringLiteral("B_Igual"), QStringLiteral("="), QStringLiteral("Igual"));
    B_Diferente = button(g, QStringLiteral("B_Diferente"), QStringLiteral("<>"), QStringLiteral("Diferente"));
    B_Menor = button(g, QStringLiteral("B_Menor"), QStringLiteral("<"), QStringLiteral("Menor"));
    B_Maior = button(g, QStringLiteral("B_Maior"), QStringLiteral(">"), QStringLiteral("Maior"));
    B_MenorIgual = button(g, QStringLiteral("B_MenorIgual"), QStringLiteral("<="), QStringLiteral("Menor ou Igual"));
    B_MaiorIgual = button(g, QStringLiteral("B_MaiorIgual"), QStringLiteral(">="), QStringLiteral("Maior ou Igual"));
    B_AbreParenteses =
        button(g, QStringLiteral("B_AbreParenteses"), QStringLiteral("("), QStringLiteral("Abre Parênteses"));
    B_FechaParenteses =
        button(g, QStringLiteral("B_FechaParenteses"), QStringLiteral(")"), QStringLiteral("Fecha Parênteses"));
    B_E = button(g, QStringLiteral("B_E"), QStringLiteral("E"));
    B_OU = button(g, QStringLiteral("B_OU"), QStringLiteral("OU"));
    B_IniciadoPor = button(g, QStringLiteral("B_IniciadoPor"), QStringLiteral("Iniciado por"));
    B_Contendo = button(g, QStringLiteral("B_Contendo"), QStringLiteral("Contendo"));
    B_FinalizadoPor = button(g, QStringLiteral("B_FinalizadoPor"), QStringLiteral("Finalizado por"));
    B_Periodo = button(g, QStringLiteral("B_Periodo"), QStringLiteral("Período"));
    const QList<QPushButton *> small{B_Igual,      B_Diferente,      B_Menor,           B_Maior, B_MenorIgual,
                                     B_MaiorIgual, B_AbreParenteses, B_FechaParenteses, B_E,     B_OU};
    // The ten small buttons fill two rows of five: index i goes to row i / 5, column i % 5, so
    // B_MaiorIgual (i = 5) lands at row 1, column 0 and B_OU (i = 9) at row 1, column 4; the
    // pattern and period buttons take rows 2 and 3.
    for (int i = 0; i < small.size(); ++i)
        ops->addWidget(small[i], i / 5, i % 5);
    ops->addWidget(B_IniciadoPor, 2, 0, 1, 2);
    ops->addWidget(B_Contendo, 2, 2, 1, 1);
    ops->addWidget(B_FinalizadoPor, 2, 3, 1, 2);
    ops->addWidget(B_Periodo, 3, 0, 1, 2);
    grid->addWidget(GroupOperadores, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    connect(B_Limpar, &QPushButton::clicked, this, kernel::guard([this] { MemoWhere->clear(); }));
    // Restaurar puts back StrWhere, the criterion as it stood when Filtro was called.
    connect(B_Restaurar, &QPushButton::clicked, this, kernel::guard([this] { setCriterio(StrWhere); }));
    const struct {
        QPushButton *button;
        const char *op;
        const char *title;
    } comparisons[] = {{B_Igual, "=", "Valor igual a"},
                       {B_Diferente, "<>", "Diferente de"},
                       {B_Menor, "<", "Menor que"},
                       {B_Maior, ">", "Maior que"},
                       {B_MenorIgual, "<=", "Menor ou igual a"},
                       {B_MaiorIgual, ">=", "Maior ou igual a"}};
    for (const auto &c : comparisons) {
        // Operator and prompt are copied into QStrings and captured by value, so each connection
        // keeps its own pair after the array goes out of scope.
        const QString op = QString::fromUtf8(c.op), title = QString::fromUtf8(c.title);
        connect(c.button, &QPushButton::clicked, this, kernel::guard([this, op, title] { compare(op, title); }));
    }
    // Brackets and connectives are padded with spaces so that consecutive appends never run
    // together.
    connect(B_AbreParenteses, &QPushButton::clicked, this, kernel::guard([this] { append(QStringLiteral(" ( ")); }));
    connect(B_FechaParenteses, &QPushButton::clicked, this, kernel::guard([this] { append(QStringLiteral(" ) ")); }));
    connect(B_E, &QPushButton::clicked, this, kernel::guard([this] { append(QStringLiteral(" AND ")); }));
    connect(B_OU, &QPushButton::clicked, this, kernel::guard([this] { append(QStringLiteral(" OR ")); }));
    // The before and after strings frame the typed value with "%": only after for "Iniciado por",
    // on both sides for "Contendo", only before for "Finalizado por".
    connect(B_IniciadoPor, &QPushButton::clicked, this,
            kernel::guard([this] { like(B_IniciadoPor, QString(), QStringLiteral("%")); }));
    connect(B_Contendo, &QPushButton::clicked, this,
            kernel::guard([this] { like(B_Contendo, QStringLiteral("%"), QStringLiteral("%")); }));
    connect(B_FinalizadoPor, &QPushButton::clicked, this,
            kernel::guard([this] { like(B_FinalizadoPor, QStringLiteral("%"), QString()); }));
    connect(B_Periodo, &QPushButton::clicked, this, kernel::guard([this] { periodo(); }));
}

void TF_FiltroGlobal::buildOrderTab() {
    TabClassificacao = new QWidget(PageControl1);
    TabClassificacao->setObjectName(QStringLiteral("TabClassificacao"));
    PageControl1->addTab(TabClassificacao, QStringLiteral("Classificação"));
    auto *grid = new QGridLayout(TabClassificacao);

    grid->addWidget(label(TabClassificacao, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis")), 0, 0);
    ListFieldOrder = list(TabClassificacao, QStringLiteral("ListFieldOrder"));
    grid->addWidget(ListFieldOrder, 1, 0);

    auto *middle = new QVBoxLayout;
    B_Adiciona = button(TabClassificacao, QStringLiteral("B_Adiciona"), QStringLiteral("&Adiciona >>"));
    B_Remove = button(TabClassificacao, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), TabClassificacao);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    middle->addStretch();
    middle->addWidget(B_Adiciona);
    middle->addWidget(B_Remove);
    middle->addWidget(ckDesc);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);

    grid->addWidget(label(TabClassificacao, QStringLiteral("Label4"), QStringLiteral("Classificar por")), 0, 2);
    ListFieldOrderSelect = list(TabClassificacao, QStringLiteral("ListFieldOrderSelect"));
    grid->addWidget(ListFieldOrderSelect, 1, 2);

    connect(B_Adiciona, &QPushButton::clicked, this, kernel::guard([this] { adiciona(); }));
    connect(B_Remove, &QPushButton::clicked, this, kernel::guard([this] { remove(); }));
    // A double click moves a field between the two lists just as the Adiciona and Remove buttons
    // do.
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, kernel::guard([this] { adiciona(); }));
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, kernel::guard([this] { remove(); }));
}

// ---------------------------------------------------------------- caller's side

void TF_FiltroGlobal::setCriterio(const QString &text) {
    MemoWhere->setPlainText(text);
    // The cursor goes to the end so that what the user types next follows the text just set.
    MemoWhere->moveCursor(QTextCursor::End);
}

QString TF_FiltroGlobal::criterio() const {
    return MemoWhere->toPlainText();
}

void TF_FiltroGlobal::setOrdenacao(const QString &commaText) {
    ListFieldOrderSelect->clear();
    // The caller's comma text is split by fromCommaText and each entry shown as given; ordenacao
    // joins them back the same way.
    ListFieldOrderSelect->addItems(fromCommaText(commaText));
}

QString TF_FiltroGlobal::ordenacao() const {
    QStringList entries;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        entries << ListFieldOrderSelect->item(i)->text();
    return toCommaText(entries);
}

namespace {

// The server compiles the statement and describes its result without running it: however the
// criterion's brackets fall, no row is read and no routine it names is called. A refusal shows
// its message and gives false.
bool compilado(Dataset *list, const QString &command) {
    try {
        // A missing list raises the same error as a missing connection handle in
        // compilaSemExecutar.
        if (!list)
            throw db::Error(QStringLiteral("Conexão com o banco de dados não estabelecida."), QStringLiteral("08003"),
                            true);
        compilaSemExecutar(list->connection(), command);
    } catch (const db::Error &e) {
        // Only a lost connection escapes; every other server refusal is shown below as a criterion
        // error.
        if (e.connectionLost()) // not the user's criterion: said as it is
            throw;
        kernel::Messages::error(
            QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") + e.message());
        return false;
    }
    return true;
}

QList<FilterParameter> parametrosDe(const Dataset &list) {
    QList<FilterParameter> out;
    // Parameters are captured in paramNames order; a name with no value yields an invalid QVariant
    // and so the Unknown type.
    for (const QString &name : list.paramNames()) {
        const QVariant value = list.params().value(name);
        out.append({value, name, typeOf(value)});
    }
    return out;
}

} // namespace

QString TF_FiltroGlobal::Filtro(Dataset *MainTable, bool Oculto) {
    MTable = MainTable;
    // MTable is dereferenced here, so Filtro needs a non-null list.
    ParametersValues = parametrosDe(*MTable);
    ParametersCount = int(ParametersValues.size());
    // Hidden calls skip loadColumns; the field lists and types_ are filled only when the dialog is
    // to be shown.
    if (!Oculto)
        loadColumns();
    // The criterion the caller set before Filtro becomes the one "&Restaurar" brings back.
    StrWhere = criterio();
    // Cleared so that a refused check or a cancelled dialog cannot hand back a statement built by
    // an earlier call.
    ResultCommand.clear();

    if (Oculto) {
        // compilado has already shown the refusal; abortSilently then abandons the caller's action
        // instead of returning a statement.
        if (!runOk())
            kernel::abortSilently();
        return ResultCommand;
    }
    // Cancel, or an accept with no built statement, gives back MTable->sql(), so the caller
    // receives the query's current statement unchanged.
    if (kernel::execModal(this) == QDialog::Accepted && !ResultCommand.isEmpty())
        return ResultCommand;
    return MTable->sql();
}

void TF_FiltroGlobal::loadColumns() {
    // Names keep the query's column order in columns_; types are keyed by lower-case name, so
    // literal() and like() find them whatever the case.
    columns_.clear();
    types_.clear();
    auto add = [this](const QString &name, db::FieldType type) {
        columns_ << name;
        types_.insert(name.toLower(), type);
    };
    if (MTable->isOpen()) {
        for (const auto &f : MTable->fields())
            add(f->name(), f->type());
    } else {
        // A closed query: the server describes its columns without reading a row.
        const db::Result r = MTable->connection().exec(
            QStringLiteral("SELECT * FROM ( ") + MTable->sql() + QStringLiteral(") X WHERE 1 = 0"), MTable->params());
        for (int c = 0; c < r.columns(); ++c)
            add(r.columnName(c), r.columnType(c));
    }
    // The field lists show a sorted copy, using lessName, while columns_ stays in query order.
    QStringList sorted = columns_;
    std::sort(sorted.begin(), sorted.end(), lessName);

    ListFieldWhere->clear();
    ListFieldWhere->addItems(sorted);

    QStringList chosen;
    // Fields already chosen in "Classificar por", compared by the name part splitOrderEntry takes
    // from each entry and ignoring case, are left out of the available list.
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        chosen << splitOrderEntry(ListFieldOrderSelect->item(i)->text()).name;
    ListFieldOrder->clear();
    for (const QString &name : sorted)
        if (!chosen.contains(name, Qt::CaseInsensitive))
            ListFieldOrder->addItem(name);
}

// ---------------------------------------------------------------- compiling and running

void compilaSemExecutar(db::Connection &conn, const QString &sql) {
    pg_conn *handle = conn.handle();
    if (!handle)
        throw db::Error(QStringLiteral("Conexão com o banco de dados não estabelecida."), QStringLiteral("08003"),
                        true);
    // A statement this connection compiled already compiles again: a list's quick search sends
    // the same statement with another value each time.
    static QSet<QPair<pg_conn *, QString>> compilados;
    // The static cache is shared by every connection and dialog, keyed by connection handle and
    // exact statement text; a hit skips the round trip to the server.
    if (compilados.contains({handle, sql}))
        return;
    // A refusal inside an open transaction must not abort it.
    const bool savepoint = conn.inTransaction();
    // Inside a transaction a savepoint wraps the check, so a refused statement is rolled back only
    // to it and the transaction stays usable.
    if (savepoint)
        conn.exec(QStringLiteral("SAVEPOINT kavro_filtro"));
    try {
        // Parameter types are left to the server, as when the statement runs; the preparation and
        // its description travel together.
        conn.describe(sql);
    } catch (const db::Error &) {
        // The savepoint is undone only while the connection is still good; failures of that
        // cleanup are swallowed so that the server's original refusal is what gets rethrown.
        if (savepoint && conn.isOk()) {
            try {
                conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT kavro_filtro"));
                conn.exec(QStringLiteral("RELEASE SAVEPOINT kavro_filtro"));
            } catch (const db::Error &) {
            }
        }
        throw;
    }
    if (savepoint)
        conn.exec(QStringLiteral("RELEASE SAVEPOINT kavro_filtro"));
    // The cache is emptied whole once it reaches 256 entries, before the new pair is added, so it
    // never holds more than 256.
    if (compilados.size() >= 256)
        compilados.clear();
    compilados.insert({handle, sql});
}

void abreFiltrado(Dataset &list, const QString &statement, const QList<FilterParameter> &params) {
    // The former statement, parameters and read-only setting are kept so that a failed open can
    // put the list back.
    const QString sqlAnterior = list.sql();
    const db::Params paramsAnteriores = list.params();
    const bool somenteLeituraAnterior = list.readOnlyReads();
    db::Connection &conn = list.connection();
    try {
        // The list is closed before its statement and parameters change; they take effect at the
        // open below.
        list.close();
        list.setSql(statement);
        for (const FilterParameter &p : params)
            list.setParam(p.name, p.value);
        // The user's criterion may name any routine: every page of the list, and every re-read, is
        // read where nothing can be written (in a read-only transaction that travels with it).
        list.setReadOnlyReads(true);
        list.open();
    } catch (...) {
        // Any failure, of setting or of opening, restores all three saved settings; the list is
        // re-read only if the connection is still good, and a failure of that re-read is swallowed
        // so the caller sees the first error.
        list.close();
        list.setSql(sqlAnterior);
        list.params() = paramsAnteriores;
        list.setReadOnlyReads(somenteLeituraAnterior);
        try {
            if (conn.isOk())
                list.open();
        } catch (...) {
        }
        throw;
    }
}

// ---------------------------------------------------------------- OK

void TF_FiltroGlobal::B_OKClick() {
    // The dialog closes only when the server accepted the statement; otherwise it stays open with
    // the refusal already shown.
    if (runOk())
        accept();
}

bool TF_FiltroGlobal::runOk() {
    // Entries are taken in their displayed order, so the first one becomes the leading sort key.
    QStringList entries;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i)
        entries << ListFieldOrderSelect->item(i)->text();
    const QString where = condition(criterio(), CONDICAO_EXTRA);
    const QString ordering = orderByList(entries);
    const QString command = filteredStatement(SQL_MAINTABLE, where, ordering);
    // CheckedStatement records every statement checked, refused or not; ResultCommand is set only
    // after the server accepts it.
    CheckedStatement = command;
    if (!compilado(MTable, command))
        return false;
    ResultCommand = command;
    return true;
}

FiltroOculto filtroOculto(Dataset &list, const QString &sqlInicial, const QString &criterio, const QString &extra,
                          const QString &ordenacao) {
    FiltroOculto out;
    // Parameters are captured before the check; on refusal the statement stays empty, while a lost
    // connection propagates out of compilado.
    out.parameters = parametrosDe(list);
    const QString command =
        filteredStatement(sqlInicial, condition(criterio, extra), orderByList(fromCommaText(ordenacao)));
    if (compilado(&list, command))
        out.statement = command;
    return out;
}

// ---------------------------------------------------------------- composing the criterion

void TF_FiltroGlobal::append(const QString &text) {
    // Text always goes at the end of the criterion, wherever the cursor was, and setCriterio
    // leaves the cursor after it.
    setCriterio(criterio() + text);
}

QString TF_FiltroGlobal::selectedWhereField() const {
    const QListWidgetItem *item = selectedItem(ListFieldWhere);
    return item ? item->text() : QString();
}

QString TF_FiltroGlobal::literal(const QString &column, const QString &typed) const {
    // Columns with an unknown type fall through to a text literal; dates and numbers are checked
    // first.
    const db::FieldType type = types_.value(column.toLower(), db::FieldType::Unknown);
    if (isDate(type)) {
        const auto date = parseDate(typed);
        if (!date) {
            kernel::Messages::error(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
            // An invalid value shows its message and abandons the handler, so nothing is appended
            // to the criterion.
            kernel::abortSilently();
        }
        return dateLiteral(*date);
    }
    if (isNumber(type)) {
        const auto number = numberLiteral(typed);
        if (!number) {
            kernel::Messages::error(QStringLiteral("Valor numérico inválido!"));
            kernel::abortSilently();
        }
        return *number;
    }
    return textLiteral(typed);
}

void TF_FiltroGlobal::compare(const QString &op, const QString &title) {
    const QString column = selectedWhereField();
    if (column.isEmpty()) {
        kernel::Messages::error(QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    const auto value = kernel::Messages::input(title);
    // A cancelled or empty input appends nothing; otherwise the criterion gains a space, the
    // quoted column, the operator and the literal, each separated by a space.
    if (!value || value->isEmpty())
        return;
    append(u' ' + quoteIdentifier(column) + u' ' + op + u' ' + literal(column, *value));
}

void TF_FiltroGlobal::like(QPushButton *button, const QString &before, const QString &after) {
    const QString column = selectedWhereField();
    if (column.isEmpty()) {
        kernel::Messages::error(QStringLiteral("Nenhum campo foi selecionado !"));
        return;
    }
    // The button's caption, with its "&" removed, serves as the prompt title, for example
    // "Iniciado por".
    const auto value = kernel::Messages::input(button->text().remove(u'&'));
    if (!value || value->trimmed().isEmpty())
        return;
    // PostgreSQL compares patterns with text only: other columns are read as their text.
    const db::FieldType type = types_.value(column.toLower(), db::FieldType::Unknown);
    const QString subject = isText(type)
                                ? quoteIdentifier(column)
                                : QStringLiteral("CAST(") + quoteIdentifier(column) + QStringLiteral(" AS text)");
    // The trimmed value is framed before it becomes a literal: "Contendo" with "abc" gives the
    // pattern "%abc%", and "Iniciado por" gives "abc%".
    append(u' ' + subject + QStringLiteral(" like ") + textLiteral(before + value->trimmed() + after));
}

void TF_FiltroGlobal::periodo() {
    const QString column = selectedWhereField();
    if (column.isEmpty()) {
        kernel::Messages::error(QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    const auto first = kernel::Messages::input(QStringLiteral("Valor Inicial"));
    if (!first || first->isEmpty())
        return;
    // The first value is validated before the second is asked for, so an invalid start value ends
    // the handler without a second prompt.
    const QString from = literal(column, *first);
    const auto last = kernel::Messages::input(QStringLiteral("Valor Final"));
    // Cancelling the second prompt appends nothing, even though the first value was valid.
    if (!last || last->isEmpty())
        return;
    const QString to = literal(column, *last);
    append(u' ' + quoteIdentifier(column) + QStringLiteral(" BETWEEN ") + from + QStringLiteral(" AND ") + to);
}

// ---------------------------------------------------------------- ordering

void TF_FiltroGlobal::adiciona() {
    QListWidgetItem *item = selectedItem(ListFieldOrder);
    if (!item)
        return;
    const QString name = item->text();
    // The field leaves the available list and joins "Classificar por" with the direction ckDesc
    // shows at that moment.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
    ListFieldOrderSelect->addItem(orderEntry(name, ckDesc->isChecked()));
}

void TF_FiltroGlobal::remove() {
    QListWidgetItem *item = selectedItem(ListFieldOrderSelect);
    if (!item)
        return;
    // Only the name part returns to the available list, dropping the direction the entry carried.
    const QString name = splitOrderEntry(item->text()).name;
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
    insertAvailable(name);
}

void TF_FiltroGlobal::insertAvailable(const QString &name) {
    int row = 0;
    // Linear scan to the first row not less than the name by lessName, which keeps the available
    // list in the sorted order loadColumns gave it.
    while (row < ListFieldOrder->count() && lessName(ListFieldOrder->item(row)->text(), name))
        ++row;
    ListFieldOrder->insertItem(row, name);
}

} // namespace framework
