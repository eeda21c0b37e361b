#pragma once

#include "framework/detail_grid.h"

#include <QObject>

class QLabel;
class QTableView;
class QToolButton;

namespace framework {
class Dataset;
class DbCheckBox;
class DbEdit;
class FormBuilder;
class Satellite;
} // namespace framework

namespace db {
class Connection;
}

namespace groups {

// What a login that is not an administrator is told when it tries to change a grant.
QString somenteAdministrador();
// Whether the connected login may change grants (a member of KAVRO_ADMIN).
bool usuarioAdministrador(db::Connection &c);

// One grant of a group: the login (fixed once the grant exists) and its six flags.
class TF_Grupo_Detalhe_Usuario : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Grupo_Detalhe_Usuario(QWidget *parent, framework::Dataset *usuarios);

    framework::DbEdit *DBEdit1; // USUARIO
    QToolButton *b_Usuario;
    framework::DbCheckBox *DBCheckBox1, *DBCheckBox2, *DBCheckBox3; // AUTORIZA_REQUISICAO, REQUISITAR, CONFIRMA_COMPRA
    framework::DbCheckBox *DBCheckBox4, *DBCheckBox5,
        *DBCheckBox6; // MANUTENCAO, PERMITE_COMPRA_DIRETA, SOLICITA_COMPRA

    void FormShow() override;
};

// The "Usuários" tab of the group window: the group's grants, written only through the
// administrators' grant routines. A login that is not an administrator sees them read-only and is
// told why.
class UsuariosGrupo : public QObject {
    Q_OBJECT
public:
    explicit UsuariosGrupo(framework::TF_DetailBase &grupo);

    // The tab on the window's builder.
    void build(framework::FormBuilder &f);
    // Opening the group: the grants read again, the buttons offered to administrators only.
    void abre();

    framework::Dataset *Q_Usuario = nullptr;
    TF_Grupo_Detalhe_Usuario *F_Usuario = nullptr;
    framework::Satellite *SatUsuario = nullptr;
    QWidget *TabUsuarios = nullptr;
    QTableView *DBGrid1 = nullptr;
    QToolButton *b_adiciona = nullptr, *b_modifica = nullptr, *b_exclui = nullptr;
    QLabel *lblSomenteAdministrador = nullptr;

private:
    framework::TF_DetailBase &grupo_;
    bool administrador_ = false;
};

} // namespace groups
