/*
 * Builds the fixed 400 by 274 About box. A full-size panel holds a white backdrop, a light logo
 * and a dark logo drawn from SVG, and the title, version, link and notice labels. FormCreate fills
 * the labels from TAppinfo, shows the logo and backdrop that suit the theme, and colours and
 * centres the link. The event filter on the link label makes it act as a hyperlink: underline and
 * hand cursor on hover, and the address opens on a left click, Return, Enter or Space. Any other
 * mouse release on the panel closes the box. Every decorative child passes mouse events through,
 * so those clicks reach the panel.
 */
#include "f.About.h"

#include "u.AppInfo.h"
#include "u.OpenURL.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws at 300 by 100 logical pixels times the screen ratio, then tags the pixmap with that ratio
// so it lays out at 300 by 100 and stays sharp. For example, a ratio of 2 gives a 600 by 200
// pixmap. The transparent fill is needed because a new pixmap's contents are undefined.
QPixmap Logo(const QString& resource, qreal ratio) {
    QSvgRenderer svg(resource);
    QPixmap pixmap(QSize(300, 100) * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Every label it makes spans the full 400-pixel width with centred text. A pixelSize of zero or
// less keeps the inherited font.
QLabel* Label(QWidget* parent, const char* name, int top, int height, int pixelSize) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(0, top, 400, height);
    label->setAlignment(Qt::AlignCenter);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

}  // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(400, 274);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 400, 274);
    // Watching the panel lets a mouse release anywhere on it close the box.
    Panel1->installEventFilter(this);

    rectWhiteBackground = new QFrame(Panel1);
    rectWhiteBackground->setObjectName(QStringLiteral("rectWhiteBackground"));
    rectWhiteBackground->setGeometry(0, 0, 400, 274);
    rectWhiteBackground->setStyleSheet(QStringLiteral("background-color: white; border: none;"));
    // Without this the backdrop would take the click, and the panel's filter would never see it.
    rectWhiteBackground->setAttribute(Qt::WA_TransparentForMouseEvents);

    const qreal ratio = devicePixelRatioF();
    imgLogoLight = Label(Panel1, "imgLogoLight", 0, 100, 0);
    // Replaces the helper's full-width geometry: a 300-wide logo at x=50 leaves 50 pixels on each
    // side.
    imgLogoLight->setGeometry(50, 0, 300, 100);
    imgLogoLight->setPixmap(Logo(QStringLiteral(":/logo/logo-light.svg"), ratio));
    imgLogoDark = Label(Panel1, "imgLogoDark", 0, 100, 0);
    imgLogoDark->setGeometry(50, 0, 300, 100);
    imgLogoDark->setPixmap(Logo(QStringLiteral(":/logo/logo-dark.svg"), ratio));
    // Both logos sit in the same place; FormCreate shows just one of them.
    for (QLabel* logo : {imgLogoLight, imgLogoDark}) {
        logo->setAccessibleName(QStringLiteral("Kelvotech logo"));
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    lblProduct = Label(Panel1, "lblProduct", 108, 32, 24);
    lblVersion = Label(Panel1, "lblVersion", 140, 22, 16);
    // Made without the helper because its width comes from its text, measured in FormCreate.
    txtWebsiteLink = new QLabel(Panel1);
    txtWebsiteLink->setObjectName(QStringLiteral("txtWebsiteLink"));
    txtWebsiteLink->installEventFilter(this);
    // Lets Tab reach the link so the key handling in eventFilter can open it.
    txtWebsiteLink->setFocusPolicy(Qt::StrongFocus);
    lblNotice = Label(Panel1, "lblNotice", 244, 16, 0);
    for (QLabel* label : {lblProduct, lblVersion, lblNotice}) label->setAttribute(Qt::WA_TransparentForMouseEvents);

    FormCreate();
}

void TfAbout::FormCreate() {
    lblProduct->setText(TAppinfo::AppTitle);
    lblVersion->setText(TAppinfo::VersionText);
    lblNotice->setText(TAppinfo::NoticeText);
    txtWebsiteLink->setText(TAppinfo::WebsiteURL);
    txtWebsiteLink->setToolTip(QStringLiteral("Visit website"));
    // A screen reader reads the address itself, as a sighted person sees it, and what it does.
    txtWebsiteLink->setAccessibleName(TAppinfo::WebsiteURL);
    txtWebsiteLink->setAccessibleDescription(QStringLiteral("Visit website"));

    const bool dark = TAppinfo::IsDarkTheme();
    // The white backdrop appears only in the light theme; in the dark theme the dialog's own
    // background shows through.
    rectWhiteBackground->setVisible(!dark);
    imgLogoDark->setVisible(dark);
    imgLogoLight->setVisible(!dark);
    const QColor link = dark ? QColor::fromRgba(0xFF6495EDu) : QColor::fromRgba(0xFF0000FFu);
    const QColor text = dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x20, 0x20, 0x20);
    for (QLabel* label : {lblProduct, lblVersion, lblNotice})
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name()));
    txtWebsiteLink->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(link.name()));

    // Sizes the label to its text, then centres it. For example, a 180-wide link gives x = (400 -
    // 180) / 2 = 110. The y of 181 lies between the version label, which ends at 162, and the
    // notice at 244.
    txtWebsiteLink->adjustSize();
    txtWebsiteLink->move((width() - txtWebsiteLink->width()) / 2, 181);
}

void TfAbout::txtWebsiteLinkClick() { OpenURL(txtWebsiteLink->text()); }

bool TfAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtWebsiteLink) {
        // The font is copied, changed and set back, because a widget's font cannot be changed in
        // place.
        QFont font = txtWebsiteLink->font();
        switch (event->type()) {
            case QEvent::Enter:
                font.setUnderline(true);
                txtWebsiteLink->setFont(font);
                txtWebsiteLink->setCursor(Qt::PointingHandCursor);
                break;
            case QEvent::Leave:
                font.setUnderline(false);
                txtWebsiteLink->setFont(font);
                txtWebsiteLink->unsetCursor();
                break;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) txtWebsiteLinkClick();
                // Every release on the link is consumed, not only left clicks, so it is never
                // passed on to the panel, whose release would close the box.
                return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Return, keypad Enter and Space open the link; other keys go on to the default
                // handling.
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                    txtWebsiteLinkClick();
                    return true;
                }
                break;
            }
            default:
                break;
        }
    } else if (watched == Panel1 && event->type() == QEvent::MouseButtonRelease) {
        reject();  // a click on the panel itself closes the box
        return true;
    }
    // Events that are not handled above go on to the dialog's own handling.
    return QDialog::eventFilter(watched, event);
}
