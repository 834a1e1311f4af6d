// The About box: logo, title, version, notice and a link to the website; follows the theme.
#pragma once

#include <QDialog>

class QLabel;
class QFrame;

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QFrame* rectWhiteBackground = nullptr;
    QLabel* imgLogoLight = nullptr;
    QLabel* imgLogoDark = nullptr;
    QLabel* lblProduct = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* txtWebsiteLink = nullptr;
    QLabel* lblNotice = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void txtWebsiteLinkClick();
};
