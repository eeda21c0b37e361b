// First generation of the lookup dialog: the caller's own statement with the parameter
// "wordsearch", three search modes, and sorting by a title click that rewrites the statement.
#include "framework/lookup.h"

#include "db/error.h"
#include "framework/dataset.h"
#include "kernel/errors.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace framework {

// Builds the search panel inside Panel1: a row holding the label and three mode radio buttons,
// with the search edit below it. Each radio and the edit are passed to watchEnter.
TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : LookupDialog(parent, QStringLiteral("F_PesquisaGlobal"), QStringLiteral("Pesquisar1"),
                   QStringLiteral("&Pesquisar")) {
    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *modes = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    modes->addWidget(Label1);
    // Creates one radio in Panel1, adds it to the modes row and registers it with watchEnter. The
    // modes pointer it captures is only used while the constructor runs.
    auto radio = [this, modes](const QString &name, const QString &caption, const QString &hint) {
        auto *r = new QRadioButton(caption, Panel1);
        r->setObjectName(name);
        r->setToolTip(hint);
        modes->addWidget(r);
        watchEnter(r);
        return r;
    };
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2 = radio(QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                         QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                         QStringLiteral("Considera o final do campo para executar a pesquisa"));
    // Contents mode is the default, so the pattern wraps the text on both sides until the user
    // picks another mode.
    RadioButton1->setChecked(true);
    modes->addStretch(1);
    layout->addLayout(modes);
    layout->addWidget(Edit_Pesquisa);
    watchEnter(Edit_Pesquisa);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

// Builds the pattern bound to :wordsearch: the edit text is upper-cased and trimmed, then '%' is
// placed by the chosen mode. For "  abc", "Iniciado por" gives "ABC%", "Finalizado por" gives
// "%ABC" and the default contents mode gives "%ABC%". Empty text gives "%" or "%%", which matches
// every non-null value. Upper-casing pairs with selects that compare upper(column), as the
// catalogue's marca does.
QString TF_PesquisaGlobal::wordSearchValue() const {
    const QString text = Edit_Pesquisa->text().toUpper().trimmed();
    if (RadioButton2->isChecked())
        return text + u'%';
    if (RadioButton3->isChecked())
        return u'%' + text;
    return u'%' + text + u'%';
}

// The search action and panel are enabled and shown only when WordSearch is set. The edit is
// cleared before the parameter is bound, so the first listing uses only wildcards. The radio
// choice is not reset here. The query is closed and opened again so the new statement and
// parameters take effect before run fills result from column ResultField.
QVariant TF_PesquisaGlobal::Open() {
    SearchAction->setEnabled(WordSearch);
    Edit_Pesquisa->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch)
        Query->setParam(QStringLiteral("wordsearch"), wordSearchValue());
    Query->close();
    Query->open();
    QVariant result;
    run(ResultField, result);
    return result;
}

void TF_PesquisaGlobal::focusOnShow() {
    if (WordSearch)
        Edit_Pesquisa->setFocus();
    else
        DBGrid1->setFocus();
}

// Without WordSearch the statement need not contain :wordsearch, so nothing is done. Otherwise the
// current parameters are copied, only wordsearch is replaced, and the same SQL is reopened.
void TF_PesquisaGlobal::search() {
    if (!WordSearch)
        return;
    db::Params params = Query->params();
    params.set(QStringLiteral("wordsearch"), wordSearchValue());
    reopen(Query->sql(), params);
}

// Focus moves to the grid after searching, so a row can be picked with the keys.
void TF_PesquisaGlobal::enterInSearch(QWidget *) {
    search();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::titleClicked(const QString &fieldName) {
    const QString old = Query->sql();
    const QString name = quoted(fieldName);
    // Split at the first "where" and the first "order by" (any letter case): head, condition,
    // ordering.
    int where = int(old.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive));
    const int order = int(old.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive));
    // A "where" that first appears after "order by" is part of the ordering text and is not a
    // condition.
    if (order >= 0 && where > order)
        where = -1; // belongs to the ordering part
    // The head runs up to "where", or else up to "order by", or else to the end of the statement.
    const int headEnd = where >= 0 ? where : order >= 0 ? order : int(old.size());
    QString sql = old.left(headEnd);
    if (where >= 0) {
        const int conditionEnd = order >= 0 ? order : int(old.size());
        // where + 5 skips the five letters of "where". The condition is trimmed and given back a
        // single " where ".
        sql += QStringLiteral(" where ") + old.mid(where + 5, conditionEnd - where - 5).trimmed();
    }
    const QString ordering = order >= 0 ? old.mid(order + 8).trimmed() : QString();
    if (ordering != name) {
        const bool ascending =
            old.contains(QStringLiteral(" order by ") + name + QStringLiteral(" ASC /* ORDER ASC */"));
        sql += QStringLiteral(" order by ") + name +
               (ascending ? QStringLiteral(" DESC /* ORDER DESC */") : QStringLiteral(" ASC /* ORDER ASC */"));
    }
    try {
        reopen(sql, Query->params());
    } catch (const db::Error &e) {
        // Any other database error, and any other exception, is reported through kernel::fail with
        // the same fixed message.
        if (e.connectionLost()) // not the user's criterion: said as it is
            throw;
        kernel::fail(QStringLiteral("Erro no filtro!"));
    } catch (...) {
        // The previous statement is still the query's, open with its rows.
        kernel::fail(QStringLiteral("Erro no filtro!"));
    }
}

} // namespace framework
