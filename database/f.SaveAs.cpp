/*
 * Save As dialog that shows the current plan name read-only and takes a new one. SetPlanName fills
 * both fields. OK accepts only a new name that is neither blank nor, after trimming, the old name,
 * and GetPlanName returns the text of the new-name field.
 */
#include "f.SaveAs.h"

#include "u.Messages.h"
#include "u.SlotGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfSaveAs::TfSaveAs(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fSaveAs"));
    setWindowTitle(QStringLiteral("Plan Save As"));

    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(8, 8, 8, 8);
    panel->setSpacing(4);
    Label1 = new QLabel(QStringLiteral("Old Name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Read-only and disabled, since it only displays the old name and serves for comparison.
    Edit1->setReadOnly(true);
    Edit1->setEnabled(false);
    Edit1->setAccessibleName(QStringLiteral("Old plan name"));
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("&New Name:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setAccessibleName(QStringLiteral("New plan name"));
    Label2->setBuddy(Edit2);
    for (QLineEdit* edit : {Edit1, Edit2}) edit->setFixedWidth(320);
    panel->addWidget(Label1);
    panel->addWidget(Edit1);
    panel->addSpacing(6);
    panel->addWidget(Label2);
    panel->addWidget(Edit2);
    panel->addStretch(1);

    auto* strip = new QHBoxLayout();
    strip->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    strip->addWidget(btnOk);
    strip->addWidget(btnCancel);
    panel->addLayout(strip);

    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    setFixedSize(336, 172);
}

void TfSaveAs::SetPlanName(const QString& Value) {
    Edit1->setText(Value);
    // The new-name field starts as the old name, fully selected, so the user can type over it or
    // edit it.
    Edit2->setText(Edit1->text());
    Edit2->selectAll();
    Edit2->setFocus();
}

QString TfSaveAs::GetPlanName() const { return Edit2->text(); }

// Each refusal shows its message and puts focus back in the field, leaving the dialog open.
void TfSaveAs::btnOkClick() {
    const QString name = Edit2->text().trimmed();
    if (name.isEmpty()) {
        KtMsgDialog(QStringLiteral("Sorry, we can't accept a blank value.\r\nPlease enter a value and try again."), 1);
        Edit2->setFocus();
        return;
    }
    // Both names are trimmed before the comparison, so "Plan A " against "Plan A" is refused too.
    if (name == Edit1->text().trimmed()) {
        KtMsgDialog(QStringLiteral("Sorry, the New Name matches the Old Name.\r\nPlease change the New Name and try again."), 1);
        Edit2->setFocus();
        return;
    }
    done(mrOk);
}
