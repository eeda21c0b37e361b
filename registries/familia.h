#pragma once

#include "framework/code_field.h"
#include "framework/detail_grid.h"
#include "framework/entry_grid.h"

#include <memory>

class QTabWidget;
class QTableView;

namespace framework {
class FormBuilder;
}

namespace registries {

class FamiliaSaveRules;

// A family with the defaults its new items take, editing the list's current row. Creating and
// renaming a family publish it (resource "Familia" of "TavrolinWebhooks") inside the save.
class TF_Familia_Detalhe : public framework::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Familia_Detalhe(QWidget *parent, framework::Dataset *familias);
    ~TF_Familia_Detalhe() override;

    framework::DbEdit *DBEdit12; // CODIGO_FAMILIA
    framework::DbEdit *DBEdit2;  // NOME
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2; // "Geral", "Informações Iniciais"
    framework::DbCheckBox *DBCheckBox1, *DBCheckBox2, *DBCheckBox3;
    framework::CodeField Identificacao, Almoxarifado, Unidade, Marca, TipoEfd, Linha, GrupoIcms;
    framework::DbEdit *DBEdit10;                            // LEAD_TIME
    framework::DbRadioGroup *DBRadioGroup1, *DBRadioGroup2; // FORMA_COMPRA, CLASSIFICACAO_XYZ
    framework::DbEdit *edtEspecieVolume;                    // ESPECIE_VOLUME

    // "I" while a new family is open, "U" while an existing one is, "N" once the window closed.
    QString Tipo_Operacao = QStringLiteral("N");
    // "S" when the next save publishes the family.
    QString EnviaWebHooks = QStringLiteral("N");

    void FormShow() override;

protected:
    void hideEvent(QHideEvent *e) override;

private:
    void buildBasicos(framework::FormBuilder &f);
    void buildProduto(framework::FormBuilder &f);
    // Exit rules of the line, the ICMS group and the EFD type.
    void linhaExit();
    void grupoIcmsExit();
    void tipoEfdExit();
    std::unique_ptr<FamiliaSaveRules> rules_;
};

// Families ("Famílias"), opened from the family button of the material window.
class TF_Familia : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Familia(QWidget *parent = nullptr);
    framework::Dataset *Q_Familia;
    QTableView *DBGrid1;

    void B_NovoClick() override;
    void B_AlteraClick() override;
};

} // namespace registries
