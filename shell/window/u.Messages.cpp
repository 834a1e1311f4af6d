/*
 * Message dialogs all go through one replaceable responder, by default ShowMessageBox, which runs
 * a modal QMessageBox. The KtMsgDialog wrappers choose the buttons and pass on the mrOk, mrYes,
 * mrNo or mrCancel result. SetMsgResponder swaps the responder and returns the previous one.
 */
#include "u.Messages.h"
#include "u.SlotGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

TMsgResponder& Responder() {
    static TMsgResponder responder = ShowMessageBox;
    return responder;
}

int Show(const QString& text, int dlgType, TMsgButtons buttons) { return Responder()(text, dlgType, buttons); }

}  // namespace

TMsgResponder SetMsgResponder(TMsgResponder responder) {
    TMsgResponder previous = Responder();
    // An empty responder restores ShowMessageBox, so Show never calls an empty function.
    Responder() = responder ? std::move(responder) : TMsgResponder(ShowMessageBox);
    return previous;
}

int ShowMessageBox(const QString& text, int dlgType, TMsgButtons buttons) {
    // The active window may be null, and the box is then shown without a parent.
    QMessageBox box(QApplication::activeWindow());
    // 0 is a warning, 1 an error and 3 a confirmation; 2 and every other value show as
    // information.
    switch (dlgType) {
        case 0:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QStringLiteral("Warning"));
            break;
        case 1:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(QStringLiteral("Error"));
            break;
        case 3:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(QStringLiteral("Confirm"));
            break;
        default:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(QStringLiteral("Information"));
    }
    QString shown = text;
    // Texts written with "\r\n" breaks are shown with plain newlines.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(shown);
    // Plain text keeps characters such as '<' and '&' in inserted values literal.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
        case TMsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            box.exec();
            return mrOk;
        case TMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);  // Escape or the close box is a refusal
            return box.exec() == QMessageBox::Yes ? mrYes : mrNo;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            // Cancel, Escape and the close box all return mrCancel.
            switch (box.exec()) {
                case QMessageBox::Yes:
                    return mrYes;
                case QMessageBox::No:
                    return mrNo;
                default:
                    return mrCancel;
            }
    }
    // Reached only for a button value outside the three handled cases.
    return mrCancel;
}

void KtMsgDialog(const QString& msg, int dlgType) { Show(msg, dlgType, TMsgButtons::Ok); }

void KtMsgDialogFmt(const QString& fmt, int dlgType, const QString& value) {
    QString text = fmt;
    // Only the first "%s" is replaced, and the value is not scanned again: "File %s" with "a%sb"
    // gives "File a%sb".
    const int at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) text.replace(at, 2, value);  // the value goes in unchanged
    KtMsgDialog(text, dlgType);
}

int KtMsgDialogYN(const QString& msg, int dlgType) { return Show(msg, dlgType, TMsgButtons::YesNo); }

int KtMsgDialogYNC(const QString& msg, int dlgType) { return Show(msg, dlgType, TMsgButtons::YesNoCancel); }

void ShowErrorDialog(const std::exception& e) { KtMsgDialog(QString::fromUtf8(e.what()), 1); }

void ShowUnexpectedErrorDialog() { KtMsgDialog(QStringLiteral("An unexpected error occurred."), 1); }
