/*
 * Replaces texts built into Qt's widgets through two QTranslator objects held by the single
 * TextosEmbutidos instance: one loaded from Qt's qtbase translation for the chosen language, one
 * built from the localisation file. The file is decoded as UTF-8, or as Latin-1 when that fails,
 * and only its second section is read; each known key is expanded through chaves() into the
 * context and source text Qt looks up. reinstala installs the file's translator last so Qt
 * consults it first. The instance pointer is a QPointer, so it reads null once the object is
 * destroyed.
 */
#include "shell/localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QTranslator>

namespace shell {

namespace {

QPointer<TextosEmbutidos> g_instancia;

using Textos = QList<QPair<QByteArray, QByteArray>>;

// The overrides of the localisation file, found by the library's context and source text.
class Sobrescritas : public QTranslator {
public:
    explicit Sobrescritas(QHash<QByteArray, QString> textos) : textos_(std::move(textos)) {}
    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        if (!context || !sourceText)
            return {};
        // The key is context, the 0x1F separator, then source text, the same form carregaArquivo
        // builds; a miss gives an empty string, which lets Qt fall back to the next translator or
        // the source text.
        return textos_.value(QByteArray(context) + '\x1f' + sourceText);
    }
    bool isEmpty() const override { return textos_.isEmpty(); }

private:
    QHash<QByteArray, QString> textos_;
};

QString decode(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence sets hasError, and the bytes are decoded again as Latin-1, which
    // accepts every byte.
    if (!utf8.hasError())
        return text;
    // Files written on Windows are often in the ANSI code page.
    QStringDecoder latin1(QStringDecoder::Latin1);
    return latin1(bytes);
}

// The key=value lines of the section with index `wanted` (sections in file order, from 0).
QHash<QString, QString> secao(const QString &text, int wanted) {
    QHash<QString, QString> values;
    int index = -1;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        // A byte order mark at the start would hide a section or comment marker, so it is removed.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // Every bracketed line counts as a section whatever its name, so the index is positional:
        // with [A] then [B], wanted 1 reads only the lines under [B].
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            ++index;
            continue;
        }
        if (index != wanted)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // A line with no '=' or with an empty key (eq 0) is skipped.
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // One pair of enclosing double quotes is removed: a="x y" gives x y.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // A repeated key keeps its last value, since insert replaces.
        values.insert(line.left(eq).trimmed(), value);
    }
    return values;
}

} // namespace

TextosEmbutidos::TextosEmbutidos(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("cxLocalizer"));
    g_instancia = this;
}

TextosEmbutidos::~TextosEmbutidos() {
    // Each translator is removed from the application before it is deleted, so none stays
    // installed after its deletion.
    for (QTranslator *t : {arquivo_, qt_}) {
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
}

TextosEmbutidos *TextosEmbutidos::instancia() {
    return g_instancia;
}

const QHash<QString, Textos> &TextosEmbutidos::chaves() {
    // Built once on first use. A botao key maps to one QPlatformTheme text; a menu key maps to two
    // contexts, so one file entry changes both line editors and text editors.
    static const QHash<QString, Textos> table = [] {
        QHash<QString, Textos> t;
        auto botao = [&t](const char *key, const char *source) {
            t[QString::fromLatin1(key)] << qMakePair(QByteArray("QPlatformTheme"), QByteArray(source));
        };
        botao("SMsgDlgOK", "OK");
        botao("SMsgDlgCancel", "Cancel");
        botao("SMsgDlgYes", "&Yes");
        botao("SMsgDlgNo", "&No");
        botao("SMsgDlgAbort", "Abort");
        botao("SMsgDlgRetry", "Retry");
        botao("SMsgDlgIgnore", "Ignore");
        botao("SMsgDlgClose", "Close");
        botao("SMsgDlgHelp", "Help");
        botao("SMsgDlgYesToAll", "Yes to &All");
        botao("SMsgDlgNoToAll", "N&o to All");
        // Pop-up menu of line and text editors.
        auto menu = [&t](const char *key, const char *source) {
            for (const char *context : {"QLineEdit", "QWidgetTextControl"})
                t[QString::fromLatin1(key)] << qMakePair(QByteArray(context), QByteArray(source));
        };
        menu("cxSMenuItemCaptionUndo", "&Undo");
        menu("cxSMenuItemCaptionRedo", "&Redo");
        menu("cxSMenuItemCaptionCut", "Cu&t");
        menu("cxSMenuItemCaptionCopy", "&Copy");
        menu("cxSMenuItemCaptionPaste", "&Paste");
        menu("cxSMenuItemCaptionDelete", "Delete");
        menu("cxSMenuItemCaptionSelectAll", "Select All");
        return t;
    }();
    return table;
}

void TextosEmbutidos::setLanguage(int language) {
    language_ = language;
    if (qt_) {
        QCoreApplication::removeTranslator(qt_);
        delete qt_;
        qt_ = nullptr;
    }
    // Language 3, and any other value, loads no file, so Qt's English stays.
    const QString file = language == 1   ? QStringLiteral("qtbase_pt_BR")
                         : language == 2 ? QStringLiteral("qtbase_es")
                                         : QString();
    if (!file.isEmpty()) {
        auto *translator = new QTranslator;
        if (translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qt_ = translator;
        else
            delete translator; // the language pack is not installed: the library's English stays
    }
    reinstala();
}

bool TextosEmbutidos::carregaArquivo(const QString &pasta) {
    if (arquivo_) {
        QCoreApplication::removeTranslator(arquivo_);
        delete arquivo_;
        arquivo_ = nullptr;
    }
    QFile file(pasta + u'/' + kArquivo);
    if (pasta.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QHash<QString, QString> values = secao(decode(file.readAll()), 1);
    QHash<QByteArray, QString> textos;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const auto key = chaves().constFind(it.key());
        if (key == chaves().constEnd())
            continue;
        for (const auto &[context, source] : *key)
            textos.insert(context + '\x1f' + source, it.value());
    }
    // Also false when the file sets none of the known keys; the earlier overrides were already
    // removed above, so only Qt's texts remain.
    if (textos.isEmpty())
        return false;
    arquivo_ = new Sobrescritas(std::move(textos));
    reinstala();
    return true;
}

void TextosEmbutidos::reinstala() {
    // The translator installed last is asked first: the file's overrides go over Qt's own texts.
    for (QTranslator *t : {qt_, arquivo_}) {
        // Removing first leaves one entry per translator in the application, installed in the
        // order qt_ then arquivo_.
        if (t) {
            QCoreApplication::removeTranslator(t);
            QCoreApplication::installTranslator(t);
        }
    }
}

} // namespace shell
