#pragma once

#include "framework/filter_dialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class HeaderFilter;
class TickList;
} // namespace framework

namespace groups {

// "Adicionar Permissões": one login, one set of flags, every family and group pair ticked, granted
// in one confirmation through the administrators' bulk grant routine, all or nothing. After a grant
// the window starts again for the next login; after a failure the login, the flags and the ticks
// stay as they were.
class TF_GrupoAdicionaPermissao : public framework::TFilter {
    Q_OBJECT
public:
    explicit TF_GrupoAdicionaPermissao(QWidget *parent = nullptr);
    ~TF_GrupoAdicionaPermissao() override;

    QLineEdit *Edit_Usuario;
    QToolButton *b_usuario;
    QGroupBox *GroupBox1;
    QCheckBox *CBoxTodos, *CBoxAutReq, *CBoxRequisitar, *CBoxPermiteCompraDireta, *CBoxConfCom, *CBoxManut,
        *CBoxSolicitaCompra;
    QGroupBox *GroupBox2;
    QRadioButton *RDAtivos, *RDInativos, *RDTodosAtivos;
    QRadioButton *RDMateriais, *RDProdutos, *RDTodosMatProd;
    QGroupBox *GBX_Grid;
    framework::TickList *Q_FamiliaGrupo;
    QTableView *CXG_Familias;
    // The filters of the grid's column titles (every column but the tick): "Inverter Seleção" and
    // the confirmation act only on the rows they let through.
    framework::HeaderFilter *CXG_FamiliasDBTV;
    QToolButton *B_SelecionaTodos, *B_DesmarcarTodos, *B_InverterSelecao;

    // Whether a click on "Todos" comes from the user (true) or from a change made here (false).
    bool l_marca = true;

    // Reads the candidate pairs by the filters: those the typed login holds come ticked.
    void SelecionaRadioGrupo();
    // The flags a new grant starts with.
    void PermissaoDefault();
    // Turns over the tick of every row the grid shows.
    void Inverte();
    void FormShow();

protected:
    void B_OKClick() override;
    void showEvent(QShowEvent *e) override;

private:
    void carrega(const QString &usuario, int selecionado);
    void usuarioExit();
    void escolheUsuario();
    void todosClick();
    void flagClick(QCheckBox *box);
    void reinicia();
    bool eventFilter(QObject *watched, QEvent *event) override;
    framework::Dataset *semRegistro_;
};

} // namespace groups
