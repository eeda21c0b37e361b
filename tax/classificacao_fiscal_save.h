#pragma once

// The save rules of a fiscal classification and of the rows that belong to one, installed on
// their datasets and run before the row is accepted, inside the save's transaction. Widget-free:
// a refused save raises framework::Refusal with the field to focus.

#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}
namespace framework {
class Dataset;
}

namespace tax {

// Whether a PIS/COFINS situation asks for an untaxed revenue nature: an output situation taxed at
// zero rate, or an exempt one. An empty situation asks for none.
bool exigeNaturezaReceita(db::Connection &c, const QVariant &situacao);

// The message of a situation that asks for a revenue nature while none is given.
QString mensagemNaturezaObrigatoria();

// The classification (NCM, CEST, revenue natures of both kinds of buyer, validity).
void instalaRegrasClassificacao(framework::Dataset &classificacao);
// IPI by CFOP: the type's description, no rate without taxation, one row per CFOP.
void instalaRegrasIpiCfop(framework::Dataset &linhas);
// PIS/COFINS by CFOP (`tabela` the table the duplicate CFOP is looked for in, `chave` its key).
void instalaRegrasPisCofinsCfop(framework::Dataset &linhas, const QString &tabela, const QString &chave);
// PIS/COFINS by customer.
void instalaRegrasPisCofinsCliente(framework::Dataset &linhas, const std::function<bool()> &naturezaHabilitada);
// Poverty-fund rates: a rate, one row per state (`descricao` gives the classification's).
void instalaRegrasFcp(framework::Dataset &linhas, const std::function<QString()> &descricaoClassificacao);

// Digits of a code typed with points ("0402.10.10").
QString soDigitos(const QString &codigo);

} // namespace tax
