/*
 * Shows database and program errors in a frameless, modal, fixed-size dialog. Translate keeps the
 * raw message as the technical text, shows the text returned by a database translation function
 * (or the raw text when that fails), records the message and runs the dialog centred on the
 * primary screen. Messages containing CTB_ONLINE skip the dialog: they are written as an
 * accounting inconsistency and shown in that list window, and a guard resets the inconsistencies
 * afterwards. The memo's context menu copies the shown text and the technical text to the
 * clipboard.
 */
#include "shell/erro.h"

#include "db/error.h"
#include "kernel/database.h"
#include "shell/inconsistencia.h"
#include "kernel/messages.h"
#include "kernel/modal.h"
#include "shell/module.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <libpq-fe.h>

namespace shell {

using namespace kernel;

namespace {
// Draws the dialog's whole background, at the same 479 by 208 size as the dialog: a navy border
// and a navy title bar reading "Mensagem".
QPixmap banner() {
    QPixmap pm(479, 208);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawRect(1, 1, 477, 206);
    p.fillRect(2, 2, 475, 30, QColor(0, 0, 128));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(12, 2, 460, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Mensagem"));
    return pm;
}
} // namespace

// Frameless, so the title bar drawn by banner() is the only one.
TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(banner());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 48, 48, 48);
    // Placed over the banner, beside the memo.
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setGeometry(76, 44, 390, 116);
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, QColor(0, 0, 128));
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);
    // Right-clicking the memo opens PopupMenu1 through the customContextMenuRequested connection
    // below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(380, 170, 86, 28);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bf = SpeedButton1->font();
    bf.setBold(true);
    SpeedButton1->setFont(bf);
    QPalette bp = SpeedButton1->palette();
    bp.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    SpeedButton1->setPalette(bp);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *copy = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    copy->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(copy, &QAction::triggered, this, &TF_Erro::CopiarInformacoesTecnicas);
    QAction *close = PopupMenu1->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    // The action is also added to the dialog, and its shortcut context is widget-with-children, so
    // Return closes the dialog whichever child has focus.
    close->setShortcut(Qt::Key_Return);
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

// The result holds two labelled sections, the shown text first and then sMensagemTecnica, the raw
// message Translate received.
QString TF_Erro::technicalInformation() const {
    return QStringLiteral("****** Mensagem Exibida ******\n") + Memo1->toPlainText() +
           QStringLiteral("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica;
}

void TF_Erro::CopiarInformacoesTecnicas() {
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(technicalInformation());
}

// Any condition that would make the translation query fail returns the raw text without trying it:
// no connection, a bad connection, or a transaction in the error state, which in libpq accepts no
// commands until rolled back.
QString TF_Erro::userMessage(const QString &raw) {
    // A lost connection would only delay the message: show the raw text at once.
    ModuleDatabase &database = Module::database();
    if (!database.connected())
        return raw;
    db::Connection &conn = database.connection();
    if (!conn.isOk() || PQtransactionStatus(conn.handle()) == PQTRANS_INERROR)
        return raw;
    try {
        const db::Result r = conn.execGuarded(QStringLiteral("SELECT kavro.pkg_erro__mensagem_erro(:1) AS mensagem"),
                                              {{QStringLiteral("1"), raw}});
        const QVariant v = r.value(0, 0);
        // A NULL translation falls back to the raw text, and so does any exception.
        return v.isNull() ? raw : v.toString();
    } catch (...) {
        return raw;
    }
}

void TF_Erro::Translate(const QString &message) {
    // Only this test chooses the accounting path, so the dialog is not shown for these messages.
    if (message.contains(QStringLiteral("CTB_ONLINE"))) {
        processaContabilizacao(message);
        return;
    }
    sMensagemTecnica = message;
    Memo1->setPlainText(userMessage(message));
    // Records the translated text, not the raw one.
    Messages::record({Memo1->toPlainText(), windowTitle(), MsgIcon::Error, MB_Ok, false});
    // Centring is skipped when there is no primary screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    execModal(this);
}

void TF_Erro::processaContabilizacao(const QString &raw) {
    db::Connection &conn = Module::database().connection();
    // Its destructor runs on every way out of this method, exceptions included, so the
    // inconsistencies are always reset. It swallows its own exceptions, because a throw from a
    // destructor during unwinding would terminate the program.
    struct Cleanup {
        db::Connection &conn;
        ~Cleanup() {
            try {
                conn.execGuarded(QStringLiteral("SELECT kavro_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
            } catch (...) {
            }
        }
    } cleanup{conn};
    // An exception here propagates out of Translate; the cleanup still runs first.
    conn.execGuarded(QStringLiteral("SELECT kavro_fis.pkg_inconsistencia_contabil__grava_inconsistencia(:1)"),
                     {{QStringLiteral("1"), raw}});
    TF_ProcessarContabilizacaoInconsistencia window(Messages::activeParent());
    window.abreLista();
    // The window is shown only when its list has rows.
    if (window.rowCount() > 0)
        execModal(&window);
}

} // namespace shell
