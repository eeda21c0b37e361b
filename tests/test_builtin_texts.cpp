// Qt's own texts in the user's language (the standard buttons of a question, the editors' pop-up
// menu), switched with the language, and the overrides of "traducaodevexpress.ini".
#include "shell/localizer.h"
#include "kernel/messages.h"
#include "shell/module.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace testing;

namespace {

// Asks a question through the message service with no responder, as a user would see it, and
// gives the texts of its buttons (mnemonics removed) after pressing the last of them.
QStringList questionButtons() {
    QStringList texts;
    // The zero-delay timer fires only once the question's own modal loop is running, so the lambda
    // finds the message box as the active modal widget and ends the question by clicking No.
    QTimer::singleShot(0, [&texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no modal message box the list stays empty, and the caller's comparison fails.
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            texts << b->text().remove(u'&');
        // Sorting removes any dependence on button order, so Portuguese always compares as "Não",
        // "Sim".
        texts.sort();
        box->button(QMessageBox::No)->click();
    });
    // With no responder the question opens a real dialog. Afterwards every later message is
    // answered with MB_Ok.
    kernel::Messages::setResponder({});
    const int pressed = kernel::Messages::question(QStringLiteral("Deseja excluir registro?"));
    kernel::Messages::setResponder([](const kernel::Messages::Shown &) { return int(kernel::MB_Ok); });
    // An answer other than No means the lambda did not close the box as expected; it is appended
    // so the comparison shows it.
    if (pressed != kernel::MB_No)
        texts << QStringLiteral("<answer %1>").arg(pressed);
    return texts;
}

// Text is selected so the standard menu is built as for a selection. Each action text drops its
// shortcut after the tab and its mnemonics, so "&Copy\tCtrl+C" becomes "Copy".
QStringList editorMenu() {
    QLineEdit edit;
    edit.setText(QStringLiteral("abc"));
    edit.selectAll();
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(u'\t', 0, 0).remove(u'&');
    return texts;
}

void writeIni(const QString &dir, const QByteArray &content) {
    // WriteOnly truncates the file, so each call replaces the previous content of kArquivo in that
    // folder.
    QFile f(dir + u'/' + shell::TextosEmbutidos::kArquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// One module session is shared by every test, and the language set on its data module persists
// from test to test.
class TestBuiltinTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("builtin_texts"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        // Language 1 is restored before the session is released.
        shell::Module::dataModule()->setLanguage(1);
        session.reset();
        db.reset();
    }

    // Language codes: 1 Portuguese, 2 Spanish, 3 English. The last row checks that switching back
    // restores the first texts.
    void questionButtonsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("copy");
        QTest::newRow("Portuguese") << 1 << QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}
                                    << QStringLiteral("Copiar");
        QTest::newRow("Spanish") << 2 << QStringList{QStringLiteral("No"), QStringLiteral("Sí")}
                                 << QStringLiteral("Copiar");
        QTest::newRow("English") << 3 << QStringList{QStringLiteral("No"), QStringLiteral("Yes")}
                                 << QStringLiteral("Copy");
        QTest::newRow("back to Portuguese")
            << 1 << QStringList{QStringLiteral("Não"), QStringLiteral("Sim")} << QStringLiteral("Copiar");
    }
    void questionButtonsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QStringList, buttons);
        QFETCH(QString, copy);
        shell::Module::dataModule()->setLanguage(language);
        QCOMPARE(questionButtons(), buttons);
        // editorMenu is built a second time only for the failure message.
        QVERIFY2(editorMenu().contains(copy), qPrintable(editorMenu().join(u',')));
    }

    // The file's entry with index 1 (its second section) overrides the texts its keys name, over
    // every language; without the file the built-in texts come back.
    void localisationFileOverridesTheTextsItNames() {
        QTemporaryDir dir;
        // Sections are taken by position, not by name: [0] is ignored, [1046] is the second and
        // applies, and [2] is not used. The quotes around "Confirmar" and the spaces around the
        // second "=" are dropped.
        writeIni(dir.path(), "; built-in texts of the ERP\n"
                             "[0]\n"
                             "SMsgDlgNo=Errado\n"
                             "[1046]\n"
                             "SMsgDlgYes=\"Confirmar\"\n"
                             "cxSMenuItemCaptionCopy = Copiar texto\n"
                             "UnknownKey=x\n"
                             "[2]\n"
                             "SMsgDlgNo=Errado também\n");
        shell::TextosEmbutidos *textos = shell::TextosEmbutidos::instancia();
        QVERIFY(textos);
        shell::Module::dataModule()->setLanguage(1);
        QVERIFY(textos->carregaArquivo(dir.path()));
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Confirmar"), QStringLiteral("Não")}));
        QVERIFY(editorMenu().contains(QStringLiteral("Copiar texto")));
        // Under English only the overridden Yes stays "Confirmar"; No falls back to the built-in
        // "No".
        shell::Module::dataModule()->setLanguage(3);
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Confirmar"), QStringLiteral("No")}));
        shell::Module::dataModule()->setLanguage(1);

        // A file in the Windows code page reads as such.
        writeIni(dir.path(), QByteArray("[0]\n[1]\nSMsgDlgNo=N\xe3o, obrigado\n"));
        QVERIFY(textos->carregaArquivo(dir.path()));
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Não, obrigado"), QStringLiteral("Sim")}));

        // Missing, or without a second entry: the built-in texts.
        writeIni(dir.path(), "[0]\nSMsgDlgYes=Errado\n");
        // A file with a single section is refused, returns false and the built-in texts come back.
        QVERIFY(!textos->carregaArquivo(dir.path()));
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
        // A folder without the file also returns false.
        QVERIFY(!textos->carregaArquivo(dir.path() + QStringLiteral("/nenhuma")));
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    }

    // The module, when loaded, reads the file next to the host's executable.
    void moduleLoadsTheFileOfTheHostsFolder() {
        const QString path = QCoreApplication::applicationDirPath() + u'/' + shell::TextosEmbutidos::kArquivo;
        // Checking first ensures the test never overwrites or removes an existing file next to the
        // executable.
        QVERIFY(!QFile::exists(path));
        // These bytes are UTF-8, unlike the code-page file above; the expected "Agora não" shows
        // both encodings are read.
        writeIni(QCoreApplication::applicationDirPath(), "[0]\n[1]\nSMsgDlgNo=Agora n\xc3\xa3o\n");
        shell::Module::libExit();
        shell::Module::load();
        // The file is removed right after loading, so the overrides last until the next reload,
        // which finds none and restores "Não".
        QFile::remove(path);
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Agora não"), QStringLiteral("Sim")}));
        shell::Module::libExit();
        shell::Module::load();
        QCOMPARE(questionButtons(), (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    }
};

QTEST_MAIN(TestBuiltinTexts)
#include "test_builtin_texts.moc"
