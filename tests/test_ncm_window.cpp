// "Códigos NCM Divergentes": the download when the window opens, each kind of divergence, the
// marking buttons, the apply with its question and messages (a failure stops at its row), the
// expired page's suggestions and moves (key and NCM text together, all or nothing per item, the
// replication mode off after a failure), and the closing question.
#include "framework/registry_catalogue.h"
#include "framework/tick_list.h"
#include "kernel/context.h"
#include "kernel/database.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/registry_windows.h"
#include "support/http_server.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/classificacao_fiscal_ncm.h"

#include "db/connection.h"
#include "db/result.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace testing;
using tax::TF_Classificacao_Fiscal_Atualiza_NCM;

namespace {

QByteArray ncm(const char *codigo, const char *descricao, const char *inicio, const char *fim) {
    const QByteArray c(codigo);
    return "{\"ncm\":\"" + c + "\",\"ncm_formatado\":\"" + c.left(4) + '.' + c.mid(4, 2) + '.' + c.mid(6) +
           "\",\"descricao\":\"" + descricao + "\",\"inicio_vigencia\":\"" + inicio + "\",\"fim_vigencia\":\"" + fim +
           "\",\"codigo_situacao_pc_fisica\":\"06\",\"aliquota_pis_fisica\":\"0.00\","
           "\"aliquota_cofins_fisica\":\"0.00\",\"data_ultima_atualizacao\":\"2025-02-01 10:00:00\"}";
}

// 1111 and 2222 differ from their classifications (start date; an end the classification lacks),
// 3333, 6666 and 7777 are new, 4444 ended (not proposed), 5555 agrees with its classification.
const QByteArray kTabela = "{\"result\":[[" + ncm("11111111", "Café torrado", "2020-01-01 00:00:00", "null") + ',' +
                           ncm("22222222", "Açúcar refinado", "2019-01-01 00:00:00", "2024-12-31 00:00:00") + ',' +
                           ncm("33333333", "Pão de queijo congelado", "null", "null") + ',' +
                           ncm("44444444", "Extinto", "2010-01-01 00:00:00", "2023-01-01 00:00:00") + ',' +
                           ncm("55555555", "Sem mudança", "2019-01-01 00:00:00", "null") + ',' +
                           ncm("66666666", "Farinha de mandioca", "2021-05-01 00:00:00", "null") + ',' +
                           ncm("77777777", "Óleo de girassol", "2021-05-01 00:00:00", "null") + "]]}";

} // namespace

class TestNcmWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<HttpServer> servidor;

    QString value(const QString &sql) const { return db->adminValue(sql); }
    void base(const QString &url) const {
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET url_base_webservice_fiscal = '%1'").arg(url));
    }
    // The window shown, with its download done.
    static void abre(TF_Classificacao_Fiscal_Atualiza_NCM &w) {
        w.servico.user = QStringLiteral("TavrolinDesktopApplication");
        w.servico.password = QStringLiteral("s3");
        w.show();
    }
    // The divergence list: formatted NCM, operation and classification code of each row.
    static QStringList divergencias(const TF_Classificacao_Fiscal_Atualiza_NCM &w) {
        QStringList out;
        for (int r = 0; r < w.Q_Divergentes->rows(); ++r)
            out << w.Q_Divergentes->value(r, QStringLiteral("NCM_FORMATADO")).toString() + u' ' +
                       w.Q_Divergentes->value(r, QStringLiteral("OPERACAO")).toString() + u' ' +
                       w.Q_Divergentes->value(r, QStringLiteral("CODIGO_CLASSIFICACAO_FISCAL")).toString();
        return out;
    }
    static int linha(const framework::TickList *l, const QString &coluna, const QString &valor) {
        for (int r = 0; r < l->rows(); ++r)
            if (l->value(r, coluna).toString() == valor)
                return r;
        return -1;
    }
    static void marca(framework::TickList *l, int row) {
        l->setData(l->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("ncm_window"));
        session = std::make_unique<ModuleSession>(*db);
        servidor = std::make_unique<HttpServer>();
        servidor->answerWith({200, "OK", kTabela});
        base(servidor->url());
        db->admin(QStringLiteral(
            "INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm,"
            " descricao, inicio_vigencia, fim_vigencia) VALUES"
            " (9001, 'CF1', '11111111', 'CAFE', '2019-01-01', NULL),"
            " (9002, 'CF2', '2222.22.22', 'ACUCAR', '2019-01-01', NULL),"
            " (9005, 'CF5', '55555555', 'IGUAL', '2019-01-01', NULL),"
            // the expired page: an expired one, one in force, one that ends later
            " (9010, 'EXP1', '8888.88.88', 'EXPIRADA', '2015-01-01', '2020-01-01'),"
            " (9011, 'VAL1', '9999.99.99', 'VIGENTE', '2021-01-01', NULL),"
            " (9012, 'FUT1', '9898.98.98', 'TERMINA DEPOIS', '2021-01-01', '2099-01-01');"
            "INSERT INTO kavro_mat.familia (codigo_familia, nome) VALUES (62, 'NCM EXPIRADO');"
            "INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome, ativo) VALUES (62, 1, 'NCM', 1);"
            "INSERT INTO kavro_mat.material (codigo_material, nome, tipo_material, codigo_familia, codigo_grupo,"
            " id_classificacao_fiscal, classificacao_fiscal, ncm) VALUES"
            " (962001, 'MATERIAL EXPIRADO', 'M', 62, 1, 9010, '8888.88.88', '8888.88.88'),"
            " (962002, 'MATERIAL DO PRODUTO', 'P', 62, 1, 9010, '8888.88.88', NULL),"
            " (962003, 'SERVICO SEM SUGESTAO', 'S', 62, 1, 9010, '8888.88.88', NULL),"
            " (962004, 'MATERIAL QUE FALHA', 'P', 62, 1, 9010, '8888.88.88', NULL);"
            "INSERT INTO kavro_ven.produto (codigo_produto, codigo_material, descricao, id_classificacao_fiscal,"
            " classificacao_fiscal, sequencial_linha)"
            " SELECT p, m, d, 9010, '8888.88.88', (SELECT min(sequencial_linha) FROM kavro_ven.linha)"
            "   FROM (VALUES ('NCMP2', 962002, 'PRODUTO EXPIRADO'), ('NCMP4', 962004, 'PRODUTO QUE FALHA')) v(p, m, "
            "d)"));
    }
    void cleanupTestCase() {
        servidor.reset();
        session.reset();
        db.reset();
    }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }
    void cleanup() { kernel::setModalDriver({}); }

    // The catalogue opens the three windows by the names the classification list uses.
    void registered() {
        shell::registraCadastros();
        for (const char *name :
             {"classificacao_fiscal_ncm", "classificacao_fiscal_geracao_fcp", "classificacao_fiscal_cest"})
            QVERIFY2(framework::hasRegistry(QString::fromLatin1(name)), name);
    }

    // Opening downloads (with basic authentication) and lists every kind of difference in NCM
    // order: an update for a start date that differs, one for an end the classification lacks
    // (found through its formatted NCM), an inclusion for each NCM in force that no classification
    // carries ("null" end included); the ended NCM and the agreeing one are not listed.
    void opensWithTheDifferences() {
        servidor->clearRequests();
        TF_Classificacao_Fiscal_Atualiza_NCM w;
        abre(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Códigos NCM Divergentes"));
        QCOMPARE(servidor->requests().size(), 1);
        const HttpExchange pedido = servidor->requests().value(0);
        QCOMPARE(pedido.method, QByteArray("GET"));
        QCOMPARE(pedido.target, QByteArray("/datasnap/rest/TTavrolinFiscal/NCM/atualizados"));
        QCOMPARE(pedido.header("Authorization"), "Basic " + QByteArray("TavrolinDesktopApplication:s3").toBase64());
        QCOMPARE(divergencias(w),
                 (QStringList{QStringLiteral("1111.11.11 Atualizar CF1"), QStringLiteral("2222.22.22 Atualizar CF2"),
                              QStringLiteral("3333.33.33 Incluir "), QStringLiteral("6666.66.66 Incluir "),
                              QStringLiteral("7777.77.77 Incluir ")}));
        QCOMPARE(w.PageControl1->currentIndex(), 0);
        QVERIFY(w.B_Aplicar->isEnabled());
        QCOMPARE(messages(), QStringList());
        // The new NCM without a start date is listed without one, never with a placeholder.
        QVERIFY(w.Q_Divergentes->value(2, QStringLiteral("INICIO_VIGENCIA")).isNull());
        QCOMPARE(w.Q_Divergentes->value(2, QStringLiteral("DESC_NCM")).toString(),
                 QStringLiteral("Pão de queijo congelado"));
    }

    // Marking walks the page's rows: "Inverter" with two of five marked leaves the other three;
    // the wait panel, the progress bar and the controls are back as they were afterwards.
    void markingButtons() {
        TF_Classificacao_Fiscal_Atualiza_NCM w;
        abre(w);
        marca(w.Q_Divergentes, 0);
        marca(w.Q_Divergentes, 2);
        click(&w, QStringLiteral("B_Inverter"));
        QCOMPARE(w.Q_Divergentes->tickedRows(), (QList<int>{1, 3, 4}));
        click(&w, QStringLiteral("B_MarcarTodas"));
        QCOMPARE(w.Q_Divergentes->tickedRows().size(), 5);
        click(&w, QStringLiteral("B_DesmarcarTodas"));
        QCOMPARE(w.Q_Divergentes->tickedRows(), QList<int>());
        QVERIFY(!w.Panel_Aguarde->isVisible());
        QCOMPARE(w.ProgressBar1->value(), 0);
        QVERIFY(w.Grid_Divergentes->isEnabled() && w.B_Inverter->isEnabled());
    }

    // Apply: nothing marked, then No, then Yes; the update takes the service's dates, the inclusion
    // creates a classification with the accents, Null start, formatted NCM and rates; a failing row
    // stops the loop there and the rows before it stay applied.
    void appliesTheMarkedDifferences() {
        TF_Classificacao_Fiscal_Atualiza_NCM w;
        abre(w);
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(lastMessage(), QStringLiteral("Nenhum Registro Selecionado para fazer a Correção!"));
        marca(w.Q_Divergentes, 0); // 1111: start date
        marca(w.Q_Divergentes, 2); // 3333: new
        answer({kernel::MB_No});
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(lastMessage(), QStringLiteral("Deseja aplicar a correção do NCM no Cadastro de Classificação Fiscal "
                                               "para todos os Códigos selecionados?"));
        QCOMPARE(value(QStringLiteral("SELECT inicio_vigencia FROM kavro_fis.classificacao_fiscal WHERE"
                                      " id_classificacao_fiscal = 9001")),
                 QStringLiteral("2019-01-01"));
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(messages(kernel::MsgIcon::Information),
                 QStringList{QStringLiteral("Processo de atualização concluído com sucesso!")});
        QCOMPARE(value(QStringLiteral("SELECT inicio_vigencia || '|' || coalesce(fim_vigencia::text, 'NULL')"
                                      " FROM kavro_fis.classificacao_fiscal WHERE id_classificacao_fiscal = 9001")),
                 QStringLiteral("2020-01-01|NULL"));
        QCOMPARE(value(QStringLiteral("SELECT descricao || '|' || coalesce(inicio_vigencia::text, 'NULL') || '|'"
                                      " || coalesce(fim_vigencia::text, 'NULL') || '|' || codigo_situacao_pc_fisica"
                                      " || '|' || aliquota_pis_fisica FROM kavro_fis.classificacao_fiscal"
                                      " WHERE codigo_ncm = '3333.33.33'")),
                 QStringLiteral("Pão de queijo congelado|NULL|NULL|06|0.0000"));
        // The expired page comes up; both lists were read again.
        QCOMPARE(w.PageControl1->currentIndex(), 1);
        QCOMPARE(divergencias(w),
                 (QStringList{QStringLiteral("2222.22.22 Atualizar CF2"), QStringLiteral("6666.66.66 Incluir "),
                              QStringLiteral("7777.77.77 Incluir ")}));

        // 7777 is refused by the database: 2222 and 6666 before it stay applied.
        w.PageControl1->setCurrentIndex(0);
        marca(w.Q_Divergentes, 0);
        marca(w.Q_Divergentes, 1);
        marca(w.Q_Divergentes, 2);
        db->admin(
            QStringLiteral("CREATE FUNCTION public.recusa_ncm() RETURNS trigger LANGUAGE plpgsql AS"
                           " $$BEGIN RAISE EXCEPTION 'NCM recusado'; END$$;"
                           "CREATE TRIGGER recusa_ncm BEFORE INSERT ON kavro_fis.classificacao_fiscal FOR EACH ROW"
                           " WHEN (NEW.codigo_ncm = '7777.77.77') EXECUTE FUNCTION public.recusa_ncm()"));
        kernel::Messages::clearHistory();
        answer({kernel::MB_Yes});
        Dialogs dialogs;
        click(&w, QStringLiteral("B_Aplicar"));
        db->admin(QStringLiteral("DROP TRIGGER recusa_ncm ON kavro_fis.classificacao_fiscal;"
                                 "DROP FUNCTION public.recusa_ncm()"));
        QVERIFY(
            messages(kernel::MsgIcon::Warning)
                .contains(QStringLiteral("Erro ao efetuar correções! Aguarde uns Minutos para Atualização dos Dados")));
        QVERIFY2(dialogs.errors.join(u' ').contains(QStringLiteral("NCM recusado")),
                 qPrintable(dialogs.errors.join(u' ')));
        QCOMPARE(value(QStringLiteral("SELECT string_agg(codigo_ncm || ':' || coalesce(fim_vigencia::text, 'NULL'),"
                                      " ',' ORDER BY codigo_ncm) FROM kavro_fis.classificacao_fiscal"
                                      " WHERE codigo_ncm IN ('2222.22.22', '6666.66.66', '7777.77.77')")),
                 QStringLiteral("2222.22.22:2024-12-31,6666.66.66:NULL"));
        QCOMPARE(w.ProgressBar1->value(), 0);
    }

    // The expired page: suggestions typed (a classification with an end date refused), the apply
    // moving material and product to the suggestion with its NCM text, a marked row without a
    // suggestion left alone.
    void expiredPageMovesItems() {
        TF_Classificacao_Fiscal_Atualiza_NCM w;
        abre(w);
        w.PageControl1->setCurrentIndex(1);
        framework::TickList *l = w.Q_Expirados;
        const int material = linha(l, QStringLiteral("CODIGO"), QStringLiteral("962001"));
        const int produto = linha(l, QStringLiteral("CODIGO"), QStringLiteral("NCMP2"));
        const int servico = linha(l, QStringLiteral("CODIGO"), QStringLiteral("962003"));
        QVERIFY(material >= 0 && produto >= 0 && servico >= 0);
        QCOMPARE(l->value(produto, QStringLiteral("TIPO")).toString(), QStringLiteral("Produto"));
        QCOMPARE(l->value(servico, QStringLiteral("TIPO")).toString(), QStringLiteral("Serviço"));
        QCOMPARE(l->value(material, QStringLiteral("TIPO")).toString(), QStringLiteral("Material"));
        QCOMPARE(l->value(material, QStringLiteral("NCM_ATUAL")).toString(), QStringLiteral("8888.88.88"));

        const auto sugere = [&](int row, const QString &chave) {
            w.Grid_Expirados->setCurrentIndex(l->index(row, 1));
            w.Edit_ClassificacaoSugerida->setText(chave);
            Q_EMIT w.Edit_ClassificacaoSugerida->editingFinished();
        };
        sugere(servico, QStringLiteral("9012"));
        QCOMPARE(lastMessage(), QStringLiteral("Não é possível gravar porque a Classificação Fiscal escolhida possui  "
                                               "NCM com vigência expirada! Por favor, efetue a correção para "
                                               "prosseguir."));
        QVERIFY(l->value(servico, QStringLiteral("ID_CLASSIFICACAO_SUGERIDO")).isNull());
        sugere(material, QStringLiteral("9011"));
        sugere(produto, QStringLiteral("9011"));
        QCOMPARE(l->value(produto, QStringLiteral("NCM_SUGERIDO")).toString(), QStringLiteral("9999.99.99"));
        QCOMPARE(l->value(produto, QStringLiteral("DESC_CLASSIFICACAO_SUGERIDO")).toString(),
                 QStringLiteral("VIGENTE"));
        for (int row : {material, produto, servico})
            marca(l, row);
        answer({kernel::MB_Yes});
        kernel::Messages::clearHistory();
        click(&w, QStringLiteral("B_Aplicar"));
        QCOMPARE(messages(), (QStringList{QStringLiteral("Deseja aplicar a correção do NCM dos Materiais, Serviços e "
                                                         "Produtos selecionados?"),
                                          QStringLiteral("Processo de atualização concluído com sucesso!")}));
        QCOMPARE(
            value(QStringLiteral("SELECT string_agg(codigo_material || ':' || id_classificacao_fiscal || ':' ||"
                                 " classificacao_fiscal || ':' || coalesce(ncm, '-'), ' ' ORDER BY codigo_material)"
                                 " FROM kavro_mat.material WHERE codigo_material IN (962001, 962002, 962003)")),
            QStringLiteral("962001:9011:9999.99.99:9999.99.99 962002:9011:9999.99.99:- "
                           "962003:9010:8888.88.88:-"));
        QCOMPARE(value(QStringLiteral("SELECT id_classificacao_fiscal || ':' || classificacao_fiscal"
                                      " FROM kavro_ven.produto WHERE codigo_produto = 'NCMP2'")),
                 QStringLiteral("9011:9999.99.99"));
        QVERIFY(linha(w.Q_Expirados, QStringLiteral("CODIGO"), QStringLiteral("962001")) < 0);
        QVERIFY(linha(w.Q_Expirados, QStringLiteral("CODIGO"), QStringLiteral("962003")) >= 0);
    }

    // A move that fails halfway (the material refuses after its product was moved) leaves product
    // and material as they were, and the connection out of replication mode.
    void failedMoveIsUndone() {
        TF_Classificacao_Fiscal_Atualiza_NCM w;
        abre(w);
        w.PageControl1->setCurrentIndex(1);
        framework::TickList *l = w.Q_Expirados;
        const int row = linha(l, QStringLiteral("CODIGO"), QStringLiteral("NCMP4"));
        QVERIFY(row >= 0);
        w.Grid_Expirados->setCurrentIndex(l->index(row, 1));
        w.Edit_ClassificacaoSugerida->setText(QStringLiteral("9011"));
        Q_EMIT w.Edit_ClassificacaoSugerida->editingFinished();
        marca(l, row);
        db->admin(QStringLiteral("CREATE FUNCTION public.recusa_material() RETURNS trigger LANGUAGE plpgsql AS"
                                 " $$BEGIN RAISE EXCEPTION 'Material bloqueado'; END$$;"
                                 "CREATE TRIGGER recusa_material BEFORE UPDATE ON kavro_mat.material FOR EACH ROW"
                                 " WHEN (OLD.codigo_material = 962004) EXECUTE FUNCTION public.recusa_material()"));
        answer({kernel::MB_Yes});
        Dialogs dialogs;
        click(&w, QStringLiteral("B_Aplicar"));
        db->admin(QStringLiteral("DROP TRIGGER recusa_material ON kavro_mat.material;"
                                 "DROP FUNCTION public.recusa_material()"));
        QCOMPARE(
            messages(kernel::MsgIcon::Warning),
            QStringList{QStringLiteral("Erro ao efetuar correções! Aguarde uns Minutos para Atualização dos Dados")});
        QVERIFY(dialogs.errors.join(u' ').contains(QStringLiteral("Material bloqueado")));
        QCOMPARE(value(QStringLiteral("SELECT id_classificacao_fiscal || ':' || classificacao_fiscal"
                                      " FROM kavro_ven.produto WHERE codigo_produto = 'NCMP4'")),
                 QStringLiteral("9010:8888.88.88"));
        db::Connection &c = kernel::moduleDatabase()->connection();
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.exec(QStringLiteral("SELECT kavro.pkg_rpl__em_replicacao()")).value(0, 0).toBool(), false);
    }

    // Without a base address the message shows and the lists come from the copy already stored;
    // closing with rows left asks first, and No keeps the window open.
    void noAddressAndClosingQuestion() {
        base(QString());
        TF_Classificacao_Fiscal_Atualiza_NCM w;
        abre(w);
        base(servidor->url());
        QCOMPARE(messages(kernel::MsgIcon::Warning),
                 QStringList{QStringLiteral("É necessário parametrizar a URL Base no Config.")});
        QVERIFY(w.Q_Divergentes->rows() > 0);
        answer({kernel::MB_No});
        click(&w, QStringLiteral("B_Cancela"));
        QCOMPARE(lastMessage(),
                 QStringLiteral("Ainda existem registros pra serem corrigidos! Deseja sair mesmo assim?"));
        QVERIFY(w.isVisible());
        answer({kernel::MB_Yes});
        click(&w, QStringLiteral("B_Cancela"));
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestNcmWindow)
#include "test_ncm_window.moc"
