// Asks for the name under which the open plan is saved as a new plan.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfSaveAs : public QDialog {
    Q_OBJECT
public:
    explicit TfSaveAs(QWidget* parent = nullptr);

    // The old name; the new name starts as the old one.
    void SetPlanName(const QString& Value);
    // The new name as typed, blanks included.
    QString GetPlanName() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void btnOkClick();
};
