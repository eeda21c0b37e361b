// A group's accounts per company: the grid of the group window, the account window with its exit
// warnings and its save checks (unknown, inactive, other-company, non-last-level and
// wrong-classification accounts, unknown histories), the keys the save resolves, the companies
// offered to a user, the category rows below a row, the configuration that shows the grid, and a
// new group whose accounts were never stored leaving nothing behind.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "groups/grupo.h"
#include "groups/grupo_conta.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>

using namespace testing;
using namespace groups;

namespace {

// Leaves an edit of a window that is not the active one offscreen: its exit runs as the focus
// change would run it.
void sai(QDialog *window, const char *edit) {
    auto *e = child<framework::DbEdit>(window, edit);
    kernel::guarded([e] { e->runExit(); });
}

void digita(QDialog *window, const char *edit, const QString &text) {
    keyIn(window, edit, text);
    sai(window, edit);
}

} // namespace

class TestGrupoConta : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    Dialogs bodies;

    static bool locateGroup(framework::Dataset *list, int familia, int grupo) {
        list->fetchAll();
        for (bool more = list->first(); more; more = list->next())
            if (list->value(QStringLiteral("CODIGO_FAMILIA")).toInt() == familia &&
                list->value(QStringLiteral("CODIGO_GRUPO")).toInt() == grupo)
                return true;
        return false;
    }
    // Opens the group (family 0: a new one) and runs `body` in its window.
    void withGroup(int familia, int grupo, std::function<void(TF_Grupo_Detalhe *)> body) {
        TF_Grupo list;
        list.show();
        bodies[QStringLiteral("F_Grupo_Detalhe")] = [body](QDialog *d) { body(static_cast<TF_Grupo_Detalhe *>(d)); };
        bodies.install();
        if (familia == 0) {
            button(&list, "B_Novo")->click();
            return;
        }
        QVERIFY2(locateGroup(list.MainTable, familia, grupo), "group not listed");
        button(&list, "B_Altera")->click();
    }
    // Opens the group's account window on a new row (id 0) or on the row of that id.
    void withAccount(int familia, int grupo, int id, std::function<void(TF_Grupo_Detalhe_Conta *)> body) {
        bodies[QStringLiteral("F_Grupo_Detalhe_Conta")] = [body](QDialog *d) {
            body(static_cast<TF_Grupo_Detalhe_Conta *>(d));
        };
        withGroup(familia, grupo, [id](TF_Grupo_Detalhe *g) {
            if (id == 0) {
                child<QToolButton>(g, "b_AdicionaConta")->click();
                return;
            }
            QVERIFY(g->Contas->Q_GrupoConta->locate(QStringLiteral("ID_GRUPO_CONTA_CONTABIL"), id));
            child<QToolButton>(g, "b_ModificaConta")->click();
        });
    }
    QString value(const QString &sql) const { return db->adminValue(sql); }
    int contas(int familia, int grupo) const {
        return value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_conta_contabil"
                                    " WHERE codigo_familia = %1 AND codigo_grupo = %2")
                         .arg(familia)
                         .arg(grupo))
            .toInt();
    }
    void parametro(const QString &name, int v) {
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET %1 = %2").arg(name).arg(v));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("grupo_conta"));
        withoutWebhooks(*db);
        parametro(QStringLiteral("utiliza_grupo_contas"), 1);
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        // '7' has exactly two children; '9901' belongs to the grain company only.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
            " classificacao, tipo_classificacao, codigo_conta_contabil_pai, ativa) VALUES"
            " (200, 1, '7', 'DESPESAS ADMINISTRATIVAS', '7', 'D', NULL, 1),"
            " (201, 1, '71', 'Aluguéis', '7.1', 'D', 200, 1),"
            " (202, 1, '72', 'Seguros', '7.2', 'D', 200, 1),"
            " (203, 2, '9901', 'Conta só da Planalto', '9.9.01', 'A', NULL, 1);"
            "INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (60, 'FAMILIA DE TESTE');"
            "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (60, 1, 'CONTAS')"));
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // Every refused entry names its own field; nothing is written and the window stays open. The
    // row is for the plant (company 1).
    void saveRefusesEachBadEntry_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown stock account") << "DBEdit2"
                                               << "999999"
                                               << "Conta Estoque inválida !";
        QTest::newRow("inactive stock account") << "DBEdit2"
                                                << "3103"
                                                << "Conta Estoque inválida !";
        QTest::newRow("stock account with two children") << "DBEdit2"
                                                         << "7"
                                                         << "Conta Estoque não é do último nível !";
        QTest::newRow("stock account with three children") << "DBEdit2"
                                                           << "1104"
                                                           << "Conta Estoque não é do último nível !";
        QTest::newRow("sale account of another company") << "DBEdit8"
                                                         << "9901"
                                                         << "Conta de Venda inválida !";
        QTest::newRow("production order with children") << "DBEdit24"
                                                        << "31"
                                                        << "Conta Ordem Produção não é do último nível !";
        QTest::newRow("sales return unknown") << "DBEdit4"
                                              << "123"
                                              << "Conta Devolução de Venda inválida !";
        QTest::newRow("transfer received unknown") << "DBEdit14"
                                                   << "123"
                                                   << "Conta Transferência Recebida inválida !";
        QTest::newRow("stock expense not an expense") << "DBEditContaDesp"
                                                      << "4101"
                                                      << "Conta contábil informado não é uma Conta de Despesa!";
        QTest::newRow("stock expense with children") << "DBEditContaDesp"
                                                     << "7"
                                                     << "Conta de Despesa não é do último nível !";
        QTest::newRow("receipt adjustment unknown") << "DBEdtAjRec"
                                                    << "999999"
                                                    << "Conta Ajuste Saída inválida !";
        QTest::newRow("receipt adjustment not an expense")
            << "DBEdtAjRec"
            << "4101"
            << "Conta Ajuste Saída informada não é uma Conta de Despesa!";
        QTest::newRow("receipt adjustment with children") << "DBEdtAjRec"
                                                          << "7"
                                                          << "Conta Ajuste Saída não é do último nível !";
        QTest::newRow("unknown stock history") << "DBEdit3"
                                               << "999"
                                               << "Código Histórico Estoque inválido !";
        QTest::newRow("unknown cost history") << "DBEdit11"
                                              << "999"
                                              << "Código Histórico Custo inválido !";
        QTest::newRow("unknown adjustment history") << "DBHistAjRec"
                                                    << "999"
                                                    << "Código Histórico Ajuste inválido !";
    }
    void saveRefusesEachBadEntry() {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ModuleSession session(*db);
        const int before = contas(60, 1);
        QStringList errors;
        bool stillOpen = false;
        withAccount(60, 1, 0, [&](TF_Grupo_Detalhe_Conta *w) {
            digita(w, "DBEdit1", QStringLiteral("1"));
            keyIn(w, edit, typed);
            kernel::Messages::clearHistory();
            child<QToolButton>(w, "B_Grava")->click();
            errors = messages(kernel::MsgIcon::Error);
            stillOpen = w->isVisible();
        });
        // Leaving the edit for "&Grava" may warn first; the save's refusal comes last.
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors.last(), message);
        for (const QString &e : errors.mid(0, errors.size() - 1))
            QVERIFY2(e.startsWith(QStringLiteral("A conta informada")), qPrintable(e));
        QVERIFY(stillOpen);
        QCOMPARE(contas(60, 1), before);
    }

    // A row of the affiliate (company 4) takes its own accounts first and its head's (company 1)
    // otherwise; numbers resolve to keys, histories to theirs; clearing a number clears its key.
    void saveResolvesKeysAndClearsEmptied() {
        ModuleSession session(*db);
        withAccount(60, 1, 0, [&](TF_Grupo_Detalhe_Conta *w) {
            digita(w, "DBEdit1", QStringLiteral("4"));
            QCOMPARE(w->DataSource->value(QStringLiteral("RAZAO_SOCIAL")).toString(),
                     QStringLiteral("Taquari Rações e Nutrição Animal Ltda"));
            keyIn(w, "DBEdit2", QStringLiteral("110402"));       // only the head's
            keyIn(w, "DBEdit3", QStringLiteral("102"));          // history 2
            keyIn(w, "DBEdit8", QStringLiteral("4101"));         // the head's revenue account
            keyIn(w, "DBEditContaDesp", QStringLiteral("3101")); // the affiliate's own, not the head's
            keyIn(w, "DBEdtAjRec", QStringLiteral("3102"));
            digita(w, "dbedtObjAjuste", QStringLiteral("10"));
            child<QToolButton>(w, "B_Grava")->click();
        });
        QCOMPARE(messages(kernel::MsgIcon::Error), QStringList());
        const QString row = QStringLiteral("SELECT concat_ws('/', conta_estoque, id_historico_estoque, conta_venda,"
                                           " conta_despesa_estoque, conta_ajuste_saida, codigo_obj_custo_ajuste_saida)"
                                           " FROM kavro_mat.grupo_conta_contabil"
                                           " WHERE codigo_familia = 60 AND codigo_grupo = 1 AND codigo_empresa = 4");
        QCOMPARE(value(row), QStringLiteral("5/2/111/141/103/10"));

        const int id = value(QStringLiteral("SELECT id_grupo_conta_contabil FROM kavro_mat.grupo_conta_contabil"
                                            " WHERE codigo_familia = 60 AND codigo_grupo = 1 AND codigo_empresa = 4"))
                           .toInt();
        withAccount(60, 1, id, [&](TF_Grupo_Detalhe_Conta *w) {
            QVERIFY(!child<framework::DbEdit>(w, "DBEdit1")->isEnabled() ||
                    child<framework::DbEdit>(w, "DBEdit1")->isReadOnly());
            keyIn(w, "DBEdit2", QString());
            keyIn(w, "DBEdit3", QString());
            child<QToolButton>(w, "B_Grava")->click();
        });
        QCOMPARE(value(row), QStringLiteral("111/141/103/10"));
    }

    // Leaving a number fills its description and warns about an account that takes no postings
    // without stopping; the stock expense also warns about another kind or an inactive account.
    // The company and the cost object are refused when unknown.
    void exitWarnings() {
        ModuleSession session(*db);
        QStringList seen;
        QString descricao;
        bool objetoVazio = false;
        withAccount(60, 1, 0, [&](TF_Grupo_Detalhe_Conta *w) {
            const auto passo = [&](const char *edit, const QString &typed) {
                kernel::Messages::clearHistory();
                digita(w, edit, typed);
                seen << QString::fromLatin1(edit) + QLatin1Char('=') + messages().join(u'|');
            };
            passo("DBEdit1", QStringLiteral("3")); // a branch that posts to its head's chart
            passo("DBEdit1", QStringLiteral("99"));
            passo("DBEdit1", QStringLiteral("1"));
            passo("DBEdit2", QStringLiteral("1104"));
            passo("DBEdit2", QStringLiteral("999999"));
            passo("DBEdit2", QStringLiteral("110401"));
            descricao = w->DataSource->value(QStringLiteral("DESCRICAO_CONTA_ESTOQUE")).toString();
            passo("DBEditContaDesp", QStringLiteral("4101"));
            passo("DBEditContaDesp", QStringLiteral("3103"));
            passo("DBEditContaDesp", QStringLiteral("7"));
            passo("DBEditContaDesp", QStringLiteral("3101"));
            passo("dbedtObjAjuste", QStringLiteral("999"));
            objetoVazio = w->DataSource->value(QStringLiteral("CODIGO_OBJ_CUSTO_AJUSTE_SAIDA")).isNull();
        });
        const QString empresa = QStringLiteral("Empresa inexistente ou não possui plano de contas relacionado!");
        const QString nivel = QStringLiteral("A conta informada não é do último nível !");
        QCOMPARE(seen, QStringList({QStringLiteral("DBEdit1=") + empresa, QStringLiteral("DBEdit1=") + empresa,
                                    QStringLiteral("DBEdit1="), QStringLiteral("DBEdit2=") + nivel,
                                    QStringLiteral("DBEdit2="), QStringLiteral("DBEdit2="),
                                    QStringLiteral("DBEditContaDesp=A conta informada não é do tipo Despesas !"),
                                    QStringLiteral("DBEditContaDesp=A conta informada não está ativa !"),
                                    QStringLiteral("DBEditContaDesp=") + nivel, QStringLiteral("DBEditContaDesp="),
                                    QStringLiteral("dbedtObjAjuste=Atenção! Objeto de Custo inexistente! Por favor "
                                                   "Verifique!")}));
        QCOMPARE(descricao, QStringLiteral("Estoque de matérias-primas"));
        QVERIFY(objetoVazio);
    }

    // A user is offered only the companies it may use (and no branch that posts to its head's
    // chart); the database refuses a row for another company however it is written.
    void companiesOfTheUser() {
        ModuleSession session(*db, QStringLiteral("diego"));
        db->admin(QStringLiteral("INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES ('diego', 3)"));
        const int before = contas(60, 1);
        QStringList offered;
        bodies[QStringLiteral("lookup")] = [&](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            l->Query->fetchAll();
            for (bool more = l->Query->first(); more; more = l->Query->next())
                offered << l->Query->value(QStringLiteral("Código")).toString();
            l->B_Cancela->click();
        };
        QStringList errors;
        withAccount(60, 1, 0, [&](TF_Grupo_Detalhe_Conta *w) {
            child<QToolButton>(w, "b_Empresa")->click();
            digita(w, "DBEdit1", QStringLiteral("1"));
            errors = messages(kernel::MsgIcon::Error);
        });
        db->admin(QStringLiteral("DELETE FROM kavro.usuario_empresa WHERE usuario = 'diego' AND codigo_empresa = 3"));
        QCOMPARE(offered, QStringList({QStringLiteral("2")}));
        QCOMPARE(errors, QStringList(QStringLiteral("Empresa inexistente ou não possui plano de contas relacionado!")));
        // Written round the window, the database still says no.
        pg_conn *c = db->connect(QStringLiteral("diego"));
        PGresult *r = PQexec(c, "INSERT INTO kavro_mat.grupo_conta_contabil (codigo_familia, codigo_grupo,"
                                " codigo_empresa) VALUES (60, 1, 1)");
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        r = PQexec(c, "INSERT INTO kavro_mat.grupo_conta_contabil (codigo_familia, codigo_grupo,"
                      " codigo_empresa, conta_estoque) VALUES (60, 1, 2, 7)");
        const QString permitida = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        PQfinish(c);
        QVERIFY2(erro.contains(QStringLiteral("A empresa 1 não é permitida ao usuário diego")), qPrintable(erro));
        QCOMPARE(permitida, QString());
        QCOMPARE(contas(60, 1), before + 1);
    }

    // The sales categories of a stored row: each refusal with its message, a row with neither
    // field dropped, a complete one written at once; the entry-note lookup leaves out the
    // categories the row lists already.
    void categoryRows() {
        ModuleSession session(*db);
        struct Caso {
            QString categoria, conta, mensagem;
        };
        const QList<Caso> casos = {
            {QStringLiteral("1"), QStringLiteral("1104"),
             QStringLiteral("Conta Venda por Categoria não é do último "
                            "nível !")},
            {QStringLiteral("1"), QStringLiteral("999999"), QStringLiteral("Conta Venda por Categoria inválida !")},
            {QStringLiteral("1"), QString(), QStringLiteral("É necessário preencher a conta contábil!")},
            {QString(), QStringLiteral("4102"), QStringLiteral("É necessário preencher a categoria de Pedido!")},
            // An inactive category is refused when its edit is left, before any save.
            {QStringLiteral("3"), QStringLiteral("4102"), QStringLiteral("Categoria Informada não está Ativa!")},
            {QString(), QString(), QString()},
            {QStringLiteral("2"), QStringLiteral("4103"), QString()},
        };
        const QString linhas =
            QStringLiteral("SELECT string_agg(sequencial_categoria_pedido || ':' || codigo_conta_contabil, ','"
                           " ORDER BY id_grupo_conta_venda_categoria)"
                           " FROM kavro_mat.grupo_conta_venda_categoria WHERE id_grupo_conta_contabil = 1");
        const QString antes = value(linhas);
        for (const Caso &c : casos) {
            kernel::Messages::clearHistory();
            QStringList errors;
            bodies[QStringLiteral("F_Grupo_Conta_Venda_Categoria")] = [&](QDialog *r) {
                keyIn(r, "DBEdit16", c.categoria);
                keyIn(r, "DBEdit17", c.conta);
                child<QToolButton>(r, "B_Grava")->click();
                errors = messages(kernel::MsgIcon::Error) + messages(kernel::MsgIcon::Warning);
            };
            withAccount(1, 1, 1, [&](TF_Grupo_Detalhe_Conta *w) { child<QToolButton>(w, "b_adiciona")->click(); });
            // Leaving the account for "&Grava" may warn first; the save's refusal comes last.
            QCOMPARE(errors.isEmpty() ? QString() : errors.last(), c.mensagem);
        }
        QCOMPARE(value(linhas), antes + QStringLiteral(",2:113"));

        QStringList offered;
        bodies[QStringLiteral("F_Grupo_Conta_Estoque_Categoria")] = [&](QDialog *r) {
            child<QToolButton>(r, "imgEstoqueCategoria")->click();
            keyIn(r, "edtEstoqueConta", QStringLiteral("110402"));
            child<QToolButton>(r, "B_Grava")->click();
        };
        bodies[QStringLiteral("lookup")] = [&](QDialog *d) {
            auto *l = static_cast<framework::LookupDialog *>(d);
            l->Query->fetchAll();
            for (bool more = l->Query->first(); more; more = l->Query->next())
                offered << l->Query->value(QStringLiteral("Código")).toString();
            l->B_Cancela->click();
        };
        kernel::Messages::clearHistory();
        withAccount(1, 1, 1, [&](TF_Grupo_Detalhe_Conta *w) { child<QToolButton>(w, "btnInserirEstoque")->click(); });
        QCOMPARE(offered, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(messages(kernel::MsgIcon::Error),
                 QStringList(QStringLiteral("É necessário preencher a categoria Nota Entrada!")));
    }

    // A row saved for its first category row and saved again by "&Grava", with no re-read between,
    // is written both times; a change another session commits between the two saves is refused
    // with the other user's message, and nothing of the window's second save is written.
    void savedTwiceInOneOpening() {
        ModuleSession session(*db);
        const QString historicos = QStringLiteral("SELECT id_historico_estoque || '/' || id_historico_custo"
                                                  " FROM kavro_mat.grupo_conta_contabil"
                                                  " WHERE id_grupo_conta_contabil = 1");
        bodies[QStringLiteral("F_Grupo_Conta_Venda_Categoria")] = [](QDialog *r) {
            child<QToolButton>(r, "B_Sair")->click();
        };
        QString depoisDaPrimeira;
        withAccount(1, 1, 1, [&](TF_Grupo_Detalhe_Conta *w) {
            keyIn(w, "DBEdit3", QStringLiteral("101"));
            child<QToolButton>(w, "b_adiciona")->click(); // stores the changed row first
            depoisDaPrimeira = value(historicos);
            keyIn(w, "DBEdit11", QStringLiteral("103"));
            child<QToolButton>(w, "B_Grava")->click();
        });
        // Only the category window's closing question (its new row was left unsaved).
        QCOMPARE(messages().join(u'|'), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        QCOMPARE(depoisDaPrimeira, QStringLiteral("1/5"));
        QCOMPARE(value(historicos), QStringLiteral("1/3"));

        // A new row stored for its first category row, then saved again.
        kernel::Messages::clearHistory();
        withAccount(60, 1, 0, [&](TF_Grupo_Detalhe_Conta *w) {
            digita(w, "DBEdit1", QStringLiteral("1"));
            keyIn(w, "DBEdit2", QStringLiteral("110402"));
            child<QToolButton>(w, "b_adiciona")->click();
            keyIn(w, "DBEdit3", QStringLiteral("101"));
            child<QToolButton>(w, "B_Grava")->click();
        });
        QCOMPARE(messages().join(u'|'), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(id_historico_estoque::text, ',')"
                                      " FROM kavro_mat.grupo_conta_contabil"
                                      " WHERE codigo_familia = 60 AND codigo_grupo = 1 AND codigo_empresa = 1")),
                 QStringLiteral("1"));

        kernel::Messages::clearHistory();
        answer({kernel::MB_No});
        withAccount(1, 1, 1, [&](TF_Grupo_Detalhe_Conta *w) {
            keyIn(w, "DBEdit3", QStringLiteral("102"));
            child<QToolButton>(w, "b_adiciona")->click();
            db->admin(QStringLiteral("UPDATE kavro_mat.grupo_conta_contabil SET id_historico_custo = 1"
                                     " WHERE id_grupo_conta_contabil = 1"));
            keyIn(w, "DBEdit11", QStringLiteral("102"));
            child<QToolButton>(w, "B_Grava")->click();
        });
        QVERIFY2(messages().join(u'|').contains(QStringLiteral("alterado por outro usuário")),
                 qPrintable(messages().join(u'|')));
        QCOMPARE(value(historicos), QStringLiteral("2/1"));
    }

    // Category rows need their account row, and the account row its group: a new group that
    // cannot be stored opens no account window, and an account row refused on its first save
    // takes no category row; closing the windows then leaves no rows at all.
    void unsavedParentsLeaveNoRows() {
        ModuleSession session(*db);
        bool accountOpened = false, categoryOpened = false;
        bodies[QStringLiteral("F_Grupo_Detalhe_Conta")] = [&](QDialog *) { accountOpened = true; };
        withGroup(0, 0, [&](TF_Grupo_Detalhe *g) {
            type(g, "DBEdit1", QStringLiteral("60"));
            keyIn(g, "DBEdit2", QStringLiteral("7"));
            // No name: the group cannot be stored.
            child<QToolButton>(g, "b_AdicionaConta")->click();
        });
        QVERIFY(!accountOpened);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE codigo_familia = 60"
                                      " AND codigo_grupo = 7")),
                 QStringLiteral("0"));

        kernel::Messages::clearHistory();
        bodies[QStringLiteral("F_Grupo_Conta_Venda_Categoria")] = [&](QDialog *) { categoryOpened = true; };
        QStringList errors;
        withGroup(0, 0, [&](TF_Grupo_Detalhe *g) {
            bodies[QStringLiteral("F_Grupo_Detalhe_Conta")] = [&](QDialog *w) {
                digita(w, "DBEdit1", QStringLiteral("1"));
                keyIn(w, "DBEdit2", QStringLiteral("999999"));
                child<QToolButton>(w, "b_adiciona")->click();
                errors = messages(kernel::MsgIcon::Error);
            };
            bodies.install();
            type(g, "DBEdit1", QStringLiteral("60"));
            keyIn(g, "DBEdit2", QStringLiteral("8"));
            keyIn(g, "DBEdit3", QStringLiteral("NOVO COM CONTAS"));
            child<QToolButton>(g, "b_AdicionaConta")->click();
        });
        QVERIFY(!categoryOpened);
        QCOMPARE(errors.join(u'|'), QStringLiteral("Conta Estoque inválida !"));
        QCOMPARE(contas(60, 8), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_conta_venda_categoria v"
                                      " JOIN kavro_mat.grupo_conta_contabil g USING (id_grupo_conta_contabil)"
                                      " WHERE g.codigo_familia = 60")),
                 QStringLiteral("0"));
    }

    // The grid of accounts per company is shown exactly when the groups keep them; the chart of
    // accounts chooses the consumption tab beside it.
    void configurationSwitches_data() {
        QTest::addColumn<int>("grupoContas");
        QTest::addColumn<int>("unificado");
        QTest::newRow("one stock account") << 0 << 0;
        QTest::newRow("accounts per company") << 1 << 0;
        QTest::newRow("per company, unified chart") << 1 << 1;
    }
    void configurationSwitches() {
        QFETCH(int, grupoContas);
        QFETCH(int, unificado);
        parametro(QStringLiteral("utiliza_grupo_contas"), grupoContas);
        parametro(QStringLiteral("plano_contas_unificado"), unificado);
        ModuleSession session(*db);
        bool grid = false, single = false, contaTab = false;
        int rows = -1;
        withGroup(1, 1, [&](TF_Grupo_Detalhe *g) {
            grid = g->Panel5->isVisibleTo(g);
            single = g->Panel6->isVisibleTo(g);
            contaTab = g->PageControl1->isTabVisible(g->PageControl1->indexOf(g->TabConsumoConta));
            rows = g->Contas->Q_GrupoConta->recordCount();
        });
        parametro(QStringLiteral("utiliza_grupo_contas"), 1);
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        QCOMPARE(grid, grupoContas == 1);
        QCOMPARE(single, grupoContas == 0);
        QCOMPARE(contaTab, unificado == 1);
        QCOMPARE(rows, 2);
    }
};

QTEST_MAIN(TestGrupoConta)
#include "test_grupo_conta.moc"
