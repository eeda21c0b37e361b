#pragma once

#include <QObject>
#include <QPointer>

class QTranslator;
class QDateTime;
struct pg_conn;

namespace db {
class Connection;
}

namespace kernel {
class ModuleDatabase;
}

namespace framework {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
} // namespace framework

namespace shell {

using kernel::ModuleDatabase;
class TF_Erro;

// The data module: holds the module connection and the language dispatcher.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *parent = nullptr);
    ~TDataModule_Library() override;

    ModuleDatabase *Database1;
    int language() const { return language_; }
    // 1 Portuguese (design language), 2 Spanish, 3 English; anything else gives Portuguese.
    void setLanguage(int language);

private:
    int language_ = 1;
    QTranslator *translator_ = nullptr;
};

// The module's global single instances and its life cycle (load, DBSync, LibExit).
class Module {
public:
    // Creates the application object when the host runs none, then the global instances in order.
    static void load();
    static bool loaded();
    static void dbSync(pg_conn *handle);
    static void executaMaterial(bool modal);
    static void libExit();

    static ModuleDatabase &database();
    static TDataModule_Library *dataModule();
    static TF_Erro *erro();
    static framework::TF_PesquisaGlobal *pesquisaGlobal();
    static framework::TF_PesquisaGlobal2 *pesquisaGlobal2();
    static framework::TF_PesquisaGlobal5 *pesquisaGlobal5();

    // Reads the host's "*BDE*" rows from kavro.kavro_session in n_value order, deletes them,
    // and gives the parameter lines.
    static QStringList CarregaParametrosSessao(db::Connection &conn);

    // Server clock check of a modal open: false when the clocks differ by more than 3 hours.
    static bool clockAcceptable(const QDateTime &server, const QDateTime &local);
};

} // namespace shell

