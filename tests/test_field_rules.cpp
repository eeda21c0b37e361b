// Declared field rules and reactions of a detail window, and the one save path, over the brands
// registry's dataset: a code editable only while inserting, a field enabled by another field's
// value, a required field refused with its message, a reaction that runs only for the user's
// changes, a row written at once through the pipeline, and the row version taken from the write.
#include "db/connection.h"
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/detail_grid.h"
#include "framework/form_builder.h"
#include "kernel/context.h"
#include "kernel/messages.h"
#include "registries/marca.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QLineEdit>
#include <QtTest>

using namespace testing;

namespace {

// A brand window with declared rules: the code while inserting, the description required, and a
// note enabled only while the description reads "NOTA".
class Janela : public framework::TF_DetailGrid2 {
public:
    Janela(framework::Dataset *source) : framework::TF_DetailGrid2(nullptr, source) {
        framework::FormBuilder f(this);
        codigo = f.edit(QStringLiteral("DBEdit1"), QStringLiteral("CODIGO_MARCA"));
        f.row(QStringLiteral("Código"), {codigo});
        descricao = f.edit(QStringLiteral("DBEdit2"), QStringLiteral("DESCRICAO"));
        f.row(QStringLiteral("Descrição"), {descricao});
        nota = new QLineEdit(this);
        nota->setObjectName(QStringLiteral("nota"));
        f.row(QStringLiteral("Nota"), {nota});
        rule(codigo).insertOnly();
        rule(descricao).required(QStringLiteral("Informe a descrição."));
        rule(nota).enabledWhen(
            [source] {
                return source->isOpen() && source->value(QStringLiteral("DESCRICAO")) == QStringLiteral("NOTA");
            },
            {QStringLiteral("DESCRICAO")});
        onFieldChange(QStringLiteral("descricao"), [this] { ++reacoes; });
    }
    framework::DbEdit *codigo, *descricao;
    QLineEdit *nota;
    int reacoes = 0;
};

} // namespace

class TestFieldRules : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("field_rules")); }
    void cleanupTestCase() { db.reset(); }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() { db->admin(QStringLiteral("DELETE FROM kavro_mat.marca WHERE codigo_marca > 10")); }

    // The rules follow the record: a new one, its save, another field's value, and the refusal of a
    // required field that writes nothing.
    void rulesFollowTheRecord() {
        ModuleSession session(*db);
        registries::TF_Marca list;
        framework::Dataset *q = list.Q_Marca;
        q->open();
        Janela w(q);
        w.MainTable = q;
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.show();
        q->insert();
        w.applyFieldRules();
        QVERIFY(w.codigo->isEnabled());
        QVERIFY(!w.nota->isEnabled());
        const int reacoesAntes = w.reacoes;
        q->setValue(QStringLiteral("CODIGO_MARCA"), 901);
        QCOMPARE(w.reacoes, reacoesAntes); // another field: no reaction
        q->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("NOTA"));
        QVERIFY(w.nota->isEnabled());
        QCOMPARE(w.reacoes, reacoesAntes + 1);
        q->setValue(QStringLiteral("DESCRICAO"), QVariant());
        QVERIFY(!w.nota->isEnabled());

        // Required and empty: refused with its message, nothing written, still in insert.
        bool refused = false;
        kernel::guarded([&] {
            refused = true;
            w.Grava();
            refused = false;
        });
        QVERIFY(refused);
        QCOMPARE(messages(), QStringList{QStringLiteral("Informe a descrição.")});
        QCOMPARE(db->adminValue(QStringLiteral("SELECT count(*) FROM kavro_mat.marca WHERE codigo_marca = 901")),
                 QStringLiteral("0"));
        QVERIFY(q->isEditing());

        // Saved: the code is fixed from now on; a move or a re-read is no change of the user's.
        q->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("REGRAS"));
        w.saveNow();
        QVERIFY(!w.codigo->isEnabled());
        QVERIFY(q->isEditing());
        QCOMPARE(db->adminValue(QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = 901")),
                 QStringLiteral("REGRAS"));
        q->cancel();
        const int reacoesSalvo = w.reacoes;
        q->refresh();
        q->first();
        QCOMPARE(w.reacoes, reacoesSalvo);
        w.close();
    }

    // A write through the one save path takes the row's new version from the statement itself:
    // one statement per save besides BEGIN and COMMIT, and the next save of the same row (its own
    // version) is not refused.
    void aSaveReturnsItsVersion() {
        db->admin(QStringLiteral("INSERT INTO kavro_mat.marca (codigo_marca, descricao) VALUES (902, 'A')"));
        ModuleSession session(*db);
        registries::TF_Marca list;
        framework::Dataset *q = list.Q_Marca;
        q->open();
        QVERIFY(q->locate(QStringLiteral("CODIGO_MARCA"), 902));
        Janela w(q);
        w.MainTable = q;
        db::Connection &conn = kernel::moduleConnection();
        for (const char *nome : {"B", "C"}) {
            q->edit();
            q->setValue(QStringLiteral("DESCRICAO"), QString::fromLatin1(nome));
            const qint64 antes = conn.statementCount();
            w.saveRow(q);
            QCOMPARE(conn.statementCount() - antes, qint64(3)); // BEGIN, the update, COMMIT
        }
        QCOMPARE(messages(), QStringList());
        QCOMPARE(db->adminValue(QStringLiteral("SELECT descricao FROM kavro_mat.marca WHERE codigo_marca = 902")),
                 QStringLiteral("C"));
        QCOMPARE(
            q->value(QStringLiteral("VERSAO_REGISTRO")).toString(),
            db->adminValue(QStringLiteral("SELECT CAST(xmin AS text) FROM kavro_mat.marca WHERE codigo_marca = 902")));
    }
};

QTEST_MAIN(TestFieldRules)
#include "test_field_rules.moc"
