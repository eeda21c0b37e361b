#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QWidget;

namespace framework {
class Dataset;
class DbEdit;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// One row of the composition declared on the certificate and transit guide ("Detalhes da
// Composição do Certificado e Guia de Trânsito"); the product's shares add up to at most 100.
class TF_Produto_Detalhe_Composicao_Certificado : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Produto_Detalhe_Composicao_Certificado(QWidget *parent, framework::Dataset *composicao);

    framework::DbEdit *DBEditDescricao, *DBEditQuantidade, *DBEditPercentual;

    void FormShow() override;
};

// The product window's "Certificado e Guia de Trânsito" tab.
class CertificadoProduto : public QObject {
    Q_OBJECT
public:
    explicit CertificadoProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Certificado = nullptr;
    framework::Satellite *SatCertificado = nullptr;
    TF_Produto_Detalhe_Composicao_Certificado *F_Certificado = nullptr;

    QWidget *build(framework::FormBuilder &f);

private:
    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
