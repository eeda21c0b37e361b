// The global filter against a real server: composing the statement, the operator buttons' literals,
// the check that compiles without fetching, refusals (shown and hidden), and the OK/Cancel frame.
#include "db/error.h"
#include "framework/dataset.h"
#include "framework/filter.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/marca.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

using namespace testing;
using framework::Dataset;
using framework::TF_FiltroGlobal;

namespace {

const QString kBase = QStringLiteral("SELECT codigo, \"Nome Produto\", preco AS \"Preço\" FROM public.filtro_item");
const QString kItems =
    QStringLiteral("SELECT codigo, \"Nome Produto\", preco, cadastro, alterado, ativo FROM public.filtro_item");
const QString kRefused = QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");

void select(QWidget *parent, const QString &listName, const QString &text) {
    auto *list = child<QListWidget>(parent, listName);
    const auto found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        throw std::runtime_error(("no item " + text).toStdString());
    list->setCurrentItem(found.first());
}

QStringList items(QWidget *parent, const QString &listName) {
    auto *list = child<QListWidget>(parent, listName);
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A user's double click on an item: the first press selects it, the second one is the double click.
void doubleClick(QListWidget *list, QListWidgetItem *item) {
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

std::unique_ptr<Dataset> query(const QString &sql, const db::Params &params = {}) {
    auto d = std::make_unique<Dataset>();
    d->setSql(sql);
    d->params() = params;
    return d;
}

QList<int> codigos(const QString &sql, const db::Params &params = {}) {
    auto d = query(sql, params);
    d->open();
    d->fetchAll();
    QList<int> out;
    for (bool more = d->first(); more; more = d->next())
        out << d->value(QStringLiteral("codigo")).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

QStringList inputTitles() {
    QStringList out;
    for (const auto &s : kernel::Messages::history())
        if (s.input)
            out << s.caption;
    return out;
}

// Answers the input boxes with the given texts in turn, then cancels.
void answerInputs(const QStringList &answers) {
    auto queue = std::make_shared<QStringList>(answers);
    kernel::Messages::setInputResponder([queue](const kernel::Messages::Shown &) -> std::optional<QString> {
        if (queue->isEmpty())
            return std::nullopt;
        return queue->takeFirst();
    });
}

} // namespace

class TestFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("filter"));
        db->admin(QStringLiteral(R"(
            CREATE TABLE public.filtro_item (codigo integer, "Nome Produto" varchar(60), preco numeric(12,2),
                                             cadastro date, alterado timestamp(0), ativo boolean);
            INSERT INTO public.filtro_item VALUES
                (1, 'Adubo', 10.50, '2024-01-31', '2024-01-31 10:00', true),
                (2, 'O''Brien', 5, '2024-02-29', '2024-02-29 23:59', false),
                (3, 'Barra\Fenda', 1234.5, '2023-12-31', '2024-03-01 00:00', true),
                (4, 'Semente Adubo', 0.25, '2024-12-31', NULL, true);
            CREATE TABLE public.filtro_vitima (id integer);
            INSERT INTO public.filtro_vitima VALUES (1), (2), (3);
            CREATE VIEW public.filtro_grande AS
                SELECT g AS n, md5(g::text) AS h FROM generate_series(1, 5000000) g;
            GRANT SELECT ON public.filtro_item, public.filtro_grande TO kavro_user;
            GRANT SELECT, DELETE ON public.filtro_vitima TO kavro_user;
            -- A routine with a side effect: a criterion that names it must never get it run by the check.
            CREATE FUNCTION public.filtro_anota() RETURNS boolean LANGUAGE sql VOLATILE AS
                'INSERT INTO public.filtro_vitima VALUES (99) RETURNING true';
            GRANT INSERT ON public.filtro_vitima TO kavro_user;
            GRANT EXECUTE ON FUNCTION public.filtro_anota() TO kavro_user;
        )"));
    }
    void cleanupTestCase() { db.reset(); }
    void init() { kernel::Messages::clearHistory(); }
    void cleanup() {
        kernel::Messages::setInputResponder({});
        kernel::setModalDriver({});
    }

    // The statement built from criterion, extra condition and ordering, and what it selects.
    void composition_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QList<int>>("rows"); // codigos in the order read
        const QString m = QStringLiteral("/* Clausula ORDER BY */ order by ");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "" << QList<int>{1, 2, 3, 4};
        QTest::newRow("blank texts are absent") << "  \n"
                                                << " "
                                                << ""
                                                << "" << QList<int>{1, 2, 3, 4};
        QTest::newRow("criterion") << "codigo > 1"
                                   << ""
                                   << ""
                                   << " where (codigo > 1)" << QList<int>{2, 3, 4};
        QTest::newRow("extra only") << ""
                                    << "\"Preço\" < 10"
                                    << ""
                                    << " where (\"Preço\" < 10)" << QList<int>{2, 4};
        QTest::newRow("both") << "codigo < 4"
                              << "\"Preço\" < 10"
                              << "codigo"
                              << " where (codigo < 4) AND (\"Preço\" < 10)" + m + "codigo" << QList<int>{2};
        QTest::newRow("descending") << ""
                                    << ""
                                    << "\"codigo desc\"" << m + "\"codigo\" desc" << QList<int>{4, 3, 2, 1};
        QTest::newRow("blank in name, descending")
            << "codigo <> 2"
            << ""
            << "\"Nome Produto desc\",codigo"
            << " where (codigo <> 2)" + m + "\"Nome Produto\" desc,codigo" << QList<int>{4, 3, 1};
        QTest::newRow("blank in name, ascending")
            << ""
            << ""
            << "\"Nome Produto\"" << m + "\"Nome Produto\"" << QList<int>{1, 3, 2, 4};
        QTest::newRow("title click form") << ""
                                          << ""
                                          << "\"codigo\"" << m + "codigo" << QList<int>{1, 2, 3, 4};
        QTest::newRow("name that folds") << ""
                                         << ""
                                         << "Preço" << m + "\"Preço\"" << QList<int>{4, 2, 1, 3};
    }
    void composition() {
        QFETCH(QString, criterio);
        QFETCH(QString, extra);
        QFETCH(QString, ordem);
        QFETCH(QString, tail);
        QFETCH(QList<int>, rows);
        ModuleSession session(*db);
        auto list = query(kBase);
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kBase;
        dlg.setCriterio(criterio);
        dlg.CONDICAO_EXTRA = extra;
        dlg.setOrdenacao(ordem);
        const QString sql = dlg.Filtro(list.get(), true);
        QCOMPARE(sql, QStringLiteral("SELECT * FROM ( ") + kBase + QStringLiteral(") X") + tail);
        QCOMPARE(dlg.criterio(), criterio);
        QCOMPARE(dlg.CONDICAO_EXTRA, extra);
        QVERIFY(messages().isEmpty());

        auto filtered = query(sql);
        filtered->open();
        QList<int> read;
        for (bool more = filtered->first(); more; more = filtered->next())
            read << filtered->value(QStringLiteral("codigo")).toInt();
        if (ordem.isEmpty())
            std::sort(read.begin(), read.end());
        QCOMPARE(read, rows);
    }

    void orderingListRoundTrip() {
        TF_FiltroGlobal dlg;
        dlg.setOrdenacao(QStringLiteral(" \"Nome Produto desc\" , codigo,\"a\"\"b\",\"\""));
        QCOMPARE(items(&dlg, QStringLiteral("ListFieldOrderSelect")),
                 (QStringList{"Nome Produto desc", "codigo", "a\"b"}));
        QCOMPARE(dlg.ordenacao(), QStringLiteral("\"Nome Produto desc\",codigo,\"a\"\"b\""));
        dlg.setOrdenacao({});
        QCOMPARE(dlg.ordenacao(), QString());
    }

    // Each operator button: the text it appends (a literal, never SQL) or the message it shows.
    void operatorButtons_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("appended");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("message");
        const QString np = QStringLiteral("Nome Produto");
        const QString invalidDate = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
        const QStringList none;
        QTest::newRow("= number") << "codigo"
                                  << "B_Igual" << QStringList{"5"} << " \"codigo\" = 5" << QStringList{"Valor igual a"}
                                  << "";
        QTest::newRow("<> brazilian number")
            << "preco"
            << "B_Diferente" << QStringList{"1.234,5"} << " \"preco\" <> 1234.5" << QStringList{"Diferente de"} << "";
        QTest::newRow("< negative") << "preco"
                                    << "B_Menor" << QStringList{" -3.5 "} << " \"preco\" < -3.5"
                                    << QStringList{"Menor que"} << "";
        QTest::newRow("number refused") << "codigo"
                                        << "B_Maior" << QStringList{"1 OR 1=1"} << "" << QStringList{"Maior que"}
                                        << "Valor numérico inválido!";
        QTest::newRow("text with quote") << np << "B_MenorIgual" << QStringList{"O'Brien"}
                                         << " \"Nome Produto\" <= 'O''Brien'" << QStringList{"Menor ou igual a"} << "";
        QTest::newRow("text closing the literal")
            << np << "B_MaiorIgual" << QStringList{"x' OR '1'='1"} << " \"Nome Produto\" >= 'x'' OR ''1''=''1'"
            << QStringList{"Maior ou igual a"} << "";
        QTest::newRow("text with backslash")
            << np << "B_Igual" << QStringList{"a\\' OR true --"} << " \"Nome Produto\" = E'a\\\\'' OR true --'"
            << QStringList{"Valor igual a"} << "";
        QTest::newRow("date") << "cadastro"
                              << "B_Igual" << QStringList{"31/01/2024"}
                              << " \"cadastro\" = TO_DATE('31/01/2024', 'DD-MM-YYYY')" << QStringList{"Valor igual a"}
                              << "";
        QTest::newRow("timestamp, short year")
            << "alterado"
            << "B_Maior" << QStringList{"1/2/24"} << " \"alterado\" > TO_DATE('01/02/2024', 'DD-MM-YYYY')"
            << QStringList{"Maior que"} << "";
        QTest::newRow("invalid date") << "cadastro"
                                      << "B_Igual" << QStringList{"31/02/2024"} << "" << QStringList{"Valor igual a"}
                                      << invalidDate;
        QTest::newRow("date with SQL") << "cadastro"
                                       << "B_Menor" << QStringList{"01/01/2024') OR (1=1"} << ""
                                       << QStringList{"Menor que"} << invalidDate;
        QTest::newRow("boolean as text") << "ativo"
                                         << "B_Igual" << QStringList{"true"} << " \"ativo\" = 'true'"
                                         << QStringList{"Valor igual a"} << "";
        QTest::newRow("empty value") << "codigo"
                                     << "B_Igual" << QStringList{""} << "" << QStringList{"Valor igual a"} << "";
        QTest::newRow("cancelled") << "codigo"
                                   << "B_Diferente" << none << "" << QStringList{"Diferente de"} << "";
        QTest::newRow("no column") << ""
                                   << "B_Igual" << none << "" << none << "Selecione um campo disponível!";
        QTest::newRow("starts with") << np << "B_IniciadoPor" << QStringList{" Ad'u "}
                                     << " \"Nome Produto\" like 'Ad''u%'" << QStringList{"Iniciado por"} << "";
        QTest::newRow("contains") << np << "B_Contendo" << QStringList{"Adubo"} << " \"Nome Produto\" like '%Adubo%'"
                                  << QStringList{"Contendo"} << "";
        QTest::newRow("ends with") << np << "B_FinalizadoPor" << QStringList{"bo"} << " \"Nome Produto\" like '%bo'"
                                   << QStringList{"Finalizado por"} << "";
        QTest::newRow("like on a number") << "codigo"
                                          << "B_IniciadoPor" << QStringList{"1"}
                                          << " CAST(\"codigo\" AS text) like '1%'" << QStringList{"Iniciado por"} << "";
        QTest::newRow("like blank value")
            << np << "B_Contendo" << QStringList{"   "} << "" << QStringList{"Contendo"} << "";
        QTest::newRow("like without column") << ""
                                             << "B_Contendo" << none << "" << none << "Nenhum campo foi selecionado !";
        QTest::newRow("period of dates")
            << "cadastro"
            << "B_Periodo" << QStringList{"01/01/2024", "31/12/2024"}
            << " \"cadastro\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', 'DD-MM-YYYY')"
            << QStringList{"Valor Inicial", "Valor Final"} << "";
        QTest::newRow("period of numbers") << "preco"
                                           << "B_Periodo" << QStringList{"1", "10,5"} << " \"preco\" BETWEEN 1 AND 10.5"
                                           << QStringList{"Valor Inicial", "Valor Final"} << "";
        QTest::newRow("period, invalid end") << "cadastro"
                                             << "B_Periodo" << QStringList{"01/01/2024", "32/01/2024"} << ""
                                             << QStringList{"Valor Inicial", "Valor Final"} << invalidDate;
        QTest::newRow("period, cancelled end")
            << "preco"
            << "B_Periodo" << QStringList{"1"} << "" << QStringList{"Valor Inicial", "Valor Final"} << "";
        QTest::newRow("period without column") << ""
                                               << "B_Periodo" << none << "" << none << "Selecione um campo disponível!";
        QTest::newRow("and") << ""
                             << "B_E" << none << " AND " << none << "";
        QTest::newRow("or") << ""
                            << "B_OU" << none << " OR " << none << "";
        QTest::newRow("open") << ""
                              << "B_AbreParenteses" << none << " ( " << none << "";
        QTest::newRow("close") << ""
                               << "B_FechaParenteses" << none << " ) " << none << "";
    }
    void operatorButtons() {
        QFETCH(QString, column);
        QFETCH(QString, button);
        QFETCH(QStringList, inputs);
        QFETCH(QString, appended);
        QFETCH(QStringList, titles);
        QFETCH(QString, message);
        ModuleSession session(*db);
        kernel::Messages::clearHistory();
        auto list = query(kItems);
        list->open();
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setCriterio(QStringLiteral("codigo > 0"));
        answerInputs(inputs);
        kernel::setModalDriver([&](QDialog *d) {
            if (!column.isEmpty())
                select(d, QStringLiteral("ListFieldWhere"), column);
            click(d, button);
            click(d, QStringLiteral("B_Cancela"));
            return d->result();
        });
        QCOMPARE(dlg.Filtro(list.get(), false), kItems);
        QCOMPARE(dlg.criterio(), QStringLiteral("codigo > 0") + appended);
        QCOMPARE(inputTitles(), titles);
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The literals the buttons write select what the user typed (dates read day first).
    void literalsSelectTheTypedValues_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("quote") << "Nome Produto"
                               << "B_Igual" << QStringList{"O'Brien"} << QList<int>{2};
        QTest::newRow("backslash") << "Nome Produto"
                                   << "B_Igual" << QStringList{"Barra\\Fenda"} << QList<int>{3};
        QTest::newRow("literal closed by the user") << "Nome Produto"
                                                    << "B_Igual" << QStringList{"x' OR '1'='1"} << QList<int>{};
        QTest::newRow("leap day") << "cadastro"
                                  << "B_Igual" << QStringList{"29/02/2024"} << QList<int>{2};
        QTest::newRow("timestamp") << "alterado"
                                   << "B_MaiorIgual" << QStringList{"01/03/2024"} << QList<int>{3};
        QTest::newRow("period") << "cadastro"
                                << "B_Periodo" << QStringList{"01/01/2024", "31/12/2024"} << QList<int>{1, 2, 4};
        QTest::newRow("brazilian number") << "preco"
                                          << "B_Igual" << QStringList{"1.234,5"} << QList<int>{3};
        QTest::newRow("contains") << "Nome Produto"
                                  << "B_Contendo" << QStringList{"Adubo"} << QList<int>{1, 4};
        QTest::newRow("number ends with") << "codigo"
                                          << "B_FinalizadoPor" << QStringList{"3"} << QList<int>{3};
    }
    void literalsSelectTheTypedValues() {
        QFETCH(QString, column);
        QFETCH(QString, button);
        QFETCH(QStringList, inputs);
        QFETCH(QList<int>, rows);
        ModuleSession session(*db);
        auto list = query(kItems);
        list->open();
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        answerInputs(inputs);
        int result = -1;
        kernel::setModalDriver([&](QDialog *d) {
            select(d, QStringLiteral("ListFieldWhere"), column);
            click(d, button);
            click(d, QStringLiteral("B_OK"));
            return result = d->result();
        });
        const QString sql = dlg.Filtro(list.get(), false);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(messages(), QStringList());
        QCOMPARE(sql, QStringLiteral("SELECT * FROM ( ") + kItems + QStringLiteral(") X where (") + dlg.criterio() +
                          QStringLiteral(")"));
        QCOMPARE(codigos(sql), rows);
        QCOMPARE(db->adminValue(QStringLiteral("SELECT TO_DATE('29/02/2024', 'DD-MM-YYYY') = DATE '2024-02-29'")),
                 QStringLiteral("t"));
    }

    // The lists of the two tabs, "&Limpar"/"&Restaurar" and the ordering buttons.
    void listsAndOrdering() {
        ModuleSession session(*db);
        auto list = query(kItems);
        list->open();
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setCriterio(QStringLiteral("codigo > 1"));
        dlg.setOrdenacao(QStringLiteral("\"codigo desc\""));
        int result = -1;
        auto work = [&](QDialog *d) {
            d->show();
            QCOMPARE(items(d, QStringLiteral("ListFieldWhere")),
                     (QStringList{"alterado", "ativo", "cadastro", "codigo", "Nome Produto", "preco"}));
            QCOMPARE(items(d, QStringLiteral("ListFieldOrder")),
                     (QStringList{"alterado", "ativo", "cadastro", "Nome Produto", "preco"}));
            auto *memo = child<QPlainTextEdit>(d, QStringLiteral("MemoWhere"));
            click(d, QStringLiteral("B_Limpar"));
            QCOMPARE(memo->toPlainText(), QString());
            memo->setPlainText(QStringLiteral("typed by hand"));
            click(d, QStringLiteral("B_Restaurar"));
            QCOMPARE(memo->toPlainText(), QStringLiteral("codigo > 1"));

            // Nothing selected: nothing moves.
            child<QTabWidget>(d, QStringLiteral("PageControl1"))->setCurrentIndex(1);
            QVERIFY(QTest::qWaitForWindowExposed(d));
            child<QListWidget>(d, QStringLiteral("ListFieldOrder"))->clearSelection();
            click(d, QStringLiteral("B_Adiciona"));
            QCOMPARE(items(d, QStringLiteral("ListFieldOrderSelect")), QStringList{"codigo desc"});

            select(d, QStringLiteral("ListFieldOrder"), QStringLiteral("preco"));
            child<QCheckBox>(d, QStringLiteral("ckDesc"))->setChecked(true);
            click(d, QStringLiteral("B_Adiciona"));
            child<QCheckBox>(d, QStringLiteral("ckDesc"))->setChecked(false);
            auto *available = child<QListWidget>(d, QStringLiteral("ListFieldOrder"));
            available->setCurrentRow(-1);
            QListWidgetItem *nome = available->findItems(QStringLiteral("Nome Produto"), Qt::MatchExactly).first();
            doubleClick(available, nome);
            QCOMPARE(items(d, QStringLiteral("ListFieldOrderSelect")),
                     (QStringList{"codigo desc", "preco desc", "Nome Produto"}));
            QCOMPARE(items(d, QStringLiteral("ListFieldOrder")), (QStringList{"alterado", "ativo", "cadastro"}));

            select(d, QStringLiteral("ListFieldOrderSelect"), QStringLiteral("codigo desc"));
            click(d, QStringLiteral("B_Remove"));
            auto *chosen = child<QListWidget>(d, QStringLiteral("ListFieldOrderSelect"));
            QListWidgetItem *preco = chosen->findItems(QStringLiteral("preco desc"), Qt::MatchExactly).first();
            doubleClick(chosen, preco);
            QCOMPARE(items(d, QStringLiteral("ListFieldOrder")),
                     (QStringList{"alterado", "ativo", "cadastro", "codigo", "preco"}));
            QCOMPARE(items(d, QStringLiteral("ListFieldOrderSelect")), QStringList{"Nome Produto"});
            select(d, QStringLiteral("ListFieldOrder"), QStringLiteral("preco"));
            child<QCheckBox>(d, QStringLiteral("ckDesc"))->setChecked(true);
            click(d, QStringLiteral("B_Adiciona"));
            click(d, QStringLiteral("B_OK"));
        };
        kernel::setModalDriver([&](QDialog *d) {
            work(d);
            return result = d->result();
        });
        const QString sql = dlg.Filtro(list.get(), false);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(sql, QStringLiteral("SELECT * FROM ( ") + kItems +
                          QStringLiteral(") X where (codigo > 1)/* Clausula ORDER BY */ order by \"Nome Produto\","
                                         "\"preco\" desc"));
        QCOMPARE(dlg.ordenacao(), QStringLiteral("\"Nome Produto\",\"preco desc\""));
        QCOMPARE(codigos(sql), (QList<int>{2, 3, 4}));
    }

    // A closed query: its columns come from the server; Cancel gives its current statement.
    void cancelGivesTheCurrentStatement() {
        ModuleSession session(*db);
        const QString current = QStringLiteral("SELECT * FROM ( ") + kItems + QStringLiteral(") X where (codigo = 1)");
        auto list = query(current);
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setCriterio(QStringLiteral("codigo = 1"));
        QStringList columns;
        kernel::setModalDriver([&](QDialog *d) {
            columns = items(d, QStringLiteral("ListFieldWhere"));
            child<QPlainTextEdit>(d, QStringLiteral("MemoWhere"))->setPlainText(QStringLiteral("codigo = 2"));
            click(d, QStringLiteral("B_Cancela"));
            return d->result();
        });
        QCOMPARE(dlg.Filtro(list.get(), false), current);
        QCOMPARE(columns.size(), 6);
        QVERIFY(!list->isOpen());
    }

    // A statement the server refuses: message, and the dialog stays open until it is put right.
    void refusalKeepsTheDialogOpen() {
        ModuleSession session(*db);
        auto list = query(kItems);
        list->open();
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setCriterio(QStringLiteral("codigo = = 1"));
        int afterRefusal = -1;
        bool visible = false;
        int result = -1;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            click(d, QStringLiteral("B_OK"));
            afterRefusal = d->result();
            visible = d->isVisible();
            child<QPlainTextEdit>(d, QStringLiteral("MemoWhere"))->setPlainText(QStringLiteral("codigo = 1"));
            click(d, QStringLiteral("B_OK"));
            return result = d->result();
        });
        const QString sql = dlg.Filtro(list.get(), false);
        QCOMPARE(afterRefusal, int(QDialog::Rejected));
        QVERIFY(visible);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(sql, QStringLiteral("SELECT * FROM ( ") + kItems + QStringLiteral(") X where (codigo = 1)"));
        const auto &shown = kernel::Messages::history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().icon, kernel::MsgIcon::Error);
        QVERIFY2(shown.first().text.startsWith(kRefused), qPrintable(shown.first().text));
        QVERIFY(shown.first().text.mid(kRefused.size()).contains(QStringLiteral("syntax error")));
    }

    // Hidden: the refusal shows its message, then stops the caller silently.
    void hiddenRefusalAborts() {
        ModuleSession session(*db);
        auto list = query(kItems);
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setOrdenacao(QStringLiteral("nao_existe"));
        QVERIFY_THROWS_EXCEPTION(kernel::Abort, dlg.Filtro(list.get(), true));
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith(kRefused));
        QVERIFY(messages().first().contains(QStringLiteral("column \"nao_existe\" does not exist")));
        QVERIFY(dlg.ResultCommand.isEmpty());
    }

    // The check reads no row, however large the list: the server compiles and describes the very
    // statement handed back, without running it.
    void checkFetchesNothing_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QString>("check");
        const QString base = QStringLiteral("SELECT * FROM ( SELECT n, h FROM public.filtro_grande) X");
        QTest::newRow("criterion") << "n > 10"
                                   << "" << base + " where (n > 10)";
        QTest::newRow("no criterion") << ""
                                      << "" << base;
        QTest::newRow("ordering") << "n > 10"
                                  << "\"h desc\""
                                  << base + " where (n > 10)/* Clausula ORDER BY */ order by \"h\" desc";
        // The brackets closed and reopened by the user once made the check read every row.
        QTest::newRow("unbalanced brackets") << "1=1) OR (1=1"
                                             << "" << base + " where (1=1) OR (1=1)";
    }
    void checkFetchesNothing() {
        QFETCH(QString, criterio);
        QFETCH(QString, ordem);
        QFETCH(QString, check);
        ModuleSession session(*db);
        const QString big = QStringLiteral("SELECT n, h FROM public.filtro_grande");
        auto list = query(big);
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = big;
        dlg.setCriterio(criterio);
        dlg.setOrdenacao(ordem);
        bool opened = false;
        dlg.Query1->afterOpen = [&](Dataset &) { opened = true; };
        QElapsedTimer timer;
        timer.start();
        const QString sql = dlg.Filtro(list.get(), true);
        QCOMPARE(dlg.CheckedStatement, check);
        QCOMPARE(sql, check);
        QVERIFY(!opened);
        QVERIFY(!list->isOpen());
        // Five million rows read would take seconds.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    // A criterion that names a routine writing to the database: the check compiles it without
    // calling it; the list then runs it where nothing can be written, so it fails, and the list
    // stays as it was, its title clicks still sorting it without the criterion.
    void criterionThatWritesNeverRuns() {
        ModuleSession session(*db);
        const QString criterio = QStringLiteral("1=1) AND (public.filtro_anota()");
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setCriterio(criterio);
        auto items = query(kItems);
        const QString sql = dlg.Filtro(items.get(), true);
        QVERIFY(sql.contains(QStringLiteral("filtro_anota")));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM public.filtro_vitima")), QStringLiteral("3"));

        registries::TF_Marca list;
        list.show();
        const QString before = list.Q_Marca->sql();
        const int rows = list.Q_Marca->recordCount();
        QVERIFY(rows > 0);
        QString error;
        try {
            list.AplicaFiltro(criterio);
        } catch (const db::Error &e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QStringLiteral("read-only transaction")), qPrintable(error));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM public.filtro_vitima")), QStringLiteral("3"));
        QCOMPARE(list.Q_Marca->sql(), before);
        QVERIFY(list.Q_Marca->isOpen());
        QCOMPARE(list.Q_Marca->recordCount(), rows);
        QVERIFY(list.ULTIMA_CONDICAO_EXTRA.isEmpty());
        QVERIFY(!session.connection() || PQtransactionStatus(session.connection()) == PQTRANS_IDLE);
        Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(1);
        QVERIFY(list.Q_Marca->isOpen());
        QVERIFY(!list.Q_Marca->sql().contains(QStringLiteral("filtro_anota")));
        QCOMPARE(list.Q_Marca->recordCount(), rows);
        // A criterion that only reads runs as before, outside any transaction afterwards.
        list.AplicaFiltro(QStringLiteral("codigo_marca > 0"));
        QCOMPARE(list.Q_Marca->recordCount(), rows);
        QCOMPARE(PQtransactionStatus(session.connection()), PQTRANS_IDLE);
    }

    // Every page of a filtered list is read where nothing can be written, not only the first: a
    // criterion that writes only for a row another session adds after the first page passes that
    // page, and is refused on the next one and on a sort that reads the row. Nothing is written,
    // the error is shown, and the list keeps its rows and reads on once the row is gone.
    void laterPagesOfAFilteredListAreReadOnly() {
        ModuleSession session(*db);
        Dialogs dialogs;
        registries::TF_Marca list;
        list.Q_Marca->setPageSize(3);
        list.AplicaFiltro(
            QStringLiteral("CASE WHEN descricao = 'GRAVA' THEN public.filtro_anota() ELSE codigo_marca > 0 END"));
        QCOMPARE(list.Q_Marca->recordCount(), 3);
        QAbstractItemModel *grid = list.DBGrid1->model();
        QVERIFY(grid->canFetchMore({}));
        const QString vitimas = QStringLiteral("SELECT count(*) FROM public.filtro_vitima");
        QCOMPARE(db->adminValue(vitimas), QStringLiteral("3"));
        db->admin(QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (901, 'GRAVA')"));

        grid->fetchMore({}); // as the grid asks when scrolled to its end
        Q_EMIT list.DBGrid1->horizontalHeader()->sectionClicked(1);
        QCOMPARE(dialogs.errors.size(), 2);
        for (const QString &e : std::as_const(dialogs.errors))
            QVERIFY2(e.contains(QStringLiteral("read-only transaction")), qPrintable(e));
        QCOMPARE(db->adminValue(vitimas), QStringLiteral("3"));
        QCOMPARE(PQtransactionStatus(session.connection()), PQTRANS_IDLE);
        QVERIFY(list.Q_Marca->isOpen());
        QCOMPARE(list.Q_Marca->recordCount(), 3);
        QVERIFY(list.Q_Marca->readOnlyReads());

        db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca = 901"));
        grid->fetchMore({});
        QCOMPARE(list.Q_Marca->recordCount(), 6);
        QCOMPARE(dialogs.errors.size(), 2);
        // Another statement set on the list is its own again: read as any other.
        list.Q_Marca->setSql(list.SQL_INICIAL_Filtro);
        QVERIFY(!list.Q_Marca->readOnlyReads());
    }

    // The criterion is one expression in one statement: a second statement is refused and runs not.
    void secondStatementIsRefused_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("reason");
        const QString semicolon = QStringLiteral("1=1; DELETE FROM public.filtro_vitima");
        // Parentheses closed by the user: three statements that each compile on their own.
        const QString balanced = QStringLiteral("1=1); DELETE FROM public.filtro_vitima; SELECT (true");
        QTest::newRow("semicolon, shown") << semicolon << false << "syntax error";
        QTest::newRow("semicolon, hidden") << semicolon << true << "syntax error";
        QTest::newRow("balanced, shown") << balanced << false << "cannot insert multiple commands";
        QTest::newRow("balanced, hidden") << balanced << true << "cannot insert multiple commands";
    }
    void secondStatementIsRefused() {
        QFETCH(QString, criterio);
        QFETCH(bool, hidden);
        QFETCH(QString, reason);
        ModuleSession session(*db);
        auto list = query(kItems);
        list->open();
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = kItems;
        dlg.setCriterio(criterio);
        int result = -1;
        kernel::setModalDriver([&](QDialog *d) {
            click(d, QStringLiteral("B_OK"));
            return result = d->result();
        });
        if (hidden) {
            QVERIFY_THROWS_EXCEPTION(kernel::Abort, dlg.Filtro(list.get(), true));
        } else {
            QCOMPARE(dlg.Filtro(list.get(), false), kItems);
            QCOMPARE(result, int(QDialog::Rejected));
        }
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith(kRefused));
        QVERIFY2(messages().first().contains(reason), qPrintable(messages().first()));
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM public.filtro_vitima")), QStringLiteral("3"));
    }

    // The query's parameters are recorded and bound to the check (and handed back to the caller).
    void parametersAreRecordedAndBound() {
        ModuleSession session(*db);
        const QString sql = kItems + QStringLiteral(" WHERE codigo >= :minimo AND \"Nome Produto\" <> :Nome");
        const db::Params params{{QStringLiteral("MINIMO"), 2}, {QStringLiteral("nome"), QStringLiteral("Adubo")}};
        auto list = query(sql, params);
        list->open();
        TF_FiltroGlobal dlg;
        dlg.SQL_MAINTABLE = sql;
        dlg.setCriterio(QStringLiteral("preco < :minimo * 100"));
        const QString filtered = dlg.Filtro(list.get(), true);
        QCOMPARE(dlg.ParametersCount, 2);
        QCOMPARE(dlg.ParametersValues.size(), 2);
        QCOMPARE(dlg.ParametersValues[0].name, QStringLiteral("minimo"));
        QCOMPARE(dlg.ParametersValues[0].value, QVariant(2));
        QCOMPARE(dlg.ParametersValues[0].type, db::FieldType::Integer);
        QCOMPARE(dlg.ParametersValues[1].name, QStringLiteral("Nome"));
        QCOMPARE(dlg.ParametersValues[1].value, QVariant(QStringLiteral("Adubo")));
        QCOMPARE(dlg.ParametersValues[1].type, db::FieldType::String);
        QCOMPARE(codigos(filtered, params), (QList<int>{2, 4}));

        TF_FiltroGlobal plain;
        plain.SQL_MAINTABLE = kItems;
        auto noParams = query(kItems);
        plain.Filtro(noParams.get(), true);
        QCOMPARE(plain.ParametersCount, 0);
        QVERIFY(plain.ParametersValues.isEmpty());
    }

    void captionsAndHints() {
        TF_FiltroGlobal dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Filtro"));
        const struct {
            const char *name, *text, *hint;
        } buttons[] = {{"B_OK", "&OK", ""},
                       {"B_Cancela", "&Cancela", ""},
                       {"B_Limpar", "&Limpar", ""},
                       {"B_Restaurar", "&Restaurar", ""},
                       {"B_Igual", "=", "Igual"},
                       {"B_Diferente", "<>", "Diferente"},
                       {"B_Menor", "<", "Menor"},
                       {"B_Maior", ">", "Maior"},
                       {"B_MenorIgual", "<=", "Menor ou Igual"},
                       {"B_MaiorIgual", ">=", "Maior ou Igual"},
                       {"B_AbreParenteses", "(", "Abre Parênteses"},
                       {"B_FechaParenteses", ")", "Fecha Parênteses"},
                       {"B_E", "E", ""},
                       {"B_OU", "OU", ""},
                       {"B_IniciadoPor", "Iniciado por", ""},
                       {"B_Contendo", "Contendo", ""},
                       {"B_FinalizadoPor", "Finalizado por", ""},
                       {"B_Periodo", "Período", ""},
                       {"B_Adiciona", "&Adiciona >>", ""},
                       {"B_Remove", "<< &Remove", ""},
                       {"ckDesc", "Decrescente", ""}};
        for (const auto &b : buttons) {
            auto *w = child<QAbstractButton>(&dlg, QString::fromUtf8(b.name));
            QCOMPARE(w->text(), QString::fromUtf8(b.text));
            QCOMPARE(w->toolTip(), QString::fromUtf8(b.hint));
        }
        QCOMPARE(dlg.PageControl1->tabText(0), QStringLiteral("Critério de Seleção"));
        QCOMPARE(dlg.PageControl1->tabText(1), QStringLiteral("Classificação"));
    }

    // The two-button frame: results of its buttons, and Enter moving on instead of closing.
    void frameButtons_data() {
        QTest::addColumn<bool>("fifth");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("TFilter OK") << false << "B_OK" << int(QDialog::Accepted);
        QTest::newRow("TFilter Cancela") << false << "B_Cancela" << int(QDialog::Rejected);
        QTest::newRow("TFilter5 OK") << true << "B_OK" << int(QDialog::Accepted);
        QTest::newRow("TFilter5 Cancela") << true << "B_Cancela" << int(QDialog::Rejected);
    }
    void frameButtons() {
        QFETCH(bool, fifth);
        QFETCH(QString, button);
        QFETCH(int, result);
        std::unique_ptr<framework::TFilter> f(fifth ? new framework::TFilter5 : new framework::TFilter);
        bool visible = true;
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            click(d, button);
            visible = d->isVisible();
            return d->result();
        });
        QCOMPARE(kernel::execModal(f.get()), result);
        QVERIFY(!visible);
    }

    void enterMovesOn() {
        framework::TFilter f;
        auto *layout = new QVBoxLayout(f.Panel_Client);
        auto *first = new QLineEdit(f.Panel_Client);
        auto *spin = new QSpinBox(f.Panel_Client);
        auto *combo = new QComboBox(f.Panel_Client);
        combo->setEditable(true);
        auto *grid = new QTableView(f.Panel_Client);
        auto *model = new QStandardItemModel(2, 3, grid);
        grid->setModel(model);
        auto *last = new QLineEdit(f.Panel_Client);
        layout->addWidget(first);
        layout->addWidget(spin);
        layout->addWidget(combo);
        layout->addWidget(grid);
        layout->addWidget(last);
        f.show();
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        // Controls with an editor inside (spin box, editable combo) move on from the control.
        const auto focusedIn = [&f](QWidget *control) {
            return f.focusWidget() == control || control->isAncestorOf(f.focusWidget());
        };
        QVERIFY(focusedIn(spin));
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        QVERIFY(focusedIn(combo));
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        QCOMPARE(f.focusWidget(), grid);
        grid->setCurrentIndex(model->index(1, 1));
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(grid->currentIndex(), model->index(1, 2));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex(), model->index(1, 0));
        QCOMPARE(f.focusWidget(), grid);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(f.focusWidget() != last);
    }
};

QTEST_MAIN(TestFilter)
#include "test_filter.moc"
