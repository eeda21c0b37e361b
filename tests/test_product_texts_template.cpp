// The product's export templates on a real PostgreSQL, driven by objectName through the product
// window's "Template Exportação" tab: the label file attached (only bmp/jpg images within the
// column's size, nothing stored otherwise) and removed, the stored files written for viewing under
// their base name only into the module's own temporary folder (other names refused), and the two
// save rules of the print image and the technical sheet.
#include "framework/controls.h"
#include "framework/dataset.h"
#include "framework/temporary_file.h"
#include "kernel/messages.h"
#include "materials/material_detail_template.h"
#include "materials/product_detail.h"
#include "support/product_window.h"
#include "support/testdb.h"
#include "support/ui.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace testing;
using framework::Dataset;
using materials::TF_Material_Detalhe_Produto;
using materials::TF_Material_Detalhe_Produto_Template;

// Each slot drives the product window against the database built in initTestCase; db and session
// live for the whole run, while dir holds the scratch files that arquivo() writes for the
// label-file test.
class TestProductTemplate : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Built from *db in initTestCase and reset before db in cleanupTestCase, because it is made
    // from that database.
    std::unique_ptr<ModuleSession> session;
    // QTemporaryDir removes itself and its contents when destroyed, so the files picked by the
    // label-file test do not outlive the run.
    QTemporaryDir dir;

    // Runs the SQL on the admin connection and returns one value as text; it serves both the
    // INSERT … RETURNING below and the read-backs that check what a window stored.
    QString valor(const QString &sql) { return db->adminValue(sql); }

    // A product with one template; gives the material and sets the template's key.
    int comTemplate(QString &modelo) {
        // The material comes with a product; produtoDoMaterial turns it into the product key that
        // the template row is attached to.
        const int m = materialComProduto(*db);
        // RETURNING hands back the new template's id, which every later query uses to address
        // exactly this template row.
        modelo = valor(QStringLiteral("INSERT INTO kavro_ven.produto_template_exportacao (sequencial_produto,"
                                      " descricao_produto) VALUES (%1, 'CORTE EXPORTACAO')"
                                      " RETURNING id_produto_template_exportacao")
                           .arg(produtoDoMaterial(*db, m)));
        return m;
    }
    // Opens the product's template window and runs `body` in it; `outras` drives the windows it
    // opens (a lookup, say).
    void noTemplate(int m, const std::function<void(TF_Material_Detalhe_Produto_Template *)> &body,
                    const std::function<void(ProductWindow &)> &outras = {}) {
        // A new ProductWindow on each call, so each noTemplate opens the template dialog again and
        // sees what the previous call stored.
        ProductWindow t(m);
        // Runs before the template handler is registered, so the caller can add handlers for the
        // windows the dialog opens, such as a lookup.
        if (outras)
            outras(t);
        // Runs body inside the modal dialog, then queues MB_No for any question the dialog asks as
        // it closes, and closes the dialog only if body has not already closed it.
        t.dialogs[QStringLiteral("F_Material_Detalhe_Produto_Template")] = [&](QDialog *d) {
            body(static_cast<TF_Material_Detalhe_Produto_Template *>(d));
            answer({kernel::MB_No});
            if (d->isVisible())
                d->close();
        };
        // Clicking B_ModificaTemplate in the product detail opens the template dialog, which the
        // handler above catches.
        t.altera([](TF_Material_Detalhe_Produto *w) { click(w, QStringLiteral("B_ModificaTemplate")); });
        // Clears the queued answers, so a MB_No that was not used does not carry into the next
        // call or the next test.
        answer({});
    }
    // Writes the bytes to a file of that name in dir and returns its full path; a short write
    // aborts the run, because later checks compare exact bytes and messages.
    QString arquivo(const QString &nome, const QByteArray &bytes) {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(caminho));
        return caminho;
    }
    // An 8×8 red image encoded as JPEG in memory: a small, real image that passes the validity and
    // size checks, and whose bytes are compared byte for byte after storage and viewing.
    QByteArray jpeg() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

private Q_SLOTS:
    // The two technical sheets differ only in tipo ('P' against 'M'); saveRulesOfImageAndSheet
    // relies on that, and 9201 is also the known sheet code in unknownCodesAreRefusedWhereTyped.
    void initTestCase() {
        db = std::make_unique<TestDatabase>(QStringLiteral("prodtemplate"));
        session = std::make_unique<ModuleSession>(*db);
        db->admin(QStringLiteral("UPDATE kavro.config_kavro SET validar_ean_produto = 0;"
                                 "UPDATE kavro_fis.empresa SET ramo_atividade = 'FRIG';"
                                 "INSERT INTO kavro_pcp.ficha_tecnica (codigo_ficha_tecnica, descricao, tipo) VALUES"
                                 " (9201, 'PRESUNTO', 'P'), (9202, 'MASSA', 'M')"));
    }
    // Reverse order of creation: the session is built on *db, so it goes first.
    void cleanupTestCase() {
        session.reset();
        db.reset();
    }
    // Each slot starts with no queued answers and an empty message history, so messages() returns
    // only what that slot caused.
    void init() {
        answer({});
        kernel::Messages::clearHistory();
    }

    // The stored name's base name only, and only the viewing extensions.
    void storedNamesForViewing() {
        // gravado is the name as stored; nome is the base name expected back.
        struct Caso {
            QString gravado;
            QString nome; // empty: refused
        };
        // Traced: backslashes count as separators ("C:\\KAVRO\\rotulos\\caixa.bmp" gives
        // "caixa.bmp"); a path with ".." is not refused but cut to its base name ("tarefa.jpeg");
        // only the last suffix counts, so "rotulo.jpg.sh" fails; "..", an empty name, ".exe" and
        // ".bashrc" give no accepted name.
        const QList<Caso> casos{
            {QStringLiteral("ETIQUETA.JPG"), QStringLiteral("ETIQUETA.JPG")},
            {QStringLiteral("C:\\KAVRO\\rotulos\\caixa.bmp"), QStringLiteral("caixa.bmp")},
            {QStringLiteral("../../../home/x/.bashrc"), {}},
            {QStringLiteral("../../etc/cron.d/tarefa.jpeg"), QStringLiteral("tarefa.jpeg")},
            {QStringLiteral("rotulo.exe"), {}},
            {QStringLiteral("rotulo.jpg.sh"), {}},
            {QStringLiteral(".."), {}},
            {QString(), {}},
        };
        // A name is accepted only when nomeArquivoSeguro returns something and that result has one
        // of the viewing extensions; the failure message prints the stored input, so the failing
        // case can be seen.
        for (const Caso &c : casos) {
            const QString nome = framework::nomeArquivoSeguro(c.gravado);
            const bool aceito =
                !nome.isEmpty() && framework::extensaoPermitida(nome, materials::extensoesVisualizacao());
            QVERIFY2(aceito == !c.nome.isEmpty(), qPrintable(c.gravado));
            if (aceito)
                QCOMPARE(nome, c.nome);
        }
    }

    // "Visualizar Arquivo" writes the stored bytes into the module's temporary folder under the base
    // name and opens that copy; a stored name of another kind is refused and nothing is written.
    void viewingWritesOnlyIntoTheModulesFolder() {
        QString modelo;
        const int m = comTemplate(modelo);
        const QByteArray bytes = jpeg();
        // The label file gets real JPEG bytes under a name that has a relative path; image row 1
        // gets the same bytes under an absolute path with a .sh name. The bytes go in as hex
        // through decode, so no binary data is placed in the SQL text.
        db->admin(
            QStringLiteral("UPDATE kavro_ven.produto_template_exportacao SET arquivo_etiqueta = decode('%1', 'hex'),"
                           " nome_arquivo_etiqueta = '..\\..\\rotulo.jpg' WHERE id_produto_template_exportacao = %2;"
                           "UPDATE kavro_ven.imagem_etiqueta SET arquivo_imagem_jpg = decode('%1', 'hex'),"
                           " descricao_arquivo_imagem_jpg = '/etc/profile.d/logo.sh' WHERE id_imagem_etiqueta = 1")
                .arg(QString::fromLatin1(bytes.toHex()), modelo));
        // A separate update links the template to image 1, so B_VisualizarImagem has a stored
        // image to try.
        db->admin(QStringLiteral("UPDATE kavro_ven.produto_template_exportacao SET id_imagem_etiqueta = 1"
                                 " WHERE id_produto_template_exportacao = %1")
                      .arg(modelo));
        QStringList abertos, recusas;
        noTemplate(m, [&](TF_Material_Detalhe_Produto_Template *w) {
            // Records each path instead of opening a viewer, so the test sees what would have been
            // opened.
            w->abreArquivo = [&](const QString &path) { abertos << path; };
            click(w, QStringLiteral("B_VisualizarArquivo"));
            click(w, QStringLiteral("B_VisualizarImagem"));
            // Read inside the handler, before the dialog closes, since the refusal is raised while
            // the dialog is shown.
            recusas = messages(kernel::MsgIcon::Error);
        });
        const QString pasta = framework::pastaTemporariaModulo();
        // Exactly one path: the label file under its base name in the module's folder; the .sh
        // image opened nothing.
        QCOMPARE(abertos, QStringList{QDir(pasta).filePath(QStringLiteral("rotulo.jpg"))});
        QFile copia(abertos.value(0));
        QVERIFY(copia.open(QIODevice::ReadOnly));
        // The copy holds the stored bytes unchanged.
        QCOMPARE(copia.readAll(), bytes);
        QCOMPARE(recusas.size(), 1);
        // The refusal quotes the name exactly as stored, path included.
        QVERIFY2(recusas.value(0).contains(QLatin1String("/etc/profile.d/logo.sh")), qPrintable(recusas.value(0)));
        // The refused image was not written under its base name either.
        QVERIFY(!QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("logo.sh"))));
    }

    // "Carregar Arquivo": exactly .bmp/.jpg/.BMP/.JPG, a real image, within 5 MB; the bytes and the
    // name are stored together. "Excluir Arquivo" and a save leave '<nenhum>' in the list.
    void labelFileIsAttachedAndRemoved() {
        QString modelo;
        const int m = comTemplate(modelo);
        const QByteArray imagem = jpeg();
        // One byte over kArquivoEtiquetaMaximo, so the size limit is tested at its edge.
        QByteArray grande(materials::kArquivoEtiquetaMaximo + 1, 'x');
        // Each refused file yields exactly one message. "misto.Jpg" is a real JPEG yet refused, so
        // the extension must match one of the listed spellings exactly. grande.bmp is not an image
        // either, but only the size message appears, so the size is checked before the contents.
        const QList<QPair<QString, QString>> recusados{
            {arquivo(QStringLiteral("misto.Jpg"), imagem), QStringLiteral(" Tipo de Arquivo inválido! ")},
            {arquivo(QStringLiteral("texto.txt"), "abc"), QStringLiteral(" Tipo de Arquivo inválido! ")},
            {arquivo(QStringLiteral("falso.jpg"), "not an image"),
             QStringLiteral("O arquivo não é uma imagem válida.")},
            {arquivo(QStringLiteral("grande.bmp"), grande),
             QStringLiteral("O arquivo excede o tamanho máximo de 5 MB.")},
        };
        const QString bom = arquivo(QStringLiteral("rotulo.jpg"), imagem);
        QStringList mensagens;
        QString nomeNaJanela;
        bool visualizar = false;
        noTemplate(m, [&](TF_Material_Detalhe_Produto_Template *w) {
            // escolheArquivo stands in for the file dialog; the history is cleared before each
            // click, so each click adds only its own messages.
            for (const auto &[caminho, mensagem] : recusados) {
                w->escolheArquivo = [caminho] { return caminho; };
                kernel::Messages::clearHistory();
                click(w, QStringLiteral("B_CarregarArquivo"));
                mensagens << messages();
            }
            // None of the four refusals attached anything, so viewing stays off.
            QVERIFY(!w->B_VisualizarArquivo->isEnabled());
            w->escolheArquivo = [&] { return bom; };
            kernel::Messages::clearHistory();
            click(w, QStringLiteral("B_CarregarArquivo"));
            mensagens << messages();
            // The window shows the base name, not the path inside dir.
            nomeNaJanela = w->txt_arquivo->text();
            visualizar = w->B_VisualizarArquivo->isEnabled() && w->B_ExcluirArquivo->isEnabled();
        });
        QStringList esperadas;
        for (const auto &r : recusados)
            esperadas << r.second;
        // The expected list holds only the four refusals, so the good file added no message.
        QCOMPARE(mensagens, esperadas);
        QCOMPARE(nomeNaJanela, QStringLiteral("rotulo.jpg"));
        QVERIFY(visualizar);
        // Only B_CarregarArquivo was clicked and the dialog was closed with MB_No, yet the name
        // and the byte count are stored: attaching writes the file by itself.
        QCOMPARE(valor(QStringLiteral(
                           "SELECT nome_arquivo_etiqueta || '|' || octet_length(arquivo_etiqueta)"
                           "  FROM kavro_ven.produto_template_exportacao WHERE id_produto_template_exportacao = %1")
                           .arg(modelo)),
                 QStringLiteral("rotulo.jpg|%1").arg(imagem.size()));

        // A second opening; here removal needs B_Grava to reach the row.
        noTemplate(m, [&](TF_Material_Detalhe_Produto_Template *w) {
            click(w, QStringLiteral("B_ExcluirArquivo"));
            click(w, QStringLiteral("B_Grava"));
        });
        // coalesce turns a NULL name into '<nenhum>', so the check tells a removed name from an
        // empty one.
        QCOMPARE(
            valor(QStringLiteral("SELECT coalesce(nome_arquivo_etiqueta, '<nenhum>') FROM"
                                 " kavro_ven.produto_template_exportacao WHERE id_produto_template_exportacao = %1")
                      .arg(modelo)),
            QStringLiteral("<nenhum>"));
    }

    // Leaving a code field names its row; a code without one gets the field's own warning, the
    // description cleared and the focus kept in the edit, and "&Grava" stops there. The print
    // image's "Visualizar Arquivo" is offered for a known image only. F3 opens the field's lookup.
    void unknownCodesAreRefusedWhereTyped() {
        // edit is the field's objectName, descricao the dataset field filled on leaving it,
        // conhecido a code that exists with description nome, mensagem the field's own warning.
        struct Caso {
            QString edit, descricao, conhecido, nome, mensagem;
        };
        const QList<Caso> casos{
            {QStringLiteral("DBEditFichaTecnica"), QStringLiteral("DESC_FICHA_TECNICA"), QStringLiteral("9201"),
             QStringLiteral("PRESUNTO"), QStringLiteral("Ficha Técnica inválida ou não cadastrada.")},
            {QStringLiteral("DBEditLayoutTesteira"), QStringLiteral("DESCRICAO_LAYOUT_TESTEIRA"), QStringLiteral("1"),
             QStringLiteral("Padrão China"), QStringLiteral("Etiqueta Testeira inválida ou não cadastrada.")},
            {QStringLiteral("DBEditLayoutInterna"), QStringLiteral("DESCRICAO_LAYOUT_INTERNA"), QStringLiteral("1"),
             QStringLiteral("Padrão China"), QStringLiteral("Etiqueta Interna inválida ou não cadastrada.")},
            {QStringLiteral("DBEditImagem"), QStringLiteral("DESC_IMAGEM_ETIQUETA"), QStringLiteral("2"),
             QStringLiteral("SELO EXPORTACAO"), QStringLiteral("Arquivo de Imagem inválido ou não cadastrado.")},
        };
        QString modelo;
        const int m = comTemplate(modelo);
        QStringList vistos, esperados;
        QString pelaF3;
        noTemplate(
            m,
            [&](TF_Material_Detalhe_Produto_Template *w) {
                // A NULL description reads as an empty string, so a cleared description compares
                // as "".
                auto descricao = [w](const QString &campo) {
                    const QVariant v = w->DataSource->value(campo);
                    return v.isNull() ? QString() : v.toString();
                };
                for (const Caso &c : casos) {
                    auto *edit = child<QLineEdit>(w, c.edit);
                    kernel::Messages::clearHistory();
                    // A known code: its description is filled and no message is shown.
                    type(edit, c.conhecido);
                    vistos << c.edit + QStringLiteral(" conhecido: ") + descricao(c.descricao) + QLatin1Char('|') +
                                  messages().join(QLatin1Char('|'));
                    esperados << c.edit + QStringLiteral(" conhecido: ") + c.nome + QLatin1Char('|');
                    // Read after the known image code, so the check below shows that the unknown
                    // code turns off viewing which the known one had turned on.
                    const bool imagemAntes = w->B_VisualizarImagem->isEnabled();

                    kernel::Messages::clearHistory();
                    // An unknown code: description cleared, the field's warning, and the focus
                    // still in the edit.
                    type(edit, QStringLiteral("9999"));
                    const bool foco = QApplication::focusWidget() == edit;
                    vistos << QStringLiteral("%1 desconhecido: %2|%3|foco %4")
                                  .arg(c.edit, descricao(c.descricao), messages(kernel::MsgIcon::Warning).join('|'))
                                  .arg(foco);
                    esperados << QStringLiteral("%1 desconhecido: |%2|foco 1").arg(c.edit, c.mensagem);
                    if (c.edit == QLatin1String("DBEditImagem")) {
                        QVERIFY(imagemAntes);
                        QVERIFY(!w->B_VisualizarImagem->isEnabled());
                    }

                    // B_Grava with the unknown code still typed repeats the same warning and
                    // leaves the window open ("aberta 1").
                    kernel::Messages::clearHistory();
                    click(w, QStringLiteral("B_Grava"));
                    vistos << QStringLiteral("%1 grava: %2|aberta %3")
                                  .arg(c.edit, messages().join('|'))
                                  .arg(w->isVisible());
                    esperados << QStringLiteral("%1 grava: %2|aberta 1").arg(c.edit, c.mensagem);

                    // Emptying the field clears the description without any message; it also
                    // leaves this field empty before the next case runs, so each save is refused
                    // only for the current field.
                    kernel::Messages::clearHistory();
                    type(edit, QString());
                    vistos << c.edit + QStringLiteral(" vazio: ") + descricao(c.descricao) + QLatin1Char('|') +
                                  messages().join(QLatin1Char('|'));
                    esperados << c.edit + QStringLiteral(" vazio: |");
                }
                // F3 opens the lookup that outras answers, and the chosen row fills both the code
                // and the description.
                w->DBEditLayoutTesteira->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(w->DBEditLayoutTesteira, Qt::Key_F3);
                pelaF3 = w->DataSource->value(QStringLiteral("LAYOUT_TESTEIRA")).toString() + QLatin1Char('|') +
                         descricao(QStringLiteral("DESCRICAO_LAYOUT_TESTEIRA"));
            },
            [](ProductWindow &t) { t.escolhe(QStringLiteral("Código"), 1); });
        QCOMPARE(vistos, esperados);
        QCOMPARE(pelaF3, QStringLiteral("1|Padrão China"));
        // Nothing was stored by the refused saves.
        QCOMPARE(valor(QStringLiteral("SELECT coalesce(id_ficha_tecnica, layout_testeira, layout_interna,"
                                      " id_imagem_etiqueta, 0) FROM kavro_ven.produto_template_exportacao"
                                      " WHERE id_produto_template_exportacao = %1")
                           .arg(modelo)),
                 QStringLiteral("0"));
    }

    // The save rules: an image must be a product image; the sheet must exist and be of a finished
    // product, whose id the template then takes.
    void saveRulesOfImageAndSheet() {
        // An empty imagem or ficha leaves that field empty; an empty mensagem means the save is
        // expected to pass.
        struct Caso {
            QString imagem, ficha;
            QString mensagem; // empty: stored
        };
        // Image 3 is refused as not a product image; sheet 9202 (tipo 'M') as not finished; image
        // 2 with sheet 9201 (tipo 'P') is stored.
        const QList<Caso> casos{
            {QStringLiteral("3"), {}, QStringLiteral("Imagem não cadastrada ou não é do tipo produtos!")},
            {{}, QStringLiteral("9202"), QStringLiteral("A ficha técnica deve ser do tipo 'Produto Acabado' !")},
            {QStringLiteral("2"), QStringLiteral("9201"), {}},
        };
        QString modelo;
        const int m = comTemplate(modelo);
        for (const Caso &c : casos) {
            QString mensagem;
            // A new opening per case; value(0) gives an empty string when no message was shown,
            // which matches the stored case.
            noTemplate(m, [&](TF_Material_Detalhe_Produto_Template *w) {
                type(w, QStringLiteral("DBEditImagem"), c.imagem);
                type(w, QStringLiteral("DBEditFichaTecnica"), c.ficha);
                kernel::Messages::clearHistory();
                click(w, QStringLiteral("B_Grava"));
                mensagem = messages().value(0);
            });
            QCOMPARE(mensagem, c.mensagem);
        }
        // The join by id_ficha_tecnica shows the template holds the sheet's id, not the code
        // typed; the result 2|9201 shows that only the last case was stored.
        QCOMPARE(valor(QStringLiteral("SELECT T.id_imagem_etiqueta || '|' || F.codigo_ficha_tecnica"
                                      "  FROM kavro_ven.produto_template_exportacao T"
                                      "  JOIN kavro_pcp.ficha_tecnica F USING (id_ficha_tecnica)"
                                      " WHERE T.id_produto_template_exportacao = %1")
                           .arg(modelo)),
                 QStringLiteral("2|9201"));
    }
};

// QTEST_MAIN creates a QApplication, which the windows and the focus checks need.
QTEST_MAIN(TestProductTemplate)
#include "test_product_texts_template.moc"
