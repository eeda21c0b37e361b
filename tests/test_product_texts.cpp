// A product's language, certificate, nutrition and GTIN rows on a real PostgreSQL, driven by
// objectName through the product window's tabs: the hexadecimal storage of a Unicode language's
// texts (non-Latin letters, over-long and unreadable texts), the GTIN rules of each standard with
// their check digits, the certificate's 100% ceiling, and the nutrition facts' codes, negative
// values and "Copia".
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/lookup.h"
#include "framework/satellite.h"
#include "kernel/messages.h"
#include "kernel/services.h"
#include "materials/product_detail.h"
#include "materials/product_detail_gtin.h"
#include "materials/product_detail_language.h"
#include "materials/product_detail_nutrition.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace testing;
using framework::Dataset;
using materials::TF_Material_Detalhe_Produto;

namespace {
using Tela = ProductWindow;

// Makes current every tab page that holds `control`.
void mostraAba(QWidget *control) {
    // Walks from the control up through its parents. At each QTabWidget it selects the page that
    // contains the control, so a control inside nested tabs becomes reachable at every level.
    for (QWidget *p = control; p; p = p->parentWidget())
        if (auto *abas = qobject_cast<QTabWidget *>(p))
            for (int i = 0; i < abas->count(); ++i)
                if (abas->widget(i)->isAncestorOf(control))
                    abas->setCurrentIndex(i);
}
} // namespace

// Every test runs on the database named "prodtexts" through one ModuleSession shared by all tests.
// Each window is a Tela on one material, and its dialogs map sends each dialog, by objectName, to
// a handler.
class TestProductTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Made from *db, so it is built after db and reset before it in cleanupTestCase.
    std::unique_ptr<ModuleSession> session;

    // Runs the query as admin and returns its single value as text; the database checks in this
    // file read through it.
    QString valor(const QString &sql) { return db->adminValue(sql); }

    // Some tests call material() twice and treat the two results as different products.
    int material() { return materialComProduto(*db); }
    QString produto(int material) { return produtoDoMaterial(*db, material); }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodtexts"));
        session = std::make_unique<ModuleSession>(*db);
    }
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    // Runs before every test function, so each one starts from inicioDeTeste's state.
    void init() { inicioDeTeste(*db); }

    // Hexadecimal texts: four digits per UTF-16 code unit, low byte first, and back.
    void hexRoundTrip() {
        // 'a' is U+0061, written as 61 then 00 with the low byte first; each character gives four
        // digits.
        QCOMPARE(TextoParaHex(QStringLiteral("abc")), QStringLiteral("610062006300"));
        const QString texto = QStringLiteral("牛肉 Говядина لحم 🐄 ção");
        // The text mixes CJK, Cyrillic, Arabic, an emoji outside the BMP (two UTF-16 units, so
        // eight digits) and accented Latin; only the round trip is checked.
        QCOMPARE(HexParaTexto(TextoParaHex(texto)), texto);
        // An empty text converts to an empty text.
        QCOMPARE(TextoParaHex(QString()), QString());
    }

    // A Unicode language stores its texts as hexadecimal and the list shows '(UNICODE)'; reopening
    // shows them as typed. Another language stores them as typed. A text too long for the column
    // is refused with nothing stored; a stored text that is not hexadecimal is shown as stored.
    void languageTextsByLanguage() {
        const int m = material();
        const QString seq = produto(m);
        const QString chines = QStringLiteral("牛肉切片 Говядина لحم");
        const QString ministerio = QStringLiteral("冷冻 ΒΟΔΙΝΟ");
        // One window serves the add, the reopen, the refused add and the plain add, all inside a
        // single altera call.
        Tela t(m);
        QString naLista, reaberto, reabertoMinisterio, recusa;
        QStringList aviso;
        // Handlers are looked up by the dialog's objectName each time a dialog opens. Reassigning
        // this entry before a click therefore decides what the next dialog does.
        t.dialogs[QStringLiteral("F_Produto_Detalhe_Descricao")] = [&](QDialog *d) {
            // Language 4 is the one the checks below expect to be stored as hexadecimal.
            type(d, QStringLiteral("DBEditIdioma"), QStringLiteral("4"));
            // Keys of other alphabets are pasted, not typed.
            child<QLineEdit>(d, "EditDescricao")->setText(chines);
            child<QLineEdit>(d, "EditDescricaoMinisterio")->setText(ministerio);
            click(d, QStringLiteral("B_Grava"));
        };
        // altera runs the callback with the product window, and dialogs opened by clicks inside it
        // run t's handlers.
        t.altera([&](TF_Material_Detalhe_Produto *w) {
            click(w, QStringLiteral("B_AdicionaIdioma"));
            // locate moves the languages dataset to the new row so DESCRICAO_LISTA can be read. It
            // also leaves that row current for B_ModificaIdioma.
            Dataset *q = w->Idiomas->Q_Idioma;
            QVERIFY(q->locate(QStringLiteral("ID_IDIOMA"), 4));
            naLista = q->value(QStringLiteral("DESCRICAO_LISTA")).toString();
            t.dialogs[QStringLiteral("F_Produto_Detalhe_Descricao")] = [&](QDialog *d) {
                reaberto = child<QLineEdit>(d, "EditDescricao")->text();
                reabertoMinisterio = child<QLineEdit>(d, "EditDescricaoMinisterio")->text();
                // Closes without saving, so the reopen changes nothing that is stored.
                d->close();
            };
            // With language 4 located, Modifica reopens that row, and the new handler reads both
            // edits back.
            click(w, QStringLiteral("B_ModificaIdioma"));
            // Over-long for a Unicode language: 1001 characters.
            t.dialogs[QStringLiteral("F_Produto_Detalhe_Descricao")] = [&](QDialog *d) {
                type(d, QStringLiteral("DBEditIdioma"), QStringLiteral("5"));
                // 1001 copies of one Cyrillic letter are one over the 1000 named in the refusal.
                // Stored as hexadecimal they would take 4004 digits.
                child<QLineEdit>(d, "EditDescricao")->setText(QString(1001, QChar(0x0416)));
                // Clearing the history first makes lastMessage the message raised by this save.
                kernel::Messages::clearHistory();
                click(d, QStringLiteral("B_Grava"));
                recusa = lastMessage();
                // answer queues a No for the next message box, so the close does not store the
                // refused text. The answer({}) after the click leaves no reply pending for the
                // next step.
                answer({kernel::MB_No});
                d->close();
            };
            click(w, QStringLiteral("B_AdicionaIdioma"));
            answer({});
            // A plain language, its text as typed.
            t.dialogs[QStringLiteral("F_Produto_Detalhe_Descricao")] = [&](QDialog *d) {
                // Language 2 keeps its text as typed, as the check on descricao below shows.
                type(d, QStringLiteral("DBEditIdioma"), QStringLiteral("2"));
                type(d, QStringLiteral("EditDescricao"), QStringLiteral("Sliced beef"));
                click(d, QStringLiteral("B_Grava"));
            };
            click(w, QStringLiteral("B_AdicionaIdioma"));
        });
        // Both text columns of language 4 hold the hexadecimal form, compared as
        // "descricao|descricao_ministerio".
        QCOMPARE(valor(QStringLiteral("SELECT descricao || '|' || descricao_ministerio FROM kavro_ven.produto_pcp"
                                      " WHERE sequencial_produto = %1 AND id_idioma = 4")
                           .arg(seq)),
                 TextoParaHex(chines) + QLatin1Char('|') + TextoParaHex(ministerio));
        QCOMPARE(naLista, QStringLiteral("(UNICODE)"));
        QCOMPARE(reaberto, chines);
        QCOMPARE(reabertoMinisterio, ministerio);
        QCOMPARE(recusa, QStringLiteral("A descrição em um idioma pode ter no máximo 1000 caracteres."));
        // Zero rows for language 5 means the refused save wrote nothing.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto_pcp WHERE sequencial_produto = %1"
                                      " AND id_idioma = 5")
                           .arg(seq)),
                 QStringLiteral("0"));
        QCOMPARE(valor(QStringLiteral("SELECT descricao FROM kavro_ven.produto_pcp WHERE sequencial_produto = %1"
                                      " AND id_idioma = 2")
                           .arg(seq)),
                 QStringLiteral("Sliced beef"));

        // Not hexadecimal (stored by another program): shown as stored, with a warning.
        db->admin(QStringLiteral("UPDATE kavro_ven.produto_pcp SET descricao = 'XYZ' WHERE sequencial_produto = %1"
                                 " AND id_idioma = 4")
                      .arg(seq));
        Tela t2(m);
        t2.dialogs[QStringLiteral("F_Produto_Detalhe_Descricao")] = [&](QDialog *d) {
            reaberto = child<QLineEdit>(d, "EditDescricao")->text();
            // The warning is already in the history when this handler runs, so it comes from
            // opening the dialog.
            aviso = messages();
            d->close();
        };
        t2.altera([&](TF_Material_Detalhe_Produto *w) {
            QVERIFY(w->Idiomas->Q_Idioma->locate(QStringLiteral("ID_IDIOMA"), 4));
            // Cleared so that only what Modifica raises is compared.
            kernel::Messages::clearHistory();
            click(w, QStringLiteral("B_ModificaIdioma"));
        });
        QCOMPARE(reaberto, QStringLiteral("XYZ"));
        QCOMPARE(aviso, QStringList{QStringLiteral("O texto gravado para este idioma não é um hexadecimal válido e é "
                                                   "mostrado como está gravado.")});
    }

    // "Novo" stores the row, its texts as the language keeps them, and starts an empty row in the
    // same window; F3 in the language's code opens its lookup (description, then code) and the
    // chosen language is named beside the code.
    void languageNovoAndItsLookup() {
        const int m = material();
        const QString seq = produto(m);
        const QString russo = QStringLiteral("Говядина охлаждённая");
        Tela t(m);
        bool abertaAposNovo = false;
        QString aposNovo, escolhido;
        QStringList titulos;
        // Records the lookup's column names in order, picks the row whose Código is 3, and
        // confirms.
        t.dialogs[QStringLiteral("F_PesquisaGlobal")] = [&](QDialog *d) {
            auto *l = static_cast<framework::TF_PesquisaGlobal *>(d);
            for (const auto &field : l->Query->fields())
                titulos << field->name();
            QVERIFY(l->Query->locate(QStringLiteral("Código"), 3));
            l->B_OK->click();
        };
        t.dialogs[QStringLiteral("F_Produto_Detalhe_Descricao")] = [&](QDialog *d) {
            auto *w = static_cast<materials::TF_Produto_Detalhe_Descricao *>(d);
            // Language 5, whose texts the final check expects as hexadecimal.
            type(d, QStringLiteral("DBEditIdioma"), QStringLiteral("5"));
            w->EditDescricao->setText(russo);
            w->EditDescricaoMinisterio->setText(russo + QStringLiteral(" МИНИСТЕРСТВО"));
            // After Novo the dialog must still be open with all three edits empty; concatenating
            // them checks all three at once.
            click(d, QStringLiteral("B_Novo"));
            abertaAposNovo = d->isVisible();
            aposNovo = w->DBEditIdioma->text() + w->EditDescricao->text() + w->EditDescricaoMinisterio->text();
            w->DBEditIdioma->setFocus(Qt::OtherFocusReason);
            // F3 opens the F_PesquisaGlobal handler above, which chooses language 3. escolhido is
            // the name the dialog's data source then holds for it.
            QTest::keyClick(w->DBEditIdioma, Qt::Key_F3);
            escolhido = w->DataSource->value(QStringLiteral("IDIOMA")).toString();
            // The second row, language 3, is saved with no ministry text; the check reads that
            // missing text as empty through coalesce.
            type(d, QStringLiteral("EditDescricao"), QStringLiteral("Carne de res"));
            click(d, QStringLiteral("B_Grava"));
        };
        t.altera([&](TF_Material_Detalhe_Produto *w) { click(w, QStringLiteral("B_AdicionaIdioma")); });
        QVERIFY(abertaAposNovo);
        QCOMPARE(aposNovo, QString());
        QCOMPARE(titulos, (QStringList{QStringLiteral("Descrição"), QStringLiteral("Código")}));
        QCOMPARE(escolhido, QStringLiteral("ESPANHOL"));
        // string_agg orders by id_idioma, so "3=Carne de res|" comes before language 5's two
        // hexadecimal texts.
        QCOMPARE(valor(QStringLiteral("SELECT string_agg(id_idioma || '=' || descricao || '|'"
                                      " || coalesce(descricao_ministerio, ''), ',' ORDER BY id_idioma)"
                                      "  FROM kavro_ven.produto_pcp WHERE sequencial_produto = %1"
                                      "   AND id_idioma IN (3, 5)")
                           .arg(seq)),
                 QStringLiteral("3=Carne de res|,5=") + TextoParaHex(russo) + QLatin1Char('|') +
                     TextoParaHex(russo + QStringLiteral(" МИНИСТЕРСТВО")));
    }

    // The tabs' pop-up keys press their buttons, each only while it is enabled: Insert, Enter and
    // Ctrl+Del on the languages, the certificate, the nutrition facts and the composition, Ctrl+C
    // the facts' "Copia", Ctrl+D the GTIN's and the template's "Exclui"; the template adds none, a
    // composed product adds no similar, and an empty grid modifies and deletes nothing.
    void popupKeysPressEnabledButtons() {
        const QString excluir = QStringLiteral("Deseja excluir registro?");
        // One key press on one grid, and what it must produce.
        struct Caso {
            const char *grade;
            Qt::Key tecla;
            Qt::KeyboardModifiers modificador;
            QString efeito; // the window opened or the question asked; empty: nothing
        };
        const QList<Caso> casos{
            {"DBGridIdiomas", Qt::Key_Insert, Qt::NoModifier, QStringLiteral("F_Produto_Detalhe_Descricao")},
            {"DBGridIdiomas", Qt::Key_Return, Qt::NoModifier, QStringLiteral("F_Produto_Detalhe_Descricao")},
            {"DBGridIdiomas", Qt::Key_Delete, Qt::ControlModifier, excluir},
            {"DBGridCertificado", Qt::Key_Insert, Qt::NoModifier,
             QStringLiteral("F_Produto_Detalhe_Composicao_Certificado")},
            {"DBGridCertificado", Qt::Key_Return, Qt::NoModifier,
             QStringLiteral("F_Produto_Detalhe_Composicao_Certificado")},
            {"DBGridCertificado", Qt::Key_Delete, Qt::ControlModifier, excluir},
            {"DBGridNutricional", Qt::Key_Insert, Qt::NoModifier,
             QStringLiteral("F_Produto_Detalhe_Tabela_Nutricional")},
            {"DBGridNutricional", Qt::Key_Return, Qt::NoModifier,
             QStringLiteral("F_Produto_Detalhe_Tabela_Nutricional")},
            {"DBGridNutricional", Qt::Key_Delete, Qt::ControlModifier, excluir},
            {"DBGridNutricional", Qt::Key_C, Qt::ControlModifier, QStringLiteral("Copia")},
            {"DBGridGtin", Qt::Key_Insert, Qt::NoModifier, QStringLiteral("F_ProdutoDetalheGuiaEan13")},
            {"DBGridGtin", Qt::Key_Return, Qt::NoModifier, QStringLiteral("F_ProdutoDetalheGuiaEan13")},
            {"DBGridGtin", Qt::Key_D, Qt::ControlModifier, excluir},
            {"DBGridTemplate", Qt::Key_Return, Qt::NoModifier, QStringLiteral("F_Material_Detalhe_Produto_Template")},
            {"DBGridTemplate", Qt::Key_D, Qt::ControlModifier, excluir},
            {"DBGridTemplate", Qt::Key_Insert, Qt::NoModifier, {}},
            {"DBGridComposicao", Qt::Key_Insert, Qt::NoModifier,
             QStringLiteral("F_Produto_Detalhe_Composicao_Produto")},
            {"DBGridComposicao", Qt::Key_Return, Qt::NoModifier,
             QStringLiteral("F_Produto_Detalhe_Composicao_Produto")},
            {"DBGridComposicao", Qt::Key_Delete, Qt::ControlModifier, excluir},
            {"DBGridRastreabilidade", Qt::Key_Insert, Qt::NoModifier, QStringLiteral("lookup")},
            // A composed product has no similar products: "Adiciona" is not offered.
            {"DBGridSimilares", Qt::Key_Insert, Qt::NoModifier, {}},
        };
        // Keys for the second window, whose certificate grid is taken as empty: Enter and Ctrl+Del
        // must do nothing there.
        const QList<Caso> vazios{
            {"DBGridCertificado", Qt::Key_Return, Qt::NoModifier, {}},
            {"DBGridCertificado", Qt::Key_Delete, Qt::ControlModifier, {}},
        };
        // What each key did, beside what it should have done.
        QStringList vistos, esperados;
        // For each case it shows the grid's tab, activates the window and focuses the grid on its
        // first row so the key reaches the grid. Effects and message history are cleared first, so
        // only that key's windows and questions are recorded.
        auto aperta = [&](TF_Material_Detalhe_Produto *w, const QList<Caso> &lista, QStringList &efeitos) {
            for (const Caso &c : lista) {
                auto *grade = child<QTableView>(w, c.grade);
                mostraAba(grade);
                QApplication::setActiveWindow(w);
                grade->setFocus(Qt::OtherFocusReason);
                grade->selectRow(0);
                efeitos.clear();
                kernel::Messages::clearHistory();
                QTest::keyClick(grade, c.tecla, c.modificador);
                // Closing a window a key opened asks about its new row: not the key's doing.
                QStringList perguntas = messages();
                perguntas.removeAll(QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                // A line reads like "DBGridGtin Ctrl+D: Deseja excluir registro?". Effects are
                // joined with '|', so two windows, or a window plus a question, show up as a
                // mismatch.
                const QString tecla = QString::fromLatin1(c.grade) + QLatin1Char(' ') +
                                      QKeySequence(c.tecla | c.modificador).toString() + QStringLiteral(": ");
                // Collecting both lists and comparing them once at the end reports every wrong key
                // together, instead of stopping at the first.
                vistos << tecla + (efeitos + perguntas).join(QLatin1Char('|'));
                esperados << tecla + c.efeito;
            }
        };

        const int m = material();
        const QString seq = produto(m);
        // One row each in the certificate, nutrition, template and composition tables gives those
        // grids a row to act on. The composition's child is the product of another material.
        db->admin(QStringLiteral("INSERT INTO kavro_ven.composicao_certificado (sequencial_produto, descricao,"
                                 " percentual) VALUES (%1, 'CARNE', 10);"
                                 "INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao)"
                                 " VALUES (%1, 1, 'CALORIAS');"
                                 "INSERT INTO kavro_ven.produto_template_exportacao (sequencial_produto,"
                                 " descricao_produto) VALUES (%1, 'CORTE');"
                                 "INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho,"
                                 " codigo_almoxarifado, quantidade, percentual_peso) VALUES (%1, %2, 2, 1, 10)")
                      .arg(seq, produto(material())));
        // Shared by both windows' handlers; aperta clears it before each key.
        QStringList efeitos;
        {
            // The block closes this window before the second one opens.
            Tela t(m);
            // Any dialog without a handler of its own records its objectName as the effect.
            t.dialogs[QStringLiteral("*")] = [&](QDialog *d) { efeitos << d->objectName(); };
            t.dialogs[QStringLiteral("lookup")] = [&](QDialog *d) {
                efeitos << QStringLiteral("lookup");
                // The lookup is cancelled, so Insert on the traceability grid adds nothing.
                static_cast<framework::LookupDialog *>(d)->B_Cancela->click();
            };
            t.altera([&](TF_Material_Detalhe_Produto *w) {
                // The replaced chooser records "Copia" and returns a null QVariant. The count
                // below still finds a single nutrition row.
                w->Nutricional->escolheOrigem = [&] {
                    efeitos << QStringLiteral("Copia");
                    return QVariant();
                };
                // The template's "Adiciona" is never offered.
                QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("B_AdicionaTemplate"))->isEnabled());
                aperta(w, casos, efeitos);
            });
        }
        // Nothing was deleted ("No" to each question).
        QCOMPARE(valor(QStringLiteral(
                           "SELECT concat((SELECT count(*) FROM kavro_ven.produto_pcp WHERE sequencial_produto = %1)"
                           ", (SELECT count(*) FROM kavro_ven.composicao_certificado"
                           "      WHERE sequencial_produto = %1)"
                           ", (SELECT count(*) FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = %1)"
                           ", (SELECT count(*) FROM kavro_ven.produto_ean WHERE sequencial_produto = %1)"
                           ", (SELECT count(*) FROM kavro_ven.produto_template_exportacao"
                           "      WHERE sequencial_produto = %1))")
                           .arg(seq)),
                 QStringLiteral("11111"));

        // A window on another material's product with its own catch-all handler; only the vazios
        // keys are pressed there.
        Tela vazia(material());
        vazia.dialogs[QStringLiteral("*")] = [&](QDialog *d) { efeitos << d->objectName(); };
        vazia.altera([&](TF_Material_Detalhe_Produto *w) { aperta(w, vazios, efeitos); });
        // vistos and esperados hold one line per key across both windows.
        QCOMPARE(vistos, esperados);
    }

    // The GTIN rules by standard: length first, then digits, then the check digit; an internal
    // code takes anything. A refused code stores nothing.
    void gtinCodesByStandard() {
        // padrao is the value written to PADRAO, and mensagem is the first message after saving.
        struct Caso {
            QString padrao;
            QString codigo;
            QString mensagem; // empty: stored
        };
        // Length is checked before digits: "400638133393A" has 13 characters, so it passes the
        // length and is refused for the letter. For "036000291453", body 03600029145 weighted
        // 3,1,… from the right sums to 58, so the check digit is 2 and a final 3 is refused.
        const QList<Caso> casos{
            {QStringLiteral("8"), QStringLiteral("96385074"), {}},
            {QStringLiteral("12"), QStringLiteral("036000291452"), {}},
            {QStringLiteral("13"), QStringLiteral("4006381333931"), {}},
            {QStringLiteral("14"), QStringLiteral("10012345000017"), {}},
            {QStringLiteral("UI"), QStringLiteral("CX-01/A"), {}},
            {QStringLiteral("8"), QStringLiteral("9638507"),
             QStringLiteral("É necessario que o código de Barras tenha 8 caracteres para o padrão GTIN-08!")},
            {QStringLiteral("13"), QStringLiteral("400638133393"),
             QStringLiteral("É necessario que o código de Barras tenha 13 caracteres para o padrão GTIN-13!")},
            {QStringLiteral("14"), QStringLiteral("1001234500001"),
             QStringLiteral("É necessario que o código de Barras tenha 14 caracteres para o padrão GTIN-14!")},
            {QStringLiteral("13"), QStringLiteral("400638133393A"),
             QStringLiteral("Para padrão GTIN-13 é permitido somente números!")},
            {QStringLiteral("12"), QStringLiteral("036000291453"),
             QStringLiteral("O dígito verificador do código de Barras não confere com o padrão GTIN-12!")},
            {QStringLiteral("13"), QStringLiteral("4006381333932"),
             QStringLiteral("O dígito verificador do código de Barras não confere com o padrão GTIN-13!")},
        };
        const int m = material();
        const QString seq = produto(m);
        // A new window for each case, so each one starts from a freshly opened product.
        for (const Caso &c : casos) {
            Tela t(m);
            QString mensagem;
            t.dialogs[QStringLiteral("F_ProdutoDetalheGuiaEan13")] = [&](QDialog *d) {
                // Company 2 is typed before the code is set, so the code field's fill from the
                // product's bar code cannot overwrite the case's code.
                type(d, QStringLiteral("DBEditCodigoEmpresa"), QStringLiteral("2"));
                auto *w = static_cast<materials::TF_ProdutoDetalheGuiaEan13 *>(d);
                // PADRAO is set on the data source rather than through the combo box.
                w->DataSource->setValue(QStringLiteral("PADRAO"), c.padrao);
                // The window's validator keeps letters out of a GTIN; the value goes in as stored.
                w->DataSource->setValue(QStringLiteral("CODIGO_EAN"), c.codigo);
                kernel::Messages::clearHistory();
                click(d, QStringLiteral("B_Grava"));
                // The first message, or an empty string when the save raised none, which is what a
                // stored case expects.
                mensagem = messages().value(0);
                answer({kernel::MB_No});
                // A refused save leaves the dialog open, and it is closed with the queued No.
                if (d->isVisible())
                    d->close();
            };
            t.altera([&](TF_Material_Detalhe_Produto *w) { click(w, QStringLiteral("B_AdicionaGtin")); });
            // Clears any reply left over from the dialog.
            answer({});
            QVERIFY2(mensagem == c.mensagem,
                     qPrintable(c.padrao + QLatin1Char(' ') + c.codigo + QLatin1String(": ") + mensagem));
            // Every case uses a different code, so exactly one row for a stored code and none for
            // a refused one can be counted.
            QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.produto_ean WHERE sequencial_produto = %1"
                                          " AND codigo_ean = '%2'")
                               .arg(seq, c.codigo)),
                     c.mensagem.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    // A new GTIN row takes the product's bar code for a company that does not hold it yet; while a
    // GTIN standard is chosen only digits can be typed.
    void newGtinStartsWithTheProductsBarCode() {
        const int m = material();
        const QString seq = produto(m);
        // The product's bar code as stored, which a new GTIN row is expected to start with.
        const QString barra =
            valor(QStringLiteral("SELECT codigo_barra FROM kavro_ven.produto WHERE sequencial_produto = %1").arg(seq));
        Tela t(m);
        QString inicial, padrao, digitado;
        t.dialogs[QStringLiteral("F_ProdutoDetalheGuiaEan13")] = [&](QDialog *d) {
            // Read before anything is typed: a new row starts on "Uso Interno".
            padrao = child<QComboBox>(d, "DBComboPadrao")->currentText();
            type(d, QStringLiteral("DBEditCodigoEmpresa"), QStringLiteral("2"));
            // After company 2 is typed, the code field is expected to hold the product's bar code.
            inicial = child<QLineEdit>(d, "DBEditCodigoEan")->text();
            static_cast<materials::TF_ProdutoDetalheGuiaEan13 *>(d)->DataSource->setValue(QStringLiteral("PADRAO"),
                                                                                          QStringLiteral("13"));
            auto *ean = child<QLineEdit>(d, "DBEditCodigoEan");
            ean->clear();
            // With standard 13 chosen the field takes only digits, so typing "78A9" leaves "789".
            QTest::keyClicks(ean, QStringLiteral("78A9"));
            digitado = ean->text();
            answer({kernel::MB_No});
            d->close();
        };
        t.altera([&](TF_Material_Detalhe_Produto *w) { click(w, QStringLiteral("B_AdicionaGtin")); });
        QCOMPARE(padrao, QStringLiteral("Uso Interno"));
        QCOMPARE(inicial, barra);
        QCOMPARE(digitado, QStringLiteral("789"));
    }

    // The certificate's shares add up to at most 100: 60 and 40 are taken, a third 0.01 is refused,
    // and lowering one row makes room for raising another.
    void certificatePercentagesStayWithin100() {
        const int m = material();
        const QString seq = produto(m);
        Tela t(m);
        QStringList recusas;
        // Captures descricao and percentual by value because the handler stays in t.dialogs after
        // adiciona returns, where references to its arguments would dangle.
        auto adiciona = [&](TF_Material_Detalhe_Produto *w, const QString &descricao, const QString &percentual) {
            t.dialogs[QStringLiteral("F_Produto_Detalhe_Composicao_Certificado")] = [&, descricao,
                                                                                     percentual](QDialog *d) {
                type(d, QStringLiteral("DBEditDescricao"), descricao);
                type(d, QStringLiteral("DBEditPercentual"), percentual);
                kernel::Messages::clearHistory();
                click(d, QStringLiteral("B_Grava"));
                recusas << messages();
                answer({kernel::MB_No});
                if (d->isVisible())
                    d->close();
            };
            click(w, QStringLiteral("B_AdicionaCertificado"));
            answer({});
        };
        // Locates the row by its stored upper-case description, then reopens it with the new
        // share.
        auto modifica = [&](TF_Material_Detalhe_Produto *w, const QString &descricao, const QString &percentual) {
            Dataset *q = w->findChild<Dataset *>(QStringLiteral("Q_Certificado"));
            QVERIFY(q->locate(QStringLiteral("DESCRICAO"), descricao));
            t.dialogs[QStringLiteral("F_Produto_Detalhe_Composicao_Certificado")] = [&, percentual](QDialog *d) {
                type(d, QStringLiteral("DBEditPercentual"), percentual);
                kernel::Messages::clearHistory();
                click(d, QStringLiteral("B_Grava"));
                recusas << messages();
                if (d->isVisible())
                    d->close();
            };
            click(w, QStringLiteral("B_ModificaCertificado"));
        };
        t.altera([&](TF_Material_Detalhe_Produto *w) {
            w->PageControl2->setCurrentWidget(w->TabSheetCertificado);
            adiciona(w, QStringLiteral("carne bovina"), QStringLiteral("60"));
            adiciona(w, QStringLiteral("GORDURA"), QStringLiteral("40"));
            // 60 + 40 = 100, so 0,01 would bring the total to 100.01; it is the only refusal.
            // Shares are typed with a decimal comma.
            adiciona(w, QStringLiteral("SAL"), QStringLiteral("0,01"));
            // Lowering 60 to 59,5 leaves 99.5, so raising 40 to 40,5 brings the total back to
            // exactly 100 and is accepted.
            modifica(w, QStringLiteral("CARNE BOVINA"), QStringLiteral("59,5"));
            modifica(w, QStringLiteral("GORDURA"), QStringLiteral("40,5"));
        });
        // One message in all, since neither modification raises one.
        QCOMPARE(recusas, QStringList{QStringLiteral("Porcentagem não deve ultrapassar a 100% !")});
        // Shares are stored with two decimals and a point, so 59,5 reads back as 59.50.
        QCOMPARE(valor(QStringLiteral("SELECT string_agg(descricao || '=' || percentual, ',' ORDER BY descricao)"
                                      "  FROM kavro_ven.composicao_certificado WHERE sequencial_produto = %1")
                           .arg(seq)),
                 QStringLiteral("CARNE BOVINA=59.50,GORDURA=40.50"));
    }

    // Nutrition facts: codes follow the product's highest, negative values are refused, and "Copia"
    // keeps the product's rows and adds the chosen product's.
    void nutritionFactsAndCopy() {
        const int origem = material();
        const QString seqOrigem = produto(origem);
        // The source product gets facts with codes 1 and 2.
        db->admin(QStringLiteral("INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao,"
                                 " quantidade, percentual_diario) VALUES (%1, 1, 'CALORIAS', 250, 12.5),"
                                 " (%1, 2, 'PROTEINAS', 20, 27)")
                      .arg(seqOrigem));
        const int m = material();
        const QString seq = produto(m);
        Tela t(m);
        QStringList recusas;
        QString codigoNovo;
        // Each call installs the handler for the next nutrition dialog. The handler records the
        // code the dialog proposes before typing the fact.
        auto fato = [&](const QString &descricao, const QString &quantidade, const QString &percentual) {
            t.dialogs[QStringLiteral("F_Produto_Detalhe_Tabela_Nutricional")] = [&, descricao, quantidade,
                                                                                 percentual](QDialog *d) {
                codigoNovo = child<QLineEdit>(d, "DBEditCodigo")->text();
                type(d, QStringLiteral("DBEditDescricao"), descricao);
                type(d, QStringLiteral("DBEditQuantidade"), quantidade);
                type(d, QStringLiteral("DBEditPercentualDiario"), percentual);
                kernel::Messages::clearHistory();
                click(d, QStringLiteral("B_Grava"));
                recusas << messages();
                answer({kernel::MB_No});
                if (d->isVisible())
                    d->close();
            };
        };
        QStringList codigos;
        int linhasAposCopia = 0;
        t.altera([&](TF_Material_Detalhe_Produto *w) {
            w->PageControl2->setCurrentWidget(w->TabSheetTabelaNutricional);
            // A negative quantity, then a negative daily percentage, are refused. The queued No
            // and answer({}) leave nothing stored from them.
            fato(QStringLiteral("SODIO"), QStringLiteral("-1"), QStringLiteral("3"));
            click(w, QStringLiteral("B_AdicionaNutricional"));
            answer({});
            fato(QStringLiteral("SODIO"), QStringLiteral("1"), QStringLiteral("-3"));
            click(w, QStringLiteral("B_AdicionaNutricional"));
            answer({});
            // The first accepted fact gets code 1 on a product with no facts, and the next one
            // gets 2, one above the highest.
            fato(QStringLiteral("SODIO"), QStringLiteral("0,5"), QStringLiteral("3"));
            click(w, QStringLiteral("B_AdicionaNutricional"));
            codigos << codigoNovo;
            fato(QStringLiteral("FIBRAS"), QStringLiteral("2"), QStringLiteral("8"));
            click(w, QStringLiteral("B_AdicionaNutricional"));
            codigos << codigoNovo;
            // The chooser returns the source product's sequence number as the product to copy
            // from.
            w->Nutricional->escolheOrigem = [&] { return QVariant(seqOrigem.toInt()); };
            click(w, QStringLiteral("B_CopiaNutricional"));
            // Counted in the window's dataset right after the copy: two rows of its own plus two
            // copied.
            linhasAposCopia = w->Nutricional->Q_Nutricional->recordCount();
        });
        QCOMPARE(recusas, (QStringList{QStringLiteral("A quantidade não pode ser negativa."),
                                       QStringLiteral("O percentual diário não pode ser negativo.")}));
        QCOMPARE(codigos, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(linhasAposCopia, 4);
        // Ordering by code, then description, shows that copied rows keep their source codes, so
        // codes 1 and 2 each appear twice. The source still has its two rows.
        QCOMPARE(valor(QStringLiteral("SELECT string_agg(codigo || ':' || descricao, ',' ORDER BY codigo, descricao)"
                                      "  FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = %1")
                           .arg(seq)),
                 QStringLiteral("1:CALORIAS,1:SODIO,2:FIBRAS,2:PROTEINAS"));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = %1")
                           .arg(seqOrigem)),
                 QStringLiteral("2"));
    }

    // "Copia" stores the product first: when its save is refused nothing is copied, and the
    // product's pending change is not written either.
    void nutritionCopyNeedsTheProductSaved() {
        const int origem = material();
        const QString seqOrigem = produto(origem);
        db->admin(QStringLiteral("INSERT INTO kavro_ven.tabela_nutricional (sequencial_produto, codigo, descricao)"
                                 " VALUES (%1, 1, 'CALORIAS')")
                      .arg(seqOrigem));
        const int m = material();
        const QString seq = produto(m);
        // With every language row removed, saving the product is refused with the one-language
        // message.
        db->admin(QStringLiteral("DELETE FROM kavro_ven.produto_pcp WHERE sequencial_produto = %1").arg(seq));
        Tela t(m);
        QStringList avisos;
        t.altera([&](TF_Material_Detalhe_Produto *w) {
            // A pending change to the product, checked below in descricao_faturamento.
            type(w, QStringLiteral("DBEdit32"), QStringLiteral("FATURA ALTERADA"));
            w->Nutricional->escolheOrigem = [&] { return QVariant(seqOrigem.toInt()); };
            // Copia first tries to save the product; that refusal is the only message.
            click(w, QStringLiteral("B_CopiaNutricional"));
            avisos = messages();
            // The queued No keeps closing the window from writing the pending change.
            answer({kernel::MB_No});
            w->close();
        });
        QCOMPARE(avisos, QStringList{QStringLiteral("É obrigatório informar ao menos um Idioma para o Produto!")});
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM kavro_ven.tabela_nutricional WHERE sequencial_produto = %1")
                           .arg(seq)),
                 QStringLiteral("0"));
        // The billing description differs from the typed text, so the pending change was not
        // written.
        QVERIFY(
            valor(QStringLiteral("SELECT descricao_faturamento FROM kavro_ven.produto WHERE sequencial_produto = %1")
                      .arg(seq)) != QLatin1String("FATURA ALTERADA"));
    }
};

// QTEST_MAIN, because the windows and dialogs need a widget application.
QTEST_MAIN(TestProductTexts)
#include "test_product_texts.moc"
