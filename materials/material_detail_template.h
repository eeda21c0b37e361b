#pragma once

#include "framework/detail_grid.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QToolButton;
class QWidget;

namespace db {
class Connection;
}

namespace framework {
class Dataset;
class DbEdit;
class DbText;
class FormBuilder;
struct Lookup;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// The label file of a template holds at most this many bytes (the column's limit).
constexpr qsizetype kArquivoEtiquetaMaximo = 5 * 1024 * 1024;
// The extensions a label file is attached with (exactly these forms), and those opened for viewing.
const QStringList &extensoesArquivoEtiqueta();
const QStringList &extensoesVisualizacao();

// The save rules of an export template, in their order: a print image must be a product image
// ('PR'), and the technical sheet's code must name a sheet of a finished product ("P"), whose id the
// template then takes (cleared with the code).
void verificaTemplate(db::Connection &connection, framework::Dataset &modelo);

// An export template of the product ("Template de Exportação"): packing and label data, the
// technical sheet, the label layouts, the print image and an attached label file. The window adds
// no template ("Novo" is hidden): it changes the product's templates.
class TF_Material_Detalhe_Produto_Template : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Material_Detalhe_Produto_Template(QWidget *parent, framework::Dataset *modelos);

    framework::DbEdit *DBEditCodigo, *DBEditDescricaoProduto, *DBEditEmbalagemPrimaria, *DBEditEmbalagemSecundaria,
        *DBEditEtiquetaInterna, *DBEditEtiquetaExterna, *DBEditTesteira, *DBEditSifDipoa, *DBEditQuantidadePecas,
        *DBEditTara, *DBEditValidade, *DBEditPadraoLimpeza, *DBEditPrevisaoInicio, *DBEditPesoPadrao,
        *DBEditPrevisaoEmbarque;
    framework::DbEdit *DBEditFichaTecnica, *DBEditLayoutTesteira, *DBEditLayoutInterna, *DBEditImagem;
    QToolButton *b_ficha_tecnica, *b_layout_testeira, *b_layout_interna, *b_imagem;
    QToolButton *B_CarregarArquivo, *B_VisualizarArquivo, *B_ExcluirArquivo, *B_VisualizarImagem;
    framework::DbText *txt_arquivo;

    // The file to attach (by default a file dialog; empty: cancelled) and how a written copy is
    // opened (by default the desktop's open action). Tests replace both.
    std::function<QString()> escolheArquivo;
    std::function<void(const QString &path)> abreArquivo;

    void FormShow() override;

    // The buttons' actions.
    void carregaArquivo();
    void excluiArquivo();
    void visualizaArquivo();
    void visualizaImagem();

private:
    void abreGravado(const QString &sql, const QVariant &chave);
    // Leaving a code field: the description of its row, or, for a code without one, the lookup's
    // message with the description cleared and the focus kept in the edit.
    void saiCodigo(framework::DbEdit *edit, const framework::Lookup &lookup, const QString &campo,
                   const QString &descricao);
    // The print image's code names no image: nothing to view.
    bool imagemDesconhecida_ = false;
};

// The product window's "Template Exportação" tab: the product's templates, changed and deleted.
class TemplateProduto : public QObject {
    Q_OBJECT
public:
    explicit TemplateProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Template = nullptr;
    framework::Satellite *SatTemplate = nullptr;
    TF_Material_Detalhe_Produto_Template *F_Template = nullptr;

    QWidget *build(framework::FormBuilder &f);

private:
    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
