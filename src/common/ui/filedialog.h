#pragma once
// Choosing a file to open goes through here, so that tests can give the answer.
#include <QString>
#include <functional>

class QWidget;

namespace filedialog {

// Asks for an existing file, starting in `folder`; an empty text when cancelled.
QString openFile(QWidget* parent, const QString& title, const QString& folder);

// Replaces the dialog (tests): the answerer gets the title and the starting folder and returns
// the chosen path, or an empty text for a cancel. Pass nullptr to restore the dialog.
using Answerer = std::function<QString(const QString& title, const QString& folder)>;
void setAnswerer(Answerer a);

}  // namespace filedialog
