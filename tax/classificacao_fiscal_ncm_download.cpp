/*
 * Downloads the NCMs the fiscal service reports as updated and stores them in kavro_fis.ncm_ws.
 * baixaNcmServico reads the base URL from config_kavro, fetches and parses the reply, and passes
 * the batches to gravaNcmServico. gravaNcmServico builds one JSON array and writes it in a single
 * upsert inside one transaction. It skips the first batch when that batch looks exactly like what
 * is already stored. Failures are shown to the user as warnings.
 */
#include "tax/classificacao_fiscal_ncm_download.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/result.h"
#include "db/transaction.h"
#include "kernel/errors.h"
#include "kernel/messages.h"

#include <QHash>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace tax {

using integration::NcmServico;

namespace {

// Invalid times become JSON null. Valid ones become text of the form YYYY-MM-DDTHH:MM:SS, the same
// shape the to_char in gravaNcmServico produces, so the two compare as plain strings.
nlohmann::json quando(const QDateTime &d) {
    if (!d.isValid())
        return nullptr;
    const QDate dia = d.date();
    const QTime hora = d.time();
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d", dia.year(), dia.month(), dia.day(), hora.hour(),
                  hora.minute(), hora.second());
    return texto;
}

// A null value stays null; anything else is stored as a double.
nlohmann::json numero(const QVariant &v) {
    return v.isNull() ? nlohmann::json(nullptr) : nlohmann::json(v.toDouble());
}

// An empty string is stored as null.
nlohmann::json textoOuNulo(const QString &s) {
    return s.isEmpty() ? nlohmann::json(nullptr) : nlohmann::json(s.toStdString());
}

// The columns an NCM takes on every download (the formatted code and the description only when it
// is first inserted).
void atualizaLinha(nlohmann::json &linha, const NcmServico &n) {
    linha["inicio_vigencia"] = quando(n.inicioVigencia);
    linha["fim_vigencia"] = quando(n.fimVigencia);
    linha["codigo_situacao_pc_fisica"] = textoOuNulo(n.codigoSituacaoPcFisica);
    linha["aliquota_pis_fisica"] = numero(n.aliquotaPisFisica);
    linha["aliquota_cofins_fisica"] = numero(n.aliquotaCofinsFisica);
    linha["data_ultima_atualizacao"] = quando(n.dataUltimaAtualizacao);
}

// Column names in the JSON must match the record definition, and a missing key becomes null. On a
// repeated ncm, ncm_formatado and descricao keep the values from the first insert.
const QString kGrava = QStringLiteral(
    "INSERT INTO kavro_fis.ncm_ws AS w (ncm, ncm_formatado, descricao, inicio_vigencia, fim_vigencia,"
    "       codigo_situacao_pc_fisica, aliquota_pis_fisica, aliquota_cofins_fisica, data_ultima_atualizacao)"
    " SELECT r.ncm, r.ncm_formatado, r.descricao, r.inicio_vigencia, r.fim_vigencia, r.codigo_situacao_pc_fisica,"
    "        r.aliquota_pis_fisica, r.aliquota_cofins_fisica, r.data_ultima_atualizacao"
    "   FROM jsonb_to_recordset(CAST(:linhas AS jsonb)) AS r(ncm varchar, ncm_formatado varchar, descricao varchar,"
    "        inicio_vigencia timestamp, fim_vigencia timestamp, codigo_situacao_pc_fisica varchar,"
    "        aliquota_pis_fisica numeric, aliquota_cofins_fisica numeric, data_ultima_atualizacao timestamp)"
    " ON CONFLICT (ncm) DO UPDATE SET inicio_vigencia = EXCLUDED.inicio_vigencia,"
    "        fim_vigencia = EXCLUDED.fim_vigencia, codigo_situacao_pc_fisica = EXCLUDED.codigo_situacao_pc_fisica,"
    "        aliquota_pis_fisica = EXCLUDED.aliquota_pis_fisica,"
    "        aliquota_cofins_fisica = EXCLUDED.aliquota_cofins_fisica,"
    "        data_ultima_atualizacao = EXCLUDED.data_ultima_atualizacao");

} // namespace

DownloadNcm gravaNcmServico(db::Connection &c, const std::vector<std::vector<NcmServico>> &lotes) {
    DownloadNcm resultado;
    db::Transaction t(c);
    // The newest change stored and how many rows carry it.
    const db::Result ultimo = c.exec(QStringLiteral(
        "SELECT to_char(w.data_ultima_atualizacao, 'YYYY-MM-DD\"T\"HH24:MI:SS'), count(*) FROM kavro_fis.ncm_ws w"
        " WHERE w.data_ultima_atualizacao = (SELECT max(data_ultima_atualizacao) FROM kavro_fis.ncm_ws)"
        " GROUP BY w.data_ultima_atualizacao"));
    // With an empty table both the text and the count are empty, so the no-news test below can
    // never match.
    const std::string maisRecente = ultimo.rows() ? ultimo.value(0, 0).toString().toStdString() : std::string();
    const qint64 quantos = ultimo.rows() ? ultimo.value(0, 1).toLongLong() : 0;

    nlohmann::json linhas = nlohmann::json::array();
    QHash<QString, size_t> posicao; // an NCM repeated in the reply is one row, updated in turn
    bool primeiro = true;
    for (const std::vector<NcmServico> &lote : lotes) {
        for (const NcmServico &n : lote) {
            if (primeiro) {
                primeiro = false;
                // Only the first item of all batches is tested. For example, 40 stored rows at the
                // newest time and a first batch of 40 items whose first item has that same time
                // means the whole first batch is skipped. The break leaves only that batch; later
                // batches are still written.
                if (n.dataUltimaAtualizacao.isValid() && !maisRecente.empty() &&
                    quando(n.dataUltimaAtualizacao) == maisRecente && qint64(lote.size()) == quantos) {
                    resultado.semNovidade = true;
                    break; // the rest of this batch is what is stored already
                }
            }
            // A repeated NCM updates its earlier row in the array, because one upsert statement
            // cannot change the same table row twice.
            const auto it = posicao.constFind(n.ncm);
            if (it != posicao.constEnd()) {
                atualizaLinha(linhas[*it], n);
                continue;
            }
            nlohmann::json linha;
            linha["ncm"] = n.ncm.toStdString();
            linha["ncm_formatado"] = textoOuNulo(n.ncmFormatado);
            linha["descricao"] = textoOuNulo(n.descricao);
            atualizaLinha(linha, n);
            // The index is recorded before push_back, so it is the position of the new element.
            posicao.insert(n.ncm, linhas.size());
            linhas.push_back(std::move(linha));
        }
    }
    // When nothing is collected, no statement runs and gravados keeps its default value.
    if (!linhas.empty())
        resultado.gravados =
            c.exec(kGrava, {{QStringLiteral("linhas"), QString::fromStdString(linhas.dump())}}).affectedRows();
    t.commit();
    return resultado;
}

bool baixaNcmServico(db::Connection &c, const integration::FiscalServiceSettings &settings, DownloadNcm *resultado) {
    const db::Result config =
        c.exec(QStringLiteral("SELECT url_base_webservice_fiscal FROM kavro.config_kavro LIMIT 1"));
    // Only the first config row is used; a missing or blank URL stops the download before any
    // request is made.
    const QString base = config.rows() ? config.value(0, 0).toString().trimmed() : QString();
    if (base.isEmpty()) {
        kernel::Messages::warning(QStringLiteral("É necessário parametrizar a URL Base no Config."));
        return false;
    }
    integration::HttpClient cliente;
    const integration::HttpResponse resposta = integration::fetchNcmAtualizados(cliente, base, settings);
    // Any status outside 200 to 299 returns false. A 403 with an empty body gets a fixed text,
    // other empty bodies show the status and reason, and a non-empty body is shown as it is.
    if (resposta.status < 200 || resposta.status > 299) {
        if (resposta.status == 403 && resposta.body.trimmed().isEmpty())
            kernel::Messages::warning(QStringLiteral("403 : Permissão negada"));
        else if (resposta.body.trimmed().isEmpty())
            kernel::Messages::warning(QString::number(resposta.status) + QStringLiteral(" : ") +
                                      QString::fromUtf8(resposta.reason));
        else
            kernel::Messages::warning(QString::fromUtf8(resposta.body));
        return false;
    }
    DownloadNcm gravado;
    try {
        gravado = gravaNcmServico(c, integration::parseNcmReply(resposta.body));
    } catch (const integration::FiscalReplyError &e) {
        kernel::Messages::warning(QStringLiteral("Erro ao ler o arquivo json."));
        kernel::fail(e.message());
    } catch (const db::Error &e) {
        // A lost connection is thrown again without a message; other database errors show the
        // warning before being thrown again.
        if (e.connectionLost())
            throw;
        kernel::Messages::warning(QStringLiteral("Erro ao ler o arquivo json."));
        throw;
    }
    // resultado is optional and is written only after a successful write.
    if (resultado)
        *resultado = gravado;
    return true;
}

} // namespace tax
