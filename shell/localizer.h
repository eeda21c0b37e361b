#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTranslator;

namespace shell {

// The built-in texts of the user-interface library itself (standard buttons of message boxes,
// editors' pop-up menus, file and print dialogs): Qt's own translation for the active language
// (Portuguese, Spanish; English is the library's own), and over it the overrides of the
// localisation file "traducaodevexpress.ini" of the host's folder. Owned by the data module.
// The keys the file may set are listed in docs/localizacao.md.
class TextosEmbutidos : public QObject {
public:
    static inline const QString kArquivo = QStringLiteral("traducaodevexpress.ini");

    explicit TextosEmbutidos(QObject *parent);
    ~TextosEmbutidos() override;

    // The instance the data module holds (null before the module is loaded).
    static TextosEmbutidos *instancia();

    // 1 Portuguese, 2 Spanish, 3 English.
    void setLanguage(int language);

    // Loads `pasta`/traducaodevexpress.ini, replacing what an earlier file set: its entry with
    // index 1 (the second section; indexes start at 0) overrides the texts its keys name. A missing
    // or unreadable file, or one without a second entry, leaves the built-in texts (false).
    bool carregaArquivo(const QString &pasta);

    // Key of the file -> the library texts it replaces (context, source text).
    static const QHash<QString, QList<QPair<QByteArray, QByteArray>>> &chaves();

private:
    void reinstala();

    int language_ = 1;
    QTranslator *qt_ = nullptr;
    QTranslator *arquivo_ = nullptr;
};

} // namespace shell
