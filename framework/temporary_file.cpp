/*
 * Turns a stored name into a file in the module's temporary folder. The name is cut to its
 * file-name part and checked against the allowed extensions, then the folder is made or checked,
 * and only then are the bytes written. Each refusal throws kernel::MessageError before the file is
 * touched.
 */
#include "framework/temporary_file.h"

#include "kernel/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace framework {

QString nomeArquivoSeguro(const QString &stored) {
    QString nome = stored.trimmed();
    // lastIndexOf gives -1 when there is no separator, so mid(0) keeps the whole name;
    // "x/y\\z.jpg" cuts after the backslash and gives "z.jpg".
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    nome = nome.mid(barra + 1);
    // A drive ("C:name.jpg") and control characters have no place in a file name.
    const qsizetype dois = nome.lastIndexOf(QLatin1Char(':'));
    nome = nome.mid(dois + 1).trimmed();
    // A name holding a control character is refused whole rather than cleaned.
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control)
            return {};
    // A leading dot is refused too, which rules out hidden names such as ".config" as well as "."
    // and "..".
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
        nome.startsWith(QLatin1Char('.')))
        return {};
    return nome;
}

bool extensaoPermitida(const QString &name, const QStringList &extensions) {
    const qsizetype ponto = name.lastIndexOf(QLatin1Char('.'));
    // No dot, or a dot only at the start, means no extension; "a.tar.gz" is judged by "gz".
    if (ponto <= 0)
        return false;
    const QString extensao = name.mid(ponto + 1);
    for (const QString &e : extensions)
        if (extensao.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString pastaTemporariaModulo() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString pasta = QDir(base).filePath(QStringLiteral("KAVRO"));
    const QFileInfo info(pasta);
    if (!info.exists()) {
        if (!QDir().mkpath(pasta))
            throw kernel::MessageError(
                QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(QDir::toNativeSeparators(pasta)),
                kernel::MsgIcon::Error);
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (info.isSymLink() || !info.isDir() || !info.isWritable()) {
        throw kernel::MessageError(
            QStringLiteral("A pasta temporária não pode ser usada: %1").arg(QDir::toNativeSeparators(pasta)),
            kernel::MsgIcon::Error);
    }
    return pasta;
}

QString gravaArquivoTemporario(const QString &stored, const QStringList &extensions, const QByteArray &bytes) {
    const QString nome = nomeArquivoSeguro(stored);
    if (nome.isEmpty() || !extensaoPermitida(nome, extensions))
        throw kernel::MessageError(
            QStringLiteral("O arquivo \"%1\" não pode ser aberto: só são abertos arquivos %2.")
                .arg(stored.trimmed(), QStringLiteral("*.") + extensions.join(QStringLiteral(", *."))),
            kernel::MsgIcon::Error);
    const QString caminho = QDir(pastaTemporariaModulo()).filePath(nome);
    // A link left under that name is replaced, never followed.
    if (QFileInfo(caminho).isSymLink())
        QFile::remove(caminho);
    QSaveFile arquivo(caminho);
    // QSaveFile writes beside the target and renames only on commit, so a short write or a failed
    // commit leaves any earlier file of that name as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size() || !arquivo.commit())
        throw kernel::MessageError(
            QStringLiteral("Não foi possível gravar o arquivo temporário: %1").arg(QDir::toNativeSeparators(caminho)),
            kernel::MsgIcon::Error);
    return caminho;
}

} // namespace framework
