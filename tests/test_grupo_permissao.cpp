// The bulk grant window: the flags' boxes, the candidate pairs by situation and relation, the
// pairs a login holds ticked, the grant of the ticked pairs with their flags in one transaction
// (all or nothing, the selection kept on failure), the refused logins, and a login without the
// administrators' role refused by the window and by the database.
#include "framework/dataset.h"
#include "framework/header_filter.h"
#include "framework/registry_catalogue.h"
#include "framework/tick_list.h"
#include "groups/grupo.h"
#include "groups/grupo_permissao.h"
#include "groups/grupo_usuario.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/registry_windows.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <libpq-fe.h>

using namespace testing;
using namespace groups;

class TestGrupoPermissao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

    QString value(const QString &sql) const { return db->adminValue(sql); }
    // Shown and active, so that leaving the login's edit runs its exit rule.
    static void abre(TF_GrupoAdicionaPermissao &w) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // The pairs of family 60 ticked in the window, as "family/group".
    static QStringList ticked(const TF_GrupoAdicionaPermissao &w) {
        QStringList out;
        for (int row : w.Q_FamiliaGrupo->tickedRows())
            if (w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_FAMILIA")).toInt() == 60)
                out << w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_FAMILIA")).toString() + u'/' +
                           w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_GRUPO")).toString();
        return out;
    }
    // The groups of family 60 listed, in the list's order.
    static QStringList listed(const TF_GrupoAdicionaPermissao &w) {
        QStringList out;
        for (int row = 0; row < w.Q_FamiliaGrupo->rows(); ++row)
            if (w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_FAMILIA")).toInt() == 60)
                out << w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_GRUPO")).toString();
        return out;
    }
    static void tick(TF_GrupoAdicionaPermissao &w, int familia, int grupo) {
        for (int row = 0; row < w.Q_FamiliaGrupo->rows(); ++row)
            if (w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_FAMILIA")).toInt() == familia &&
                w.Q_FamiliaGrupo->value(row, QStringLiteral("CODIGO_GRUPO")).toInt() == grupo) {
                w.Q_FamiliaGrupo->setData(w.Q_FamiliaGrupo->index(row, 0), Qt::Checked, Qt::CheckStateRole);
                return;
            }
        QFAIL("pair not listed");
    }
    // Every group of every situation and relation listed.
    static void todos(TF_GrupoAdicionaPermissao &w) {
        child<QRadioButton>(&w, "RDTodosAtivos")->click();
        child<QRadioButton>(&w, "RDTodosMatProd")->click();
    }
    QString grants(const QString &usuario) const {
        return value(QStringLiteral("SELECT string_agg(codigo_grupo || ':' || autoriza_requisicao || confirma_compra"
                                    " || requisitar || manutencao || permite_compra_direta || solicita_compra, ' '"
                                    " ORDER BY codigo_grupo) FROM kavro_mat.grupo_usuario"
                                    " WHERE codigo_familia = 60 AND usuario = '%1'")
                         .arg(usuario));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("grupo_permissao"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        // Family 60: 1 active with materials, 2 inactive with products, 3 with no situation and no
        // items, 4 active with both.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (60, 'PERMISSOES');"
            "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome, ativo) VALUES"
            " (60, 1, 'MATERIAIS', 1), (60, 2, 'PRODUTOS INATIVOS', 0), (60, 3, 'VAZIO', NULL), (60, 4, 'AMBOS', 1);"
            "INSERT INTO kavro_mat.material (nome, tipo_material, codigo_familia, codigo_grupo) VALUES"
            " ('M1', 'M', 60, 1), ('P2', 'P', 60, 2), ('S4', 'S', 60, 4), ('P4', 'P', 60, 4);"
            "INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, manutencao) VALUES"
            " (60, 1, 'CARLA', 1), (60, 2, 'CARLA', 1);"
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'sem_funcionario') THEN"
            " CREATE ROLE sem_funcionario LOGIN; END IF; END $$"));
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // "&Permissões" of the group list opens the window when the module has it.
    void openedFromTheGroupList() {
        shell::registraCadastros();
        TF_Grupo list;
        list.show();
        QVERIFY(list.b_permissao);
        QCOMPARE(list.b_permissao->text(), QStringLiteral("&Permissões"));
        Dialogs dialogs;
        QString title;
        dialogs["F_GrupoAdicionaPermissao"] = [&title](QDialog *d) { title = d->windowTitle(); };
        list.b_permissao->click();
        QCOMPARE(title, QStringLiteral("Adicionar Permissões"));
    }

    // The defaults; "Todos" sets the six; unchecking one clears "Todos" and leaves the others.
    void flagBoxes() {
        TF_GrupoAdicionaPermissao w;
        abre(w);
        const auto estado = [&w] {
            QString s;
            for (QCheckBox *b : {w.CBoxTodos, w.CBoxAutReq, w.CBoxConfCom, w.CBoxRequisitar, w.CBoxManut,
                                 w.CBoxPermiteCompraDireta, w.CBoxSolicitaCompra})
                s += b->isChecked() ? u'1' : u'0';
            return s;
        };
        QCOMPARE(w.B_OK->text(), QStringLiteral("&Confirmar"));
        QCOMPARE(w.B_Cancela->text(), QStringLiteral("&Sair"));
        QCOMPARE(estado(), QStringLiteral("0001111"));
        w.CBoxTodos->click();
        QCOMPARE(estado(), QStringLiteral("1111111"));
        w.CBoxRequisitar->click();
        QCOMPARE(estado(), QStringLiteral("0110111"));
        w.CBoxRequisitar->click();
        QCOMPARE(estado(), QStringLiteral("0111111")); // all six by hand leave "Todos" alone
    }

    // Situation and relation filters; a group without a situation counts as active.
    void candidatePairsByFilter_data() {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("relacao");
        QTest::addColumn<QStringList>("grupos");
        QTest::newRow("active materials") << "RDAtivos"
                                          << "RDMateriais" << QStringList{"1", "4"};
        QTest::newRow("active products") << "RDAtivos"
                                         << "RDProdutos" << QStringList{"4"};
        QTest::newRow("active, any") << "RDAtivos"
                                     << "RDTodosMatProd" << QStringList{"1", "3", "4"};
        QTest::newRow("inactive, any") << "RDInativos"
                                       << "RDTodosMatProd" << QStringList{"2"};
        QTest::newRow("every products") << "RDTodosAtivos"
                                        << "RDProdutos" << QStringList{"2", "4"};
    }
    void candidatePairsByFilter() {
        QFETCH(QString, situacao);
        QFETCH(QString, relacao);
        QFETCH(QStringList, grupos);
        TF_GrupoAdicionaPermissao w;
        abre(w);
        child<QRadioButton>(&w, situacao)->click();
        child<QRadioButton>(&w, relacao)->click();
        QCOMPARE(listed(w), grupos);
    }

    // Typing a login ticks exactly its pairs; the tick buttons; a filter click reloads.
    void heldPairsTickedAndTickButtons() {
        TF_GrupoAdicionaPermissao w;
        abre(w);
        todos(w);
        QVERIFY(ticked(w).isEmpty());
        type(&w, QStringLiteral("Edit_Usuario"), QStringLiteral("carla"));
        QCOMPARE(w.Edit_Usuario->text(), QStringLiteral("CARLA"));
        QCOMPARE(ticked(w), (QStringList{"60/1", "60/2"}));
        click(&w, QStringLiteral("B_InverterSelecao"));
        QCOMPARE(ticked(w), (QStringList{"60/3", "60/4"}));
        click(&w, QStringLiteral("B_SelecionaTodos"));
        QCOMPARE(w.Q_FamiliaGrupo->tickedRows().size(), w.Q_FamiliaGrupo->rows());
        click(&w, QStringLiteral("B_DesmarcarTodos"));
        QVERIFY(w.Q_FamiliaGrupo->tickedRows().isEmpty());
    }

    // The ticked pairs get the flags of the boxes, each pair its own row; the window starts again.
    void grantsTheTickedPairsWithTheirFlags() {
        TF_GrupoAdicionaPermissao w;
        abre(w);
        todos(w);
        type(&w, QStringLiteral("Edit_Usuario"), QStringLiteral("DIEGO"));
        tick(w, 60, 1);
        tick(w, 60, 3);
        w.CBoxAutReq->click();
        w.CBoxManut->click();
        click(&w, QStringLiteral("B_OK"));
        QCOMPARE(lastMessage(), QStringLiteral("Permissão concluída!"));
        QCOMPARE(grants(QStringLiteral("DIEGO")), QStringLiteral("1:101011 3:101011"));
        QVERIFY(w.isVisible());
        QVERIFY(w.Edit_Usuario->text().isEmpty());
        QVERIFY(ticked(w).isEmpty());
        QVERIFY(!w.CBoxAutReq->isChecked() && w.CBoxManut->isChecked());

        // Granted again with other flags: the pair's grant takes them.
        type(&w, QStringLiteral("Edit_Usuario"), QStringLiteral("DIEGO"));
        QCOMPARE(ticked(w), (QStringList{"60/1", "60/3"}));
        w.CBoxTodos->click();
        click(&w, QStringLiteral("B_OK"));
        QCOMPARE(grants(QStringLiteral("DIEGO")), QStringLiteral("1:111111 3:111111"));
    }

    // Chooses a value in the list of a column's title, as a click on it does.
    static void escolhe(TF_GrupoAdicionaPermissao &w, int column, const QString &valor) {
        QMenu *m = w.CXG_FamiliasDBTV->menu(column);
        QCOMPARE(m->objectName(), QStringLiteral("CXG_Familias_Filtro") + QString::number(column));
        for (QAction *a : m->actions())
            if (a->text() == valor) {
                a->trigger();
                delete m;
                return;
            }
        delete m;
        QFAIL(qPrintable(QStringLiteral("not offered: ") + valor));
    }
    // The pairs the grid shows, as "family/group".
    static QStringList shown(const TF_GrupoAdicionaPermissao &w) {
        QStringList out;
        const QAbstractItemModel *m = w.CXG_Familias->model();
        for (int row = 0; row < m->rowCount(); ++row)
            out << m->index(row, 2).data().toString() + u'/' + m->index(row, 4).data().toString();
        return out;
    }

    // The title filters: the tick column offers none; a family and then two of its groups chosen
    // show only those rows; "Inverter Seleção" and the confirmation act on them alone, a ticked row
    // the filters hide is neither turned over nor granted; the filters outlast the reload after the
    // grant; "(Todos)" lifts a column's filter.
    void headerFiltersLimitInvertAndGrant() {
        db->admin(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'filtrada') THEN"
                                 " CREATE ROLE filtrada LOGIN; END IF; END $$;"
                                 "INSERT INTO kavro_rh.funcionario (nome, username) VALUES ('Filtrada', 'FILTRADA')"
                                 " ON CONFLICT (username) DO NOTHING"));
        TF_GrupoAdicionaPermissao w;
        abre(w);
        todos(w);
        QVERIFY(!w.CXG_FamiliasDBTV->offersFilter(0));
        QVERIFY(w.CXG_Familias->model()->rowCount() > 4);
        QVERIFY(w.CXG_FamiliasDBTV->values(3).contains(QStringLiteral("PERMISSOES")));
        escolhe(w, 3, QStringLiteral("PERMISSOES"));
        QCOMPARE(shown(w), (QStringList{"60/1", "60/2", "60/3", "60/4"}));
        escolhe(w, 4, QStringLiteral("1"));
        escolhe(w, 4, QStringLiteral("2"));
        QCOMPARE(shown(w), (QStringList{"60/1", "60/2"}));

        type(&w, QStringLiteral("Edit_Usuario"), QStringLiteral("FILTRADA"));
        tick(w, 60, 3); // hidden by the filter
        tick(w, 60, 2);
        click(&w, QStringLiteral("B_InverterSelecao"));
        QCOMPARE(ticked(w), (QStringList{"60/1", "60/3"}));
        QCOMPARE(w.CXG_Familias->currentIndex().row(), 0);
        click(&w, QStringLiteral("B_OK"));
        QCOMPARE(lastMessage(), QStringLiteral("Permissão concluída!"));
        QCOMPARE(grants(QStringLiteral("FILTRADA")), QStringLiteral("1:001111"));
        QCOMPARE(shown(w), (QStringList{"60/1", "60/2"}));

        escolhe(w, 4, QStringLiteral("(Todos)"));
        QCOMPARE(shown(w), (QStringList{"60/1", "60/2", "60/3", "60/4"}));
        w.CXG_FamiliasDBTV->clearFilters();
        QCOMPARE(w.CXG_Familias->model()->rowCount(), w.Q_FamiliaGrupo->rows());
    }

    // A pair that went away stops the whole grant: nothing granted, the login and the ticks stay;
    // nothing ticked grants nothing and does not say it did.
    void failingGrantGrantsNothingAndKeepsTheSelection() {
        db->admin(QStringLiteral("INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome) VALUES"
                                 " (60, 9, 'QUE SAI')"));
        TF_GrupoAdicionaPermissao w;
        abre(w);
        todos(w);
        type(&w, QStringLiteral("Edit_Usuario"), QStringLiteral("BRUNO"));
        tick(w, 60, 1);
        tick(w, 60, 9);
        tick(w, 60, 4);
        db->admin(QStringLiteral("DELETE FROM kavro_mat.grupo WHERE codigo_familia = 60 AND codigo_grupo = 9"));
        click(&w, QStringLiteral("B_OK"));
        QCOMPARE(kernel::Messages::history().last().caption, QStringLiteral("Erro"));
        QVERIFY2(lastMessage().startsWith(QStringLiteral("Permissão não concluída !\r")), qPrintable(lastMessage()));
        QVERIFY(lastMessage().contains(QStringLiteral("grupo 9 da família 60")));
        QVERIFY(!messages().contains(QStringLiteral("Permissão concluída!")));
        QCOMPARE(grants(QStringLiteral("BRUNO")), QString());
        QCOMPARE(w.Edit_Usuario->text(), QStringLiteral("BRUNO"));
        QCOMPARE(ticked(w), (QStringList{"60/1", "60/4", "60/9"}));

        kernel::Messages::clearHistory();
        click(&w, QStringLiteral("B_DesmarcarTodos"));
        click(&w, QStringLiteral("B_OK"));
        QVERIFY(!messages().contains(QStringLiteral("Permissão concluída!")));
        QCOMPARE(grants(QStringLiteral("BRUNO")), QString());
    }

    // A name that is no login, or a login of no employee, is refused before anything is written.
    void refusesLoginsThatAreNotEmployees_data() {
        QTest::addColumn<QString>("usuario");
        QTest::newRow("no such login") << "NINGUEM";
        QTest::newRow("login of no employee") << "SEM_FUNCIONARIO";
        QTest::newRow("empty") << "";
    }
    void refusesLoginsThatAreNotEmployees() {
        QFETCH(QString, usuario);
        TF_GrupoAdicionaPermissao w;
        abre(w);
        todos(w);
        type(&w, QStringLiteral("Edit_Usuario"), usuario);
        tick(w, 60, 1);
        click(&w, QStringLiteral("B_OK"));
        QCOMPARE(lastMessage(), QStringLiteral("Atenção! Informe um usuário válido."));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.grupo_usuario WHERE usuario = '%1'")
                           .arg(usuario.isEmpty() ? QStringLiteral("X") : usuario)),
                 QStringLiteral("0"));
    }

    // The database refuses every grant of a login that is not an administrator, and a login that
    // does not exist; the window refuses it too and writes nothing; the group window shows the
    // grants read-only with the reason.
    void onlyAdministratorsGrant() {
        pg_conn *diego = db->connect(QStringLiteral("diego"));
        const auto attempt = [diego](const char *sql) {
            PGresult *r = PQexec(diego, sql);
            const QString error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            return error;
        };
        QVERIFY(attempt("SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissoes('DIEGO', 1, 1, 1, 1, 1, 1,"
                        " ARRAY[60], ARRAY[1])")
                    .contains(QStringLiteral("KAVRO_ADMIN")));
        QVERIFY(attempt("SELECT kavro_mat.pkg_grupo_usuario__grava_permissao(60, 1, 'DIEGO', 1, 1, 1, 1, 1, 1)")
                    .contains(QStringLiteral("KAVRO_ADMIN")));
        QVERIFY(attempt("INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario) VALUES (60, 1, "
                        "'DIEGO')")
                    .contains(QStringLiteral("permission denied")));
        PQfinish(diego);
        QVERIFY(value(QStringLiteral("SELECT kavro_mat.pkg_grupo_usuario__adiciona_permissoes('NINGUEM', 1, 1, 1, 1,"
                                     " 1, 1, ARRAY[60], ARRAY[1])"))
                    .contains(QStringLiteral("não existe no banco de dados")));

        session.reset();
        session =
            std::make_unique<ModuleSession>(*db, QStringLiteral("diego"), handOverFor(*db, QStringLiteral("diego")));
        {
            TF_GrupoAdicionaPermissao w;
            abre(w);
            todos(w);
            type(&w, QStringLiteral("Edit_Usuario"), QStringLiteral("CARLA"));
            tick(w, 60, 4);
            click(&w, QStringLiteral("B_OK"));
            QCOMPARE(lastMessage(), somenteAdministrador());
            QCOMPARE(grants(QStringLiteral("CARLA")), QStringLiteral("1:000100 2:000100"));
            QCOMPARE(ticked(w), (QStringList{"60/1", "60/2", "60/4"}));
        }
        {
            TF_Grupo list;
            list.show();
            Dialogs dialogs;
            bool offered = true, told = false;
            dialogs["F_Grupo_Detalhe"] = [&](QDialog *d) {
                offered = button(d, "b_adiciona")->isEnabled() || button(d, "b_modifica")->isEnabled() ||
                          button(d, "b_exclui")->isEnabled();
                told = !child<QLabel>(d, "lblSomenteAdministrador")->isHidden();
            };
            button(&list, "B_Altera")->click();
            QVERIFY(!offered);
            QVERIFY(told);
        }
        session.reset();
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
    }
};

QTEST_MAIN(TestGrupoPermissao)
#include "test_grupo_permissao.moc"
