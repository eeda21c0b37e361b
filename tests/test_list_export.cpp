// Exporting a list to CSV and XLSX: every row of the list's statement as it stands (filter and title
// sort applied), the grid's shown columns in their order with their titles, read back with Python's
// csv module and openpyxl; a cancel, a refused folder and a full disk leave no file behind.
#include "db/connection.h"
#include "framework/csv_writer.h"
#include "framework/dataset.h"
#include "framework/entry_grid.h"
#include "framework/list_export.h"
#include "framework/lookup.h"
#include "framework/xlsx_writer.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "registries/embalagem.h"
#include "support/save_dialog.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace testing;
using framework::Dataset;
using framework::ExportFormat;

namespace {

// The rows read back by Python's csv module (";" separated, the byte-order mark taken off).
const QString kReadCsv = QStringLiteral("import csv, json, sys\n"
                                        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                        "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n");

// Every cell read back by openpyxl: value, Python type, number format and boldness; and the pane.
const QString kReadXlsx = QStringLiteral(
    "import datetime, json, sys, openpyxl\n"
    "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
    "def cell(c):\n"
    "    v = c.value\n"
    "    if isinstance(v, (datetime.date, datetime.datetime)):\n"
    "        v = v.isoformat()\n"
    "    return {'v': v, 't': type(c.value).__name__, 'f': c.number_format, 'b': bool(c.font.b)}\n"
    "print(json.dumps({'freeze': ws.freeze_panes, 'rows': [[cell(c) for c in r] for r in ws.iter_rows()]}))\n");

// A list window over the awkward rows, as a registry's list declares itself: its dataset with a
// key and a display format, its grid with titles and a hidden column.
class ExportList : public framework::TF_EntryGrid2 {
public:
    Dataset *Q_Teste;
    QTableView *DBGrid1;
    ExportList() {
        setWindowTitle(QStringLiteral("Exportação"));
        Q_Teste = new Dataset(this);
        Q_Teste->setObjectName(QStringLiteral("Q_Teste"));
        Q_Teste->setSql(QStringLiteral("SELECT id, descricao, valor, quantidade, data_ref, momento, interno"
                                       " FROM public.exporta_teste\n/* Clausula ORDER BY */\nORDER BY id"));
        Q_Teste->setKeyFields({QStringLiteral("ID")});
        Q_Teste->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral(",0.00"));
        MainTable = Q_Teste;
        DBGrid1 = createGrid(
            QStringLiteral("DBGrid1"), Q_Teste,
            {{QStringLiteral("ID"), QStringLiteral("Código")},
             {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
             {QStringLiteral("VALOR"), QStringLiteral("Valor (R$)")},
             {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde.")},
             {QStringLiteral("DATA_REF"), QStringLiteral("Data")},
             {QStringLiteral("MOMENTO"), QStringLiteral("Momento")},
             {QStringLiteral("INTERNO"), QStringLiteral("Interno"), 100, Qt::AlignLeft | Qt::AlignVCenter, false}});
    }
};

QJsonArray csvRows(const QString &path) {
    return QJsonDocument::fromJson(runPython(kReadCsv, {path})).array();
}
QJsonObject xlsx(const QString &path) {
    return QJsonDocument::fromJson(runPython(kReadXlsx, {path})).object();
}
QStringList row(const QJsonArray &rows, int i) {
    QStringList out;
    for (const QJsonValue &v : rows[i].toArray())
        out << v.toString();
    return out;
}
QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestListExport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    Dialogs dialogs;
    QTemporaryDir dir;

    QString file(const QString &name) const { return dir.filePath(name); }

    // Exports the list through its pop-up item as the user does.
    void exportThroughMenu(QWidget *window, const QString &path, const QString &filter) {
        dialogs["SaveDialog"] = saveAs(path, filter);
        dialogs.install();
        child<QAction>(window, "Exportar1")->trigger();
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("list_export"));
        db->admin(QStringLiteral(
            "CREATE TABLE public.exporta_teste (id integer PRIMARY KEY, descricao varchar(200), valor numeric(14,3),\n"
            "    quantidade integer, data_ref date, momento timestamp, interno varchar(20));\n"
            "GRANT SELECT ON public.exporta_teste TO kavro_user;\n"
            "INSERT INTO public.exporta_teste VALUES\n"
            " (1, 'Parafuso; sextavado', 1234567.5, 10, '2024-01-05', '2024-01-05 13:45:10', 'x'),\n"
            " (2, 'Diz \"olá\" e sai', -0.125, 0, '1999-12-31', NULL, 'x'),\n"
            " (3, E'Linha 1\\nLinha 2\\r\\nLinha 3', NULL, 7, NULL, '2024-02-29 00:00:00', 'x'),\n"
            " (4, 'Ação çãõ 日本語 Ελληνικά', 1000000, -3, '2024-02-29', '2023-12-31 23:59:59', 'x'),\n"
            " (5, NULL, 0.5, NULL, '2000-01-01', NULL, 'x'),\n"
            " (6, '  espaços  ', 42, 2147483647, '2024-03-01', NULL, 'x'),\n"
            " (7, '\"', 3.999, 1, '2024-03-02', NULL, 'x');\n"));
        session = std::make_unique<ModuleSession>(*db);
        QVERIFY(dir.isValid());
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    void init() {
        kernel::Messages::clearHistory();
        dialogs.clear();
        answer({});
    }

    // CSV: every row in the list's order, the shown columns with their titles, awkward texts quoted,
    // numbers with a decimal comma in the grid's decimals, dates dd/mm/yyyy, the byte-order mark.
    void csvHoldsEveryRowAsTheGridShowsIt() {
        ExportList list;
        list.show();
        list.Q_Teste->setPageSize(2); // the grid has read one page; the export reads them all
        const QString path = file(QStringLiteral("lista.csv"));
        exportThroughMenu(&list, path, QStringLiteral("Arquivo CSV (*.csv)"));
        QCOMPARE(lastMessage(), QStringLiteral("Exportação concluída: 7 registros gravados em \"%1\".").arg(path));

        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                                 "C\xC3\xB3"
                                 "digo;"));
        QVERIFY(bytes.contains("\r\n"));

        const QJsonArray rows = csvRows(path);
        QCOMPARE(rows.size(), 8);
        QCOMPARE(row(rows, 0), (QStringList{"Código", "Descrição", "Valor (R$)", "Qtde.", "Data", "Momento"}));
        QCOMPARE(row(rows, 1),
                 (QStringList{"1", "Parafuso; sextavado", "1234567,50", "10", "05/01/2024", "05/01/2024 13:45:10"}));
        QCOMPARE(row(rows, 2), (QStringList{"2", "Diz \"olá\" e sai", "-0,13", "0", "31/12/1999", ""}));
        QCOMPARE(row(rows, 3), (QStringList{"3", "Linha 1\nLinha 2\r\nLinha 3", "", "7", "", "29/02/2024"}));
        QCOMPARE(row(rows, 4), (QStringList{"4", "Ação çãõ 日本語 Ελληνικά", "1000000,00", "-3", "29/02/2024",
                                            "31/12/2023 23:59:59"}));
        QCOMPARE(row(rows, 5), (QStringList{"5", "", "0,50", "", "01/01/2000", ""}));
        QCOMPARE(row(rows, 6), (QStringList{"6", "  espaços  ", "42,00", "2147483647", "01/03/2024", ""}));
        QCOMPARE(row(rows, 7), (QStringList{"7", "\"", "4,00", "1", "02/03/2024", ""}));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("lista.csv")}); // no temporary file left
    }

    // The statement as it stands: the filter's condition and a title sort (descending after a second
    // click) choose and order the rows; a column the user moved is exported where it is shown.
    void exportFollowsFilterSortAndColumnOrder() {
        ExportList list;
        list.show();
        list.AplicaFiltro(QStringLiteral("quantidade >= 0"));
        const int data = 4;
        list.OnCliqueTitulo(list.DBGrid1, data);
        list.OnCliqueTitulo(list.DBGrid1, data); // descending
        list.DBGrid1->horizontalHeader()->moveSection(data, 0);
        list.DBGrid1->setColumnHidden(2, true);
        const QString path = file(QStringLiteral("filtrada.csv"));
        exportThroughMenu(&list, path, {});
        const QJsonArray rows = csvRows(path);
        QCOMPARE(row(rows, 0), (QStringList{"Data", "Código", "Descrição", "Qtde.", "Momento"}));
        QStringList ids;
        for (int i = 1; i < rows.size(); ++i)
            ids << row(rows, i)[1];
        QCOMPARE(ids, (QStringList{"3", "7", "6", "1", "2"})); // a Null date first, as the list shows it
        QFile::remove(path);
    }

    // XLSX: numbers as numbers in the grid's format, dates as dates, text as text, the title row
    // bold and frozen.
    void xlsxHoldsTypedCells() {
        ExportList list;
        list.show();
        const QString path = file(QStringLiteral("lista.xlsx"));
        exportThroughMenu(&list, path, QStringLiteral("Planilha Excel (*.xlsx)"));
        QCOMPARE(lastMessage(), QStringLiteral("Exportação concluída: 7 registros gravados em \"%1\".").arg(path));
        const QJsonObject book = xlsx(path);
        QCOMPARE(book[QStringLiteral("freeze")].toString(), QStringLiteral("A2"));
        const QJsonArray rows = book[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 8);
        auto cell = [&rows](int r, int c) { return rows[r].toArray()[c].toObject(); };
        const QStringList titles{"Código", "Descrição", "Valor (R$)", "Qtde.", "Data", "Momento"};
        QCOMPARE(rows[0].toArray().size(), titles.size());
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(cell(0, c)[QStringLiteral("v")].toString(), titles[c]);
            QVERIFY(cell(0, c)[QStringLiteral("b")].toBool());
        }
        QVERIFY(!cell(1, 1)[QStringLiteral("b")].toBool());
        struct Expected {
            int row, column;
            QVariant value;
            QString type, format;
        };
        const QList<Expected> expected{
            {1, 0, 1, "int", "General"},
            {1, 1, "Parafuso; sextavado", "str", "General"},
            {1, 2, 1234567.5, "float", "#,##0.00"},
            {1, 4, "2024-01-05T00:00:00", "datetime", "dd/mm/yyyy"},
            {1, 5, "2024-01-05T13:45:10", "datetime", "dd/mm/yyyy hh:mm:ss"},
            {2, 1, "Diz \"olá\" e sai", "str", "General"},
            {2, 2, -0.125, "float", "#,##0.00"},
            {2, 5, QVariant(), "NoneType", "General"},
            {3, 1, "Linha 1\nLinha 2\nLinha 3", "str", "General"}, // a sheet keeps LF line breaks
            {3, 2, QVariant(), "NoneType", "General"},
            {4, 1, "Ação çãõ 日本語 Ελληνικά", "str", "General"},
            {4, 3, -3, "int", "General"},
            {6, 1, "  espaços  ", "str", "General"},
            {6, 3, 2147483647, "int", "General"},
        };
        for (const Expected &e : expected) {
            const QJsonObject c = cell(e.row, e.column);
            const QString where = QStringLiteral("row %1 column %2").arg(e.row).arg(e.column);
            QVERIFY2(c[QStringLiteral("t")].toString() == e.type, qPrintable(where + " " + c["t"].toString()));
            QVERIFY2(c[QStringLiteral("f")].toString() == e.format, qPrintable(where + " " + c["f"].toString()));
            QVERIFY2(e.value.isValid() ? c[QStringLiteral("v")].toVariant() == e.value
                                       : c[QStringLiteral("v")].isNull(),
                     qPrintable(where));
        }
    }

    // A lookup dialog's grid exports its rows too, without the column it hides.
    void lookupGridExports() {
        const QString path = file(QStringLiteral("pesquisa.csv"));
        dialogs["lookup"] = [&](QDialog *d) {
            dialogs["SaveDialog"] = saveAs(path, {});
            child<QAction>(d, "Exportar1")->trigger();
            click(d, QStringLiteral("B_Cancela"));
        };
        dialogs.install();
        QVariant result;
        framework::pesquisaGlobal5()->Open(
            QStringLiteral("SELECT ctid AS rowid, id \"Código\", descricao \"Descrição\" FROM public.exporta_teste"
                           " WHERE id <= 2"),
            2, result);
        const QJsonArray rows = csvRows(path);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(row(rows, 0), (QStringList{"Código", "Descrição"}));
        QCOMPARE(row(rows, 2), (QStringList{"2", "Diz \"olá\" e sai"}));
    }

    // Every list window has the item, with Ctrl+E.
    void registryListsOfferTheItem() {
        registries::TF_Embalagem list;
        QAction *item = child<QAction>(&list, "Exportar1");
        QCOMPARE(item->text(), QStringLiteral("Exportar..."));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QVERIFY(list.PopupMenu1->actions().contains(item));
    }

    // An existing file is replaced only when the user says so.
    void existingFileIsReplacedOnlyOnYes() {
        ExportList list;
        list.show();
        const QString path = file(QStringLiteral("existente.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        answer({kernel::MB_No});
        exportThroughMenu(&list, path, {});
        QCOMPARE(messages().constFirst(), QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antigo"));
        f.close();
        answer({kernel::MB_Yes});
        exportThroughMenu(&list, path, {});
        QCOMPARE(csvRows(path).size(), 8);
        QFile::remove(path);
    }

    // A cancel midway, a folder that refuses the file and a full disk leave no file (and an
    // existing file as it was), with a message that says why.
    void cancelAndFailuresLeaveNoFile_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(ExportFormat::Csv);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
    }
    void cancelAndFailuresLeaveNoFile() {
        QFETCH(int, format);
        const auto fmt = ExportFormat(format);
        ExportList list;
        list.show();
        const QList<framework::ExportColumn> columns = framework::shownColumns(list.DBGrid1);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saida"));

        // A cancel after the first page of two rows.
        QList<qint64> asked;
        const framework::ExportOutcome outcome = framework::exportRows(
            *list.Q_Teste, columns, path, fmt,
            [&asked](qint64 rows) {
                asked << rows;
                return false;
            },
            2);
        QVERIFY(outcome.cancelled);
        QCOMPARE(asked, QList<qint64>{2});
        QCOMPARE(filesIn(folder.path()), QStringList());

        // The same with a file there already: it stays as it was.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        QVERIFY(framework::exportRows(
                    *list.Q_Teste, columns, path, fmt, [](qint64) { return false; }, 2)
                    .cancelled);
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("saida")});
        QFile::remove(path);

        // A folder that refuses the file: a path under a plain file (and, for a user that is not the
        // superuser, a folder without write permission).
        QStringList refused{folder.filePath(QStringLiteral("saida/lista"))};
        {
            QFile plain(folder.filePath(QStringLiteral("saida")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        if (::geteuid() != 0) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("fechada")));
            QFile::setPermissions(folder.filePath(QStringLiteral("fechada")), QFile::ReadOwner | QFile::ExeOwner);
            refused << folder.filePath(QStringLiteral("fechada/lista"));
        }
        for (const QString &target : refused) {
            try {
                framework::exportRows(*list.Q_Teste, columns, target, fmt);
                QFAIL("the export went on in a folder that refuses files");
            } catch (const kernel::MessageError &e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n"
                                                               "A pasta")
                                                    .arg(target)),
                         qPrintable(e.message()));
            }
        }
        QFile::remove(folder.filePath(QStringLiteral("saida")));
        QFile::setPermissions(folder.filePath(QStringLiteral("fechada")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // A full disk: files of this process may not grow past a few kilobytes. (The workbook's
        // library does not report its own temporary files' failures; its writer looks at the room
        // left on the disk instead, which a limit per process does not show.)
        if (fmt == ExportFormat::Xlsx)
            return;
        db->admin(QStringLiteral("CREATE TABLE IF NOT EXISTS public.exporta_grande AS "
                                 "SELECT g AS id, repeat('x', 200) || g AS descricao FROM generate_series(1, 2000) g;"
                                 "GRANT SELECT ON public.exporta_grande TO kavro_user;"));
        Dataset big;
        big.setSql(QStringLiteral("SELECT id, descricao FROM public.exporta_grande ORDER BY id"));
        big.setKeyFields({QStringLiteral("ID")});
        big.open();
        const QList<framework::ExportColumn> bigColumns{
            {QStringLiteral("id"), QStringLiteral("Código"), db::FieldType::Integer, {}},
            {QStringLiteral("descricao"), QStringLiteral("Descrição"), db::FieldType::String, {}}};
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 16 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        QString failure;
        try {
            framework::exportRows(big, bigColumns, path, fmt);
        } catch (const kernel::MessageError &e) {
            failure = e.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(failure.startsWith(QStringLiteral("Não foi possível gravar o arquivo")), qPrintable(failure));
        QCOMPARE(filesIn(folder.path()), QStringList());
    }

    // The writers' own rules, on the values the lists hold.
    void csvFieldsAndSheetFormats() {
        using framework::CsvWriter;
        QCOMPARE(CsvWriter::quoted(QStringLiteral("a;b")), QStringLiteral("\"a;b\""));
        QCOMPARE(CsvWriter::quoted(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        QCOMPARE(CsvWriter::quoted(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));
        QCOMPARE(CsvWriter::quoted(QStringLiteral("a,b")), QStringLiteral("a,b"));
        using framework::XlsxWriter;
        QCOMPARE(XlsxWriter::numberFormat(QString()), QString());
        QCOMPARE(XlsxWriter::numberFormat(QStringLiteral("0.00")), QStringLiteral("0.00"));
        QCOMPARE(XlsxWriter::numberFormat(QStringLiteral(",0.000")), QStringLiteral("#,##0.000"));
        QCOMPARE(XlsxWriter::numberFormat(QStringLiteral("#,##0")), QStringLiteral("#,##0"));
    }
};

QTEST_MAIN(TestListExport)
#include "test_list_export.moc"
