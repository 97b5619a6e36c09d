#pragma once
// One QApplication for the whole test executable, made on first use; GUI
// tests call EnsureQApp() before they create a widget.
#include <QApplication>

inline QApplication* EnsureQApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char arg0[] = "kestrova-app-tests";
  static char* argv[] = {arg0, nullptr};
  // Left alive until the process ends: widgets of static tests may outlive main.
  return new QApplication(argc, argv);
}
