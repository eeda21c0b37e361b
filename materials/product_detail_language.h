#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QLineEdit;
class QToolButton;
class QWidget;

namespace framework {
class Dataset;
class DbEdit;
class FormBuilder;
class Satellite;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// One language row of a product ("Detalhe Descrição Produto"): the language and the product's
// description and ministry description in it. The two texts are plain boxes that take any
// character; a Unicode language stores them as the hexadecimal form of their UTF-16 code units,
// written with the row in the save's own transaction.
class TF_Produto_Detalhe_Descricao : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Produto_Detalhe_Descricao(QWidget *parent, framework::Dataset *idiomas);

    framework::DbEdit *DBEditIdioma;
    QToolButton *b_idioma;
    QLineEdit *EditDescricao, *EditDescricaoMinisterio;

    void FormShow() override;
    void Novo() override;

private:
    // What the save writes after the row: the texts as the language stores them.
    void gravaTextos();
    bool unicode_ = false;
};

// The product window's "Idiomas" tab: the product's language rows.
class IdiomasProduto : public QObject {
    Q_OBJECT
public:
    explicit IdiomasProduto(TF_Material_Detalhe_Produto &window);

    framework::Dataset *Q_Idioma = nullptr;
    framework::Satellite *SatIdioma = nullptr;
    TF_Produto_Detalhe_Descricao *F_Idioma = nullptr;

    // The page on the window's builder (it becomes the window's TabSheetIdiomas).
    QWidget *build(framework::FormBuilder &f);
    // Re-reads the rows for the window's product and gives their number.
    int conta();

private:
    TF_Material_Detalhe_Produto &w_;
};

// Saves the product window's record before one of its language or GTIN rows is added or
// changed, without asking for those rows yet (the product may be new), and puts the check back.
void gravaProdutoSemTabelasFilhas(TF_Material_Detalhe_Produto &window);

} // namespace materials
