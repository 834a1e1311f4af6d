// The Goalpost dialog: the person picks the month by which every debt should be paid off; the
// dashboard then finds the pledge money that gets there.
#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfGoalpost : public QDialog {
    Q_OBJECT
public:
    explicit TfGoalpost(QWidget* parent = nullptr);

    // maxMonths: the months the Kelvo plan takes without pledge money, minus 1; startMonth: the
    // plan's start date. Fills the month list.
    void InitializeGoalpost(int maxMonths, const QDate& startMonth);
    void FillDebtFreeDates();
    // OK: the chosen entry's number of months becomes the answer.
    void Button1Click();
    // The months chosen by OK: the goal for the pledge search.
    int ChosenMonths() const { return FChosenMonths; }
    // Help: the Goalpost help page; the dialog stays open.
    void Button3Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblNoDates = nullptr;
    QComboBox* cbDebtFreeDate = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    int FGoalpostMaxMonths = 0;
    int FChosenMonths = 0;
    QDate FGoalpostStartMonth;
};
