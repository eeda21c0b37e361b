// Sending a report to paper or to a PDF file.
#include "framework/report.h"

#include "kernel/errors.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace framework {

namespace {
// Shared by the whole process; empty means the system's default printer.
QString g_printerOutputFile;
}

void setPrinterOutputFile(const QString &pdfPath) {
    g_printerOutputFile = pdfPath;
}
QString printerOutputFile() {
    return g_printerOutputFile;
}

int TF_Relatorio_Default::print(QPagedPaintDevice &device) {
    const int pages = pageCount();
    if (pages == 0)
        return 0;
    // With full page, the painter's origin is the paper corner, so the report's own margins are
    // measured from the edge of the sheet.
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true); // the report keeps its own margins
    // Always A4 with zero device margins, in the report's orientation.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation_, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        kernel::fail(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    // For a 600 dpi writer this gives 6.25 device pixels to the report pixel.
    const double scale = device.logicalDpiX() / kReportDpi;
    for (int page = 0; page < pages; ++page) {
        // Every page after the first starts on a new sheet.
        if (page > 0)
            device.newPage();
        paintPage(painter, page, scale);
    }
    if (!painter.end())
        kernel::fail(QStringLiteral("Não foi possível concluir a impressão do relatório."));
    return pages;
}

int TF_Relatorio_Default::salvaPdf(const QString &path) {
    if (pageCount() == 0)
        return 0;
    {
        // Opened and closed first, so an unwritable path fails with a message before any writer is
        // made.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            kernel::fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(path)));
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("KAVRO - Sistemas Corporativos"));
    writer.setTitle(QRLabel1->text);
    return print(writer);
}

int TF_Relatorio_Default::imprime() {
    if (pageCount() == 0)
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QRLabel1->text);
    if (!g_printerOutputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_printerOutputFile);
    } else if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) {
        kernel::fail(QStringLiteral("Nenhuma impressora disponível."));
    }
    return print(printer);
}

} // namespace framework
