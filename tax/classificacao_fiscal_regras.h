#pragma once

// The rules a classification shares with the rows that vary it: the IPI situation that fixes the
// taxation type and the rate, and the PIS/COFINS block (situation, rates, untaxed revenue nature,
// observation) with its exits. The classification window has two PIS/COFINS blocks (legal entities
// and natural persons); each row window has one.

#include "framework/code_field.h"

#include <QObject>
#include <QString>

class QToolButton;

namespace framework {
class DbEdit;
class FormBuilder;
class TF_DetailBase;
} // namespace framework

namespace tax {

// What an IPI situation says of the taxation: its fixed type (0: the user chooses) and whether it
// is taxed at zero rate; `existe` false when the code is not registered.
struct SituacaoIpi {
    bool existe = false;
    QString descricao;
    int tipoFixo = 0;
    bool aliquotaZero = false;
};
SituacaoIpi leSituacaoIpi(framework::TF_DetailBase *window, const QVariant &codigo);

// The fields of one PIS/COFINS block in its record, and how its checks speak.
struct CamposPisCofins {
    QString situacao = QStringLiteral("CODIGO_SITUACAO_PIS_COFINS");
    QString descricaoSituacao;
    QString aliquotaPis = QStringLiteral("ALIQUOTA_PIS");
    QString aliquotaCofins = QStringLiteral("ALIQUOTA_COFINS");
    QString idNatureza = QStringLiteral("ID_NATUREZA_RECEITA_PIS_COFINS");
    QString codigoNatureza = QStringLiteral("CODIGO_NATUREZA_RECEITA");
    QString descricaoNatureza;
    QString idObservacao = QStringLiteral("ID_OBSERVACAO_PIS_COFINS");
    QString descricaoObservacao;
    // A CFOP field: the situation must be of the CFOP's direction.
    QString cfop;
    // A situation that is not registered, a nature that is not of the situation.
    kernel::MsgIcon situacaoIcon = kernel::MsgIcon::Error;
    QString naturezaInvalida = QStringLiteral("Natureza Receita Não Tributada Não Cadastrada!");
    kernel::MsgIcon naturezaIcon = kernel::MsgIcon::Error;
    // The objectNames' suffix ("Juridica", "Fisica"; empty in a row window).
    QString sufixo;
};

class BlocoPisCofins : public QObject {
    Q_OBJECT
public:
    BlocoPisCofins(framework::TF_DetailBase *window, CamposPisCofins campos);

    // The rows of the block on the window's builder; the field rules of the rates and the nature.
    void build(framework::FormBuilder &f);

    framework::CodeField Situacao, Natureza, Observacao;
    framework::DbEdit *AliquotaPis = nullptr, *AliquotaCofins = nullptr;

    // Exits (each keeps the focus and stops when it refuses).
    void saiSituacao();
    void saiNatureza();
    void saiObservacao();
    // The rates and the nature follow the situation now (opening, a re-read).
    void aplicaSituacao();

    bool taxasLivres() const { return taxasLivres_; }
    bool naturezaExigida() const { return naturezaExigida_; }

private:
    // Reads what the situation says (without messages) and applies it to the block's rules.
    bool leSituacao(bool &existe);
    void regraNatureza();
    void recusa(QWidget *edit);

    framework::TF_DetailBase *window_;
    CamposPisCofins c_;
    bool taxasLivres_ = true;
    bool naturezaExigida_ = false;
};

} // namespace tax
