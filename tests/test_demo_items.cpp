// The demo installation keeps the rules its windows enforce: every demo item can be closed and
// saved unchanged. For each material: the closing checks of a product material (products, one in
// the main unit, the principal product's quotas when the family asks for them), a billing
// material's product, then the material's save and each of its products' saves with nothing
// changed, through the same save rules the windows install (rolled back afterwards).
#include "db/connection.h"
#include "db/transaction.h"
#include "framework/dataset.h"
#include "framework/refusal.h"
#include "kernel/context.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "materials/material_detail_query.h"
#include "materials/material_save.h"
#include "materials/product_generation.h"
#include "materials/product_save.h"
#include "materials/product_table.h"
#include "support/testdb.h"

#include <QtTest>
#include <memory>

using namespace testing;
using framework::Dataset;

namespace {

// What stopped an action: a rule's refusal, the message a silent stop showed, or an error's text.
QString motivo(const std::function<void()> &action) {
    // Clearing the history first means a silent stop reports only a message shown during this
    // action, not one left over from the previous material.
    kernel::Messages::clearHistory();
    try {
        action();
    } catch (const kernel::Abort &) {
        const auto &h = kernel::Messages::history();
        return h.isEmpty() ? QStringLiteral("(stopped silently)") : h.last().text;
    } catch (const kernel::UserError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    // An empty result means the action finished without throwing. `falha` skips empty reasons, and
    // the product loop uses emptiness to choose between committing and cancelling the dataset's
    // updates.
    return {};
}

} // namespace

// Runs as a single test that walks every material in the demo database and records each stop,
// rather than failing at the first one.
class TestDemoItems : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;

private Q_SLOTS:
    // One database and one module session serve the whole class. The session is built from the
    // database, so `cleanupTestCase` releases it first.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("demoitems"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }

    void everyDemoItemClosesAndSavesUnchanged() {
        db::Connection &conn = kernel::moduleConnection();
        // The material codes come back as one comma-joined text value. `SkipEmptyParts` turns an
        // empty table into an empty list, which the size check below then rejects.
        const QStringList codigos =
            db->adminValue(QStringLiteral("SELECT string_agg(CAST(codigo_material AS text), ',' ORDER BY "
                                          "codigo_material) FROM kavro_mat.material"))
                .split(u',', Qt::SkipEmptyParts);
        // Guards against an empty or truncated demo database letting the loop pass without
        // checking anything.
        QVERIFY(codigos.size() > 50);
        QStringList falhas;
        int produtosGravados = 0;
        for (const QString &codigo : codigos) {
            // Records a failure only when `porque` is non-empty, so `motivo`'s result can be
            // passed straight in. Each entry reads as "code what: why".
            auto falha = [&](const QString &o_que, const QString &porque) {
                if (!porque.isEmpty())
                    falhas << QStringLiteral("%1 %2: %3").arg(codigo, o_que, porque);
            };
            std::unique_ptr<Dataset> material(materials::materialRecordQuery(nullptr));
            material->setParam(QStringLiteral("codigo"), codigo.toInt());
            material->open();
            // The material's save rules are bound to this dataset. The save step below calls
            // `commit(false)` on them after applying the material's updates.
            materials::MaterialSaveRules regrasMaterial(*material, nullptr);
            std::unique_ptr<Dataset> produtos(materials::productQuery(nullptr, &conn));
            // The product rules receive the material dataset as their second argument, the same
            // pairing used when products are saved from the material window.
            materials::ProductSaveRules regrasProduto(*produtos, material.get());
            produtos->setParam(QStringLiteral("CODIGO_MATERIAL"), codigo.toInt());
            produtos->open();
            // Fetching every row makes `recordCount` in the save loop cover all products of the
            // material.
            produtos->fetchAll();
            const QString tipo = material->value(QStringLiteral("TIPO_MATERIAL")).toString().trimmed();

            // Closing.
            if (tipo == QLatin1String("P")) {
                // Only type "P" materials get the closing checks. The quota check is independent
                // of the other two, so a material can report two closing failures.
                const materials::FechamentoProdutos f = materials::verificaFechamento(conn, codigo.toInt());
                if (!f.temProdutos)
                    falha(QStringLiteral("closing"), QStringLiteral("no product (closing offers to delete it)"));
                else if (!f.temUnidadePrincipal)
                    falha(QStringLiteral("closing"), QStringLiteral("no product in the main unit"));
                if (f.faltaCotaPrincipal)
                    falha(QStringLiteral("closing"), QStringLiteral("principal product without quotas"));
            } else if (material->value(QStringLiteral("HABILITA_FATURAMENTO")).toInt() == 1 && produtos->isEmpty()) {
                falha(QStringLiteral("opening"), QStringLiteral("billing ticked without a product"));
            }

            // Saving unchanged: the material, then each product (saved from the material window).
            db::Transaction t(conn);
            falha(QStringLiteral("save"), motivo([&] {
                      db::Transaction passo(conn);
                      material->edit();
                      material->post();
                      material->applyUpdates();
                      regrasMaterial.commit(false);
                      passo.commit();
                  }));
            // Each product is saved on its own, so one refusal is recorded and the remaining rows
            // are still tried.
            for (int row = 0; row < produtos->recordCount(); ++row) {
                produtos->setCurrentRow(row);
                const QString produto = produtos->value(QStringLiteral("CODIGO_PRODUTO")).toString();
                const QString porque = motivo([&] {
                    db::Transaction passo(conn);
                    produtos->edit();
                    produtos->post();
                    produtos->applyUpdates();
                    passo.commit();
                });
                // A refused save can leave the dataset in edit state. It is cancelled before the
                // pending updates are committed or discarded, so the next row starts clean.
                if (produtos->isEditing())
                    produtos->cancel();
                if (porque.isEmpty())
                    produtos->commitUpdates();
                else
                    produtos->cancelUpdates();
                falha(QStringLiteral("product %1 save").arg(produto), porque);
                // The bool adds 1 for each product saved without a stop.
                produtosGravados += porque.isEmpty();
            }
            // Rolling back keeps the demo database unchanged for the next material and for later
            // runs.
            t.rollback();
        }
        for (const QString &f : falhas)
            qWarning("%s", qPrintable(f));
        // All failures are printed first, so one run shows every stopped item; the single
        // verification then reports how many there were.
        QVERIFY2(falhas.isEmpty(), qPrintable(QStringLiteral("%1 demo items stopped").arg(falhas.size())));
        // Ensures at least one product save actually went through the rules, so a material set
        // with no products cannot pass vacuously.
        QVERIFY(produtosGravados > 0);
    }
};

QTEST_MAIN(TestDemoItems)
#include "test_demo_items.moc"
