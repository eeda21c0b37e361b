// The technical sheet's document in the product window: attaching a PDF to the sheet, removing
// it, and opening it. Only PDF documents are attached or opened, and a document is opened from a
// copy in the temporary folder by the desktop's program for it (never through a shell).
#include "db/connection.h"
#include "db/result.h"
#include "framework/dataset.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/product_detail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

namespace materials {

using framework::Dataset;

namespace {

const QString kNenhum = QStringLiteral("Nenhum");

// The last part of a stored path, whichever separator it was written with.
QString nomeDoCaminho(const QString &path) {
    const qsizetype at = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(at + 1);
}

bool pdf(const QString &name) {
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && name.size() > 4;
}

QString somentePdf(const QString &name) {
    return QStringLiteral("Somente documentos PDF podem ser anexados ou abertos na ficha técnica: \"%1\" não é um "
                          "arquivo PDF.")
        .arg(name);
}

} // namespace

void TF_Material_Detalhe_Produto::mostraNomeDocumento() {
    const QString caminho = DataSource->isOpen() && DataSource->currentRow() >= 0
                                ? DataSource->value(QStringLiteral("CAMINHO_DOCUMENTO")).toString().trimmed()
                                : QString();
    const QString nome = nomeDoCaminho(caminho);
    lblDocumento->setText(nome.isEmpty() ? kNenhum : nome);
}

bool TF_Material_Detalhe_Produto::exigeFichaTecnica() {
    const QVariant ficha = DataSource->value(QStringLiteral("CODIGO_FICHA_TECNICA"));
    if (!ficha.isNull() && !ficha.toString().trimmed().isEmpty())
        return true;
    kernel::Messages::error(QStringLiteral("É necessário existir uma ficha técnica relacionada ao produto!"));
    return false;
}

void TF_Material_Detalhe_Produto::anexaDocumento() {
    if (!exigeFichaTecnica())
        return;
    const QString escolhido = escolheDocumento ? escolheDocumento() : QString();
    if (escolhido.isEmpty())
        return;
    anexa(escolhido);
}

void TF_Material_Detalhe_Produto::anexa(const QString &path) {
    const QFileInfo arquivo(path);
    if (!arquivo.isFile()) {
        kernel::Messages::warning(QStringLiteral("O arquivo não foi encontrado!"));
        return;
    }
    if (!pdf(arquivo.fileName())) {
        kernel::Messages::error(somentePdf(arquivo.fileName()));
        return;
    }
    const QString caminho = arquivo.absoluteFilePath();
    try {
        const db::Result r = DataSource->connection().exec(
            QStringLiteral("UPDATE kavro_pcp.ficha_tecnica SET caminho_documento = :caminho"
                           " WHERE codigo_ficha_tecnica = CAST(:ficha AS integer)"),
            {{QStringLiteral("caminho"), caminho},
             {QStringLiteral("ficha"), DataSource->value(QStringLiteral("CODIGO_FICHA_TECNICA"))}});
        if (r.affectedRows() == 0)
            kernel::fail(QStringLiteral("Ficha técnica inexistente !"));
    } catch (const kernel::Abort &) {
        throw;
    } catch (const std::exception &) {
        const QString erro = kernel::currentExceptionMessage();
        kernel::Messages::error(QStringLiteral("Erro ao Anexar o Arquivo. Por favor verifique.\n") + erro);
        lblDocumento->setText(kNenhum);
        DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), QVariant());
        return;
    }
    lblDocumento->setText(arquivo.fileName());
    DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), caminho);
}

void TF_Material_Detalhe_Produto::removeDocumento() {
    if (!exigeFichaTecnica())
        return;
    DataSource->connection().exec(
        QStringLiteral("UPDATE kavro_pcp.ficha_tecnica SET caminho_documento = NULL"
                       " WHERE codigo_ficha_tecnica = CAST(:ficha AS integer)"),
        {{QStringLiteral("ficha"), DataSource->value(QStringLiteral("CODIGO_FICHA_TECNICA"))}});
    lblDocumento->setText(kNenhum);
    DataSource->setValue(QStringLiteral("CAMINHO_DOCUMENTO"), QVariant());
}

void TF_Material_Detalhe_Produto::clicaNomeDocumento() {
    if (!exigeFichaTecnica()) {
        lblDocumento->setText(kNenhum);
        return;
    }
    if (lblDocumento->text() == kNenhum) {
        anexaDocumento();
        return;
    }
    const QString origem = DataSource->value(QStringLiteral("CAMINHO_DOCUMENTO")).toString().trimmed();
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
    if (QFileInfo(copia).canonicalFilePath() != QFileInfo(origem).canonicalFilePath()) {
        QFile::remove(copia);
        if (!QFile::copy(origem, copia)) {
            kernel::Messages::error(
                QStringLiteral("Não foi possível copiar o documento para a pasta temporária: %1").arg(copia));
            return;
        }
    }
    if (abreDocumento)
        abreDocumento(copia);
}

} // namespace materials
