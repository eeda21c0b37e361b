/*
 * Owns the module's global objects and the entry points the exported functions call. load creates,
 * once, a QApplication when the host runs none, the three lookup windows, the error window and the
 * data module, then registers the registry windows and hands the lookup windows and the database
 * to the framework and kernel. dbSync adopts the host's connection, reads and deletes the
 * hand-over rows, applies them as parameters and sets the language. libExit clears the handler and
 * the framework and kernel pointers before freeing the objects they point to.
 */
#include "shell/module.h"

#include "db/connection.h"
#include "framework/lookup.h"
#include "materials/material_copy_window.h"
#include "materials/material_detail.h"
#include "materials/material_list.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "shell/erro.h"
#include "kernel/errors.h"
#include "shell/localizer.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/registry_windows.h"
#include "kernel/services.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace shell {

using namespace kernel;

namespace {

struct Globals {
    bool ownApplication = false;
    QApplication *application = nullptr;
    framework::TF_PesquisaGlobal *pesquisaGlobal = nullptr;
    framework::TF_PesquisaGlobal2 *pesquisaGlobal2 = nullptr;
    framework::TF_PesquisaGlobal5 *pesquisaGlobal5 = nullptr;
    TF_Erro *erro = nullptr;
    TDataModule_Library *dataModule = nullptr;
};

// load and loaded test only dataModule to know whether the module is up.
Globals g;

// QApplication keeps references to argc and argv, so both are static and outlive it.
int g_argc = 1;
char g_arg0[] = "supplies";
char *g_argv[] = {g_arg0, nullptr};

// The reference is cleared before the delete, so code run by the destructor finds null instead of
// an object being destroyed.
template <class T> void freeGlobal(T *&ref) {
    T *object = ref;
    ref = nullptr;
    delete object;
}

} // namespace

// ---------------------------------------------------------------- data module

TDataModule_Library::TDataModule_Library(QObject *parent) : QObject(parent), Database1(new ModuleDatabase(this)) {
    setObjectName(QStringLiteral("DataModule_Library"));
    // Qt's own texts in the design language, then the localisation file next to the host's
    // executable, when there is one.
    auto *textos = new TextosEmbutidos(this);
    // language_ is still 1 here, so construction installs the Portuguese Qt texts.
    textos->setLanguage(language_);
    textos->carregaArquivo(QCoreApplication::applicationDirPath());
}

TDataModule_Library::~TDataModule_Library() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }
}

void TDataModule_Library::setLanguage(int language) {
    // For example 0 or 7 become 1.
    if (language < 1 || language > 3)
        language = 1;
    language_ = language;
    if (auto *textos = TextosEmbutidos::instancia())
        textos->setLanguage(language);
    kernel::setLanguage(language);
    if (translator_) {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
        translator_ = nullptr;
    }
    // With language 1 no module translator is loaded; 2 and 3 load a compiled translation from the
    // resources.
    if (language == 1)
        return;
    translator_ = new QTranslator;
    const QString file = language == 2 ? QStringLiteral(":/i18n/supplies_es.qm") : QStringLiteral(":/i18n/supplies_en.qm");
    // If the resource does not load, translator_ stays allocated but not installed, and is deleted
    // on the next change or by the destructor.
    if (translator_->load(file))
        QCoreApplication::installTranslator(translator_);
}

// ---------------------------------------------------------------- life cycle

void Module::load() {
    if (g.dataModule)
        return;
    if (!QApplication::instance()) {
        g.application = new QApplication(g_argc, g_argv);
        g.ownApplication = true;
    }
    g.pesquisaGlobal = new framework::TF_PesquisaGlobal;
    g.pesquisaGlobal2 = new framework::TF_PesquisaGlobal2;
    g.pesquisaGlobal5 = new framework::TF_PesquisaGlobal5;
    g.erro = new TF_Erro;
    g.dataModule = new TDataModule_Library;
    registraCadastros();
    framework::setPesquisasGlobais(g.pesquisaGlobal, g.pesquisaGlobal2, g.pesquisaGlobal5);
    kernel::setModuleDatabase(g.dataModule->Database1);
    // Dates read and written without an explicit format are day first.
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(locale);
}

bool Module::loaded() { return g.dataModule != nullptr; }

QStringList Module::CarregaParametrosSessao(db::Connection &conn) {
    // ORDER BY n_value keeps the host's order, and "*BDE*" is removed from each name: a row
    // *BDE*NAME with value x gives the line NAME=x.
    const db::Result r = conn.exec(
        QStringLiteral("SELECT name, c_value FROM kavro.kavro_session WHERE name LIKE '*BDE*%' ORDER BY n_value"));
    QStringList lines;
    for (int i = 0; i < r.rows(); ++i) {
        QString name = r.value(i, 0).toString();
        name.remove(QStringLiteral("*BDE*"));
        lines << name + u'=' + r.value(i, 1).toString();
    }
    // The rows are deleted in the same call, so the hand-over must be written again before another
    // dbSync finds any.
    conn.exec(QStringLiteral("DELETE FROM kavro.kavro_session WHERE name LIKE '*BDE*%'"));
    return lines;
}

void Module::dbSync(pg_conn *handle) {
    load();
    // From here on, reportCurrentException sends messages to the error window's Translate instead
    // of the plain box.
    setExceptionHandler([](const QString &message) { g.erro->Translate(message); });
    ModuleDatabase &database = *g.dataModule->Database1;
    database.close();
    // The handle is adopted to read the hand-over rows and released before setParams; it is
    // adopted again afterwards.
    database.adopt(handle);
    const QStringList lines = CarregaParametrosSessao(database.connection());
    database.release();
    database.setParams(lines);
    database.adopt(handle);
    // setLanguage maps any value outside 1 to 3 to Portuguese.
    g.dataModule->setLanguage(paramAsInt(database.param(QStringLiteral("LANGUAGE")), 1));
}

bool Module::clockAcceptable(const QDateTime &server, const QDateTime &local) {
    // 0.125 day either way is accepted; one second more is not.
    const qint64 limit = 3 * 3600;
    // secsTo gives server minus local in seconds, so the sign tells which clock is ahead and both
    // directions get the same 10800-second limit.
    const qint64 diff = local.secsTo(server);
    return diff <= limit && diff >= -limit;
}

void Module::executaMaterial(bool modal) {
    load();
    materials::instalaDetalheMaterial();
    materials::instalaCopiaMaterial();
    auto *window = new materials::TF_Material(nullptr);
    if (!modal) {
        // The modeless window has no parent and is not deleted on close; when the module owns the
        // application, libExit deletes any top-level windows still left.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return;
    }
    // Owned from here, so every return below, early ones included, deletes the modal window.
    std::unique_ptr<materials::TF_Material> owned(window);
    if (window->closedAtCreation())
        return;
    const QDateTime server = RetornaDataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!clockAcceptable(server, local)) {
        Messages::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    execModal(window);
}

void Module::libExit() {
    // The handler and the framework and kernel pointers are cleared first, so nothing reaches the
    // objects freed below.
    setExceptionHandler({});
    framework::setPesquisasGlobais(nullptr, nullptr, nullptr);
    kernel::setModuleDatabase(nullptr);
    kernel::setLanguage(1);
    freeGlobal(g.pesquisaGlobal);
    freeGlobal(g.pesquisaGlobal2);
    freeGlobal(g.pesquisaGlobal5);
    freeGlobal(g.erro);
    freeGlobal(g.dataModule);
    if (g.ownApplication) {
        // Windows left open by modeless calls go with the application object. A window takes its
        // own pop-up menus (top-level widgets as well) with it, so each is checked before it goes.
        QList<QPointer<QWidget>> windows;
        // Guarded pointers are taken up front: deleting one window can delete others in the list,
        // which then read null, and deleting null does nothing.
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        freeGlobal(g.application);
        g.ownApplication = false;
    }
}

ModuleDatabase &Module::database() {
    // Throws instead of dereferencing a null pointer before load or after libExit.
    if (!g.dataModule)
        throw UserError(QStringLiteral("O módulo não foi carregado."));
    return *g.dataModule->Database1;
}

TDataModule_Library *Module::dataModule() { return g.dataModule; }
TF_Erro *Module::erro() { return g.erro; }
framework::TF_PesquisaGlobal *Module::pesquisaGlobal() { return g.pesquisaGlobal; }
framework::TF_PesquisaGlobal2 *Module::pesquisaGlobal2() { return g.pesquisaGlobal2; }
framework::TF_PesquisaGlobal5 *Module::pesquisaGlobal5() { return g.pesquisaGlobal5; }

} // namespace shell
