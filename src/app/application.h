#pragma once
// The program's start and end: the application object with its title, the
// main window and the about box, and the message loop.
#include <QApplication>
#include <functional>

#include "app/main_window.h"

namespace kestrova {

class TMainWindow;
class TAboutForm;

// The one main window and the about box, while they exist.
extern TMainWindow* MainWindow;
extern TAboutForm* AboutForm;

// Titles the application and takes the locale's decimal separator.
void InitApplication(QApplication& app);

// Runs the program: creates the window and the about box, shows the window
// and dispatches events until it has been closed. make_rig is called once
// the application object exists.
int RunApplication(int argc, char** argv, const std::function<TWindowRig()>& make_rig);

}  // namespace kestrova
