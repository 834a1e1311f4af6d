// Reports screen.
#pragma once

#include <QWidget>

class TfReports : public QWidget {
    Q_OBJECT
public:
    explicit TfReports(QWidget* parent = nullptr);
    void btnDataEntryWorksheetClick();
    void UpdateInstructionTextAppearance();
};
