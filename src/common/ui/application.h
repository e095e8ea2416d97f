#pragma once
// What every run of the windows sets up once its QApplication exists: the program's and the
// tests'.

namespace ui {

// Italian texts, the database notices, the preparation window, painting during FTP transfers, and
// the keys every window shares: Return presses the button that has the focus, as Space does. Call
// once after the application object exists.
void setUpApplication();

}  // namespace ui
