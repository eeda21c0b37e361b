/*
 * Builds and runs the dialog that asks why a record is blocked or unblocked, with every name, text
 * and statement taken from its own copy of the BlockDeclaration. The constructor lays out the
 * reason number, its lookup button, its description and the optional note. showEvent clears them
 * and picks the caption from tipoMotivo, which the caller sets before showing. The number is
 * checked by ValidaMotivo when the focus leaves it, after a lookup, and again in B_OKClick.
 * B_OKClick then writes the history row in a transaction when the declaration holds a statement,
 * and accepts only after that.
 */
#include "framework/block_dialog.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "framework/forms.h"
#include "framework/lookup.h"
#include "kernel/context.h"
#include "kernel/errors.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <limits>

namespace framework {

namespace {
// Both the main Return key and the keypad Enter count as Enter.
bool isEnter(const QKeyEvent *k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}
} // namespace

// d_ is held by value, so the caller's declaration need not outlive the dialog.
BlockDialog::BlockDialog(QWidget *parent, const BlockDeclaration &declaration) : TFilter(parent), d_(declaration) {
    setObjectName(d_.name);
    setWindowTitle(d_.blockCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    B_Cancela->setText(d_.cancelCaption);
    QWidget *client = Panel_Client;
    auto *grid = new QGridLayout(client);
    Label1 = new QLabel(QStringLiteral("Motivo"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtMotivo = new QSpinBox(client);
    edtMotivo->setObjectName(d_.reasonEdit);
    // The Brazilian locale makes the group separator the one shown in the number, e.g. 12345 as
    // "12.345".
    edtMotivo->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The range starts at 0, which motivo() and B_OKClick treat as "no reason chosen".
    edtMotivo->setRange(0, std::numeric_limits<int>::max());
    edtMotivo->setGroupSeparatorShown(true);
    edtMotivo->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtMotivo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtMotivo->setMinimumWidth(90);
    Label1->setBuddy(edtMotivo);
    btnMotivo = new QToolButton(client);
    btnMotivo->setObjectName(d_.reasonButton);
    btnMotivo->setText(QStringLiteral("..."));
    btnMotivo->setToolTip(QStringLiteral("Pesquisa os motivos (F3)"));
    txtMotivo = new QLabel(client);
    txtMotivo->setObjectName(d_.reasonText);
    txtMotivo->setMinimumWidth(260);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtMotivo, 0, 1);
    grid->addWidget(btnMotivo, 0, 2);
    grid->addWidget(txtMotivo, 0, 3);
    grid->setColumnStretch(3, 1);
    // The note row exists only when the declaration names its memo; otherwise memoObservacao stays
    // nullptr, and every later use checks for that.
    if (!d_.noteMemo.isEmpty()) {
        auto *label = new QLabel(QStringLiteral("Observação"), client);
        memoObservacao = new QPlainTextEdit(client);
        memoObservacao->setObjectName(d_.noteMemo);
        memoObservacao->setTabChangesFocus(true);
        memoObservacao->setMaximumHeight(70);
        label->setBuddy(memoObservacao);
        // At most noteLength characters, as the history keeps them.
        connect(memoObservacao, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = memoObservacao->toPlainText();
            // With noteLength 100, pasting 130 characters keeps the first 100 and puts the cursor
            // at the end. setPlainText fires textChanged again, but the text then fits, so this
            // runs only one more time.
            if (text.size() > d_.noteLength) {
                memoObservacao->setPlainText(text.left(d_.noteLength));
                memoObservacao->moveCursor(QTextCursor::End);
            }
        });
        grid->addWidget(label, 1, 0, Qt::AlignTop);
        grid->addWidget(memoObservacao, 1, 1, 1, 3);
    }

    // The context menu repeats OK and Cancel with Return and Escape as shortcuts; each item is
    // given the button it stands for.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OK1 =
        addMenuItem(this, PopupMenu1, QStringLiteral("OK1"), QStringLiteral("&OK"), QKeySequence(Qt::Key_Return), B_OK);
    Cancela1 = addMenuItem(this, PopupMenu1, QStringLiteral("Cancela1"), d_.cancelCaption, QKeySequence(Qt::Key_Escape),
                           B_Cancela);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // The lookup runs inside the error boundary, so an unknown reason's warning and silent abort
    // end at the click.
    connect(btnMotivo, &QToolButton::clicked, this, kernel::guard([this] { btnMotivoClick(); }));
    // The number's keys and focus are watched at the application, so that Enter in the number is
    // seen before the frame's own Enter handling (which would move the focus only into the number's
    // inner text).
    qApp->installEventFilter(this);
    // The dialog is 170 high with the note row and 90 without it.
    resize(480, memoObservacao ? 170 : 90);
}

BlockDialog::~BlockDialog() = default;

int BlockDialog::motivo() const {
    return edtMotivo->value();
}

QString BlockDialog::action() const {
    // Any tipoMotivo other than "D" is treated as a block, "B".
    return tipoMotivo == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("B");
}

void BlockDialog::showEvent(QShowEvent *e) {
    // The caption is chosen on every show, because the same dialog can be shown for a block and
    // then for an unblock.
    setWindowTitle(action() == QLatin1String("D") ? d_.unblockCaption : d_.blockCaption);
    QDialog::showEvent(e);
    edtMotivo->setValue(0);
    txtMotivo->clear();
    if (memoObservacao)
        memoObservacao->clear();
    edtMotivo->setFocus();
}

void BlockDialog::ValidaMotivo() {
    // interpretText takes in digits that are typed but not yet committed, so motivo() reads what
    // is on screen.
    edtMotivo->interpretText();
    // A zero number just clears the description without a query; B_OKClick refuses zero on its
    // own.
    if (motivo() == 0) {
        txtMotivo->clear();
        return;
    }
    // Only active reasons (active column = 1) of the current action match, so a block reason typed
    // during an unblock is reported as unknown. Only the number and the action are bound; the
    // names come from the declaration.
    const QString sql =
        QStringLiteral("SELECT %1 %2 FROM %3 WHERE %4 = :motivo AND %5 = 1 AND %6 = :tipo")
            .arg(d_.tag, d_.reasonDescription, d_.reasonTable, d_.reasonKey, d_.reasonActive, d_.reasonAction);
    const db::Result r = kernel::moduleConnection().exec(
        sql, {{QStringLiteral("motivo"), motivo()}, {QStringLiteral("tipo"), action()}});
    // The silent abort is what stops B_OKClick from going on to the history row with an unknown
    // reason.
    if (r.rows() == 0) {
        kernel::Messages::warning(d_.unknownReason);
        txtMotivo->clear();
        kernel::abortSilently();
    }
    txtMotivo->setText(r.value(0, 0).toString());
}

void BlockDialog::btnMotivoClick() {
    // The key column is titled "Código". The description title is quoted as an identifier with its
    // quotes doubled, e.g. Desc"x becomes "Desc""x".
    const QString sql = QStringLiteral("SELECT %1 %2 \"Código\", %3 %4 FROM %5 WHERE %6 = 1 AND %7 = :tipo")
                            .arg(d_.tag, d_.reasonKey, d_.reasonDescription,
                                 u'"' + QString(d_.descriptionTitle).replace(u'"', QStringLiteral("\"\"")) + u'"',
                                 d_.reasonTable, d_.reasonActive, d_.reasonAction);
    QVariant result;
    // A cancelled lookup or a null choice leaves the number as it was; a chosen key is written and
    // checked at once, which shows its description.
    if (!pesquisaGlobal5()->Open(sql, 1, result, {}, pgWordSearch, 3, 2, {{QStringLiteral("tipo"), action()}}) ||
        result.isNull())
        return;
    edtMotivo->setValue(result.toInt());
    ValidaMotivo();
}

// The checks run in order: a non-zero number, then a note that is not blank (whitespace only
// counts as blank), then a reason that exists, then the history row. Each refusal leaves the
// dialog open with the focus on the control at fault.
void BlockDialog::B_OKClick() {
    edtMotivo->interpretText();
    if (motivo() == 0) {
        kernel::Messages::show(d_.missingReason, d_.missingReasonIcon);
        edtMotivo->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (memoObservacao && memoObservacao->toPlainText().trimmed().isEmpty()) {
        kernel::Messages::show(d_.missingNote, d_.missingReasonIcon);
        memoObservacao->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The reason is checked again because the number may have been typed without the focus ever
    // leaving it.
    ValidaMotivo();
    if (!d_.writeHistory.isEmpty())
        writeHistory();
    accept();
}

void BlockDialog::writeHistory() {
    db::Connection &c = kernel::moduleConnection();
    try {
        // The statement and the commit share one transaction; if exec throws, commit is never
        // reached.
        db::Transaction t(c);
        c.exec(d_.writeHistory,
               {{QStringLiteral("chave"), chave},
                {QStringLiteral("motivo"), motivo()},
                {QStringLiteral("tipo"), action()},
                {QStringLiteral("observacao"), memoObservacao ? QVariant(memoObservacao->toPlainText()) : QVariant()}});
        t.commit();
    } catch (const db::Error &e) {
        // A lost connection is passed on unchanged; only the database's refusals become a message
        // here.
        if (e.connectionLost())
            throw;
        // The user reads the database's refusal in the words of the message catalogue.
        QString texto = e.message();
        // If the translation query itself fails, or returns no row or a null, the raw database
        // text is shown.
        try {
            const db::Result r = c.exec(QStringLiteral("SELECT kavro.pkg_erro__mensagem_erro(:texto)"),
                                        {{QStringLiteral("texto"), texto}});
            if (r.rows() > 0 && !r.value(0, 0).isNull())
                texto = r.value(0, 0).toString();
        } catch (const db::Error &) {
            // the raw text, then
        }
        kernel::Messages::warning(texto, d_.failureCaption);
        // The abort after the warning keeps B_OKClick from reaching accept(), so the user can
        // change the reason or cancel.
        kernel::abortSilently();
    }
}

// The filter sees the events of every object in the application; only the number's events are
// handled, and all others go straight to the base class.
bool BlockDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edtMotivo) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Enter in the number is not "&OK": it moves the focus on, which validates the number.
            if (isEnter(static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            // Alt+Enter is left to the normal handling.
            if (isEnter(k) && !(k->modifiers() & Qt::AltModifier)) {
                // Moving on validates the number (focus out, below).
                btnMotivo->setFocus(Qt::TabFocusReason);
                return true;
            }
            // F3 with no modifier opens the lookup, just like clicking the button.
            if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
                btnMotivo->click();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // Leaving the number for another control of the dialog validates it; the dialog losing
            // the focus to a message box or another window does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                kernel::guarded([this] { ValidaMotivo(); });
            break;
        }
        default:
            break;
        }
    }
    // Handled keys return true above; all other events, including FocusOut, still go on to the
    // spin box.
    return QDialog::eventFilter(watched, event);
}

} // namespace framework
