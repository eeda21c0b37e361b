// The change history of a registry record ("Histórico", Ctrl+H in every detail window): a family,
// a group with its suppliers and an ICMS group with its rules changed through their windows, the
// audit's separators in values, a record without history, the date range's messages, and a long
// range read a page at a time, driven through the windows against the demo database.
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "framework/record_history.h"
#include "groups/grupo.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "registries/familia.h"
#include "support/http_webhooks.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/grupo_icms.h"
#include "tax/grupo_icms_item.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;

namespace {

// A row of the history as shown: table, field, previous value, new value.
using Linha = QStringList;

// fetchAll first, so the loop covers every row and not only the rows read so far; a NULL value
// becomes an empty string through toString.
QList<Linha> linhas(framework::Dataset *h) {
    QList<Linha> rows;
    h->fetchAll();
    for (bool more = h->first(); more; more = h->next()) {
        Linha l;
        for (const char *c : {"TABELA", "CAMPO", "VALOR_ANTERIOR", "VALOR_NOVO"})
            l << h->value(QString::fromLatin1(c)).toString();
        rows << l;
    }
    return rows;
}

// Rows as text for failure messages, one row per line and the values joined by '|'.
QString texto(const QList<Linha> &rows) {
    QStringList lines;
    for (const Linha &l : rows)
        lines << l.join(u'|');
    return lines.join(u'\n');
}

} // namespace

// bodies maps a window's objectName to the handler that runs when that window opens modally; tests
// fill it, then install it before the list buttons open the windows.
class TestRecordHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Logged in as "ana", the only user expected in the USUARIO column of the history rows.
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<WebhookReceiver> receiver;
    Dialogs bodies;

    // Runs the SQL on the admin connection and returns one value as text.
    QString value(const QString &sql) const { return db->adminValue(sql); }

    // Presses the window's "Histórico" and runs `body` in the history window.
    void historico(QWidget *window, const std::function<void(framework::TF_Historico_Registro *)> &body) {
        // Adds its handler to bodies without installing; every caller runs it inside a detail
        // window that was opened after bodies.install().
        bodies[QStringLiteral("TF_Historico_Registro")] = [body](QDialog *d) {
            body(static_cast<framework::TF_Historico_Registro *>(d));
        };
        auto *item = window->findChild<QAction *>(QStringLiteral("Historico1"));
        // A window without Historico1 fails here, before anything is triggered.
        QVERIFY2(item, "no history item");
        item->trigger();
    }
    // The rows the history of `window`'s record shows for its first 30 days.
    QList<Linha> historicoDe(QWidget *window) {
        QList<Linha> rows;
        historico(window, [&rows](framework::TF_Historico_Registro *h) { rows = linhas(h->Q_Historico); });
        return rows;
    }

    // Opens the list, then either B_Novo for a new record (null key) or B_Altera on the located
    // record; the detail runs modally inside the click, so body has run by the time this returns
    // and the list is destroyed.
    template <class List, class Detail>
    void withRecord(const QString &detailName, const QString &field, const QVariant &key,
                    const std::function<void(Detail *)> &body) {
        List list;
        list.show();
        bodies[detailName] = [body](QDialog *d) { body(static_cast<Detail *>(d)); };
        bodies.install();
        if (key.isNull()) {
            button(&list, "B_Novo")->click();
            return;
        }
        // fetchAll first, so locate also finds a record past the rows read so far.
        list.MainTable->fetchAll();
        QVERIFY2(list.MainTable->locate(field, key), "record not listed");
        button(&list, "B_Altera")->click();
    }
    void withFamily(const QVariant &code, const std::function<void(registries::TF_Familia_Detalhe *)> &body) {
        withRecord<registries::TF_Familia, registries::TF_Familia_Detalhe>(
            QStringLiteral("F_Familia_Detalhe"), QStringLiteral("CODIGO_FAMILIA"), code, body);
    }

private Q_SLOTS:
    // The config flag is set before any window opens, since the windows read it.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("record_history"));
        session = std::make_unique<ModuleSession>(*db, QStringLiteral("ana"), handOverFor(*db));
        receiver = std::make_unique<WebhookReceiver>(*db);
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0"));
    }
    // Reverse order of creation; the session and receiver were built on *db.
    void cleanupTestCase() {
        receiver.reset();
        session.reset();
        db.reset();
    }
    // Each test starts with no handlers, no queued answers and an empty message history.
    void init() {
        kernel::Messages::clearHistory();
        bodies.clear();
        bodies.declineOnClose = true;
        answer({});
    }
    // Resets the modal driver after each test, so no handler runs for a window in a later test.
    void cleanup() { kernel::setModalDriver({}); }

    // Every detail window offers the history in its pop-up menu, with Ctrl+H.
    void everyDetailWindowOffersIt() {
        // Captured out of the handler so the check after withFamily shows the handler ran at all.
        QAction *item = nullptr;
        QMenu *menu = nullptr;
        withFamily(QVariant(), [&](registries::TF_Familia_Detalhe *d) {
            item = d->findChild<QAction *>(QStringLiteral("Historico1"));
            menu = d->PopupMenu1;
            QVERIFY(item);
            QCOMPARE(item->text(), QStringLiteral("Histórico"));
            QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
            QVERIFY(menu->actions().contains(item));
        });
        // Without this, a handler that never ran would skip the checks inside it and still pass.
        QVERIFY(item);
    }

    // A family created and renamed through its window: newest first, the rename then the creation,
    // by the login, the stamp columns left out. "#" and "»" in a value show as the audit keeps them
    // ("＃", ">>"); a ":" shows as typed.
    void familyChangesWithSeparators() {
        QString code;
        // A null key opens a new family; its code is read from the dataset before saving, and the
        // name carries '#', ':' and '»' to check how the audit keeps them.
        withFamily(QVariant(), [&](registries::TF_Familia_Detalhe *d) {
            code = d->DataSource->value(QStringLiteral("CODIGO_FAMILIA")).toString();
            type(d, "DBEdit2", QStringLiteral("A#B: C»D"));
            button(d, "B_Grava")->click();
        });
        QVERIFY(!code.isEmpty());
        // Reopened by code and renamed, so the history holds a creation and a rename.
        withFamily(code.toInt(), [&](registries::TF_Familia_Detalhe *d) {
            type(d, "DBEdit2", QStringLiteral("FERRAMENTAS"));
            button(d, "B_Grava")->click();
        });
        // Neither save showed a message.
        QCOMPARE(messages(), QStringList());
        QList<Linha> rows;
        QStringList users;
        withFamily(code.toInt(), [&](registries::TF_Familia_Detalhe *d) {
            historico(d, [&](framework::TF_Historico_Registro *h) {
                rows = linhas(h->Q_Historico);
                // linhas has already fetched every row, so this second pass reads USUARIO for all
                // of them.
                for (bool more = h->Q_Historico->first(); more; more = h->Q_Historico->next())
                    users << h->Q_Historico->value(QStringLiteral("USUARIO")).toString();
                // The grid is read-only, and its six titles include Data and Usuário, which linhas
                // does not read.
                QCOMPARE(h->DBGridHistorico->editTriggers(), QAbstractItemView::NoEditTriggers);
                auto *model = h->DBGridHistorico->model();
                QStringList titles;
                for (int c = 0; c < model->columnCount(); ++c)
                    titles << model->headerData(c, Qt::Horizontal).toString();
                QCOMPARE(titles, QStringList({QStringLiteral("Data"), QStringLiteral("Usuário"),
                                              QStringLiteral("Tabela"), QStringLiteral("Campo"),
                                              QStringLiteral("Valor Anterior"), QStringLiteral("Valor Novo")}));
            });
        });
        QVERIFY(!rows.isEmpty());
        // Newest first: the rename comes first, and its previous value shows '#' as '＃' and '»' as
        // '>>', while ': ' stays as typed.
        QCOMPARE(rows.first(), Linha({QStringLiteral("FAMILIA"), QStringLiteral("NOME"), QStringLiteral("A＃B: C>>D"),
                                      QStringLiteral("FERRAMENTAS")}));
        // The creation shows the first name with an empty previous value.
        QVERIFY(rows.contains(
            Linha({QStringLiteral("FAMILIA"), QStringLiteral("NOME"), QString(), QStringLiteral("A＃B: C>>D")})));
        // The key column of the creation is present and not first, so it comes after the newer
        // rename.
        QVERIFY(rows.indexOf(Linha({QStringLiteral("FAMILIA"), QStringLiteral("CODIGO_FAMILIA"), QString(), code})) >
                0);
        // Every row belongs to FAMILIA, and the stamp columns never appear.
        for (const Linha &l : rows) {
            QCOMPARE(l[0], QStringLiteral("FAMILIA"));
            QVERIFY2(l[1] != QLatin1String("USUARIO_ALTERACAO") && l[1] != QLatin1String("DATA_ALTERACAO"),
                     qPrintable(l[1]));
        }
        // Every change was made by the session's login.
        QCOMPARE(QSet<QString>(users.begin(), users.end()), QSet<QString>({QStringLiteral("ana")}));
    }

    // A group's history holds its own changes and its suppliers' rows, labelled by table; another
    // group of the same family (whose key could be mistaken for a part of it) stays out.
    void groupWithItsSuppliers() {
        // The lowest family with at least two groups; the groups come in code order, the first to
        // be changed and the second to be kept out.
        const QString familia = value(QStringLiteral(
            "SELECT codigo_familia FROM kavro_mat.grupo GROUP BY 1 HAVING count(*) > 1 ORDER BY 1 LIMIT 1"));
        const QStringList grupos =
            value(QStringLiteral("SELECT string_agg(codigo_grupo::text, ',' ORDER BY codigo_grupo) FROM "
                                 "kavro_mat.grupo WHERE codigo_familia = ") +
                  familia)
                .split(u',');
        QVERIFY(grupos.size() > 1);
        const QString grupo = grupos[0], outro = grupos[1];
        // A supplier not yet linked to that group, so the insert below adds a new row that the
        // history must show.
        const QString fornecedor = value(
            QStringLiteral("SELECT min(codigo_fornecedor) FROM kavro_mat.fornecedor F WHERE NOT EXISTS (SELECT 1 FROM "
                           "kavro_mat.grupo_fornecedor G WHERE G.codigo_fornecedor = F.codigo_fornecedor AND "
                           "G.codigo_familia = ") +
            familia + QStringLiteral(" AND G.codigo_grupo = ") + grupo + QStringLiteral(")"));
        QVERIFY(!fornecedor.isEmpty());
        // Inserted on the admin connection, not through the window; the group's history is still
        // expected to show it.
        db->admin(QStringLiteral("INSERT INTO kavro_mat.grupo_fornecedor VALUES (%1, %2, %3)")
                      .arg(familia, grupo, fornecedor));
        // Renames the other group of the same family, so a value that must stay out is present.
        db->admin(QStringLiteral("UPDATE kavro_mat.grupo SET nome = 'OUTRO GRUPO' WHERE codigo_familia = %1 AND "
                                 "codigo_grupo = %2")
                      .arg(familia, outro));
        // Matches on both family and group, because the group's key is the pair; it stops with the
        // list's current row on the match, which B_Altera then opens.
        auto locate = [&](groups::TF_Grupo &list) {
            list.MainTable->fetchAll();
            for (bool more = list.MainTable->first(); more; more = list.MainTable->next())
                if (list.MainTable->value(QStringLiteral("CODIGO_FAMILIA")).toString() == familia &&
                    list.MainTable->value(QStringLiteral("CODIGO_GRUPO")).toString() == grupo)
                    return true;
            return false;
        };
        // Read from the window before the rename; the history must show it as the previous value.
        QString nomeAntes;
        {
            // Scoped so this list is destroyed before the second one is opened.
            groups::TF_Grupo list;
            list.show();
            bodies[QStringLiteral("F_Grupo_Detalhe")] = [&](QDialog *w) {
                auto *d = static_cast<groups::TF_Grupo_Detalhe *>(w);
                nomeAntes = d->DataSource->value(QStringLiteral("NOME")).toString();
                type(d, "DBEdit3", QStringLiteral("GRUPO: REVISTO"));
                button(d, "B_Grava")->click();
            };
            bodies.install();
            QVERIFY(locate(list));
            button(&list, "B_Altera")->click();
        }
        QCOMPARE(messages(), QStringList());
        // The window's save reached the table.
        QCOMPARE(
            value(QStringLiteral("SELECT nome FROM kavro_mat.grupo WHERE codigo_familia = %1 AND codigo_grupo = %2")
                      .arg(familia, grupo)),
            QStringLiteral("GRUPO: REVISTO"));
        QList<Linha> rows;
        {
            groups::TF_Grupo list;
            list.show();
            // A second opening, to read the history of the saved group.
            bodies[QStringLiteral("F_Grupo_Detalhe")] = [&](QDialog *w) { rows = historicoDe(w); };
            bodies.install();
            QVERIFY(locate(list));
            button(&list, "B_Altera")->click();
        }
        // The group's own rename, the supplier row labelled GRUPO_FORNECEDOR, and no value of the
        // other group anywhere.
        QVERIFY2(rows.contains(Linha(
                     {QStringLiteral("GRUPO"), QStringLiteral("NOME"), nomeAntes, QStringLiteral("GRUPO: REVISTO")})),
                 qPrintable(texto(rows)));
        QVERIFY(rows.contains(
            Linha({QStringLiteral("GRUPO_FORNECEDOR"), QStringLiteral("CODIGO_FORNECEDOR"), QString(), fornecedor})));
        QVERIFY(!rows.contains(
            Linha({QStringLiteral("GRUPO"), QStringLiteral("NOME"), QString(), QStringLiteral("OUTRO GRUPO")})));
        for (const Linha &l : rows)
            QVERIFY2(l[2] != QLatin1String("OUTRO GRUPO") && l[3] != QLatin1String("OUTRO GRUPO"),
                     qPrintable(l.join('|')));
    }

    // An ICMS rule changed through its window: the rule's history shows the change and its tax
    // rows; the ICMS group's history shows the rule's change labelled by the rule's table.
    void icmsRuleAndItsGroup() {
        const QString item = QStringLiteral("2");
        // The current observation, NULL as ''; the history's previous value is compared with it.
        const QString antes = value(
            QStringLiteral(
                "SELECT coalesce(observacao, '') FROM kavro_ven.item_grupo_icms WHERE sequencial_item_grupo_icms = ") +
            item);
        // A tax row for rule 2 with the next free id (max + 1, or 1 on an empty table), so the
        // rule's history has an ITEM_GRUPO_ICMS_IMPOSTO row, shown with four decimals as "3.5000".
        db->admin(QStringLiteral(
            "INSERT INTO kavro_ven.item_grupo_icms_imposto (id_item_grupo_icms_imposto, sequencial_item_grupo_icms,"
            " codigo_tipo_imposto, aliquota, ordem)"
            " SELECT coalesce(max(id_item_grupo_icms_imposto), 0) + 1, 2, (SELECT min(codigo_tipo_imposto) FROM"
            " kavro_fis.tipo_imposto), 3.5, 99 FROM kavro_ven.item_grupo_icms_imposto"));
        // Opens ICMS group 10, moves its rule grid to rule 2 and presses b_modifica; the rule
        // window that opens runs body.
        auto withRule = [&](const std::function<void(QDialog *)> &body) {
            bodies[QStringLiteral("F_Grupo_Icms_Item")] = body;
            withRecord<tax::TF_Grupo_Icms, tax::TF_Grupo_Icms_Detalhe>(
                QStringLiteral("F_Grupo_Icms_Detalhe"), QStringLiteral("CODIGO_GRUPO_ICMS"), 10,
                std::function<void(tax::TF_Grupo_Icms_Detalhe *)>([&](tax::TF_Grupo_Icms_Detalhe *g) {
                    QVERIFY(g->Q_Item_Grupo_Icms->locate(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"), 2));
                    g->b_modifica->click();
                }));
        };
        // The observation carries '#', which the history is expected to show as '＃'.
        withRule([&](QDialog *w) {
            auto *d = static_cast<tax::TF_Grupo_Icms_Item *>(w);
            d->DataSource->setValue(QStringLiteral("TIPO_DOCUMENTO_ICMSST_ANTEC"), QStringLiteral("G"));
            d->DataSource->setValue(QStringLiteral("OBSERVACAO"), QStringLiteral("revista # 2"));
            d->B_Grava->click();
        });
        QCOMPARE(messages(), QStringList());
        QList<Linha> regra;
        withRule([&](QDialog *w) { regra = historicoDe(w); });
        // The rule's history: its own change and its tax row.
        QVERIFY(regra.contains(Linha(
            {QStringLiteral("ITEM_GRUPO_ICMS"), QStringLiteral("OBSERVACAO"), antes, QStringLiteral("revista ＃ 2")})));
        QVERIFY(regra.contains(Linha({QStringLiteral("ITEM_GRUPO_ICMS_IMPOSTO"), QStringLiteral("ALIQUOTA"), QString(),
                                      QStringLiteral("3.5000")})));

        // The group's history, read from the group window and not from the rule's.
        QList<Linha> grupo;
        withRecord<tax::TF_Grupo_Icms, tax::TF_Grupo_Icms_Detalhe>(
            QStringLiteral("F_Grupo_Icms_Detalhe"), QStringLiteral("CODIGO_GRUPO_ICMS"), 10,
            std::function<void(tax::TF_Grupo_Icms_Detalhe *)>(
                [&](tax::TF_Grupo_Icms_Detalhe *g) { grupo = historicoDe(g); }));
        // The rule's change also appears here, under the rule's own table.
        QVERIFY(grupo.contains(Linha(
            {QStringLiteral("ITEM_GRUPO_ICMS"), QStringLiteral("OBSERVACAO"), antes, QStringLiteral("revista ＃ 2")})));
        // The rule's own rows are not the group's.
        for (const Linha &l : grupo)
            QVERIFY2(l[0] != QLatin1String("ITEM_GRUPO_ICMS_IMPOSTO"), qPrintable(l.join('|')));
    }

    // A record never saved has no history: an empty grid and no message.
    void newRecordShowsAnEmptyGrid() {
        // Starts at -1, so a handler that never ran fails the comparison instead of passing.
        int rows = -1;
        QStringList shown;
        withFamily(QVariant(), [&](registries::TF_Familia_Detalhe *d) {
            historico(d, [&](framework::TF_Historico_Registro *h) {
                // A new record's history is open but empty, rather than closed or in error.
                QVERIFY(h->Q_Historico->isOpen());
                rows = h->Q_Historico->recordCount();
                shown = messages();
            });
        });
        QCOMPARE(rows, 0);
        QCOMPARE(shown, QStringList());
    }

    // The range as on the material's tab: each wrong range is told and nothing is read.
    void dateRangeMessages_data() {
        // Each row yields exactly one message; "31/02/2026" has the shape of a date but is not a
        // valid one, and the message quotes it.
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("message");
        QTest::newRow("no start") << QString() << QStringLiteral("01/01/2026")
                                  << QStringLiteral("Informe uma data inicial e final.");
        QTest::newRow("no end") << QStringLiteral("01/01/2026") << QString()
                                << QStringLiteral("Informe uma data inicial e final.");
        QTest::newRow("start after end") << QStringLiteral("02/01/2026") << QStringLiteral("01/01/2026")
                                         << QStringLiteral("A data inicial não pode ser maior que a data final.");
        QTest::newRow("not a date") << QStringLiteral("31/02/2026") << QStringLiteral("01/03/2026")
                                    << QStringLiteral("A data inicial \"31/02/2026\" não é uma data válida.");
    }
    void dateRangeMessages() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QString, message);
        // The lowest family code, read from the data rather than fixed.
        const QString code = value(QStringLiteral("SELECT min(codigo_familia) FROM kavro_mat.familia"));
        QStringList shown;
        // Starts true, so a handler that never ran fails the check below.
        bool reread = true;
        withFamily(code.toInt(), [&](registries::TF_Familia_Detalhe *d) {
            historico(d, [&](framework::TF_Historico_Registro *h) {
                // Closed before the search, so isOpen afterwards shows whether the search read
                // anything.
                h->Q_Historico->close();
                kernel::Messages::clearHistory();
                h->edtDataInicial->setText(inicio);
                h->edtDataFinal->setText(fim);
                click(h, QStringLiteral("B_PesquisarHistorico"));
                shown = messages();
                reread = h->Q_Historico->isOpen();
            });
        });
        QCOMPARE(shown, QStringList({message}));
        QVERIFY(!reread);
    }

    // 50 years are allowed and still read a page at a time: rows of one second come in the
    // audit's order, none twice, and an old change shows only when the range reaches it.
    void longRangeReadsByPages() {
        // The highest family gets 120 renames, N1 to N120, in one DO block.
        const QString code = value(QStringLiteral("SELECT max(codigo_familia) FROM kavro_mat.familia"));
        db->admin(QStringLiteral("DO $$ BEGIN FOR i IN 1..120 LOOP UPDATE kavro_mat.familia SET nome = 'N' || i"
                                 " WHERE codigo_familia = %1; END LOOP; END $$")
                      .arg(code));
        // One audit row far in the past, whose stored values the last expected row shows as NOME,
        // ANTIGO, N0.
        db->admin(QStringLiteral("INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, operacao,"
                                 " valores1) VALUES ('1980-05-01 10:00', 'velho', 'KAVRO_MAT', 'FAMILIA', '%1', 'U',"
                                 " 'NOME:ANTIGO»N0')")
                      .arg(code));
        int primeiraPagina = 0;
        QList<Linha> rows, recentes;
        withFamily(code.toInt(), [&](registries::TF_Familia_Detalhe *d) {
            historico(d, [&](framework::TF_Historico_Registro *h) {
                // Rows shown on opening, before the range is widened, kept to show that the old
                // change is missing from them.
                recentes = linhas(h->Q_Historico);
                const QDate hoje = QDate::currentDate();
                // Start fifty years back and end today, in the dd/MM/yyyy form the edits take.
                h->edtDataInicial->setText(hoje.addYears(-50).toString(QStringLiteral("dd/MM/yyyy")));
                h->edtDataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
                click(h, QStringLiteral("B_PesquisarHistorico"));
                // Counted right after the search and before fetchAll, so it is the first page
                // only: 100 rows while more than 120 exist.
                primeiraPagina = h->Q_Historico->recordCount();
                QVERIFY(h->Q_Historico->readsByKey());
                QSet<QString> seen;
                h->Q_Historico->fetchAll();
                // ID_LOG_AUDITORIA with ORDEM identifies a row; a repeat would mean a page read a
                // row twice.
                for (bool more = h->Q_Historico->first(); more; more = h->Q_Historico->next()) {
                    const QString id = h->Q_Historico->value(QStringLiteral("ID_LOG_AUDITORIA")).toString() + u'.' +
                                       h->Q_Historico->value(QStringLiteral("ORDEM")).toString();
                    QVERIFY2(!seen.contains(id), qPrintable(id));
                    seen.insert(id);
                }
                rows = linhas(h->Q_Historico);
            });
        });
        // The first page is 100 rows and the whole result has more than 120.
        QCOMPARE(primeiraPagina, 100);
        QVERIFY(rows.size() > 120);
        // Newest first: i = 0 is N119→N120 and i = 118 is N1→N2; at i = 119 the new value is N1
        // and the previous value is the family's name before the loop, compared with itself.
        for (int i = 0; i < 120; ++i)
            QCOMPARE(rows[i], Linha({QStringLiteral("FAMILIA"), QStringLiteral("NOME"),
                                     i == 119 ? rows[i][2] : QStringLiteral("N%1").arg(119 - i),
                                     QStringLiteral("N%1").arg(120 - i)}));
        // The oldest change comes last, read only because the 50-year range reaches it.
        QCOMPARE(rows.last(), Linha({QStringLiteral("FAMILIA"), QStringLiteral("NOME"), QStringLiteral("ANTIGO"),
                                     QStringLiteral("N0")}));
        // The range shown on opening did not include it.
        QVERIFY(!recentes.contains(rows.last()));
    }
};

// QTEST_MAIN creates a QApplication, which the list, detail and history windows need.
QTEST_MAIN(TestRecordHistory)
#include "test_record_history.moc"
