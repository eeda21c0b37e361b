// The group window's rows kept under the group's key: the grants of the "Usuários" tab (written
// through the administrators' routines, the user fixed once granted, "Sim"/"Não" at once), the
// commitment rows with their check, the assistant with "Consulta CFOPs" ("Processo Gerado." only
// when the pairs were made), the consumption accounts of the unified chart with their one
// default, and the transfer parameters with their checks and a new group saved first.
#include "framework/dataset.h"
#include "framework/satellite.h"
#include "groups/grupo.h"
#include "groups/grupo_consumo.h"
#include "groups/grupo_consumo_assistente.h"
#include "groups/grupo_transferencia.h"
#include "groups/grupo_usuario.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using namespace groups;

// Runs the group window's row tests against one test database, with a module session logged in as
// "ana" for the whole run. Windows are opened through the group list, and their dialogs are driven
// by handlers keyed by the dialog's object name.
class TestGrupoUsuario : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Created after the database in initTestCase and reset before it in cleanupTestCase, so the
    // session never outlives the database it was opened on.
    std::unique_ptr<ModuleSession> session;
    // Shared by every test and emptied in init. A test registers its handlers before opening a
    // window, and a handler may replace another dialog's handler (or its own) while it runs, so a
    // second opening of the same dialog takes a different path.
    Dialogs dialogs;

    // Opens the group (family, group) (family 0: a new one) and runs `body` in its window.
    void withGroup(int familia, int grupo, std::function<void(TF_Grupo_Detalhe *)> body) {
        // The list is shown so that its buttons act as they would for a user. It is destroyed when
        // withGroup returns, after the dialog and its handler have finished.
        TF_Grupo list;
        list.show();
        // The cast holds only because this key names the group's detail dialog. The handler copies
        // `body`, so the handler stays valid after withGroup returns.
        dialogs[QStringLiteral("F_Grupo_Detalhe")] = [body](QDialog *d) { body(static_cast<TF_Grupo_Detalhe *>(d)); };
        // Installed after the handler is set, so the detail window opened by either button below
        // finds it.
        dialogs.install();
        // Family 0 stands for a new group. "B_Novo" opens an empty detail window, and the handler
        // runs in it without any scan of the list.
        if (familia == 0) {
            button(&list, "B_Novo")->click();
            return;
        }
        // Every row is fetched first so that the scan below can reach a group past the rows loaded
        // so far.
        list.MainTable->fetchAll();
        // An empty list fails here. Because QVERIFY only returns from this helper, the calling
        // test keeps running, but it is marked failed and `body` never runs.
        QVERIFY(list.MainTable->first());
        bool found = false;
        // The do-while tests the current row before it advances. It stops at the first row that
        // matches both keys, or when next() finds no more rows.
        do
            found = list.MainTable->value(QStringLiteral("CODIGO_FAMILIA")).toInt() == familia &&
                    list.MainTable->value(QStringLiteral("CODIGO_GRUPO")).toInt() == grupo;
        while (!found && list.MainTable->next());
        // Without a match, "B_Altera" is never clicked, so no detail window opens on the wrong
        // row.
        QVERIFY2(found, "group not listed");
        button(&list, "B_Altera")->click();
    }
    // Runs the query as the administrator and returns the single value as text. For example, a
    // count(*) of no rows gives "0".
    QString value(const QString &sql) const { return db->adminValue(sql); }
    // There is no WHERE clause, so every row of config_kavro takes the value. For example,
    // ("plano_contas_unificado", 1) runs "UPDATE kavro.config_kavro SET plano_contas_unificado =
    // 1".
    void parametro(const QString &name, int v) {
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET %1 = %2").arg(name).arg(v));
    }
    // The group's cost object and commitment pairs as "object-commitment", sorted and joined by
    // spaces. For example, objects 10 and 20 with commitments 101 and 102 give "10-101 10-102
    // 20-101 20-102".
    QString pares(int familia, int grupo) const {
        return value(QStringLiteral("SELECT string_agg(codigo_objeto_custo || '-' || codigo_empenho, ' '"
                                    " ORDER BY codigo_objeto_custo, codigo_empenho)"
                                    " FROM kavro_mat.grupo_objeto_empenho"
                                    " WHERE codigo_familia = %1 AND codigo_grupo = %2")
                         .arg(familia)
                         .arg(grupo));
    }

private Q_SLOTS:
    // Seeds the data that all the tests share. Each test then adds or deletes only the rows it
    // needs.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("grupo_usuario"));
        withoutWebhooks(*db);
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        // Both parameters start at 0. consumptionAccounts turns the unified chart on for itself
        // and back off before its checks.
        parametro(QStringLiteral("utiliza_grupo_contas"), 0);
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        // Commitments 110402 and 110403 are the accepted consumption accounts. 1104 is just as
        // active, but it is refused later because it is no last-level account.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (70, 'LINHAS DO GRUPO');"
            "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (70, 1, 'UM'), (70, 2, 'DOIS');"
            // a consumption account: a financial commitment numbered as a last-level account
            "INSERT INTO kavro_ger.empenho (codigo_empenho, descricao, tipo_empenho_financeiro, ativo) VALUES"
            " (110402, 'CONSUMO MATERIAIS', 1, 1), (110403, 'CONSUMO EMBALAGENS', 1, 1), (1104, 'SINTETICA', 1, 1)"));
    }
    // The session goes first, while its database still exists.
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    // Each test starts with no message history, so lastMessage() and messages() see only its own
    // messages. It also starts with no handlers left over from an earlier test.
    void init() {
        kernel::Messages::clearHistory();
        dialogs.clear();
        dialogs.declineOnClose = true;
        // Starts with no queued answers; grantsOfTheGroup queues a Yes before its removal.
        answer({});
    }
    // Drops the modal driver so that no test's dialog handling carries into the next test.
    void cleanup() { kernel::setModalDriver({}); }

    // A grant added with its flags, changed (its user fixed, the grid's "Sim"/"Não" at once) and
    // removed; a name that is no login is refused by the database and nothing is written.
    void grantsOfTheGroup() {
        // The login is typed in lower case and stored as "CARLA". Boxes 1 and 4 give the flag
        // string "100100", which is autoriza_requisicao then manutencao in the order the query
        // reads them, with the other four left clear.
        dialogs["F_Grupo_Detalhe_Usuario"] = [](QDialog *d) {
            type(d, "DBEdit1", QStringLiteral("carla"));
            child<QCheckBox>(d, "DBCheckBox1")->click();
            child<QCheckBox>(d, "DBCheckBox4")->click();
            button(d, "B_Grava")->click();
        };
        withGroup(70, 1, [](TF_Grupo_Detalhe *d) { button(d, "b_adiciona")->click(); });
        QCOMPARE(value(QStringLiteral("SELECT usuario || ':' || autoriza_requisicao || confirma_compra || requisitar"
                                      " || manutencao || permite_compra_direta || solicita_compra"
                                      " FROM kavro_mat.grupo_usuario WHERE codigo_familia = 70")),
                 QStringLiteral("CARLA:100100"));

        // The user is fixed when the login's edit can't be typed in (read-only or disabled) and
        // its lookup button is disabled too.
        bool fixo = false;
        QString mostrado;
        // Box 4 turns manutencao off and box 6 turns solicita_compra on, so the row reads
        // "CARLA:01" below.
        dialogs["F_Grupo_Detalhe_Usuario"] = [&](QDialog *d) {
            auto *w = static_cast<TF_Grupo_Detalhe_Usuario *>(d);
            fixo = (w->DBEdit1->isReadOnly() || !w->DBEdit1->isEnabled()) && !w->b_Usuario->isEnabled();
            child<QCheckBox>(d, "DBCheckBox4")->click();
            child<QCheckBox>(d, "DBCheckBox6")->click();
            button(d, "B_Grava")->click();
        };
        // The descriptions are read from the grid's dataset right after the save, which shows that
        // "Sim"/"Não" follow the new flags without the window being reopened.
        withGroup(70, 1, [&](TF_Grupo_Detalhe *d) {
            button(d, "b_modifica")->click();
            framework::Dataset *q = d->Usuarios->Q_Usuario;
            QVERIFY(q->locate(QStringLiteral("USUARIO"), QStringLiteral("CARLA")));
            mostrado = q->value(QStringLiteral("MANUTENCAO_DESCRICAO")).toString() + u'/' +
                       q->value(QStringLiteral("SOLICITA_COMPRA_DESCRICAO")).toString();
        });
        QVERIFY(fixo);
        QCOMPARE(mostrado, QStringLiteral("Não/Sim"));
        QCOMPARE(value(QStringLiteral("SELECT usuario || ':' || manutencao || solicita_compra"
                                      " FROM kavro_mat.grupo_usuario WHERE codigo_familia = 70")),
                 QStringLiteral("CARLA:01"));

        // "ninguem" reaches the database upper-cased, which is why the refusal names "NINGUEM".
        dialogs["F_Grupo_Detalhe_Usuario"] = [](QDialog *d) {
            type(d, "DBEdit1", QStringLiteral("ninguem"));
            button(d, "B_Grava")->click();
        };
        withGroup(70, 1, [](TF_Grupo_Detalhe *d) { button(d, "b_adiciona")->click(); });
        // Joining every message with '|' lets the check find the refusal wherever it sits in the
        // history, and prints the whole history if it fails.
        QVERIFY2(messages().join(u'|').contains(QStringLiteral("NINGUEM não existe no banco de dados")),
                 qPrintable(messages().join(u'|')));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_usuario WHERE usuario = 'NINGUEM'")),
                 QStringLiteral("0"));

        // The removal's confirmation is answered Yes. CARLA's is the group's only grant, so the
        // count drops to 0.
        answer({kernel::MB_Yes});
        withGroup(70, 1, [](TF_Grupo_Detalhe *d) { button(d, "b_exclui")->click(); });
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_usuario WHERE codigo_familia = 70")),
                 QStringLiteral("0"));
    }

    // A commitment row needs a commitment that exists; a good one is listed with its names.
    void commitmentRowsAreChecked() {
        // Collects the message after each refused save. A cost object alone gives "Informe o
        // Empenho!", and commitment 999 gives "Empenho não cadastrado!". Commitment 101 then saves
        // the pair 40-101.
        QStringList recusas;
        dialogs["F_Grupo_Detalhe_Objeto_Empenho"] = [&](QDialog *d) {
            type(d, "DBEdit1", QStringLiteral("40"));
            button(d, "B_Grava")->click();
            recusas << lastMessage();
            type(d, "DBEdit2", QStringLiteral("999"));
            button(d, "B_Grava")->click();
            recusas << lastMessage();
            type(d, "DBEdit2", QStringLiteral("101"));
            button(d, "B_Grava")->click();
        };
        // Read from the row current after the add, which is the row just saved.
        QString listado;
        withGroup(70, 2, [&](TF_Grupo_Detalhe *d) {
            child<QRadioButton>(d, "RadioButton2")->click();
            button(d, "B_Adiciona_Objeto_Empenho")->click();
            listado = d->Q_ObjetoEmpenho->value(QStringLiteral("DESCRICAO")).toString() + u'/' +
                      d->Q_ObjetoEmpenho->value(QStringLiteral("DESCRICAO_EMPENHO")).toString();
        });
        QCOMPARE(recusas,
                 (QStringList{QStringLiteral("Informe o Empenho!"), QStringLiteral("Empenho não cadastrado!")}));
        QCOMPARE(pares(70, 2), QStringLiteral("40-101"));
        QCOMPARE(listado, QStringLiteral("EXPEDICAO/MATERIAIS DE USO E CONSUMO"));
    }

    // "Consulta CFOPs" gives the codes picked, or nothing when closed otherwise; "&Gerar" makes
    // each cost object with each commitment; a code that is no integer, or one that does not
    // exist, makes nothing and says so, without "Processo Gerado.", and the window stays open.
    void assistant() {
        // Removes the 40-101 pair left by commitmentRowsAreChecked, so only the pairs made here
        // are counted.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.grupo_objeto_empenho WHERE codigo_familia = 70"));
        QStringList consultas;
        QStringList recusas;
        bool abertoAposFalha = false;
        // Selects rows 0 and 2 and confirms with "SpeedButton2". The picked codes come back joined
        // by commas with no space, as "10,30" and "101,103".
        dialogs["F_Grupo_Detalhe_Assistente_Consulta"] = [](QDialog *d) {
            auto *c = static_cast<TF_Grupo_Detalhe_Assistente_Consulta *>(d);
            QCOMPARE(c->windowTitle(), QStringLiteral("Consulta CFOPs"));
            c->DBGrid1->selectionModel()->select(c->DBGrid1->model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
            c->DBGrid1->selectionModel()->select(c->DBGrid1->model()->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
            button(d, "SpeedButton2")->click();
        };
        dialogs["F_Grupo_Detalhe_Assistente"] = [&](QDialog *d) {
            auto *a = static_cast<TF_Grupo_Detalhe_Assistente *>(d);
            button(d, "b_ObjetoCusto")->click();
            consultas << a->edtObjetoCusto->text();
            button(d, "b_Empenho")->click();
            consultas << a->edtEmpenho->text();
            // The replacement handler does nothing, so the lookup closes without "&Ok". The
            // commitment field then reads empty, not the "101,103" it held before.
            dialogs["F_Grupo_Detalhe_Assistente_Consulta"] = [](QDialog *) {}; // closed without "&Ok"
            button(d, "b_Empenho")->click();
            consultas << a->edtEmpenho->text();

            // One bad entry stops the whole generation, even though cost object 10 is valid. The
            // first refusal names the piece that is no integer.
            a->edtObjetoCusto->setText(QStringLiteral("10,x"));
            a->edtEmpenho->setText(QStringLiteral("101"));
            button(d, "btnGerar")->click();
            recusas << lastMessage();
            // Both codes are integers here, but 777 does not exist, so nothing is made for 10
            // either.
            a->edtObjetoCusto->setText(QStringLiteral("10,777"));
            button(d, "btnGerar")->click();
            recusas << lastMessage();
            // Taken after two refusals, to show that the assistant's window stays open.
            abertoAposFalha = d->isVisible();
            // A space after the comma is accepted. Two cost objects times two commitments make the
            // four pairs that pares() and `linhas` expect.
            a->edtObjetoCusto->setText(QStringLiteral("10, 20"));
            a->edtEmpenho->setText(QStringLiteral("101,102"));
            button(d, "btnGerar")->click();
        };
        // -1 shows whether the detail handler never ran, as opposed to reading zero rows.
        int linhas = -1;
        withGroup(70, 2, [&](TF_Grupo_Detalhe *d) {
            child<QRadioButton>(d, "RadioButton2")->click();
            button(d, "btnAssistente")->click();
            linhas = d->Q_ObjetoEmpenho->recordCount();
        });
        QCOMPARE(consultas, (QStringList{QStringLiteral("10,30"), QStringLiteral("101,103"), QString()}));
        QCOMPARE(recusas, (QStringList{QStringLiteral("'x' não é um valor inteiro válido."),
                                       QStringLiteral("Objeto de custo 777 não cadastrado!")}));
        QVERIFY(abertoAposFalha);
        // Exactly one "Processo Gerado.", from the one generation that succeeded.
        QCOMPARE(messages().count(QStringLiteral("Processo Gerado.")), 1);
        QCOMPARE(pares(70, 2), QStringLiteral("10-101 10-102 20-101 20-102"));
        QCOMPARE(linhas, 4);
    }

    // Unified chart: a code that is not an active financial commitment of a last-level account is
    // refused; a second default is saved without its mark.
    void consumptionAccounts() {
        // Clears the family's pairs again, so the query below sees only consumption accounts.
        db->admin(QStringLiteral("DELETE FROM kavro_mat.grupo_objeto_empenho WHERE codigo_familia = 70"));
        parametro(QStringLiteral("plano_contas_unificado"), 1);
        QStringList recusas;
        dialogs["F_Grupo_Detalhe_Conta_Consumo"] = [&](QDialog *d) {
            // "199" and "1104" are each refused with the same message, and neither is written.
            for (const char *codigo : {"199", "1104"}) {
                type(d, "DBEdit1", QString::fromLatin1(codigo));
                button(d, "B_Grava")->click();
                recusas << lastMessage();
            }
            type(d, "DBEdit1", QStringLiteral("110402"));
            child<QCheckBox>(d, "DBCheckBox1")->click();
            button(d, "B_Grava")->click();
        };
        // "RadioButton4" is clicked before "SpeedButton5", which here opens the consumption
        // account dialog.
        withGroup(70, 2, [&](TF_Grupo_Detalhe *d) {
            child<QRadioButton>(d, "RadioButton4")->click();
            button(d, "SpeedButton5")->click();
            // Swapped while the detail window is open, so the second click of "SpeedButton5" saves
            // 110403 with its default box ticked.
            dialogs["F_Grupo_Detalhe_Conta_Consumo"] = [](QDialog *d) {
                type(d, "DBEdit1", QStringLiteral("110403"));
                child<QCheckBox>(d, "DBCheckBox1")->click();
                button(d, "B_Grava")->click();
            };
            button(d, "SpeedButton5")->click();
        });
        parametro(QStringLiteral("plano_contas_unificado"), 0);
        QCOMPARE(recusas, (QStringList{ConsumoSaveRules::contaInvalida(), ConsumoSaveRules::contaInvalida()}));
        QCOMPARE(lastMessage(), ConsumoSaveRules::segundoPadrao());
        // Only the first default keeps its mark: 110402 is saved as 1, and 110403, though ticked,
        // is saved as 0.
        QCOMPARE(value(QStringLiteral("SELECT string_agg(codigo_empenho || ':' || padrao, ' ' ORDER BY codigo_empenho)"
                                      " FROM kavro_mat.grupo_objeto_empenho WHERE codigo_familia = 70")),
                 QStringLiteral("110402:1 110403:0"));
    }

    // Transfers: company, category and carrier are required and checked (an inactive carrier on
    // leaving it and on saving); a new group is saved before its first transfer row.
    void transfers() {
        // Only company 2 is typed, so the first save stops at the missing category. Category 3 is
        // refused as inactive, category 2 is accepted, and then the carrier is missing.
        QStringList recusas;
        dialogs["F_Grupo_Detalhe_Transferencia"] = [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Transferências  Detalhe"));
            type(d, "DBEdit1", QStringLiteral("2"));
            button(d, "B_Grava")->click();
            recusas << lastMessage();
            type(d, "DBEdit2", QStringLiteral("3")); // inactive category
            button(d, "B_Grava")->click();
            recusas << lastMessage();
            type(d, "DBEdit2", QStringLiteral("2"));
            button(d, "B_Grava")->click();
            recusas << lastMessage();
            // No save follows, so the inactive carrier's message comes from leaving the field.
            // Carrier 1 then saves the row.
            type(d, "DBEdit3", QStringLiteral("2")); // its entity is inactive
            recusas << lastMessage();
            type(d, "DBEdit3", QStringLiteral("1"));
            button(d, "B_Grava")->click();
        };
        QString listado;
        // A new group with family 70 and a name. The transfer tab's add button ("SpeedButton7")
        // must save the group first, so that the transfer row has a key to hang on.
        withGroup(0, 0, [&](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit1", QStringLiteral("70"));
            type(d, "DBEdit3", QStringLiteral("COM TRANSFERENCIA"));
            d->PageControl1->setCurrentWidget(d->Transferencias->TabTransferencia);
            button(d, "SpeedButton7")->click();
            framework::Dataset *q = d->Transferencias->Q_Transferencia;
            listado = QString::number(q->recordCount()) + u'/' +
                      q->value(QStringLiteral("DESCRICAO_EMPRESA")).toString() + u'/' +
                      q->value(QStringLiteral("DESCRICAO_CATEGORIA")).toString() + u'/' +
                      q->value(QStringLiteral("DESCRICAO_TRANSPORTADORA")).toString();
        });
        QCOMPARE(recusas, (QStringList{QStringLiteral("Informe a Categoria!"),
                                       QStringLiteral("Categoria não cadastrada ou inativa!"),
                                       QStringLiteral("Informe a Transportadora!"),
                                       TransferenciaSaveRules::transportadoraInativa()}));
        QCOMPARE(listado, QStringLiteral("1/Cerealista Planalto Comércio de Grãos S.A./Exportação/Transportadora Rota "
                                         "Gaúcha Ltda"));
        // Company 2, category 2 and carrier 1 concatenate to "221" on the newly saved group.
        QCOMPARE(
            value(QStringLiteral("SELECT g.nome || ':' || t.codigo_empresa || t.categoria_saida"
                                 " || t.sequencial_transportadora FROM kavro_mat.grupo g"
                                 " JOIN kavro_mat.grupo_parametro_transferencia t USING (codigo_familia, codigo_grupo)"
                                 " WHERE g.codigo_familia = 70")),
            QStringLiteral("COM TRANSFERENCIA:221"));
        // The database keeps the same rule for any client.
        QVERIFY(value(QStringLiteral("INSERT INTO kavro_mat.grupo_parametro_transferencia (id_grupo_parametro_tran,"
                                     " codigo_familia, codigo_grupo, codigo_empresa, categoria_saida)"
                                     " VALUES (9999, 70, 1, 1, 1)"))
                    .startsWith(QStringLiteral("ERROR")));
    }

    // A title click sorts the grants and the commitment rows by that column, and the order outlasts
    // a re-read; the commitment grid's menu "PopupMenu3" and the transfer grid's "PopupMenu7" carry
    // their entries, and "&Adiciona" of the first saves a new group before its window opens.
    void gridTitlesSortAndGridMenus() {
        // Group 5's grants differ in manutencao, 1, 0 and 1, so sorting on it puts BRUNO first.
        // The pairs are 10-102 and 20-101, so sorting by commitment and sorting by object give
        // opposite row orders.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES (70, 5, 'ORDENADO');"
            "INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao) VALUES"
            " (70, 5, 'ANA', 1), (70, 5, 'BRUNO', 0), (70, 5, 'CARLA', 1);"
            "INSERT INTO kavro_mat.grupo_objeto_empenho (codigo_familia, codigo_grupo, codigo_objeto_custo,"
            " codigo_empenho) VALUES (70, 5, 10, 102), (70, 5, 20, 101)"));
        // Reads a column's display text row by row, in the order the grid shows.
        const auto coluna = [](QTableView *grid, int column) {
            QStringList out;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                out << grid->model()->index(row, column).data().toString();
            return out;
        };
        QStringList usuarios, porManutencao, relidos, porEmpenho, porObjeto, menus;
        withGroup(70, 5, [&](TF_Grupo_Detalhe *d) {
            QTableView *grid = d->Usuarios->DBGrid1;
            usuarios = coluna(grid, 0);
            // Emitting sectionClicked does what a title click does. An ascending sort on
            // manutencao puts BRUNO (0) ahead of ANA and CARLA (1).
            Q_EMIT grid->horizontalHeader()->sectionClicked(5); // "Manutenção"
            porManutencao = coluna(grid, 0);
            // After the re-read, BRUNO is still first, so the sort survives the reload.
            d->Usuarios->SatUsuario->reread();
            relidos = coluna(grid, 0);
            // Sorting by user is appended to `usuarios`, so one comparison checks both the
            // starting order and the order after the sort.
            Q_EMIT grid->horizontalHeader()->sectionClicked(0); // "Usuário"
            usuarios << coluna(grid, 0);

            child<QRadioButton>(d, "RadioButton2")->click();
            // By commitment, 101 comes before 102, which puts object 20's row first. Sorting
            // column 0 then puts 10 first.
            Q_EMIT d->DBGrid2->horizontalHeader()->sectionClicked(2); // the commitment's "Código"
            porEmpenho = coluna(d->DBGrid2, 2);
            Q_EMIT d->DBGrid2->horizontalHeader()->sectionClicked(0); // the cost object's "Código"
            porObjeto = coluna(d->DBGrid2, 0);

            // Each entry is recorded as "menu:objectName=text", so both the names and the captions
            // are compared.
            for (const char *name : {"PopupMenu3", "PopupMenu7"})
                for (QAction *a : child<QMenu>(d, name)->actions())
                    menus << QString::fromLatin1(name) + u':' + a->objectName() + u'=' + a->text();
        });
        QCOMPARE(usuarios, (QStringList{"ANA", "BRUNO", "CARLA", "ANA", "BRUNO", "CARLA"}));
        QCOMPARE(porManutencao.value(0), QStringLiteral("BRUNO"));
        QCOMPARE(relidos.value(0), QStringLiteral("BRUNO"));
        QCOMPARE(porEmpenho, (QStringList{"101", "102"}));
        QCOMPARE(porObjeto, (QStringList{"10", "20"}));
        QCOMPARE(menus, (QStringList{"PopupMenu3:Adiciona1=&Adiciona", "PopupMenu3:Exclui1=&Exclui",
                                     "PopupMenu7:Adicionar1=Adicionar", "PopupMenu7:Modificar1=Modificar",
                                     "PopupMenu7:Excluir1=Excluir"}));

        QString aberto;
        dialogs["F_Grupo_Detalhe_Objeto_Empenho"] = [&](QDialog *d) { aberto = d->windowTitle(); };
        withGroup(0, 0, [](TF_Grupo_Detalhe *d) {
            type(d, "DBEdit1", QStringLiteral("70"));
            type(d, "DBEdit3", QStringLiteral("PELO MENU"));
            child<QRadioButton>(d, "RadioButton2")->click();
            // value(0) gives a null pointer when the menu has no actions, and the QVERIFY stops
            // before trigger() is called on it.
            QAction *adiciona = child<QMenu>(d, "PopupMenu3")->actions().value(0);
            QVERIFY(adiciona);
            adiciona->trigger();
        });
        // The commitment dialog opened, and the new group "PELO MENU" was saved exactly once
        // before it.
        QCOMPARE(aberto, QStringLiteral("Detalhe Contabilidade"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo WHERE nome = 'PELO MENU'")),
                 QStringLiteral("1"));
    }
};

// Builds the test program's main, which creates the application object and runs the private slots
// in order, with init and cleanup around each.
QTEST_MAIN(TestGrupoUsuario)
#include "test_grupo_usuario.moc"
