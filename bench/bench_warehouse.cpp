// A warehouse with 100,000 storage addresses, each action through the module beside the same work
// as raw libpq statements in the same run:
//   - opening the warehouse list and the warehouse's address grid (its first page; the statements
//     the module sent, replayed raw);
//   - finding an address by its description in the warehouse (the storage row's address rule);
//   - a search in the address lookup of a storage row ("Contendo" a part of the description that
//     names ten addresses, "Contendo" one that names a thousand, and
//     "=" a whole description), the dialog's own search replayed raw;
//   - a block and an unblock with their history row (the block dialog's "&OK" through the routine);
//   - saving the warehouse inactive, which deactivates its 100,000 addresses in one statement.
// Also the rows the address grid holds after opening and the memory the open windows add.
#include "bench_support.h"
#include "db/transaction.h"
#include "framework/block_dialog.h"
#include "framework/dataset.h"
#include "framework/filter_bar.h"
#include "framework/lookup.h"
#include "kernel/context.h"
#include "registries/almoxarifado.h"
#include "registries/almoxarifado_tables.h"
#include "support/material_window.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <cstdio>
#include <libpq-fe.h>

using namespace testing;
using namespace bench;

namespace {

constexpr int kRuns = 15;
constexpr int kWarehouse = 50;
constexpr int kAddresses = 100000;

void line(const char *name, double module, double raw) {
    std::printf("%-22s module=%8.2f raw=%8.2f ratio=%.2f\n", name, module, raw, module / raw);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestDatabase db(QStringLiteral("benchwarehouse"));
    db.admin(QStringLiteral(
                 "INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome, ativo)"
                 " VALUES (%1, 1, 'CAMARA BENCH', 1);"
                 "INSERT INTO kavro_mat.endereco_almoxarifado (codigo_almoxarifado, busca, descricao, tipo_endereco,"
                 " numero_posicoes, modo_armazenagem)"
                 " SELECT %1, g, 'RUA ' || lpad((g / 100)::text, 4, '0') || ' - POSICAO ' || lpad((g % 100)::text, 2,"
                 " '0'), 'C', 24, 'P' FROM generate_series(1, %2) g;"
                 "ANALYZE kavro_mat.endereco_almoxarifado; ANALYZE kavro_mat.almoxarifado")
                 .arg(kWarehouse)
                 .arg(kAddresses));
    db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.endereco_almoxarifado"));
    const Sides sides(db);
    PGconn *raw = sides.raw;
    db::Connection &conn = sides.module;
    const long rssBefore = rssKb();

    // --- opening: the list (its filters and rows) and the warehouse's address grid.
    registries::TF_Almoxarifado list;
    list.setAttribute(Qt::WA_DontShowOnScreen);
    auto *detail = static_cast<registries::TF_Almoxarifado_Detalhe *>(list.Detail.data());
    auto abre = [&] {
        list.MainTable->close();
        list.show();
        list.Filtros->apply();
        list.MainTable->fetchAll();
        list.MainTable->locate(QStringLiteral("CODIGO_ALMOXARIFADO"), kWarehouse);
        detail->abreEnderecos();
    };
    abre();
    std::vector<db::SentStatement> opening;
    {
        Recorder r(conn);
        abre();
        opening = r.sent;
    }
    std::vector<double> openModule, openRaw;
    for (int i = 0; i < kRuns; ++i) {
        openModule.push_back(elapsedMs(abre));
        openRaw.push_back(elapsedMs([&] { replay(raw, opening); }));
    }
    const int gridRows = detail->Q_Enderecamento->recordCount();
    const long rssOpen = rssKb();

    // --- the address found by its description (the storage row's address rule).
    const QString porDescricao =
        QStringLiteral("SELECT id_endereco_almoxarifado, coalesce(ativo, 1) FROM kavro_mat.endereco_almoxarifado"
                       " WHERE codigo_almoxarifado = CAST(:almoxarifado AS integer) AND descricao = :descricao"
                       " ORDER BY coalesce(ativo, 1) DESC, id_endereco_almoxarifado LIMIT 1");
    std::vector<double> findModule, findRaw;
    for (int i = 0; i < kRuns; ++i) {
        const QString descricao = QStringLiteral("RUA %1 - POSICAO 07").arg(100 + i * 37, 4, 10, QLatin1Char('0'));
        findModule.push_back(elapsedMs([&] {
            conn.exec(porDescricao,
                      {{QStringLiteral("almoxarifado"), kWarehouse}, {QStringLiteral("descricao"), descricao}});
        }));
        findRaw.push_back(elapsedMs([&] {
            rawExec(raw,
                    "SELECT id_endereco_almoxarifado, coalesce(ativo, 1) FROM kavro_mat.endereco_almoxarifado"
                    " WHERE codigo_almoxarifado = $1::integer AND descricao = $2"
                    " ORDER BY coalesce(ativo, 1) DESC, id_endereco_almoxarifado LIMIT 1",
                    {QByteArray::number(kWarehouse), descricao.toUtf8()});
        }));
    }

    // --- a search in the address lookup of a storage row of warehouse kWarehouse: the row's window
    // opened from a material's "Adiciona", the warehouse typed, then the lookup's own search.
    struct Busca {
        const char *name;
        int operador; // 0 "Contendo", 3 "="
        std::function<QString(int)> texto;
        std::vector<double> module, raw;
        std::vector<db::SentStatement> sent;
        int rows = 0;
        QList<QByteArray> plan; // of the last search's page statement
        Busca(const char *n, int op, std::function<QString(int)> t) : name(n), operador(op), texto(std::move(t)) {}
    };
    std::vector<Busca> buscas = {
        {"lookup_contendo_ms", 0,
         [](int i) { return QStringLiteral("%1 - POSICAO 4").arg(200 + i * 41, 4, 10, QLatin1Char('0')); }},
        {"lookup_contendo_wide_ms", 0, [](int i) { return QStringLiteral("POSICAO %1").arg(40 + i % 10); }},
        {"lookup_igual_ms", 3,
         [](int i) { return QStringLiteral("RUA %1 - POSICAO 33").arg(300 + i * 43, 4, 10, QLatin1Char('0')); }}};
    {
        const int material =
            db.adminValue(QStringLiteral("SELECT min(codigo_material) FROM kavro_mat.estoque")).toInt();
        MaterialWindow m;
        m.handlers.declineOnClose = true;
        m.altera(material, [&](QDialog *d) {
            m.handlers[QStringLiteral("F_Detalhe_Material_Enderecamento")] = [&](QDialog *row) {
                type(row, "DBEdit1", QString::number(kWarehouse));
                m.handlers[QStringLiteral("F_PesquisaGlobal2")] = [&](QDialog *l) {
                    auto *lookup = static_cast<framework::TF_PesquisaGlobal2 *>(l);
                    for (Busca &b : buscas) {
                        auto pesquisa = [&](int i) {
                            lookup->Combo_Campo->setCurrentIndex(0);
                            lookup->Combo_Operador->setCurrentIndex(b.operador);
                            lookup->Edit_Pesquisa->setText(b.texto(i));
                            lookup->B_Pesquisa->click();
                        };
                        pesquisa(kRuns);
                        for (int i = 0; i < kRuns; ++i) {
                            std::vector<db::SentStatement> sent;
                            {
                                Recorder r(conn);
                                b.module.push_back(elapsedMs([&] { pesquisa(i); }));
                                sent = r.sent;
                            }
                            b.raw.push_back(elapsedMs([&] { replay(raw, sent); }));
                            b.sent = sent;
                        }
                        lookup->Query->fetchAll();
                        b.rows = lookup->Query->recordCount();
                        if (!b.sent.empty())
                            b.plan = plan(raw, b.sent.back());
                    }
                    lookup->reject();
                };
                button(row, "b_enderecamento")->click();
            };
            button(d, "B_AdicionaEnderecamento")->click();
        });
    }

    // --- a block and an unblock with their history rows: the dialog's "&OK", then the same
    // routine called raw in a transaction of its own.
    const int endereco =
        db.adminValue(QStringLiteral("SELECT min(id_endereco_almoxarifado) FROM kavro_mat.endereco_almoxarifado"
                                     " WHERE codigo_almoxarifado = %1")
                          .arg(kWarehouse))
            .toInt();
    framework::BlockDialog dialog(nullptr, registries::bloqueioEndereco());
    dialog.chave = endereco;
    auto bloqueia = [&](const char *tipo, int motivo) {
        dialog.tipoMotivo = QString::fromLatin1(tipo);
        dialog.edtMotivo->setValue(motivo);
        dialog.memoObservacao->setPlainText(QStringLiteral("Bench."));
        dialog.B_OKClick();
    };
    auto bloqueiaRaw = [&](const char *tipo, int motivo) {
        rawExec(raw, "BEGIN");
        rawExec(
            raw,
            "SELECT descricao FROM kavro_mat.motivo_bloqueio_endereco WHERE id_motivo_bloqueio_endereco = $1::integer"
            " AND ativo = 1 AND acao = $2",
            {QByteArray::number(motivo), QByteArray(tipo)});
        rawExec(raw, "SELECT kavro_mat.pkg_endereco_almoxarifado__registra_bloqueio($1, $2, $3, $4)",
                {QByteArray::number(endereco), QByteArray::number(motivo), QByteArray(tipo), QByteArray("Bench.")});
        rawExec(raw, "COMMIT");
    };
    std::vector<double> blockModule, blockRaw;
    for (int i = 0; i < kRuns; ++i) {
        blockModule.push_back(elapsedMs([&] { bloqueia("B", 1); }) + elapsedMs([&] { bloqueia("D", 4); }));
        blockRaw.push_back(elapsedMs([&] { bloqueiaRaw("B", 1); }) + elapsedMs([&] { bloqueiaRaw("D", 4); }));
    }

    // --- the warehouse saved inactive: its addresses deactivated in the save's transaction.
    auto reativa = [&] {
        db.admin(QStringLiteral("UPDATE kavro_mat.almoxarifado SET ativo = 1 WHERE codigo_almoxarifado = %1;"
                                "UPDATE kavro_mat.endereco_almoxarifado SET ativo = 1 WHERE codigo_almoxarifado = %1")
                     .arg(kWarehouse));
        db.admin(QStringLiteral("VACUUM ANALYZE kavro_mat.endereco_almoxarifado"));
    };
    std::vector<double> bulkModule, bulkRaw;
    for (int i = 0; i < 5; ++i) {
        reativa();
        abre();
        framework::Dataset *q = list.MainTable;
        bulkModule.push_back(elapsedMs([&] {
            q->edit();
            q->setValue(QStringLiteral("ATIVO"), 0);
            detail->MainTable = q;
            detail->saveNow();
            q->cancel();
        }));
        reativa();
        bulkRaw.push_back(elapsedMs([&] {
            rawExec(raw, "BEGIN");
            rawExec(raw, "UPDATE kavro_mat.almoxarifado SET ativo = 0 WHERE codigo_almoxarifado = $1::integer",
                    {QByteArray::number(kWarehouse)});
            rawExec(raw,
                    "UPDATE kavro_mat.endereco_almoxarifado SET ativo = 0 WHERE codigo_almoxarifado = $1::integer"
                    " AND ativo <> 0",
                    {QByteArray::number(kWarehouse)});
            rawExec(raw, "COMMIT");
        }));
    }
    const QString desativados = db.adminValue(
        QStringLiteral("SELECT count(*) FROM kavro_mat.endereco_almoxarifado WHERE codigo_almoxarifado = %1"
                       " AND ativo = 0")
            .arg(kWarehouse));

    std::printf("addresses=%d load=%s\n", kAddresses, qPrintable(loadAverage()));
    line("open_list_and_grid_ms", median(openModule), median(openRaw));
    line("address_by_descr_ms", median(findModule), median(findRaw));
    for (const Busca &b : buscas)
        line(b.name, median(b.module), median(b.raw));
    line("block_unblock_ms", median(blockModule), median(blockRaw));
    line("deactivate_all_ms", median(bulkModule), median(bulkRaw));
    std::printf("grid_rows_after_open=%d statements_open=%zu deactivated=%s memory_growth_kb=%ld\n", gridRows,
                opening.size(), qPrintable(desativados), rssOpen - rssBefore);
    for (const Busca &b : buscas) {
        std::printf("%s: rows_last_search=%d statements=%zu; the page statement's plan:\n", b.name, b.rows,
                    b.sent.size());
        for (const QByteArray &l : b.plan)
            std::printf("    %s\n", l.constData());
    }
    return 0;
}
