// Warehouses and their storage addresses, driven through the list, the warehouse window, the address
// window and the block dialog against the demo database: defaults and refusals with their messages,
// addresses of a new warehouse, block and unblock writing history and situation together, and what
// the database refuses by itself.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/filter_bar.h"
#include "framework/registry_catalogue.h"
#include "framework/satellite.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/almoxarifado.h"
#include "shell/registry_windows.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <libpq-fe.h>

using namespace testing;
using namespace registries;

class TestAlmoxarifado : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    Dialogs bodies;

    QString value(const QString &sql) const { return db->adminValue(sql); }

    // Opens the warehouse `codigo` (0: a new one, with the company filter on `empresa`) and runs
    // `body` in its window.
    void withWarehouse(int codigo, std::function<void(TF_Almoxarifado_Detalhe *)> body, int empresa = 1) {
        TF_Almoxarifado list;
        list.show();
        bodies[QStringLiteral("F_Almoxarifado_Detalhe")] = [body](QDialog *d) {
            body(static_cast<TF_Almoxarifado_Detalhe *>(d));
        };
        bodies.install();
        if (codigo == 0) {
            auto *combo = child<QComboBox>(&list, "Combo_Empresa");
            combo->setCurrentIndex(combo->findData(empresa));
            Q_EMIT combo->activated(combo->currentIndex());
            button(&list, "B_Novo")->click();
            return;
        }
        list.MainTable->fetchAll();
        if (!list.MainTable->locate(QStringLiteral("CODIGO_ALMOXARIFADO"), codigo)) {
            child<QAbstractButton>(&list, "rdgAtivo1")->click(); // an inactive warehouse
            list.MainTable->fetchAll();
            QVERIFY(list.MainTable->locate(QStringLiteral("CODIGO_ALMOXARIFADO"), codigo));
        }
        button(&list, "B_Altera")->click();
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("almoxarifado"));
        // The plant's branch (company 3, of the demo installation) whose chart repeats account
        // 110402, inactive, and an account of the plant with children.
        db->admin(QStringLiteral(
            "INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, ramo_atividade, uf)"
            " VALUES (150, 'Armazém Geral Norte', 'Armazém', '12345678000351', 'COM', 'RS');"
            "INSERT INTO kavro_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (3, 1) ON CONFLICT DO NOTHING;"
            "INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,"
            " classificacao, tipo_classificacao, codigo_conta_contabil_pai, ativa) VALUES"
            " (90, 3, '110402', 'Consumo (filial, encerrada)', '1.1.04.02', 'A', NULL, 0),"
            " (91, 3, '110499', 'Estoque da filial', '1.1.04.99', 'A', NULL, 1)"));
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // The list is the registry "almoxarifado" (the material window's warehouse button); its grid
    // prints; a new warehouse takes the filter's company and the defaults.
    void listAndNewWarehouseDefaults() {
        ModuleSession session(*db);
        shell::registraCadastros();
        QVERIFY(framework::hasRegistry(QStringLiteral("almoxarifado")));
        QMap<QString, QVariant> got;
        bool empresaLivre = false, entidadeLivre = true;
        withWarehouse(
            0,
            [&](TF_Almoxarifado_Detalhe *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Detalhes do Almoxarifado"));
                for (const char *f : {"CODIGO_EMPRESA", "CENTRAL", "VALORIZA_ESTOQUE", "UTILIZA_PALLET", "TERCEIROS",
                                      "DEVOLUCAO", "ATIVO", "PERMITE_ALTERAR_CONTA_CORRENTE"})
                    got[QString::fromLatin1(f)] = d->DataSource->value(QString::fromLatin1(f));
                empresaLivre = d->Empresa.edit->isEnabled();
                entidadeLivre = d->Entidade.edit->isEnabled();
            },
            2);
        QCOMPARE(got.value(QStringLiteral("CODIGO_EMPRESA")).toInt(), 2);
        for (const char *f : {"CENTRAL", "VALORIZA_ESTOQUE", "UTILIZA_PALLET", "TERCEIROS", "DEVOLUCAO",
                              "PERMITE_ALTERAR_CONTA_CORRENTE"})
            QCOMPARE(got.value(QString::fromLatin1(f)).toInt(), 0);
        QCOMPARE(got.value(QStringLiteral("ATIVO")).toInt(), 1);
        QVERIFY(empresaLivre);
        QVERIFY(!entidadeLivre);
        TF_Almoxarifado list;
        QVERIFY(list.B_Print->isEnabled());
        // The company filter: the code with the database's '09' format (a blank where the sign
        // goes); a code beyond two digits is shown whole instead of as "##".
        list.show();
        auto *empresa = child<QComboBox>(&list, "Combo_Empresa");
        QStringList empresas;
        for (int i = 0; i < empresa->count(); ++i)
            empresas << empresa->itemText(i);
        QCOMPARE(empresas,
                 QStringList({QStringLiteral("<Todas>"), QStringLiteral("( 01) Frigorífico Vale do Taquari Ltda"),
                              QStringLiteral("( 02) Cerealista Planalto Comércio de Grãos S.A."),
                              QStringLiteral("( 03) Frigorífico Vale do Taquari Ltda - Filial Lajeado"),
                              QStringLiteral("( 04) Taquari Rações e Nutrição Animal Ltda"),
                              QStringLiteral("( 05) Transportes Serra Gaúcha Ltda"),
                              QStringLiteral("( 150) Armazém Geral Norte")}));
    }

    // A new warehouse: "&Adiciona" writes it before the address window opens (its addresses refer to
    // it even when the warehouse window is then left without saving again); the first address gets
    // code 1 and the next the highest code plus one; "Único" forces capacity 1 and "Livre" 0.
    void addressesOfANewWarehouseAreSavedAfterIt() {
        ModuleSession session(*db);
        QString gravadoAntes, codigos, posicoes;
        bool capacidadeLivre = true;
        withWarehouse(0, [&](TF_Almoxarifado_Detalhe *d) {
            keyIn(d, "DBEdit2", QStringLiteral("DEPOSITO NOVO"));
            int vez = 0;
            bodies[QStringLiteral("F_Almoxarifado_Detalhe_Enderecamento")] = [&](QDialog *w) {
                auto *e = static_cast<TF_Almoxarifado_Detalhe_Enderecamento *>(w);
                if (vez++ == 0)
                    gravadoAntes = value(QStringLiteral("SELECT count(*) FROM kavro_mat.almoxarifado"
                                                        " WHERE nome = 'DEPOSITO NOVO'"));
                codigos += e->DataSource->value(QStringLiteral("BUSCA")).toString() + u' ';
                keyIn(e, "DBEdit2", QStringLiteral("corredor %1").arg(vez));
                e->rdgTipoEndereco->button(vez == 1 ? 0 : 2)->click();
                posicoes += e->DataSource->value(QStringLiteral("NUMERO_POSICOES")).toString() + u' ';
                capacidadeLivre = capacidadeLivre && e->edtPosicoes->isEnabled();
                button(e, "B_Grava")->click();
            };
            button(d, "b_adiciona")->click();
            button(d, "b_adiciona")->click();
            QCOMPARE(d->Q_Enderecamento->recordCount(), 2);
        });
        QCOMPARE(gravadoAntes, QStringLiteral("1"));
        QCOMPARE(codigos, QStringLiteral("1 2 "));
        QCOMPARE(posicoes, QStringLiteral("1 0 "));
        QVERIFY(!capacidadeLivre);
        QCOMPARE(messages(kernel::MsgIcon::Error), QStringList());
        QCOMPARE(value(QStringLiteral(
                     "SELECT string_agg(e.busca || ':' || e.descricao || ':' || e.tipo_endereco || ':' || e.situacao,"
                     " ',' ORDER BY e.busca) FROM kavro_mat.endereco_almoxarifado e JOIN kavro_mat.almoxarifado a"
                     " ON a.codigo_almoxarifado = e.codigo_almoxarifado WHERE a.nome = 'DEPOSITO NOVO'")),
                 QStringLiteral("1:CORREDOR 1:U:D,2:CORREDOR 2:L:D"));
    }

    // The save's refusals, each with its message and nothing written: every account of the number
    // in the company and its branches is checked (an inactive one refuses whatever comes first), an
    // account with children, an inactive entity, an entity of another warehouse.
    void warehouseSaveRefusals_data() {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<int>("terceiros");
        QTest::addColumn<QString>("entidade");
        QTest::addColumn<QString>("message");
        QTest::newRow("inactive account in a branch") << "110402" << 0 << ""
                                                      << "A conta contábil não está ativa !";
        QTest::newRow("account with children") << "1104" << 0 << ""
                                               << "A conta contábil não é do último nível !";
        QTest::newRow("inactive entity") << "" << 2 << "3"
                                         << "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o "
                                            "Cadastro de Entidades! ";
        QTest::newRow("entity of another warehouse")
            << "" << 1 << "17"
            << "Atenção! Entidade relacionada já vinculado ao Almoxarifado ( 7 - ARMAZEM FRIGOCLIMA "
               "(TERCEIRO)) ! ";
    }
    void warehouseSaveRefusals() {
        QFETCH(QString, conta);
        QFETCH(int, terceiros);
        QFETCH(QString, entidade);
        QFETCH(QString, message);
        ModuleSession session(*db);
        const QString antes = value(QStringLiteral("SELECT count(*) FROM kavro_mat.almoxarifado"));
        bool aberta = false;
        QStringList shown;
        withWarehouse(0, [&](TF_Almoxarifado_Detalhe *d) {
            keyIn(d, "DBEdit2", QStringLiteral("RECUSADO"));
            keyIn(d, "dbeContaContabil", conta);
            d->cxDBRadioTerceiros->button(terceiros)->click();
            if (!entidade.isEmpty())
                d->DataSource->setValue(QStringLiteral("CODIGO_ENTIDADE"), entidade.toInt());
            kernel::Messages::clearHistory();
            button(d, "B_Grava")->click();
            shown = messages();
            aberta = d->isVisible() && d->DataSource->isEditing();
        });
        QCOMPARE(shown, QStringList(message));
        QVERIFY(aberta);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.almoxarifado")), antes);
    }

    // An account found in the company and its branch, all active and of the last level, is taken
    // by its key; the branch's own account is accepted too.
    void accountOfABranchIsAccepted() {
        ModuleSession session(*db);
        withWarehouse(0, [&](TF_Almoxarifado_Detalhe *d) {
            keyIn(d, "DBEdit2", QStringLiteral("DEPOSITO FILIAL"));
            type(d, "dbeContaContabil", QStringLiteral("110499"));
            QCOMPARE(d->DataSource->value(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).toString(),
                     QStringLiteral("Estoque da filial"));
            button(d, "B_Grava")->click();
        });
        QCOMPARE(messages(kernel::MsgIcon::Error), QStringList());
        QCOMPARE(value(QStringLiteral("SELECT codigo_conta_contabil FROM kavro_mat.almoxarifado"
                                      " WHERE nome = 'DEPOSITO FILIAL'")),
                 QStringLiteral("91"));
    }

    // Saving an inactive warehouse deactivates all its addresses in the same save (and skips the
    // account check); an address cannot be made active again while its warehouse is inactive.
    void inactiveWarehouseTakesItsAddresses() {
        ModuleSession session(*db);
        db->admin(QStringLiteral("UPDATE kavro_mat.almoxarifado SET codigo_conta_contabil = NULL"
                                 " WHERE codigo_almoxarifado = 3"));
        withWarehouse(3, [&](TF_Almoxarifado_Detalhe *d) {
            d->DBCheckBox4->click();
            keyIn(d, "dbeContaContabil", QStringLiteral("110402")); // inactive in the branch: not checked
            button(d, "B_Grava")->click();
        });
        QCOMPARE(messages(kernel::MsgIcon::Error), QStringList());
        QCOMPARE(value(QStringLiteral("SELECT count(*) FILTER (WHERE ativo = 1) || '/' || count(*)"
                                      " FROM kavro_mat.endereco_almoxarifado WHERE codigo_almoxarifado = 3")),
                 QStringLiteral("0/8"));

        QString recusa;
        withWarehouse(3, [&](TF_Almoxarifado_Detalhe *d) {
            child<QAbstractButton>(d, "rdgSituacaoEnd1")->click();
            QCOMPARE(d->Q_Enderecamento->recordCount(), 8);
            bodies[QStringLiteral("F_Almoxarifado_Detalhe_Enderecamento")] = [&](QDialog *w) {
                auto *e = static_cast<TF_Almoxarifado_Detalhe_Enderecamento *>(w);
                e->DBCheckBox1->click();
                kernel::Messages::clearHistory();
                button(e, "B_Grava")->click();
                recusa = lastMessage();
            };
            button(d, "b_modifica")->click();
        });
        QCOMPARE(recusa, QStringLiteral("Atenção! Não é permitido ativar um endereção com o almoxarifado inativo!"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.endereco_almoxarifado"
                                      " WHERE codigo_almoxarifado = 3 AND ativo = 1")),
                 QStringLiteral("0"));
    }

    // The address save's refusals and the database's: no code, a code of another active address
    // (an inactive one may share it), a code or a capacity that is no sensible number.
    void addressRefusals_data() {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("posicoes");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << ""
                                 << "5"
                                 << "Atenção! É necessário informar o Código Endereço!";
        QTest::newRow("code of an active address") << "3"
                                                   << "5"
                                                   << "Atenção! Já existe um endereço ativo cadastrado com o código 3!";
        QTest::newRow("negative capacity") << "40"
                                           << "-4"
                                           << "Atenção! A Capacidade do Endereço deve estar entre 0 e 999999!";
        QTest::newRow("absurd capacity") << "40"
                                         << "50000000"
                                         << "Atenção! A Capacidade do Endereço deve estar entre 0 e 999999!";
        QTest::newRow("negative code") << "-2"
                                       << "5"
                                       << "Atenção! O Código do Endereço deve ser um número maior que zero!";
    }
    void addressRefusals() {
        QFETCH(QString, busca);
        QFETCH(QString, posicoes);
        QFETCH(QString, message);
        ModuleSession session(*db);
        const QString antes = value(QStringLiteral("SELECT count(*) FROM kavro_mat.endereco_almoxarifado"));
        QStringList shown;
        bool aberta = false;
        withWarehouse(2, [&](TF_Almoxarifado_Detalhe *d) {
            bodies[QStringLiteral("F_Almoxarifado_Detalhe_Enderecamento")] = [&](QDialog *w) {
                auto *e = static_cast<TF_Almoxarifado_Detalhe_Enderecamento *>(w);
                e->rdgTipoEndereco->button(1)->click();
                keyIn(e, "DBEdit1", busca);
                keyIn(e, "edtPosicoes", posicoes);
                kernel::Messages::clearHistory();
                button(e, "B_Grava")->click();
                shown = messages();
                aberta = e->isVisible();
            };
            button(d, "b_adiciona")->click();
        });
        QVERIFY2(!shown.isEmpty() && shown.last() == message, qPrintable(shown.join(u'|')));
        QVERIFY(aberta);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.endereco_almoxarifado")), antes);
    }

    // Letters in a numeric field are not taken; an inactive address may repeat an active code.
    void addressCodeWithLettersAndInactiveRepeat() {
        ModuleSession session(*db);
        withWarehouse(2, [&](TF_Almoxarifado_Detalhe *d) {
            bodies[QStringLiteral("F_Almoxarifado_Detalhe_Enderecamento")] = [&](QDialog *w) {
                auto *e = static_cast<TF_Almoxarifado_Detalhe_Enderecamento *>(w);
                kernel::Messages::clearHistory();
                type(e, "DBEdit1", QStringLiteral("A12"));
                QVERIFY(!messages().isEmpty() || e->DataSource->value(QStringLiteral("BUSCA")).toString() != "A12");
                keyIn(e, "DBEdit1", QStringLiteral("5"));
                keyIn(e, "DBEdit2", QStringLiteral("reserva"));
                e->DBCheckBox1->click(); // inactive
                kernel::Messages::clearHistory();
                button(e, "B_Grava")->click();
                QCOMPARE(messages(), QStringList());
            };
            button(d, "b_adiciona")->click();
        });
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.endereco_almoxarifado"
                                      " WHERE codigo_almoxarifado = 2 AND busca = 5")),
                 QStringLiteral("2"));
    }

    // An address that storage rows use cannot be deleted: the message says why and nothing is lost.
    void addressInUseIsNotDeleted() {
        ModuleSession session(*db);
        const int endereco = value(QStringLiteral("SELECT min(id_endereco_almoxarifado) FROM kavro_mat.estoque"
                                                  " WHERE codigo_almoxarifado = 2"))
                                 .toInt();
        const QString usadas = value(QStringLiteral("SELECT count(*) FROM kavro_mat.estoque"
                                                    " WHERE id_endereco_almoxarifado = %1")
                                         .arg(endereco));
        QVERIFY(usadas.toInt() > 0);
        answer({kernel::MB_Yes});
        withWarehouse(2, [&](TF_Almoxarifado_Detalhe *d) {
            d->Q_Enderecamento->fetchAll();
            QVERIFY(d->Q_Enderecamento->locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), endereco));
            button(d, "b_exclui")->click();
        });
        QVERIFY2(lastMessage().contains(QStringLiteral("em uso no endereçamento dos materiais")),
                 qPrintable(lastMessage()));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.endereco_almoxarifado"
                                      " WHERE id_endereco_almoxarifado = %1")
                           .arg(endereco)),
                 QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.estoque WHERE id_endereco_almoxarifado = %1")
                           .arg(endereco)),
                 usadas);
    }

    // The block button follows the current address; blocking writes the history row and the
    // address's situation together, the list shows it on the same address, and the address window
    // shows the banner and the history newest first.
    void blockAndUnblockThroughTheWindow() {
        ModuleSession session(*db);
        QStringList legendas;
        QString titulo, situacao, banner, historico;
        withWarehouse(2, [&](TF_Almoxarifado_Detalhe *d) {
            auto *b = button(d, "b_BloqueioDesbloqueio");
            d->Q_Enderecamento->fetchAll();
            QVERIFY(d->Q_Enderecamento->locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 7));
            legendas << b->text();
            QVERIFY(d->Q_Enderecamento->locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 5));
            legendas << b->text();
            bodies[QStringLiteral("F_CamaraDetalheBloqueioDesbloqueio")] = [&](QDialog *w) {
                titulo = w->windowTitle();
                w->show();
                child<QSpinBox>(w, "Edt_Motivo")->setValue(3);
                child<QPlainTextEdit>(w, "Memo_Observacao")->setPlainText(QStringLiteral("Inspeção."));
                button(w, "B_OK")->click();
            };
            b->click();
            situacao = d->Q_Enderecamento->value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).toString() + u'/' +
                       d->Q_Enderecamento->value(QStringLiteral("DESCRICAO_SITUACAO")).toString();
            legendas << b->text();
            bodies[QStringLiteral("F_Almoxarifado_Detalhe_Enderecamento")] = [&](QDialog *w) {
                auto *e = static_cast<TF_Almoxarifado_Detalhe_Enderecamento *>(w);
                banner = e->DBText_SituacaoCamara->isVisibleTo(e) ? e->DBText_SituacaoCamara->text() : QString();
                e->Q_Historico->fetchAll();
                historico = e->Q_Historico->value(QStringLiteral("ACAO")).toString() + u'/' +
                            e->Q_Historico->value(QStringLiteral("MOTIVO")).toString();
            };
            button(d, "b_modifica")->click();
        });
        QCOMPARE(legendas, QStringList({QStringLiteral("&Desbloquear"), QStringLiteral("&Bloquear"),
                                        QStringLiteral("&Desbloquear")}));
        QCOMPARE(titulo, QStringLiteral("Informe o Motivo do Bloqueio"));
        QCOMPARE(situacao, QStringLiteral("5/Bloqueado"));
        QCOMPARE(banner, QStringLiteral("ENDEREÇO BLOQUEADO"));
        QCOMPARE(historico, QStringLiteral("Bloqueado/INTERDICAO PELA QUALIDADE"));
        QCOMPARE(value(QStringLiteral("SELECT situacao || '/' || (SELECT count(*) FROM"
                                      " kavro_mat.historico_bloqueio_endereco WHERE id_endereco_almoxarifado = 5)"
                                      " FROM kavro_mat.endereco_almoxarifado WHERE id_endereco_almoxarifado = 5")),
                 QStringLiteral("B/1"));
    }

    // The connection lost while the block is written: neither the history row nor the situation.
    void lostConnectionDuringTheBlockWritesNeither() {
        db->admin(QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.derruba_bloqueio() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
            " SET search_path = pg_catalog AS $$BEGIN PERFORM pg_terminate_backend(pg_backend_pid());"
            " PERFORM pg_sleep(5); RETURN NULL; END$$;"
            "CREATE TRIGGER derruba_bloqueio AFTER UPDATE OF situacao ON kavro_mat.endereco_almoxarifado"
            " FOR EACH ROW EXECUTE FUNCTION public.derruba_bloqueio()"));
        const QString antes = value(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_endereco"));
        {
            ModuleSession session(*db);
            withWarehouse(2, [&](TF_Almoxarifado_Detalhe *d) {
                d->Q_Enderecamento->fetchAll();
                QVERIFY(d->Q_Enderecamento->locate(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 8));
                bodies[QStringLiteral("F_CamaraDetalheBloqueioDesbloqueio")] = [&](QDialog *w) {
                    w->show();
                    child<QSpinBox>(w, "Edt_Motivo")->setValue(1);
                    child<QPlainTextEdit>(w, "Memo_Observacao")->setPlainText(QStringLiteral("Queda."));
                    button(w, "B_OK")->click();
                };
                button(d, "b_BloqueioDesbloqueio")->click();
            });
            QVERIFY(!messages().isEmpty());
        }
        db->admin(QStringLiteral("DROP TRIGGER derruba_bloqueio ON kavro_mat.endereco_almoxarifado;"
                                 "DROP FUNCTION public.derruba_bloqueio()"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_mat.historico_bloqueio_endereco")), antes);
        QCOMPARE(value(QStringLiteral("SELECT situacao FROM kavro_mat.endereco_almoxarifado"
                                      " WHERE id_endereco_almoxarifado = 8")),
                 QStringLiteral("D"));
    }

    // A warehouse of another party's stock is not closed while its address list is empty.
    void thirdPartyWarehouseNeedsAnAddress() {
        ModuleSession session(*db);
        bool aberta = false;
        withWarehouse(0, [&](TF_Almoxarifado_Detalhe *d) {
            keyIn(d, "DBEdit2", QStringLiteral("TERCEIRO SEM ENDERECO"));
            d->cxDBRadioTerceiros->button(2)->click();
            QVERIFY(d->Entidade.edit->isEnabled());
            button(d, "B_Grava")->click();
            aberta = d->isVisible() && d->DataSource->isEditing();
        });
        QVERIFY(aberta);
        QVERIFY(
            messages().contains(QStringLiteral("É necessário informar o Endereço para o Almoxarifado de Terceiro!")));
    }

    // The database holds the rules by itself: no login writes the history or the situation but
    // through the routine, nor a warehouse, address or storage row of a company it may not use.
    void databaseRefusesWhatTheWindowsDoNotOffer_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sql");
        QTest::newRow("history by hand") << "ana"
                                         << "INSERT INTO kavro_mat.historico_bloqueio_endereco"
                                            " (id_endereco_almoxarifado, id_motivo_bloqueio_endereco, tipo)"
                                            " VALUES (1, 1, 'B')";
        QTest::newRow("situation by hand") << "ana"
                                           << "UPDATE kavro_mat.endereco_almoxarifado SET situacao = 'B'"
                                              " WHERE id_endereco_almoxarifado = 1";
        QTest::newRow("new address already blocked")
            << "ana"
            << "INSERT INTO kavro_mat.endereco_almoxarifado (codigo_almoxarifado, busca, situacao) VALUES (2, 99, 'B')";
        QTest::newRow("warehouse of another company") << "diego"
                                                      << "UPDATE kavro_mat.almoxarifado SET nome = 'X'"
                                                         " WHERE codigo_almoxarifado = 1";
        QTest::newRow("address of another company") << "diego"
                                                    << "UPDATE kavro_mat.endereco_almoxarifado SET descricao = 'X'"
                                                       " WHERE id_endereco_almoxarifado = 1";
        QTest::newRow("storage row of another company") << "diego"
                                                        << "UPDATE kavro_mat.estoque SET estoque_minimo = 1"
                                                           " WHERE codigo_almoxarifado = 2";
    }
    void databaseRefusesWhatTheWindowsDoNotOffer() {
        QFETCH(QString, user);
        QFETCH(QString, sql);
        PGconn *c = db->connect(user);
        PGresult *r = PQexec(c, sql.toUtf8().constData());
        const bool refused = PQresultStatus(r) == PGRES_FATAL_ERROR;
        PQclear(r);
        PQfinish(c);
        QVERIFY(refused);
    }
};

QTEST_MAIN(TestAlmoxarifado)
#include "test_almoxarifado.moc"
