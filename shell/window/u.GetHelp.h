// F1 help: every data-entry control has a topic on the help site, found by its object name.
#pragma once

#include <QHash>
#include <QString>

class QObject;
class QWidget;

// Control name -> topic; exact, case-sensitive. Unknown names get "general".
const QHash<QString, QString>& HelpTopics();
QString HelpTopicOf(const QString& controlName);

// Opens the help page of the control's topic (or "general" without a control).
void ShowHelpTopic(QObject* control);
// Key-down handler: F1 opens the control's help page and the key is consumed (Key set to 0);
// every other key passes unchanged.
void HelpKeyDown(QObject* control, int& Key);
// Routes F1 on the given widgets to HelpKeyDown (installs one shared event filter).
void AttachHelpKey(std::initializer_list<QWidget*> controls);
