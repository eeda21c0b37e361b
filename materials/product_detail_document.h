#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QToolButton;

namespace framework {
class DbEdit;
class FormBuilder;
} // namespace framework

namespace materials {

class TF_Material_Detalhe_Produto;

// The technical sheet of a product in the product window's "Geral" tab, with the sheet's PDF
// document: attaching one ("+"), removing it ("-") and opening it (a click on its name). Only PDF
// documents are attached or opened, and a document is opened from a copy in the temporary folder
// by the desktop's program for it (never through a shell).
class DocumentoProduto : public QObject {
    Q_OBJECT
public:
    explicit DocumentoProduto(TF_Material_Detalhe_Produto &window);

    framework::DbEdit *DBEdit46 = nullptr; // technical sheet
    QToolButton *b_ficha_tecnica = nullptr;
    QToolButton *B_AnexaDocumento = nullptr, *B_RemoveDocumento = nullptr;
    QToolButton *lblDocumento = nullptr; // the document's name; a click opens it

    // Seams a test replaces: picks a PDF document to attach (empty: cancelled; default an
    // open-file dialog), and opens a local file with the desktop's program for it (default
    // QDesktopServices).
    std::function<QString()> escolheDocumento;
    std::function<void(const QString &path)> abreDocumento;

    // The sheet's and the document's rows on the window's builder (their buttons wired there).
    void build(framework::FormBuilder &f);

    void mostraNomeDocumento();
    void anexaDocumento();
    void removeDocumento();
    void clicaNomeDocumento();

private:
    // The sheet the document belongs to; false (after its message) when there is none.
    bool exigeFichaTecnica();
    void anexa(const QString &path);

    TF_Material_Detalhe_Produto &w_;
};

} // namespace materials
