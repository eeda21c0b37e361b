// The technical sheet and its document in the product window's "Geral" tab.
#include "materials/product_detail_document.h"

#include "db/connection.h"
#include "db/result.h"
#include "framework/code_field.h"
#include "framework/dataset.h"
#include "framework/form_builder.h"
#include "framework/lookup_catalogue.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>
#include <QUrl>

namespace materials {

using namespace framework;

namespace {

// The label's text while the sheet has no document; clicaNomeDocumento compares the label against
// it to choose between attaching and opening.
const QString kNenhum = QStringLiteral("Nenhum");

// Technical sheets of finished products, by words of their description; leaving the code fills
// the description and the sheet's document.
Lookup fichaTecnica() {
    Lookup l;
    l.select = QStringLiteral("SELECT descricao \"Descrição\", codigo_ficha_tecnica \"Código\""
                              " FROM kavro_pcp.ficha_tecnica WHERE tipo = 'P' AND upper(descricao) LIKE :wordsearch"
                              " ORDER BY descricao, codigo_ficha_tecnica");
    l.wordSearch = true;
    // Checked when the code is left; it reads the sheet's description and its stored document
    // path, the two fields build hands to the code field.
    l.check = QStringLiteral("SELECT descricao, caminho_documento FROM kavro_pcp.ficha_tecnica"
                             " WHERE codigo_ficha_tecnica = :codigo");
    return l;
}

// The last part of a stored path, whichever separator it was written with.
QString nomeDoCaminho(const QString &path) {
    // A path with no separator gives -1 on both sides, so the whole string is returned; for
    // C:/docs\ficha.pdf the '/' is at 2 and the '\' at 7, giving ficha.pdf. An empty path gives an
    // empty name.
    const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(at + 1);
}

bool pdf(const QString &name) {
    // The length test refuses a bare ".pdf"; case is ignored, so A.PDF passes.
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && name.size() > 4;
}

QString somentePdf(const QString &name) {
    return QStringLiteral("Somente documentos PDF podem ser anexados ou abertos na ficha técnica: \"%1\" não é um "
                          "arquivo PDF.")
        .arg(name);
}

} // namespace

DocumentoProduto::DocumentoProduto(TF_Material_Detalhe_Produto &window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("DocumentoProduto"));
    // The dialog is parented to the product window and lists only *.pdf files; a cancel returns an
    // empty string, which anexaDocumento treats as nothing to do.
    escolheDocumento = [this] {
        return QFileDialog::getOpenFileName(&w_, QStringLiteral("Documento"), QString(),
                                            QStringLiteral("SomentePDF (*.pdf)"));
    };
    // The path reaches the desktop as a local file URL, not as a command line.
    abreDocumento = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

void DocumentoProduto::build(FormBuilder &f) {
    CodeField ficha =
        f.code(QStringLiteral("DBEdit46"), QStringLiteral("CODIGO_FICHA_TECNICA"), QStringLiteral("b_ficha_tecnica"),
               fichaTecnica(), {QStringLiteral("DESCRICAO_FICHA_TECNICA"), QStringLiteral("CAMINHO_DOCUMENTO")});
    DBEdit46 = ficha.edit;
    b_ficha_tecnica = ficha.button;
    // The code field's own exit runs first, so the label is rebuilt from the document path that
    // exit has just filled.
    DBEdit46->onExit = [this, exit = DBEdit46->onExit] {
        exit();
        mostraNomeDocumento();
    };
    f.row(QStringLiteral("Ficha Técnica"), ficha.widgets());
    B_AnexaDocumento = f.button(QStringLiteral("B_AnexaDocumento"), QStringLiteral("+"));
    B_RemoveDocumento = f.button(QStringLiteral("B_RemoveDocumento"), QStringLiteral("-"));
    // The name is a flat tool button so that a click on it can open a document or attach one.
    lblDocumento = f.button(QStringLiteral("lblDocumento"), QStringLiteral("Nenhum"));
    lblDocumento->setAutoRaise(true);
    lblDocumento->setCursor(Qt::PointingHandCursor);
    connect(B_AnexaDocumento, &QToolButton::clicked, this, kernel::guard([this] { anexaDocumento(); }));
    connect(B_RemoveDocumento, &QToolButton::clicked, this, kernel::guard([this] { removeDocumento(); }));
    connect(lblDocumento, &QToolButton::clicked, this, kernel::guard([this] { clicaNomeDocumento(); }));
    f.row(QStringLiteral("Documento"), {B_AnexaDocumento, B_RemoveDocumento, lblDocumento});
}

void DocumentoProduto::mostraNomeDocumento() {
    // With no open dataset or no current row the path is empty and the label reads Nenhum.
    const QString caminho = w_.DataSource->isOpen() && w_.DataSource->currentRow() >= 0
                                ? w_.DataSource->value(QStringLiteral("CAMINHO_DOCUMENTO")).toString().trimmed()
                                : QString();
    const QString nome = nomeDoCaminho(caminho);
    lblDocumento->setText(nome.isEmpty() ? kNenhum : nome);
}

bool DocumentoProduto::exigeFichaTecnica() {
    const QVariant ficha = w_.DataSource->value(QStringLiteral("CODIGO_FICHA_TECNICA"));
    // A null or blank code counts as no sheet.
    if (!ficha.isNull() && !ficha.toString().trimmed().isEmpty())
        return true;
    kernel::Messages::error(QStringLiteral("É necessário existir uma ficha técnica relacionada ao produto!"));
    return false;
}

void DocumentoProduto::anexaDocumento() {
    // The sheet is required before the dialog opens, so no file is picked that could not be
    // stored.
    if (!exigeFichaTecnica())
        return;
    const QString escolhido = escolheDocumento ? escolheDocumento() : QString();
    if (escolhido.isEmpty())
        return;
    anexa(escolhido);
}

void DocumentoProduto::anexa(const QString &path) {
    const QFileInfo arquivo(path);
    if (!arquivo.isFile()) {
        kernel::Messages::warning(QStringLiteral("O arquivo não foi encontrado!"));
        return;
    }
    if (!pdf(arquivo.fileName())) {
        kernel::Messages::error(somentePdf(arquivo.fileName()));
        return;
    }
    // The absolute path is stored, so the document is found again whatever the working directory.
    const QString caminho = arquivo.absoluteFilePath();
    try {
        // The sheet's code is cast to integer in SQL, as the dataset's value is bound as it
        // stands.
        const db::Result r = w_.DataSource->connection().exec(
            QStringLiteral("UPDATE kavro_pcp.ficha_tecnica SET caminho_documento = :caminho"
                           " WHERE codigo_ficha_tecnica = CAST(:ficha AS integer)"),
            {{QStringLiteral("caminho"), caminho},
             {QStringLiteral("ficha"), w_.DataSource->value(QStringLiteral("CODIGO_FICHA_TECNICA"))}});
        // No row touched means no sheet with this code; the failure raised here ends in the
        // handlers below, like a database error.
        if (r.affectedRows() == 0)
            kernel::fail(QStringLiteral("Ficha técnica inexistente !"));
    } catch (const kernel::Abort &) {
        // An Abort goes on to the caller untouched, with no message of its own here.
        throw;
    } catch (const std::exception &) {
        const QString erro = kernel::currentExceptionMessage();
        kernel::Messages::error(QStringLiteral("Erro ao Anexar o Arquivo. Por favor verifique.\n") + erro);
        // On any other failure the label and the field are cleared, so the window shows no
        // document whose path was not stored.
        lblDocumento->setText(kNenhum);
        w_.DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), QVariant());
        return;
    }
    // Label and field change only after the update went through; clicaNomeDocumento later opens
    // the path held in the field.
    lblDocumento->setText(arquivo.fileName());
    w_.DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), caminho);
}

void DocumentoProduto::removeDocumento() {
    if (!exigeFichaTecnica())
        return;
    w_.DataSource->connection().exec(
        QStringLiteral("UPDATE kavro_pcp.ficha_tecnica SET caminho_documento = NULL"
                       " WHERE codigo_ficha_tecnica = CAST(:ficha AS integer)"),
        {{QStringLiteral("ficha"), w_.DataSource->value(QStringLiteral("CODIGO_FICHA_TECNICA"))}});
    lblDocumento->setText(kNenhum);
    w_.DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), QVariant());
}

void DocumentoProduto::clicaNomeDocumento() {
    // Without a sheet the label is reset to Nenhum, whatever it showed.
    if (!exigeFichaTecnica()) {
        lblDocumento->setText(kNenhum);
        return;
    }
    // A label reading Nenhum makes the click behave as the + button.
    if (lblDocumento->text() == kNenhum) {
        anexaDocumento();
        return;
    }
    // The path comes from the dataset field, not from the label, which shows only its last part.
    const QString origem = w_.DataSource->value(QStringLiteral("CAMINHO_DOCUMENTO")).toString().trimmed();
    const QString nome = nomeDoCaminho(origem);
    if (!pdf(nome)) {
        kernel::Messages::error(somentePdf(nome));
        return;
    }
    if (!QFileInfo(origem).isFile()) {
        kernel::Messages::warning(QStringLiteral("O arquivo não foi encontrado!"));
        return;
    }
    // The copy the user opens, in the temporary folder under the document's name.
    const QString copia = QDir(QDir::tempPath()).filePath(nome);
    // canonicalFilePath is empty for a missing file, so a copy is made when none exists; the test
    // also skips the removal when the stored document is itself that temporary file, which would
    // otherwise be deleted before being copied.
    if (QFileInfo(copia).canonicalFilePath() != QFileInfo(origem).canonicalFilePath()) {
        // QFile::copy does not overwrite an existing file, so an older copy is removed first.
        QFile::remove(copia);
        if (!QFile::copy(origem, copia)) {
            kernel::Messages::error(
                QStringLiteral("Não foi possível copiar o documento para a pasta temporária: %1").arg(copia));
            return;
        }
    }
    // A test may leave the seam empty, and then nothing is opened.
    if (abreDocumento)
        abreDocumento(copia);
}

} // namespace materials
