#pragma once
// Help: our own HTML pages in the "help" folder of the program folder, shown in one help window. Topics are
// found by context id through help/KVL-Context.txt ("id page" per line); What's This pop-up texts come from
// help/KVL-PopUp.txt (".topic id" followed by the text lines).
#include <QString>

class QWidget;

namespace Help {
// The folder of the pages; by default the "help" folder beside the executable.
QString Folder();
void SetFolder(const QString &folder);

void ShowTopics();                  // the contents page
void ShowContext(int contextId);    // the page of a context id; the contents page for an unknown id
void ShowPage(const QString &page); // a page of the help folder by its file name
void CloseAll();
bool IsShown();
QString CurrentPage(); // file name of the page shown, empty when the window is closed

// The pop-up text of a topic id; empty when the file or the topic is missing.
QString PopupText(int topicId);
// A control's What's This text from its pop-up topic; the topic id stays with the control ("kvlHelpId").
void SetPopupTopic(QWidget *w, int topicId);
} // namespace Help
