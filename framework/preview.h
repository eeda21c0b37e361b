#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;

namespace framework {

class ReportViewer;
class TF_Relatorio_Default;

// "Visualização": the print preview of a report (objectName "F_Preview"). The page number edit
// drives the keyboard: Enter goes to the typed page, Page Up/Down scroll ten steps and cross to
// the previous/next page at the top/bottom, Ctrl+Home/Ctrl+End go to the first/last page,
// Home/End to the top/bottom of the page, the arrows scroll one step.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the window modally (kernel::execModal). The report stays the
    // caller's; it is generated when the page number first gets the focus.
    int Execute(TF_Relatorio_Default *report);
    void setReport(TF_Relatorio_Default *report);
    TF_Relatorio_Default *report() const;
    void geraRelatorio(); // generates the report for the viewer, once

    ReportViewer *QRPreview1;
    QLabel *L_Status;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QToolButton *B_SalvaPdf;
    QGroupBox *GB_Paginacao;
    QToolButton *B_Primeira;
    QToolButton *B_Anterior;
    QToolButton *B_Proxima;
    QToolButton *B_Ultima;
    QSpinBox *NumEdit1;
    QGroupBox *GB_Zoom;
    QComboBox *AdrockComboBox1;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *SalvaPdf1;
    QAction *Sair1;

    void B_ImprimeClick();
    void B_SalvaPdfClick();
    void AdrockComboBox1Change();
    void NumEdit1Exit(); // goes to the typed page

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pageKey(int key, Qt::KeyboardModifiers modifiers);
    void followViewer();
};

} // namespace framework
