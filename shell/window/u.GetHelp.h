// F1 help: every data-entry control has a help topic, found by its object name; the topic names
// the manual's page that the help window opens.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// Control name -> topic; exact, case-sensitive. Unknown names get "general".
const QHash<QString, QString>& HelpTopics();
QString HelpTopicOf(const QString& controlName);

// Opens the help page of the control's topic (or "general" without a control).
void ShowHelpTopic(QObject* control);
// Opens the page of a topic. The main window installs the opener that shows its help window, so
// dialogs of lower layers reach it without knowing it; without one, the help site's page opens.
// An error on the way is shown as "Unable to open help page: ...".
void ShowHelpPage(const QString& topic);
using THelpPageOpener = std::function<void(const QString& topic)>;
THelpPageOpener SetHelpPageOpener(THelpPageOpener opener);
// Key-down handler: F1 opens the control's help page and the key is consumed (Key set to 0);
// every other key passes unchanged.
void HelpKeyDown(QObject* control, int& Key);
// Routes F1 on the given widgets to HelpKeyDown (installs one shared event filter).
void AttachHelpKey(std::initializer_list<QWidget*> controls);
