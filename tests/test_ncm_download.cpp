// The NCM download from the fiscal service's stand-in into the local copy: accents, Null dates and
// expired codes stored as published, the early exit on a batch already stored, the base address
// refused over plain http to another machine, and each faulty reply leaving the copy as it was.
#include "integration/http_client.h"
#include "kernel/errors.h"
#include "kernel/messages.h"
#include "support/fiscal_service.h"
#include "support/testdb.h"
#include "support/ui.h"
#include "tax/classificacao_fiscal_ncm_download.h"

#include "kernel/context.h"
#include "kernel/database.h"

#include <QtTest>

using namespace testing;

class TestNcmDownload : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<ModuleSession> session;
    std::unique_ptr<FiscalStandIn> servico;

    QString value(const QString &sql) const { return db->adminValue(sql); }
    void base(const QString &url) const {
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET url_base_webservice_fiscal = '%1'").arg(url));
    }
    integration::FiscalServiceSettings credenciais() const {
        integration::FiscalServiceSettings s;
        s.user = QStringLiteral("TavrolinDesktopApplication");
        s.password = servico->password();
        s.connectTimeoutMs = 5000;
        s.totalTimeoutMs = 20000;
        return s;
    }
    // Runs the download as the window's action does: the warnings shown and the error raised.
    QString baixa(const integration::FiscalServiceSettings &s, tax::DownloadNcm *resultado = nullptr) {
        kernel::Messages::clearHistory();
        try {
            tax::baixaNcmServico(kernel::moduleDatabase()->connection(), s, resultado);
        } catch (const kernel::UserError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // Everything the copy holds, as one text.
    QString copia() const {
        return value(QStringLiteral("SELECT count(*) || ':' || coalesce(md5(string_agg(w::text, '|' ORDER BY ncm)), '')"
                                    " FROM kavro_fis.ncm_ws w"));
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("ncm_download"));
        session = std::make_unique<ModuleSession>(*db);
        servico = std::make_unique<FiscalStandIn>(3000);
    }
    void cleanupTestCase() {
        servico.reset();
        session.reset();
        db.reset();
    }
    void init() {
        kernel::Messages::clearHistory();
        answer({});
    }

    // The table as published: accents intact, a "null" date stored Null (never 30/12/1899), the
    // expired codes with their end; a second download of the same batch rewrites nothing.
    void storesTheTableAsPublished() {
        db->admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws"));
        base(servico->base());
        tax::DownloadNcm r;
        QCOMPARE(baixa(credenciais(), &r), QString());
        QCOMPARE(r.gravados, 3000);
        QVERIFY(!r.semNovidade);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.ncm_ws")), QStringLiteral("3000"));
        // NCM 4 (0-based): "Óleo de soja, refinado", started 2019; NCM 0: no start, ended 2022.
        QCOMPARE(
            value(QStringLiteral("SELECT ncm_formatado || '|' || descricao || '|' || inicio_vigencia || '|'"
                                 " || coalesce(fim_vigencia::text, 'NULL') || '|' || codigo_situacao_pc_fisica"
                                 " || '|' || aliquota_pis_fisica || '|' || aliquota_cofins_fisica"
                                 " FROM kavro_fis.ncm_ws WHERE ncm = '%1'")
                      .arg(FiscalStandIn::ncm(4))),
            QStringLiteral("0101.01.48|Óleo de soja, refinado - código 5|2019-01-01 00:00:00|NULL|01|1.6500|7.6000"));
        QCOMPARE(value(QStringLiteral("SELECT coalesce(inicio_vigencia::text, 'NULL') || '|' || fim_vigencia"
                                      " FROM kavro_fis.ncm_ws WHERE ncm = '%1'")
                           .arg(FiscalStandIn::ncm(0))),
                 QStringLiteral("NULL|2022-12-31 00:00:00"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.ncm_ws WHERE inicio_vigencia IS NULL")),
                 QStringLiteral("273"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.ncm_ws WHERE inicio_vigencia < '1900-01-01'"
                                      " OR fim_vigencia < '1900-01-01'")),
                 QStringLiteral("0"));

        // The same batch again: the first NCM carries the newest stored date and the batch is as
        // large as the rows of that date, so nothing is written (a local change survives).
        db->admin(QStringLiteral("UPDATE kavro_fis.ncm_ws SET aliquota_pis_fisica = 9 WHERE ncm = '%1'")
                      .arg(FiscalStandIn::ncm(4)));
        QCOMPARE(baixa(credenciais(), &r), QString());
        QVERIFY(r.semNovidade);
        QCOMPARE(r.gravados, 0);
        QCOMPARE(value(QStringLiteral("SELECT aliquota_pis_fisica FROM kavro_fis.ncm_ws WHERE ncm = '%1'")
                           .arg(FiscalStandIn::ncm(4))),
                 QStringLiteral("9.0000"));
        // One row fewer of that date: the batch is new again and every NCM is written.
        db->admin(QStringLiteral("DELETE FROM kavro_fis.ncm_ws WHERE ncm = '%1'").arg(FiscalStandIn::ncm(7)));
        QCOMPARE(baixa(credenciais(), &r), QString());
        QVERIFY(!r.semNovidade);
        QCOMPARE(r.gravados, 3000);
        QCOMPARE(value(QStringLiteral("SELECT aliquota_pis_fisica || '|' || (SELECT count(*) FROM kavro_fis.ncm_ws)"
                                      " FROM kavro_fis.ncm_ws WHERE ncm = '%1'")
                           .arg(FiscalStandIn::ncm(4))),
                 QStringLiteral("1.6500|3000"));
    }

    // An NCM already copied keeps its formatted code and description; the rest is the service's.
    void updateKeepsDescription() {
        db->admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws;"
                                 "INSERT INTO kavro_fis.ncm_ws (ncm, ncm_formatado, descricao, data_ultima_atualizacao)"
                                 " VALUES ('%1', 'antigo', 'Descrição local', '2020-01-01')")
                      .arg(FiscalStandIn::ncm(4)));
        base(servico->base());
        QCOMPARE(baixa(credenciais()), QString());
        QCOMPARE(value(QStringLiteral("SELECT ncm_formatado || '|' || descricao || '|' || inicio_vigencia"
                                      " FROM kavro_fis.ncm_ws WHERE ncm = '%1'")
                           .arg(FiscalStandIn::ncm(4))),
                 QStringLiteral("antigo|Descrição local|2019-01-01 00:00:00"));
    }

    // Addresses: none configured, plain http to another machine (the credentials would travel in
    // the clear), not an address at all. Nothing is requested and the copy stays.
    void baseAddress_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QString() << QStringLiteral("É necessário parametrizar a URL Base no Config.")
                               << QString();
        QTest::newRow("plain http elsewhere")
            << QStringLiteral("http://fiscal.example.com") << QString() << QStringLiteral("deve usar https");
        QTest::newRow("not an address") << QStringLiteral("ftp://fiscal.example.com") << QString()
                                        << QStringLiteral("não é um endereço válido");
    }
    void baseAddress() {
        QFETCH(QString, url);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        const QString antes = copia();
        base(url);
        const QString erro = baixa(credenciais());
        QVERIFY2(error.isEmpty() ? erro.isEmpty() : erro.contains(error), qPrintable(erro));
        QCOMPARE(messages(kernel::MsgIcon::Warning), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(copia(), antes);
    }

    // Each faulty reply: the message shown (a warning) or raised, and the copy exactly as it was.
    void faultyReplies_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("error");
        QTest::newRow("403 empty") << QStringLiteral("negado") << QStringLiteral("403 : Permissão negada") << QString();
        QTest::newRow("500 with body") << QStringLiteral("erro500")
                                       << QStringLiteral("Erro interno no serviço fiscal: banco de dados indisponível.")
                                       << QString();
        QTest::newRow("not JSON") << QStringLiteral("json-invalido") << QStringLiteral("Erro ao ler o arquivo json.")
                                  << QStringLiteral("não é um JSON válido");
        QTest::newRow("wrong shape") << QStringLiteral("formato-errado")
                                     << QStringLiteral("Erro ao ler o arquivo json.") << QStringLiteral("\"result\"");
        QTest::newRow("date format") << QStringLiteral("data-invalida") << QStringLiteral("Erro ao ler o arquivo json.")
                                     << QStringLiteral("Data inválida no campo \"inicio_vigencia\"");
        QTest::newRow("NCM with letters")
            << QStringLiteral("ncm-letras") << QStringLiteral("Erro ao ler o arquivo json.")
            << QStringLiteral("NCM inválido na resposta: \"0101AB00\"");
    }
    void faultyReplies() {
        QFETCH(QString, fault);
        QFETCH(QString, warning);
        QFETCH(QString, error);
        db->admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws;"
                                 "INSERT INTO kavro_fis.ncm_ws (ncm, descricao) VALUES ('99999999', 'Já copiado')"));
        const QString antes = copia();
        base(servico->base(fault));
        const QString erro = baixa(credenciais());
        QVERIFY2(error.isEmpty() ? erro.isEmpty() : erro.contains(error), qPrintable(erro));
        QCOMPARE(messages(kernel::MsgIcon::Warning), QStringList{warning});
        QCOMPARE(copia(), antes);
    }

    // Wrong credentials: the service's refusal is shown; a reply that never ends and one beyond the
    // size limit fail with their own messages. Nothing is stored.
    void refusedAndEndlessReplies() {
        db->admin(QStringLiteral("TRUNCATE kavro_fis.ncm_ws"));
        base(servico->base());
        integration::FiscalServiceSettings errada = credenciais();
        errada.password = QStringLiteral("outra");
        QCOMPARE(baixa(errada), QString());
        QCOMPARE(messages(kernel::MsgIcon::Warning),
                 QStringList{QStringLiteral(R"({"error":"Usuário ou senha inválidos."})")});

        base(servico->base(QStringLiteral("sem-fim")));
        integration::FiscalServiceSettings curta = credenciais();
        curta.totalTimeoutMs = 1500;
        const QString semFim = baixa(curta);
        QVERIFY2(semFim.contains(QStringLiteral("Tempo limite")), qPrintable(semFim));

        base(servico->base());
        const qint64 limite = integration::httpOptions().maxReplyBytes;
        integration::httpOptions().maxReplyBytes = 256 * 1024; // the table is over 1 MiB
        const QString grande = baixa(credenciais());
        integration::httpOptions().maxReplyBytes = limite;
        QVERIFY2(grande.contains(QStringLiteral("excede o limite")), qPrintable(grande));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM kavro_fis.ncm_ws")), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestNcmDownload)
#include "test_ncm_download.moc"
