#pragma once

#include "framework/entry_grid.h"

#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace materials {

// The supplies list, root window of the module: the materials, products or services of the
// groups the connected user maintains, active or blocked, with the quick search, blocking and
// unblocking, and the detail and copy windows.
class TF_Material : public framework::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Material(QWidget *parent = nullptr);
    ~TF_Material() override;

    // True when the window refused to open while it was being created (configuration check).
    bool closedAtCreation() const { return !vAtivaCadProdutoSuprimento; }

    // The material detail window as the list drives it: "&Novo" sets Tipo_Operacao to "I", "&Altera"
    // to "U", and a new record sets EnviaWebHooks to "N".
    struct DetailWindow {
        framework::TF_DetailBase *window = nullptr; // owned by the list from then on
        QString *Tipo_Operacao = nullptr;
        QString *EnviaWebHooks = nullptr;
    };
    // The material detail unit plugs its window in here: the factory builds the window over the
    // list's Q_Material and gives Q_Material its update statements and save hooks (it must leave
    // afterInsert and afterScroll to the list). Each list calls it once, when it is created; without
    // a factory "&Novo", "&Altera" and "&Exclui" are hidden.
    using DetailFactory = std::function<DetailWindow(TF_Material &list)>;
    static void setDetailFactory(DetailFactory factory);
    // Opens the copy window modally for the current kind ("Material", "Produto" or "Serviço");
    // without it "&Copiar" is hidden.
    using CopyWindow = std::function<void(TF_Material &list, const QString &kind)>;
    static void setCopyWindow(CopyWindow window);

    bool vAtivaCadProdutoSuprimento = true;
    QString v_RamoAtividade;
    DetailWindow MaterialDetail;

    framework::Dataset *Q_Material = nullptr;
    framework::Dataset *TB_Unidade_Medida = nullptr;
    QTableView *DBGrid1 = nullptr;

    QGroupBox *gbTipo = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QGroupBox *gbPesquisa = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr, *RadioMinuscula = nullptr, *RadioIdentico = nullptr;
    QPushButton *B_Pesquisa = nullptr;
    QLabel *lblPesquisando = nullptr; // "Pesquisando... (Esc cancela)", shown while a long search runs
    bool pesquisaCancelada = false;   // the last search was cancelled with Esc (the list kept its rows)
    QGroupBox *rgAtivosBloqueados = nullptr;
    QRadioButton *rbAtivos = nullptr, *rbBloqueados = nullptr;
    QToolButton *b_bloquear = nullptr, *SpeedButton1 = nullptr;
    QAction *Bloquear1 = nullptr, *Copiar1 = nullptr, *AlterarFoco1 = nullptr;

    // "M", "P" or "S": the kind the list shows (the query's tipo_material).
    QString tipoMaterial() const;
    // "D" (active) or "B" (blocked): the situation selected.
    QString situacaoSelecionada() const;
    // "Material", "Produto" or "Serviço".
    QString nomeTipo() const;

    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void b_bloquearClick();
    void SpeedButton1Click();
    void B_PesquisaClick();
    void TipoClick(const QString &kind);
    void rgAtivosBloqueadosClick();
    void TituloClick(int column);
    void AtualizaBotaoBloqueio();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void reopen(const QString &kind);
    void fillSearchFields(const QString &kind);
    void applyColumns(const QString &kind);
    void setDefaults(framework::Dataset &d);
    bool workflowProdutosAtivo() const;
    void setToolButtonShown(QToolButton *button, bool shown);
    QPointer<QObject> detailAlive_; // the detail window, which the module's exit may free first
};

} // namespace materials
