/*
 * Maps control object names to help topics and opens the topic's page, either through an installed
 * opener or on the help site. F1 reaches ShowHelpTopic in two ways: a form's key-down handler can
 * call HelpKeyDown, or AttachHelpKey can install one shared event filter on the controls.
 */
#include "u.GetHelp.h"

#include "u.AppInfo.h"
#include "u.Messages.h"
#include "u.OpenURL.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

// Several controls share one topic; the pledge edit and both of its radio buttons all open
// "pledge-money".
const QHash<QString, QString>& HelpTopics() {
    static const QHash<QString, QString> topics = {
        {"edPlanName", "plan-name"},         {"dtStartMonth", "start-month"},   {"cbPayoffStrategy", "payoff-strategy"},
        {"edPledgeMoney", "pledge-money"},   {"rbDeferred", "pledge-money"},    {"rbImmediate", "pledge-money"},
        {"dtOneOffDate", "oneoff-date"},     {"nbOneOffAmount", "oneoff-amount"}, {"sgPayments", "one-offs"},
        {"edDebtType", "debt-type"},         {"edCreditorName", "creditor-name"}, {"edAPR", "apr"},
        {"edBalance", "balance"},            {"edPayment", "payment"},
        {"fCompare", "compare"},             {"btnCompare", "compare"},
    };
    return topics;
}

QString HelpTopicOf(const QString& controlName) {
    return HelpTopics().value(controlName, QStringLiteral("general"));
}

namespace {

// Empty until SetHelpPageOpener installs one; ShowHelpPage tests it before each call.
THelpPageOpener& Opener() {
    static THelpPageOpener opener;
    return opener;
}

}  // namespace

// Returns the old opener so a caller can restore it; installing an empty one brings back the
// help-site URL.
THelpPageOpener SetHelpPageOpener(THelpPageOpener opener) {
    THelpPageOpener previous = Opener();
    Opener() = std::move(opener);
    return previous;
}

void ShowHelpPage(const QString& topic) {
    try {
        if (Opener())
            Opener()(topic);
        else
            OpenURL(TAppinfo::HelpBaseURL + QStringLiteral("help.php?topic=%1").arg(topic));
    } catch (const std::exception& e) {
        KtMsgDialog(QStringLiteral("Unable to open help page: ") + QString::fromUtf8(e.what()), 2);
    }
}

void ShowHelpTopic(QObject* control) {
    // A null control looks up "unknown", which is not in the table, so it opens "general".
    ShowHelpPage(HelpTopicOf(control ? control->objectName() : QStringLiteral("unknown")));
}

void HelpKeyDown(QObject* control, int& Key) {
    if (Key != Qt::Key_F1) return;
    ShowHelpTopic(control);
    Key = 0;
}

namespace {

class THelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // F1 is claimed at ShortcutOverride so no shortcut takes it. The filter returns false
        // there so a key press follows, then returns true for that press after opening help.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F1) {
                if (event->type() == QEvent::KeyPress) HelpKeyDown(watched, key);
                event->accept();
                return event->type() == QEvent::KeyPress;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void AttachHelpKey(std::initializer_list<QWidget*> controls) {
    // One filter with no parent, created on the first call and kept for the life of the process,
    // serves every control passed in.
    static THelpKeyFilter* filter = new THelpKeyFilter();
    for (QWidget* w : controls)
        if (w) w->installEventFilter(filter);
}
