// Modal message dialogs. Dialog types: 0 warning, 1 error, 2 information, 3 confirmation (any
// other value shows as information). Answers are modal results.
#pragma once

#include <QString>

#include <functional>

constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

enum class TMsgButtons { Ok, YesNo, YesNoCancel };

void KtMsgDialog(const QString& msg, int dlgType);
void KtMsgDialogFmt(const QString& fmt, int dlgType, const QString& value);
int KtMsgDialogYN(const QString& msg, int dlgType);
int KtMsgDialogYNC(const QString& msg, int dlgType);

// Every dialog goes through the responder; the default one shows a QMessageBox. Tests install
// their own to answer the questions and record what was shown. Returns the previous responder.
using TMsgResponder = std::function<int(const QString& text, int dlgType, TMsgButtons buttons)>;
TMsgResponder SetMsgResponder(TMsgResponder responder);
int ShowMessageBox(const QString& text, int dlgType, TMsgButtons buttons);
