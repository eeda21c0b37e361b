/*
 * Shows a report's pages in a ReportViewer, with a toolbar, page navigation, a zoom list and a
 * status line. The context menu's actions are also added to the dialog, so their shortcuts work
 * without the menu. The report is generated on demand by geraRelatorio: on show, when the page
 * edit gets focus, and before printing, saving or jumping to a page. followViewer copies the
 * viewer's page count, current page, status and enabled states back into the controls after each
 * change. The page edit's event filter sends navigation keys to pageKey.
 */
#include "framework/preview.h"

#include "framework/preview_viewer.h"
#include "framework/report.h"
#include "kernel/errors.h"
#include "kernel/modal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

namespace {

// The zoom list: fit the width, fit the page, the natural size, then fixed percentages.
struct ZoomEntry {
    const char *text;
    int percent; // 0: page width, -1: whole page
};
// Each entry's percent is the combo's item data. "Tamanho Normal" and "100%" both give 100.
constexpr ZoomEntry kZoomEntries[] = {{"Largura da Página", 0},
                                      {"Página Inteira", -1},
                                      {"Tamanho Normal", 100},
                                      {"10%", 10},
                                      {"25%", 25},
                                      {"50%", 50},
                                      {"75%", 75},
                                      {"100%", 100},
                                      {"150%", 150}};

// PageUp and PageDown scroll ten steps within a page before moving to another page.
constexpr int kPageScrollSteps = 10;

// Buttons take no focus, so the keyboard stays on the page edit, whose filter handles the
// navigation keys.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton *pageButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(hint);
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QAction *menuItem(QMenu *menu, const char *name, const QString &text, const QKeySequence &shortcut) {
    QAction *a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(shortcut);
    return a;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    B_Sair = toolButton(this, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = toolButton(this, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_Imprime->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    B_SalvaPdf = toolButton(this, "B_SalvaPdf", QStringLiteral("Salvar P&DF"),
                            QStringLiteral("Salvar o relatório em arquivo PDF"));
    B_SalvaPdf->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    GB_Paginacao = new QGroupBox(QStringLiteral("Paginação"), this);
    GB_Paginacao->setObjectName(QStringLiteral("GB_Paginacao"));
    auto *pages = new QHBoxLayout(GB_Paginacao);
    pages->setContentsMargins(4, 2, 4, 2);
    B_Primeira = pageButton(this, "B_Primeira", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    B_Anterior = pageButton(this, "B_Anterior", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new QSpinBox(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // With keyboard tracking off, typed digits take effect when editing finishes, not on each key.
    NumEdit1->setKeyboardTracking(false);
    // The range stays 0..0 until the viewer reports pages.
    NumEdit1->setRange(0, 0);
    NumEdit1->setAlignment(Qt::AlignRight);
    NumEdit1->setMinimumWidth(60);
    B_Proxima = pageButton(this, "B_Proxima", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    B_Ultima = pageButton(this, "B_Ultima", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    for (QWidget *w :
         {static_cast<QWidget *>(B_Primeira), static_cast<QWidget *>(B_Anterior), static_cast<QWidget *>(NumEdit1),
          static_cast<QWidget *>(B_Proxima), static_cast<QWidget *>(B_Ultima)})
        pages->addWidget(w);

    GB_Zoom = new QGroupBox(QStringLiteral("Zoom"), this);
    GB_Zoom->setObjectName(QStringLiteral("GB_Zoom"));
    auto *zoom = new QHBoxLayout(GB_Zoom);
    zoom->setContentsMargins(4, 2, 4, 2);
    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    for (const ZoomEntry &e : kZoomEntries)
        AdrockComboBox1->addItem(QString::fromUtf8(e.text), e.percent);
    zoom->addWidget(AdrockComboBox1);

    bar->addWidget(B_Imprime);
    bar->addWidget(B_SalvaPdf);
    bar->addSeparator();
    bar->addWidget(GB_Paginacao);
    bar->addWidget(GB_Zoom);
    bar->addSeparator();
    bar->addWidget(B_Sair);
    layout->addWidget(bar);

    QRPreview1 = new ReportViewer(this);
    layout->addWidget(QRPreview1, 1);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuItem(PopupMenu1, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Irparapgina1 =
        menuItem(PopupMenu1, "Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem(PopupMenu1, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    SalvaPdf1 = menuItem(PopupMenu1, "SalvaPdf1", QStringLiteral("Salvar PDF ..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparator();
    // Escape triggers Sair, which rejects the dialog.
    Sair1 = menuItem(PopupMenu1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    // Adding the menu's actions to the dialog makes their shortcuts work while the menu is closed.
    addActions(PopupMenu1->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
    connect(Sair1, &QAction::triggered, this, &QDialog::reject);
    connect(B_Imprime, &QToolButton::clicked, this, kernel::guard([this] { B_ImprimeClick(); }));
    connect(Imprime1, &QAction::triggered, this, kernel::guard([this] { B_ImprimeClick(); }));
    connect(B_SalvaPdf, &QToolButton::clicked, this, kernel::guard([this] { B_SalvaPdfClick(); }));
    connect(SalvaPdf1, &QAction::triggered, this, kernel::guard([this] { B_SalvaPdfClick(); }));
    connect(Irparapgina1, &QAction::triggered, this, [this] {
        NumEdit1->setFocus();
        NumEdit1->selectAll();
    });
    connect(Zoom1, &QAction::triggered, this, [this] { AdrockComboBox1->setFocus(); });
    connect(B_Primeira, &QToolButton::clicked, this, [this] { QRPreview1->firstPage(); });
    connect(B_Anterior, &QToolButton::clicked, this, [this] { QRPreview1->previousPage(); });
    connect(B_Proxima, &QToolButton::clicked, this, [this] { QRPreview1->nextPage(); });
    connect(B_Ultima, &QToolButton::clicked, this, [this] { QRPreview1->lastPage(); });
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this, kernel::guard([this] { AdrockComboBox1Change(); }));
    connect(NumEdit1, &QSpinBox::editingFinished, this, kernel::guard([this] { NumEdit1Exit(); }));
    connect(QRPreview1, &ReportViewer::pageChanged, this, [this] { followViewer(); });
    connect(QRPreview1, &ReportViewer::statusChanged, L_Status, &QLabel::setText);
    NumEdit1->installEventFilter(this);
    // Syncs the controls with the still-empty viewer.
    followViewer();
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::setReport(TF_Relatorio_Default *report) {
    QRPreview1->setReport(report);
    followViewer();
}

TF_Relatorio_Default *TF_Preview::report() const {
    return QRPreview1->report();
}

int TF_Preview::Execute(TF_Relatorio_Default *report) {
    setReport(report);
    return kernel::execModal(this);
}

void TF_Preview::geraRelatorio() {
    // Generates only once, and does nothing without a report.
    if (QRPreview1->generated() || !QRPreview1->report())
        return;
    QRPreview1->generate();
    followViewer();
}

void TF_Preview::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Setting index 0 emits currentIndexChanged, which applies page-width zoom. When the index is
    // already 0 no signal comes, so the zoom is applied directly.
    if (AdrockComboBox1->currentIndex() != 0)
        AdrockComboBox1->setCurrentIndex(0);
    else
        AdrockComboBox1Change();
    NumEdit1->setFocus();
    kernel::guarded([this] { geraRelatorio(); });
}

void TF_Preview::followViewer() {
    const int pages = QRPreview1->pageCount();
    // Blocks the edit's signals while its range and value follow the viewer.
    const QSignalBlocker block(NumEdit1);
    // The range is 1..pages, or 0..0 when there are no pages.
    NumEdit1->setRange(pages ? 1 : 0, pages);
    NumEdit1->setValue(QRPreview1->currentPage());
    L_Status->setText(QRPreview1->statusText());
    const bool any = pages > 0;
    for (QWidget *w :
         {static_cast<QWidget *>(B_Imprime), static_cast<QWidget *>(B_SalvaPdf), static_cast<QWidget *>(B_Primeira),
          static_cast<QWidget *>(B_Anterior), static_cast<QWidget *>(B_Proxima), static_cast<QWidget *>(B_Ultima)})
        w->setEnabled(any || !QRPreview1->generated());
    Imprime1->setEnabled(B_Imprime->isEnabled());
    SalvaPdf1->setEnabled(B_SalvaPdf->isEnabled());
}

void TF_Preview::AdrockComboBox1Change() {
    // Item data 0 means fit the width, -1 fit the whole page, and any other value a percentage.
    const int percent = AdrockComboBox1->currentData().toInt();
    if (percent == 0)
        QRPreview1->zoomToWidth();
    else if (percent < 0)
        QRPreview1->zoomToFit();
    else
        QRPreview1->setZoomPercent(percent);
    // Returns focus to the page edit so the navigation keys keep working.
    NumEdit1->setFocus();
}

void TF_Preview::NumEdit1Exit() {
    // Generates first, so the page asked for exists.
    geraRelatorio();
    QRPreview1->setCurrentPage(NumEdit1->value());
    followViewer();
}

void TF_Preview::B_ImprimeClick() {
    geraRelatorio();
    if (report())
        report()->imprime();
}

void TF_Preview::B_SalvaPdfClick() {
    geraRelatorio();
    // With no report or no pages, nothing is offered for saving.
    if (!report() || QRPreview1->pageCount() == 0)
        return;
    QFileDialog dialog(this, QStringLiteral("Salvar PDF"), QDir::homePath(), QStringLiteral("Arquivos PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (kernel::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    report()->salvaPdf(dialog.selectedFiles().constFirst());
}

// Returns true when the key was consumed. PageUp at the top of a page opens the previous page at
// its bottom, and PageDown at the bottom opens the next page at its top. For example, PageDown at
// the bottom of page 2 of 5 shows the top of page 3.
bool TF_Preview::pageKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    ReportViewer *v = QRPreview1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // interpretText commits the typed digits before NumEdit1Exit reads the value.
        NumEdit1->interpretText();
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        if (!v->atTop()) {
            v->scrollSteps(-kPageScrollSteps);
        } else if (v->currentPage() > 1) {
            v->previousPage();
            v->toBottom();
        }
        return true;
    case Qt::Key_PageDown:
        if (!v->atBottom()) {
            v->scrollSteps(kPageScrollSteps);
        } else if (v->currentPage() < v->pageCount()) {
            v->nextPage();
            v->toTop();
        }
        return true;
    case Qt::Key_Home:
        // Ctrl+Home goes to the first page; plain Home goes to the top of the current page. End
        // and Ctrl+End mirror this.
        ctrl ? v->firstPage() : v->toTop();
        return true;
    case Qt::Key_End:
        ctrl ? v->lastPage() : v->toBottom();
        return true;
    case Qt::Key_Up:
        v->scrollSteps(-1);
        return true;
    case Qt::Key_Down:
        v->scrollSteps(1);
        return true;
    case Qt::Key_Left:
        v->scrollHorizontalSteps(-1);
        return true;
    case Qt::Key_Right:
        v->scrollHorizontalSteps(1);
        return true;
    default:
        // Other keys go on to the spin box.
        return false;
    }
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event) {
    if (watched == NumEdit1) {
        // Focusing the page edit generates the report, so that the page range is known.
        if (event->type() == QEvent::FocusIn) {
            kernel::guarded([this] { geraRelatorio(); });
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            bool handled = false;
            kernel::guarded([&] { handled = pageKey(key->key(), key->modifiers()); });
            // A handled key is consumed, so the spin box doesn't also act on it (Up and Down would
            // otherwise step its value).
            if (handled)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace framework
