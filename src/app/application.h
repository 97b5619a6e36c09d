#pragma once
// The program's start and end: the application object with its title, the
// main window and the about box, and the message loop.
#include <QApplication>

namespace kestrova {

class TMainWindow;
class TAboutForm;

// The one main window and the about box, while they exist.
extern TMainWindow* MainWindow;
extern TAboutForm* AboutForm;

// Titles the application and takes the locale's decimal separator.
void InitApplication(QApplication& app);

// Runs the program: creates the window and the about box, shows the window
// and dispatches events until it has been closed.
int RunApplication(int argc, char** argv);

}  // namespace kestrova
