// Listings built from grids, the standard report frame, the preview window and the printed list of
// accounting inconsistencies, checked on the PDF files they produce.
#include "db/connection.h"
#include "framework/dataset.h"
#include "framework/dataset_model.h"
#include "framework/listing.h"
#include "framework/preview.h"
#include "framework/preview_viewer.h"
#include "framework/report.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "shell/inconsistencia.h"
#include "kernel/modal.h"
#include "kernel/services.h"
#include "support/testdb.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace testing;
using framework::Column;

namespace {

// Three hundred rows from generate_series, one output column per entry of kFields; grupo cycles
// through "Grupo 0" to "Grupo 6" by g % 7. The row count makes the listing run to 7 portrait or 10
// landscape pages, which the tests count on.
const QString kItems =
    QStringLiteral("SELECT g AS codigo, 'Item ' || g AS descricao, g * 1.5 AS preco, 'Grupo ' || (g % 7) AS grupo,"
                   " 'Obs ' || g AS obs, 'Extra ' || g AS extra FROM generate_series(1, 300) g");
// Kept in the same order as kFields and as the widths lists, so index i names one column
// everywhere; the checks find these titles in the PDF text to tell which columns printed and in
// what order.
const QStringList kTitles = {QStringLiteral("Código"), QStringLiteral("Descrição"),  QStringLiteral("Preço"),
                             QStringLiteral("Grupo"),  QStringLiteral("Observação"), QStringLiteral("Extra")};
// The field names the Grid binds each Column to; each must match an output column name of kItems.
const QStringList kFields = {QStringLiteral("codigo"), QStringLiteral("descricao"), QStringLiteral("preco"),
                             QStringLiteral("grupo"),  QStringLiteral("obs"),       QStringLiteral("extra")};

// A list grid as the list windows build it: a QTableView over a DatasetModel with declared
// columns, the widths applied to the view.
struct Grid {
    // Declared before the view, so it is destroyed after it: the model, a child of the view, goes
    // away with the view while the dataset it reads is still alive.
    framework::Dataset dataset;
    QTableView view;
    // Owned by the view through its QObject parent; the pointer is kept only to reach the model
    // from the tests.
    framework::DatasetModel *model = nullptr;

    // widths indexes kFields and kTitles in step, so it takes at most six entries and a shorter
    // list builds only the leading columns.
    Grid(const QString &sql, const QList<int> &widths) {
        dataset.setSql(sql);
        QList<Column> columns;
        for (int i = 0; i < widths.size(); ++i) {
            Column c{kFields[i], kTitles[i], widths[i]};
            // Only the two numeric columns are right-aligned; gridOrderAndHiddenColumns checks
            // that Código's numbers end at its right edge.
            if (kFields[i] == QLatin1String("codigo") || kFields[i] == QLatin1String("preco"))
                c.alignment = Qt::AlignRight | Qt::AlignVCenter;
            columns << c;
        }
        // The model gets its columns before the view sees it, so the header is built from the
        // declared titles.
        model = new framework::DatasetModel(&dataset, &view);
        model->setColumns(columns);
        view.setModel(model);
        // Opened after the model is attached; columnsFitTurnOrDrop relies on this reading only a
        // first page of rows, leaving the listing to fetch the rest.
        dataset.open();
        // Widths are applied only now, after setModel has given the header its sections.
        for (int i = 0; i < widths.size(); ++i)
            view.setColumnWidth(i, widths[i]);
    }
};

// Waits up to 60 seconds; a timeout or a nonzero exit only logs a warning, and whatever the
// program wrote to stdout is still returned, so a failing tool shows up as empty text in the
// checks.
QString run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 0 means the whole document; "-layout" keeps words of one printed line on one text line, so
// the tests can order column titles by indexOf, and "-" sends the text to stdout.
QString pdfText(const QString &file, int page = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
}

// Pages of the PDF with their size in points ("842x595").
QStringList pdfPageSizes(const QString &file) {
    // pdfinfo reports the size of the first page only unless given a page range, hence the range 1
    // to 9999 to list every page.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("9999"), file});
    QStringList sizes;
    // A line such as "Page    1 size: 841.89 x 595.28 pts" becomes "842x595" after qRound of both
    // sides.
    static const QRegularExpression re(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes << QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

// box uses pdftotext's coordinates: the origin is at the top-left of the page and y grows
// downwards, so a larger y means lower on the page.
struct Word {
    QString text;
    QRectF box; // points
};
QList<Word> pdfWords(const QString &file, int page) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
    // Reads the word elements of the XHTML that "-bbox" writes; only "&amp;" is turned back into
    // "&", other entities stay escaped in text.
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        // Width and height come from the max minus the min corner, e.g. xMin 28.3 and xMax 60.1
        // give a box 31.8 points wide.
        words << Word{m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                      QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)};
    }
    return words;
}

// Returns the first word whose text matches exactly, or nullptr; the pointer points into words and
// is valid only while that list lives.
const Word *findWord(const QList<Word> &words, const QString &text) {
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Sizes of the images drawn on a page ("300x104").
QStringList pdfImages(const QString &file, int page) {
    // "pdfimages -list" prints a table with one line per image of the page range rather than
    // extracting the images.
    const QString list =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), file});
    QStringList sizes;
    // The first two lines are the table's heading and its rule of dashes; the third column is the
    // type, the fourth and fifth the width and height, and only rows of type "image" count, so
    // soft masks are skipped.
    for (const QString &line : list.split(u'\n').mid(2)) {
        const QStringList cols = line.simplified().split(u' ');
        if (cols.size() > 4 && cols[2] == QLatin1String("image"))
            sizes << cols[3] + u'x' + cols[4];
    }
    return sizes;
}

// A solid-colour picture encoded as PNG bytes to store as the company logo; its size is what
// pdfImages later tells apart from the designed picture.
QByteArray png(const QSize &size, const QColor &color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Every PDF goes into one temporary directory; cleanup resets the modal driver, the printer output
// file and the logo after each test so the next one starts without a redirected printer or a logo.
class TestListing : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    // A null array sets company 1's logotipo to NULL; any other bytes, even ones that are not a
    // picture, are written hex-encoded and turned back into bytes by PostgreSQL's decode(...,
    // 'hex').
    void setLogo(const QByteArray &bytes) const {
        db->admin(bytes.isNull()
                      ? QStringLiteral("UPDATE kavro_fis.empresa SET logotipo = NULL WHERE codigo_empresa = 1")
                      : QStringLiteral("UPDATE kavro_fis.empresa SET logotipo = decode('%1', 'hex') "
                                       "WHERE codigo_empresa = 1")
                            .arg(QString::fromLatin1(bytes.toHex())));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // LISTING_KEEP_PDF=1 keeps the files written, to look at them.
        if (qEnvironmentVariableIsSet("LISTING_KEEP_PDF")) {
            // With auto-removal off the directory outlives the test, and previewZoomAndPaging also
            // saves a screenshot there.
            dir.setAutoRemove(false);
            qInfo() << "PDF files in" << dir.path();
        }
        db = std::make_unique<TestDatabase>(QStringLiteral("listing"));
    }
    void cleanupTestCase() { db.reset(); }
    void cleanup() {
        kernel::setModalDriver({});
        framework::setPrinterOutputFile({});
        setLogo({});
    }

    // Widths are in report pixels. Their sums: 680 and 718 stay portrait, 1000 turns landscape; in
    // the dropping row Observação would end at 100+400+100+300+300 = 1200, past the landscape
    // width, while Extra still ends at 900+100 = 1000; a first column of 1100 is left out on its
    // own and the rest add up to 900.
    void columnsFitTurnOrDrop_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QStringList>("printed"); // titles, in order
        QTest::newRow("fits portrait") << QList<int>{60, 200, 80, 120, 120, 100} << false << kTitles;
        QTest::newRow("fills portrait exactly") << QList<int>{60, 200, 80, 120, 158, 100} << false << kTitles;
        QTest::newRow("turns landscape") << QList<int>{100, 300, 100, 200, 200, 100} << true << kTitles;
        // Observação would end at 1200: left out, Extra takes its place.
        QTest::newRow("drops what does not fit")
            << QList<int>{100, 400, 100, 300, 300, 100} << true
            << QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço"),
                           QStringLiteral("Grupo"), QStringLiteral("Extra")};
        QTest::newRow("first column wider than landscape")
            << QList<int>{1100, 300, 100, 200, 200, 100} << true
            << QStringList{QStringLiteral("Descrição"), QStringLiteral("Preço"), QStringLiteral("Grupo"),
                           QStringLiteral("Observação"), QStringLiteral("Extra")};
    }
    void columnsFitTurnOrDrop() {
        QFETCH(QList<int>, widths);
        QFETCH(bool, landscape);
        QFETCH(QStringList, printed);
        ModuleSession session(*db);
        Grid grid(kItems, widths);
        // Proves the listing, not the Grid, fetches the remaining rows: the test later expects all
        // 300 items.
        QVERIFY(!grid.dataset.allFetched()); // one page read so far: the listing reads the rest
        framework::TF_Listagem listagem;
        listagem.CriaRelatorio(&grid.view);
        listagem.QRLabel1->text = QStringLiteral("Listagem Itens");
        // The data tag names the file, spaces turned to dashes, so each row keeps its own PDF when
        // the files are kept.
        const QString file = path(QStringLiteral("fit-%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        // salvaPdf returns the number of pages written, which must agree with what pdfinfo finds
        // in the file.
        const int pages = listagem.salvaPdf(file);

        const QStringList sizes = pdfPageSizes(file);
        QCOMPARE(sizes.size(), pages);
        QCOMPARE(pages, landscape ? 10 : 7);
        QCOMPARE(sizes.first(), landscape ? QStringLiteral("842x595") : QStringLiteral("595x842"));
        // Every page has the size of the first, so the orientation is chosen once for the whole
        // listing.
        QCOMPARE(sizes.count(sizes.first()), pages); // turned once, for the whole listing

        // The column header on every page, in the grid's order, without the columns left out.
        for (int page : {1, pages}) {
            const QString text = pdfText(file, page);
            // Starting at -1 lets the first title sit anywhere; each following title must be found
            // strictly after the one before, and a missing title gives -1 and fails.
            qsizetype at = -1;
            for (const QString &title : printed) {
                const qsizetype next = text.indexOf(title);
                QVERIFY2(next > at, qPrintable(title));
                at = next;
            }
            for (const QString &title : kTitles)
                if (!printed.contains(title))
                    QVERIFY2(!text.contains(title), qPrintable(title));
            QVERIFY(text.contains(QStringLiteral("Listagem Itens")));
            QVERIFY(text.contains(QStringLiteral("KAVRO - Sistemas Corporativos")));
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("Página:\\s+%1\\s").arg(page))));
        }

        // Every row once, in order; the values of dropped columns nowhere.
        const QString all = pdfText(file);
        static const QRegularExpression item(QStringLiteral(R"(\bItem (\d+)\b)"));
        QList<int> numbers;
        for (auto it = item.globalMatch(all); it.hasNext();)
            numbers << it.next().captured(1).toInt();
        // Without the Descrição column no "Item n" text may appear at all; with it, all 300
        // numbers appear once each, in order.
        if (printed.contains(QStringLiteral("Descrição"))) {
            QCOMPARE(numbers.size(), 300);
            for (int i = 0; i < 300; ++i)
                QCOMPARE(numbers[i], i + 1);
        } else {
            QVERIFY(numbers.isEmpty());
        }
        // Each row's Observação value shows up exactly when its column is printed, and Extra's
        // last value in every case.
        QCOMPARE(all.contains(QStringLiteral("Obs 17")), printed.contains(QStringLiteral("Observação")));
        QVERIFY(all.contains(QStringLiteral("Extra 300")));

        // The footer's date and page groups sit 328 report pixels (246 points) further right.
        const QList<Word> words = pdfWords(file, 1);
        const Word *pagina = findWord(words, QStringLiteral("Página:"));
        const Word *emissao = findWord(words, QStringLiteral("Emissão:"));
        QVERIFY(pagina && emissao);
        // 0.75 converts report pixels at 96 per inch to points at 72 per inch, so 328 pixels are
        // 246 points; portrait has no shift.
        const double shift = landscape ? 328 * 0.75 : 0;
        // The left margin of 10 mm is 10 / 25.4 * 72 ≈ 28.35 points; in portrait Página: starts at
        // 28.35 + 594 * 0.75 = 473.85, within 3 points.
        QVERIFY2(qAbs(pagina->box.x() - (10 / 25.4 * 72 + (592 + 2) * 0.75 + shift)) < 3,
                 qPrintable(QString::number(pagina->box.x())));
        // In portrait Emissão: starts at 28.35 + 320 * 0.75 = 268.35 points.
        QVERIFY(qAbs(emissao->box.x() - (10 / 25.4 * 72 + (318 + 2) * 0.75 + shift)) < 3);
        const double pageWidth = landscape ? 842 : 595;
        // No word may pass the right margin, e.g. 595 - 28.35 + 1 = 567.65 points in portrait,
        // which checks that dropped columns really leave the page.
        for (const Word &w : words)
            QVERIFY2(w.box.right() <= pageWidth - 10 / 25.4 * 72 + 1, qPrintable(w.text));
    }

    void gridOrderAndHiddenColumns() {
        ModuleSession session(*db);
        Grid grid(kItems, {60, 200, 80, 120, 120, 100});
        // Hiding is by logical index, so column 2 is Preço whatever the visual order.
        grid.view.setColumnHidden(2, true);              // Preço
        // Moves Extra to the first visual position; the listing follows the header's visual order,
        // not the model's.
        grid.view.horizontalHeader()->moveSection(5, 0); // Extra first
        framework::TF_Listagem listagem;
        listagem.CriaRelatorio(&grid.view);
        const QString file = path(QStringLiteral("order.pdf"));
        QVERIFY(listagem.salvaPdf(file) > 0);
        // An unwritable path raises kernel::UserError; the earlier file is left as it was.
        QVERIFY_THROWS_EXCEPTION(kernel::UserError, listagem.salvaPdf(path(QStringLiteral("no/such/folder.pdf"))));
        const QString header = pdfText(file, 1);
        QVERIFY(!header.contains(QStringLiteral("Preço")));
        QVERIFY(header.indexOf(QStringLiteral("Extra")) < header.indexOf(QStringLiteral("Código")));
        QVERIFY(header.indexOf(QStringLiteral("Código")) < header.indexOf(QStringLiteral("Observação")));
        // Right-aligned numbers end at their column's right edge.
        const QList<Word> words = pdfWords(file, 1);
        // With Extra (100 px) first, Código spans 100 to 160 px; minus a 2 px inset its right edge
        // is at 28.35 + 158 * 0.75 = 146.85 points.
        const double codigoRight = 10 / 25.4 * 72 + (100 + 60 - 2) * 0.75;
        bool rightAligned = false;
        for (const Word &w : words)
            rightAligned = rightAligned || (w.text == QLatin1String("1") && qAbs(w.box.right() - codigoRight) < 4);
        QVERIFY(rightAligned);

        // The second generation takes every column, hidden or not, numbers on the right.
        framework::TF_Listagem5 listagem5;
        listagem5.CriaRelatorio(&grid.view);
        QCOMPARE(listagem5.ColumnHeaderBand1.items.size(), size_t(6));
        const framework::ReportItem *preco = nullptr;
        // Items keep the model's column number, so Preço is found by column 2 after the move.
        for (const auto &i : listagem5.DetailBand1.items)
            if (i->column == 2)
                preco = i.get();
        QVERIFY(preco);
        QVERIFY(preco->alignment & Qt::AlignRight);
        // The first detail item is Extra, so TF_Listagem5 also follows the visual order, and it is
        // left-aligned as text.
        QVERIFY(listagem5.DetailBand1.items.front()->alignment & Qt::AlignLeft); // Extra, text
        QVERIFY(pdfText(file).contains(QStringLiteral("Item 300")));
    }

    void emptyDataPrintsNothing() {
        ModuleSession session(*db);
        Grid grid(kItems + QStringLiteral(" WHERE false"), {60, 200, 80, 120, 120, 100});
        framework::TF_Listagem listagem;
        listagem.CriaRelatorio(&grid.view);
        const QString file = path(QStringLiteral("empty.pdf"));
        // No rows means no pages: salvaPdf returns 0 without creating the file, and printing to
        // the redirected printer file writes nothing either.
        QCOMPARE(listagem.pageCount(), 0);
        QCOMPARE(listagem.salvaPdf(file), 0);
        QVERIFY(!QFile::exists(file));
        framework::setPrinterOutputFile(file);
        QCOMPARE(listagem.imprime(), 0);
        QVERIFY(!QFile::exists(file));

        // A grid without a model builds nothing.
        QTableView bare;
        framework::TF_Listagem none;
        // A view without a model leaves the report empty instead of failing.
        none.CriaRelatorio(&bare);
        QCOMPARE(none.pageCount(), 0);
        QVERIFY(none.ColumnHeaderBand1.items.empty());

        // The preview shows no page and offers nothing to print.
        QString status;
        bool printable = true;
        // The driver reads the preview's state and returns without running it, which is all the
        // empty case needs.
        kernel::setModalDriver([&](QDialog *d) {
            d->show();
            auto *preview = qobject_cast<framework::TF_Preview *>(d);
            status = preview->L_Status->text();
            printable = preview->B_Imprime->isEnabled();
            return 0;
        });
        framework::imprimeListagem(&grid.view, QStringLiteral("Listagem Vazia"));
        QCOMPARE(status, QStringLiteral("Nenhuma página"));
        QVERIFY(!printable);
    }

    void logoOrDesignedPicture() {
        ModuleSession session(*db);
        Grid grid(kItems, {60, 200, 80, 120, 120, 100});
        // The designed picture's size, e.g. "300x104", is what pdfImages reports whenever the
        // company's logo is not drawn.
        const QString designed = QStringLiteral("%1x%2")
                                     .arg(framework::TF_Relatorio_Default::designedPicture().width())
                                     .arg(framework::TF_Relatorio_Default::designedPicture().height());
        {
            framework::TF_Listagem listagem; // the company has no logo
            listagem.CriaRelatorio(&grid.view);
            const QString file = path(QStringLiteral("nologo.pdf"));
            QVERIFY(listagem.salvaPdf(file) > 0);
            // Checked on the first and third pages: the picture is in the page header of every
            // page, not only the first.
            QCOMPARE(pdfImages(file, 1), QStringList{designed});
            QCOMPARE(pdfImages(file, 3), QStringList{designed});
        }
        // Bytes that do not decode as an image fall back to the designed picture.
        setLogo("not a picture");
        {
            framework::TF_Listagem listagem;
            listagem.CriaRelatorio(&grid.view);
            const QString file = path(QStringLiteral("badlogo.pdf"));
            QVERIFY(listagem.salvaPdf(file) > 0);
            QCOMPARE(pdfImages(file, 1), QStringList{designed});
        }
        setLogo(png(QSize(64, 32), Qt::red));
        framework::TF_Listagem listagem;
        listagem.CriaRelatorio(&grid.view);
        // The logo is not read by CriaRelatorio; it is loaded later, when the report is rendered.
        QVERIFY(!listagem.logoLoaded());
        const QString first = path(QStringLiteral("logo1.pdf"));
        QVERIFY(listagem.salvaPdf(first) > 0);
        QCOMPARE(pdfImages(first, 1), QStringList{QStringLiteral("64x32")});
        // Loaded once per report: a later change of the logo does not reach this report.
        setLogo(png(QSize(40, 40), Qt::blue));
        const QString second = path(QStringLiteral("logo2.pdf"));
        listagem.prepare();
        QVERIFY(listagem.salvaPdf(second) > 0);
        QCOMPARE(pdfImages(second, 1), QStringList{QStringLiteral("64x32")});
        // A logo switched off keeps the designed picture and is never read.
        framework::TF_Listagem off;
        // Switched off before CriaRelatorio, so prepare never reads the logo and the image keeps
        // the designed picture.
        off.QRImage1->enabled = false;
        off.CriaRelatorio(&grid.view);
        off.prepare();
        QVERIFY(!off.logoLoaded());
        QCOMPARE(off.QRImage1->image, framework::TF_Relatorio_Default::designedPicture());
    }

    void previewZoomAndPaging() {
        ModuleSession session(*db);
        Grid grid(kItems, {60, 200, 80, 120, 120, 100});
        const QString printed = path(QStringLiteral("printed.pdf"));
        const QString saved = path(QStringLiteral("saved.pdf"));
        // Redirects the print button's output to a file so the test can count its pages.
        framework::setPrinterOutputFile(printed);
        bool driven = false;
        kernel::setModalDriver([&](QDialog *d) {
            // Saving through the preview opens a QFileDialog through the same driver; selecting
            // the file and answering Accepted stands in for the user without showing it.
            if (auto *save = qobject_cast<QFileDialog *>(d)) {
                save->selectFile(saved);
                return int(QDialog::Accepted);
            }
            auto *p = qobject_cast<framework::TF_Preview *>(d);
            if (!p)
                return 0;
            // QCOMPARE and QVERIFY leave their function with a plain return on failure, which the
            // driver's int return type does not allow, so the checks run in a void lambda and
            // driven is set only when all of them passed.
            [&] {
                QCOMPARE(p->objectName(), QStringLiteral("F_Preview"));
                QCOMPARE(p->windowTitle(), QStringLiteral("Visualização"));
                QCOMPARE(p->report()->QRLabel1->text, QStringLiteral("Listagem Itens"));
                // Pages are not generated until the preview is shown and active.
                QVERIFY(!p->QRPreview1->generated());
                p->resize(900, 700);
                p->show();
                p->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(p));
                framework::ReportViewer *v = p->QRPreview1;
                QVERIFY(v->generated());
                QStringList zooms;
                for (int i = 0; i < p->AdrockComboBox1->count(); ++i)
                    zooms << p->AdrockComboBox1->itemText(i);
                QCOMPARE(zooms, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                             "50%", "75%", "100%", "150%"}));
                QCOMPARE(p->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
                // The page fills the viewer's width.
                QVERIFY(qAbs(v->pageWidgetSize().width() - v->viewport()->width()) <= 4);
                QCOMPARE(v->pageCount(), 7);
                QCOMPARE(p->NumEdit1->value(), 1);
                QCOMPARE(p->L_Status->text(), QStringLiteral("Página 1 de 7"));
                if (!dir.autoRemove())
                    p->grab().save(path(QStringLiteral("preview.png")));

                QTest::mouseClick(p->B_Ultima, Qt::LeftButton);
                QCOMPARE(p->NumEdit1->value(), 7);
                QCOMPARE(p->L_Status->text(), QStringLiteral("Página 7 de 7"));
                // Next on the last page keeps page 7; the buttons do not run past the ends.
                QTest::mouseClick(p->B_Proxima, Qt::LeftButton);
                QCOMPARE(v->currentPage(), 7);
                QTest::mouseClick(p->B_Primeira, Qt::LeftButton);
                QTest::mouseClick(p->B_Proxima, Qt::LeftButton);
                QCOMPARE(p->NumEdit1->value(), 2);
                QTest::mouseClick(p->B_Anterior, Qt::LeftButton);
                QCOMPARE(v->currentPage(), 1);

                // Typing a page number and Enter.
                p->NumEdit1->selectAll();
                QTest::keyClicks(p->NumEdit1, QStringLiteral("5"));
                QTest::keyClick(p->NumEdit1, Qt::Key_Return);
                QCOMPARE(v->currentPage(), 5);

                // Page Down scrolls ten steps, and at the bottom crosses to the top of the next page.
                QVERIFY(v->atTop());
                QTest::keyClick(p->NumEdit1, Qt::Key_PageDown);
                // Page Down scrolls by ten single steps of the vertical scroll bar.
                QCOMPARE(v->verticalScrollBar()->value(), 10 * v->verticalScrollBar()->singleStep());
                QCOMPARE(v->currentPage(), 5);
                // Up to 100 presses to reach the bottom of the page; reaching it must not leave
                // page 5 yet.
                for (int i = 0; i < 100 && !v->atBottom(); ++i)
                    QTest::keyClick(p->NumEdit1, Qt::Key_PageDown);
                QCOMPARE(v->currentPage(), 5);
                QTest::keyClick(p->NumEdit1, Qt::Key_PageDown);
                QCOMPARE(v->currentPage(), 6);
                QVERIFY(v->atTop());
                // Page Up at the top goes back, showing the bottom of the previous page.
                QTest::keyClick(p->NumEdit1, Qt::Key_PageUp);
                QCOMPARE(v->currentPage(), 5);
                QVERIFY(v->atBottom());
                QTest::keyClick(p->NumEdit1, Qt::Key_Home);
                QVERIFY(v->atTop());
                QTest::keyClick(p->NumEdit1, Qt::Key_Down);
                QCOMPARE(v->verticalScrollBar()->value(), v->verticalScrollBar()->singleStep());
                QTest::keyClick(p->NumEdit1, Qt::Key_Up);
                QVERIFY(v->atTop());
                QTest::keyClick(p->NumEdit1, Qt::Key_End);
                QVERIFY(v->atBottom());
                // With Ctrl, End and Home jump to the last and first pages instead of scrolling.
                QTest::keyClick(p->NumEdit1, Qt::Key_End, Qt::ControlModifier);
                QCOMPARE(p->NumEdit1->value(), 7);
                QTest::keyClick(p->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
                QCOMPARE(p->NumEdit1->value(), 1);

                // Zoom: percentages, the natural size and the whole page.
                const double dpi = v->logicalDpiX() / 96.0;
                p->AdrockComboBox1->setCurrentIndex(p->AdrockComboBox1->findText(QStringLiteral("50%")));
                QCOMPARE(v->scale(), 0.5 * dpi);
                p->AdrockComboBox1->setCurrentIndex(p->AdrockComboBox1->findText(QStringLiteral("Tamanho Normal")));
                QCOMPARE(v->scale(), 1.0 * dpi);
                p->AdrockComboBox1->setCurrentIndex(p->AdrockComboBox1->findText(QStringLiteral("150%")));
                QCOMPARE(v->scale(), 1.5 * dpi);
                // At 150% the page is wider than the viewport, so a horizontal scroll bar appears.
                QVERIFY(v->horizontalScrollBar()->maximum() > 0);
                p->AdrockComboBox1->setCurrentIndex(p->AdrockComboBox1->findText(QStringLiteral("Página Inteira")));
                QVERIFY(v->pageWidgetSize().height() <= v->viewport()->height());
                QVERIFY(v->pageWidgetSize().width() <= v->viewport()->width());
                QCOMPARE(v->verticalScrollBar()->maximum(), 0);
                // After a zoom choice the focus goes back to the page number edit, where the
                // paging keys above act.
                QCOMPARE(QApplication::focusWidget(), p->NumEdit1);

                // Menu items and their shortcuts.
                QStringList items;
                // Separators are skipped; each item is written as text=shortcut.
                for (QAction *a : p->PopupMenu1->actions())
                    if (!a->isSeparator())
                        items << a->text() + u'=' + a->shortcut().toString();
                QCOMPARE(items, (QStringList{"Imprime=Ctrl+P", "Ir para página ...=Ctrl+G", "Zoom=Ctrl+Z",
                                             "Salvar PDF ...=Ctrl+S", "Sair=Esc"}));
                QTest::keyClick(p, Qt::Key_Z, Qt::ControlModifier);
                QCOMPARE(QApplication::focusWidget(), p->AdrockComboBox1);
                QTest::keyClick(p, Qt::Key_G, Qt::ControlModifier);
                QCOMPARE(QApplication::focusWidget(), p->NumEdit1);

                QCOMPARE(p->B_Sair->text(), QStringLiteral("&Sair"));
                QCOMPARE(p->B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
                QCOMPARE(p->B_Imprime->text(), QStringLiteral("&Imprime"));
                QCOMPARE(p->B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
                // Printing writes printed.pdf through the redirected printer; saving goes through
                // the QFileDialog branch of the driver to saved.pdf.
                QTest::mouseClick(p->B_Imprime, Qt::LeftButton);
                QTest::mouseClick(p->B_SalvaPdf, Qt::LeftButton);
                QTest::keyClick(p, Qt::Key_Escape);
                QVERIFY(!p->isVisible());
                driven = true;
            }();
            return 0;
        });
        // imprimeListagem opens the preview through the modal driver, so the lambda above runs
        // inside this call.
        framework::imprimeListagem(&grid.view, QStringLiteral("Listagem Itens"));
        QVERIFY(driven);
        QCOMPARE(pdfPageSizes(printed).size(), 7);
        QCOMPARE(pdfPageSizes(saved).size(), 7);
        QVERIFY(pdfText(saved, 7).contains(QStringLiteral("Item 300")));
    }

    void inconsistenciesPrintedOnA4() {
        // The session key of a backend whose pid has five digits is 41 characters long.
        db->admin(
            QStringLiteral("ALTER TABLE kavro_fis.inconsistencia_contabilizacao ALTER COLUMN sessao TYPE varchar(64)"));
        ModuleSession session(*db);
        QString description;
        // arg(i, 2, 10, '0') pads to two digits, giving 24 distinct words palavra01 to palavra24,
        // long enough to wrap inside the description column.
        for (int i = 1; i <= 24; ++i)
            description += QStringLiteral("palavra%1 ").arg(i, 2, 10, QChar(u'0'));
        // Writes one block with a header line and two pipe-separated records; the last field of
        // each is the description the report prints.
        kernel::moduleConnection().exec(
            QStringLiteral("SELECT kavro_fis.pkg_inconsistencia_contabil__grava_inconsistencia(:1)"),
            {{QStringLiteral("1"), QStringLiteral("CTB_ONLINE\nCTB|1|10/03/2026|NF 123|NFE|123|%1\n"
                                                  "CTB|1|11/03/2026|NF 124|NFE|124|Histórico inativo")
                                       .arg(description.trimmed())}});
        shell::TF_ProcessarContabilizacaoInconsistencia window;
        // The window reads the recorded inconsistencies; both records must be there before
        // printing.
        window.abreLista();
        QCOMPARE(window.rowCount(), 2);
        const QString file = path(QStringLiteral("inconsistencias.pdf"));
        framework::setPrinterOutputFile(file);
        window.B_ImprimeClick();
        // Exactly one A4 portrait page, 595 by 842 points.
        QCOMPARE(pdfPageSizes(file), QStringList{QStringLiteral("595x842")});
        const QString text = pdfText(file);
        for (const QString &s :
             {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
              QStringLiteral("FRIGORÍFICO VALE DO TAQUARI LTDA"), QStringLiteral("Período:"), window.periodo,
              QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição"),
              QStringLiteral("10/03/2026"), QStringLiteral("NF 124"), QStringLiteral("Histórico inativo")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // The long description breaks into lines inside its column and the next row comes below it.
        const QList<Word> words = pdfWords(file, 1);
        const Word *first = findWord(words, QStringLiteral("palavra01"));
        const Word *last = findWord(words, QStringLiteral("palavra24"));
        const Word *next = findWord(words, QStringLiteral("inativo"));
        QVERIFY(first && last && next);
        // The last word lies more than 5 points below the first, so the description broke into
        // several lines.
        QVERIFY(last->box.y() > first->box.y() + 5);
        // The second row's text starts below the bottom of the wrapped description, so wrapped
        // rows push the following ones down.
        QVERIFY(next->box.y() > last->box.bottom());
        for (const Word &w : words)
            QVERIFY2(w.box.right() <= 595 - 10 / 25.4 * 72 + 1, qPrintable(w.text));
    }
};

QTEST_MAIN(TestListing)
#include "test_listing.moc"
