// A material's suppliers, observations and price-table inclusion, on a real PostgreSQL, driven by
// objectName: supplier rows added and changed in their own window, the rows chosen in the grid
// deleted only by the material's save (exactly those), the refusals of a supplier row, the dated
// observations, and the inclusion of a product in several price tables, all or nothing.
#include "framework/dataset.h"
#include "framework/row_selection.h"
#include "kernel/messages.h"
#include "materials/material_detail.h"
#include "materials/material_detail_observation.h"
#include "materials/material_detail_supply.h"
#include "materials/material_price_table.h"
#include "support/http_webhooks.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using materials::TF_Material_Detalhe_Tabela_Preco;

namespace {

const QString kInativo =
    QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString kDuplicado =
    QStringLiteral("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!");
const QString kSelecione = QStringLiteral("ATENÇÃO: É necessário selecionar o(s) fornecedor(es) !");

// The values of a field in every row of a dataset, in order.
QStringList linhas(framework::Dataset *d, const QString &campo) {
    QStringList r;
    d->fetchAll();
    for (int i = 0; i < d->recordCount(); ++i)
        r << d->rowValue(i, d->field(campo).index()).toString();
    return r;
}

// Chooses in the grid the rows whose field holds one of the values (Ctrl+click, as a user does).
void escolhe(QTableView *grid, framework::Dataset *d, const QString &campo, const QStringList &valores) {
    grid->selectionModel()->clearSelection();
    const QStringList todas = linhas(d, campo);
    for (int i = 0; i < todas.size(); ++i)
        if (valores.contains(todas[i]))
            grid->selectionModel()->select(grid->model()->index(i, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

class TestMaterialSuppliers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<WebhookReceiver> receiver;

    QString valor(const QString &sql) { return db->adminValue(sql); }
    int conta(const QString &sql) { return db->adminValue(sql).toInt(); }

    // A consumable of the maintenance family that can be saved as it stands, with its suppliers
    // replaced by `linhas` ("supplier:maker's code").
    int material(const QStringList &fornecedores = {}) {
        const int m = valor(QStringLiteral(
                                "SELECT m.codigo_material FROM kavro_mat.material m"
                                "  LEFT JOIN kavro_fis.classificacao_fiscal cf USING (id_classificacao_fiscal)"
                                " WHERE m.tipo_material = 'M' AND m.codigo_familia = 5 AND m.peso_bruto > 0"
                                "   AND m.peso_liquido > 0 AND m.id_tipo_item_efd IS NOT NULL AND m.situacao = 'D'"
                                "   AND (cf.fim_vigencia IS NULL OR cf.fim_vigencia > current_date)"
                                "   AND EXISTS (SELECT 1 FROM kavro_mat.conversao_unidade c"
                                "                WHERE c.codigo_material = m.codigo_material AND c.unidade_default = 1)"
                                " ORDER BY m.codigo_material LIMIT 1"))
                          .toInt();
        db->admin(QStringLiteral("DELETE FROM kavro_mat.material_fornecedor WHERE codigo_material = %1").arg(m));
        for (const QString &f : fornecedores) {
            const QStringList p = f.split(QLatin1Char(':'));
            db->admin(QStringLiteral("INSERT INTO kavro_mat.material_fornecedor (codigo_fornecedor, codigo_material,"
                                     " descricao, codigo_material_fornecedor) VALUES (%1, %2, 'DO FORNECEDOR', '%3')")
                          .arg(p[0])
                          .arg(m)
                          .arg(p[1]));
        }
        return m;
    }
    QString fornecimentos(int m) {
        return valor(QStringLiteral("SELECT string_agg(codigo_fornecedor || ':' || codigo_material_fornecedor, ','"
                                    " ORDER BY codigo_fornecedor, codigo_material_fornecedor)"
                                    " FROM kavro_mat.material_fornecedor WHERE codigo_material = %1")
                         .arg(m));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("matsupp"));
        receiver = std::make_unique<WebhookReceiver>(*db);
    }
    void cleanupTestCase() {
        receiver.reset();
        db.reset();
    }
    void init() {
        receiver->clearRequests();
        receiver->answerWith(WebhookReceiver::ok());
        db->admin(QStringLiteral("UPDATE kavro_mat.integracao_api SET url = '%1/webhooks/', tempo_limite_total = 30")
                      .arg(receiver->url()));
        kernel::Messages::clearHistory();
        answer({});
    }

    // A row is added in its own window (the maker's code proposed as the material's code) and
    // changed there, each written at once. "&Exclui" without a chosen row says so; with rows
    // chosen it takes exactly those out of the grid (another row of the same supplier stays), and
    // they are deleted only when the material is saved.
    void chosenRowsGoWithTheMaterialsSave() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material({QStringLiteral("2:A1"), QStringLiteral("2:A2"), QStringLiteral("3:B1")});
        MaterialWindow t;
        QString proposto, nome;
        bool focoNoFornecedor = false;
        QStringList grade, antesDeGravar;
        QString naBaseAntes;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet5);
            t.handlers[QStringLiteral("F_Material_Detalhe_Fornecimento")] = [&](QDialog *f) {
                focoNoFornecedor = f->focusWidget() == child<QWidget>(f, QStringLiteral("DBEdit1"));
                proposto = child<QLineEdit>(f, QStringLiteral("DBEditCodigoFabricante"))->text();
                type(f, QStringLiteral("DBEdit1"), QStringLiteral("4"));
                nome = child<QLabel>(f, QStringLiteral("txt_razao_social_fornecedor"))->text();
                type(f, QStringLiteral("DBEditDescricao"), QStringLiteral("LUVA NITRILICA"));
                click(f, QStringLiteral("B_Grava"));
            };
            click(d, QStringLiteral("B_AdicionaFornecedor"));
            // Changing the new row: its maker's code.
            QVERIFY(t.w->Fornecedores->Q_Fornecedor->locate(QStringLiteral("CODIGO_FORNECEDOR"), 4));
            t.handlers[QStringLiteral("F_Material_Detalhe_Fornecimento")] = [&](QDialog *f) {
                type(f, QStringLiteral("DBEditCodigoFabricante"), QStringLiteral("LN-9"));
                click(f, QStringLiteral("B_Grava"));
            };
            click(d, QStringLiteral("B_ModificaFornecedor"));

            auto *grid = child<QTableView>(d, QStringLiteral("DBGridFornecedor"));
            framework::Dataset *q = t.w->Fornecedores->Q_Fornecedor;
            grid->selectionModel()->clearSelection();
            answer({kernel::MB_Yes});
            click(d, QStringLiteral("B_ExcluiFornecedor"));
            QCOMPARE(lastMessage(), kSelecione);

            escolhe(grid, q, QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"),
                    {QStringLiteral("A1"), QStringLiteral("B1")});
            answer({kernel::MB_Yes});
            click(d, QStringLiteral("B_ExcluiFornecedor"));
            grade = linhas(q, QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"));
            naBaseAntes = fornecimentos(m);
            click(d, QStringLiteral("B_Grava"));
        });
        QVERIFY(focoNoFornecedor);
        QCOMPARE(proposto, QString::number(m));
        QCOMPARE(nome, QStringLiteral("Protege EPI Comércio de Equipamentos Ltda"));
        QCOMPARE(grade, (QStringList{QStringLiteral("A2"), QStringLiteral("LN-9")}));
        QCOMPARE(naBaseAntes, QStringLiteral("2:A1,2:A2,3:B1,4:LN-9"));
        QCOMPARE(fornecimentos(m), QStringLiteral("2:A2,4:LN-9"));
        QCOMPARE(valor(QStringLiteral("SELECT descricao FROM kavro_mat.material_fornecedor"
                                      " WHERE codigo_material = %1 AND codigo_fornecedor = 4")
                           .arg(m)),
                 QStringLiteral("LUVA NITRILICA"));
    }

    // Ctrl+A in the grid chooses every row; closing without saving the material keeps the rows
    // taken out (the window asks, "No" keeps them), and the next opening lists them again.
    void closingWithoutSavingKeepsTheRows() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material({QStringLiteral("2:C1"), QStringLiteral("3:C2"), QStringLiteral("4:C3")});
        MaterialWindow t;
        int escolhidas = 0, atual = -1;
        QStringList grade;
        t.altera(m, [&](QDialog *d) {
            auto *grid = child<QTableView>(d, QStringLiteral("DBGridFornecedor"));
            grid->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
            escolhidas = int(t.w->Fornecedores->Selecao->rows().size());
            atual = t.w->Fornecedores->Q_Fornecedor->currentRow();
            answer({kernel::MB_Yes, kernel::MB_No});
            click(d, QStringLiteral("B_ExcluiFornecedor"));
            grade = linhas(t.w->Fornecedores->Q_Fornecedor, QStringLiteral("CODIGO_FORNECEDOR"));
            click(d, QStringLiteral("B_Sair"));
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(escolhidas, 3);
        QCOMPARE(atual, 0);
        QVERIFY(grade.isEmpty());
        QVERIFY(messages().contains(QStringLiteral("Dados alterados. Deseja gravar o registro?")));
        QCOMPARE(fornecimentos(m), QStringLiteral("2:C1,3:C2,4:C3"));
        QStringList reaberta;
        t.altera(m, [&](QDialog *) {
            reaberta = linhas(t.w->Fornecedores->Q_Fornecedor, QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"));
        });
        QCOMPARE(reaberta, (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}));
    }

    // Each refused row keeps the supplier window open and writes nothing; the same supplier with
    // another maker's code is accepted.
    void refusedSupplierRows() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material({QStringLiteral("2:D1")});
        const struct {
            const char *fornecedor;
            QString fabricante;
            QString mensagem;
        } casos[] = {
            {"11", QStringLiteral("X"), kInativo}, // entity deactivated
            {"13", QStringLiteral("X"), kInativo}, // no entity at all
            {"999", QStringLiteral("X"), QStringLiteral("Fornecedor não cadastrado. Por favor, verifique!")},
            {"2", QStringLiteral("D1"), kDuplicado}, // same supplier and code
            {"2", QString(500, QLatin1Char('9')),
             QStringLiteral("O código do fabricante pode ter no máximo 40 caracteres.")}, // past the column
            {"2", QStringLiteral("D2"), QString()},                                       // accepted
        };
        MaterialWindow t;
        t.handlers.declineOnClose = true;
        for (const auto &caso : casos) {
            kernel::Messages::clearHistory();
            bool aberta = false;
            t.handlers[QStringLiteral("F_Material_Detalhe_Fornecimento")] = [&](QDialog *f) {
                type(f, QStringLiteral("DBEdit1"), QString::fromLatin1(caso.fornecedor));
                // Set as it would arrive from elsewhere: the edit itself stops at the column's size.
                static_cast<materials::TF_Material_Detalhe_Fornecimento *>(f)->DataSource->setValue(
                    QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"), caso.fabricante);
                click(f, QStringLiteral("B_Grava"));
                aberta = f->isVisible();
            };
            t.altera(m, [&](QDialog *d) { click(d, QStringLiteral("B_AdicionaFornecedor")); });
            if (caso.mensagem.isEmpty()) {
                QVERIFY2(!aberta, caso.fornecedor);
                QVERIFY2(messages(kernel::MsgIcon::Error).isEmpty(), qPrintable(messages().join(u'|')));
            } else {
                QVERIFY2(aberta, caso.fornecedor);
                QVERIFY2(messages().contains(caso.mensagem), qPrintable(messages().join(u'|')));
            }
        }
        QCOMPARE(fornecimentos(m), QStringLiteral("2:D1,2:D2"));
    }

    // An observation is written in its own window (focus in the text), in any script; the list,
    // newest first, shows it with the date and user the database gave. A text past the column is
    // refused with its length and nothing is written; "Exclui" asks and deletes.
    void observationsWithTheirDateAndUser() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        const int m = material();
        db->admin(QStringLiteral("DELETE FROM kavro_mat.observacao_material WHERE codigo_material = %1").arg(m));
        const QString russo = QStringLiteral("Проверить партию — 检查批次 — فحص الدفعة ✓ ação");
        MaterialWindow t;
        t.handlers.declineOnClose = true;
        QString texto;
        bool foco = false, aberta = false;
        t.handlers[QStringLiteral("F_Material_Detalhe_Observacao")] = [&](QDialog *o) {
            auto *memo = child<QPlainTextEdit>(o, QStringLiteral("DBMemoObservacao"));
            foco = o->focusWidget() == memo;
            memo->setPlainText(texto);
            click(o, QStringLiteral("B_Grava"));
            aberta = o->isVisible();
        };
        QStringList grade, usuarios, datas, mensagens;
        QString depoisDoLongo;
        t.altera(m, [&](QDialog *d) {
            QVERIFY(t.w->PageControl1->isTabVisible(t.w->PageControl1->indexOf(t.w->TabSheet8)));
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet8);
            texto = QStringLiteral("PRIMEIRA");
            click(d, QStringLiteral("B_AdicionaObservacao"));
            texto = russo;
            click(d, QStringLiteral("B_AdicionaObservacao"));
            framework::Dataset *q = t.w->Observacoes->Q_Observacao;
            grade = linhas(q, QStringLiteral("OBSERVACAO"));
            usuarios = linhas(q, QStringLiteral("USUARIO"));
            q->first();
            datas << q->field(QStringLiteral("DATA")).displayText();
            kernel::Messages::clearHistory();
            texto = QString(10000, QLatin1Char('x'));
            click(d, QStringLiteral("B_AdicionaObservacao"));
            mensagens = messages();
            depoisDoLongo = QString::number(q->recordCount());
            // Deleting the newest.
            q->first();
            answer({kernel::MB_Yes});
            click(d, QStringLiteral("B_ExcluiObservacao"));
        });
        QVERIFY(foco);
        QCOMPARE(grade, (QStringList{russo, QStringLiteral("PRIMEIRA")}));
        QCOMPARE(usuarios, (QStringList{QStringLiteral("ana"), QStringLiteral("ana")}));
        QCOMPARE(datas, QStringList{QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
        QVERIFY(aberta);
        QVERIFY2(
            mensagens.contains(QStringLiteral("A observação pode ter no máximo 200 caracteres (informados: 10000).")),
            qPrintable(mensagens.join(u'|')));
        QCOMPARE(depoisDoLongo, QStringLiteral("2"));
        QCOMPARE(valor(QStringLiteral("SELECT string_agg(observacao, '|') FROM kavro_mat.observacao_material"
                                      " WHERE codigo_material = %1")
                           .arg(m)),
                 QStringLiteral("PRIMEIRA"));
    }

    // "Tabela Preços" of the products grid opens the dialog on the current product. "Específica"
    // offers the tables in force of the company that does not hold the product yet, by the
    // number's digits; with one of several tables cancelled while the dialog was open nothing is
    // included and the message names it; without it, the tables with a price are included (those
    // left at 0 are not). "Todas" includes in the remaining ones. A product that is not the
    // principal one is refused when the configuration asks for it.
    void priceTablesAllOrNothing() {
        ModuleSession session(*db, QStringLiteral("ana"), handOverFor(*db));
        db->admin(QStringLiteral("INSERT INTO kavro_ven.tabela_preco (numero_tabela, codigo_empresa, descricao)"
                                 " VALUES ('5', 1, 'TABELA CINCO'), ('T-50', 1, 'TABELA CINQUENTA')"));
        // A product material of company 1 with its principal product and a box product.
        const int m =
            valor(QStringLiteral("SELECT p.codigo_material FROM kavro_ven.produto p"
                                 "  JOIN kavro_mat.material m USING (codigo_material)"
                                 " WHERE m.tipo_material = 'P' AND p.quantidade_caixa <> 1"
                                 "   AND EXISTS (SELECT 1 FROM kavro_ven.produto pp WHERE pp.codigo_material ="
                                 "               p.codigo_material AND pp.quantidade_caixa = 1)"
                                 " ORDER BY 1 LIMIT 1"))
                .toInt();
        const QString principal = valor(QStringLiteral("SELECT sequencial_produto FROM kavro_ven.produto WHERE"
                                                       " codigo_material = %1 AND quantidade_caixa = 1 LIMIT 1")
                                            .arg(m));
        const QString caixa = valor(QStringLiteral("SELECT sequencial_produto FROM kavro_ven.produto WHERE"
                                                   " codigo_material = %1 AND quantidade_caixa <> 1 LIMIT 1")
                                        .arg(m));
        const QString codigoCaixa = valor(
            QStringLiteral("SELECT codigo_produto FROM kavro_ven.produto WHERE sequencial_produto = %1").arg(caixa));
        auto itens = [&](const QString &produto) {
            return valor(QStringLiteral("SELECT string_agg(t.numero_tabela || '=' || i.preco::numeric(15,2) || '/' ||"
                                        " i.venda_liberada, ',' ORDER BY t.numero_tabela)"
                                        " FROM kavro_ven.item_preco i JOIN kavro_ven.tabela_preco t"
                                        " USING (sequencial_tabela_preco) WHERE i.sequencial_produto = %1")
                             .arg(produto));
        };
        const QString antes = itens(principal);

        MaterialWindow t;
        QStringList oferecidas, mensagens;
        bool abertaAposFalha = false;
        QString aposFalha;
        t.handlers[QStringLiteral("F_Material_Detalhe_Tabela_Preco")] = [&](QDialog *dlg) {
            auto *w = static_cast<TF_Material_Detalhe_Tabela_Preco *>(dlg);
            QVERIFY(child<QRadioButton>(w, QStringLiteral("RadioGroupOpcao0"))->isChecked());
            child<QRadioButton>(w, QStringLiteral("RadioGroupOpcao1"))->click();
            QStandardItemModel *tabelas = w->Tabelas;
            auto linha = [&](const QString &numero) {
                for (int i = 0; i < tabelas->rowCount(); ++i)
                    if (tabelas->item(i, 1)->text() == numero)
                        return i;
                return -1;
            };
            for (int i = 0; i < tabelas->rowCount(); ++i)
                oferecidas << tabelas->item(i, 1)->text();
            tabelas->item(linha(QStringLiteral("5")), 3)->setText(QStringLiteral("1.234,5"));
            tabelas->item(linha(QStringLiteral("10")), 3)->setText(QStringLiteral("10"));
            tabelas->item(linha(QStringLiteral("T-50")), 3)->setText(QStringLiteral("7"));
            // Table 10 goes out of force while the dialog is open.
            db->admin(QStringLiteral("UPDATE kavro_ven.tabela_preco SET cancelado = 1 WHERE numero_tabela = '10'"));
            click(w, QStringLiteral("B_Grava"));
            abertaAposFalha = w->isVisible();
            mensagens = messages(kernel::MsgIcon::Error);
            aposFalha = itens(principal);
            tabelas->item(linha(QStringLiteral("10")), 3)->setText(QStringLiteral("0"));
            click(w, QStringLiteral("B_Grava"));
        };
        QString aposEspecifica;
        t.altera(m, [&](QDialog *d) {
            t.w->PageControl1->setCurrentWidget(t.w->TabSheet4);
            QVERIFY(t.w->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), principal.toInt()));
            click(d, QStringLiteral("b_tabela_precos"));
            aposEspecifica = itens(principal);
            // "Todas": the tables left (20), at one price.
            t.handlers[QStringLiteral("F_Material_Detalhe_Tabela_Preco")] = [&](QDialog *dlg) {
                type(dlg, QStringLiteral("edtPreco"), QStringLiteral("3"));
                click(dlg, QStringLiteral("B_Grava"));
            };
            click(d, QStringLiteral("b_tabela_precos"));
            // Only the principal product, when the configuration asks.
            db->admin(QStringLiteral("UPDATE kavro.config_kavro SET produto_principal_tab_preco = 1"));
            kernel::Messages::clearHistory();
            QVERIFY(t.w->Q_Produto->locate(QStringLiteral("SEQUENCIAL_PRODUTO"), caixa.toInt()));
            click(d, QStringLiteral("b_tabela_precos"));
            mensagens << messages(kernel::MsgIcon::Error);
        });
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET produto_principal_tab_preco = 0"));
        QCOMPARE(oferecidas, (QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                                          QStringLiteral("T-50")}));
        QVERIFY(abertaAposFalha);
        QCOMPARE(aposFalha, antes);
        QVERIFY2(mensagens.size() == 2 && mensagens[0].contains(QStringLiteral("10 - TABELA EXPORTACAO (empresa 1)")) &&
                     mensagens[0].contains(QStringLiteral("não existe mais ou foi cancelada")),
                 qPrintable(mensagens.join(u'|')));
        QCOMPARE(mensagens[1], QLatin1Char('"') + codigoCaixa + QStringLiteral("\" - não é um produto principal.!"));
        QCOMPARE(aposEspecifica, antes + QStringLiteral(",5=1234.50/1,T-50=7.00/1"));
        // The demo has the principal products in the company's tables 1 and 2 already.
        QVERIFY2(antes.startsWith(QStringLiteral("1=")) && antes.count(u',') == 1, qPrintable(antes));
        QCOMPARE(itens(principal), antes + QStringLiteral(",20=3.00/1,5=1234.50/1,T-50=7.00/1"));
        QVERIFY(itens(caixa).isEmpty());
    }
};

QTEST_MAIN(TestMaterialSuppliers)
#include "test_material_suppliers.moc"
