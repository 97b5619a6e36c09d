// Grabs the window's two pages, with a demo trace drawn, to PNG files when
// KESTROVA_SCREENSHOT_DIR names a folder, for looking at the layout;
// otherwise does nothing.
#include <gtest/gtest.h>

#include <QDir>

#include "app/main_window.h"
#include "fake_dialogs.h"
#include "platform/demo_uart.h"
#include "qt_app.h"

namespace kestrova {

TEST(MainWindowScreenshot, GrabsBothPagesWhenAsked) {
  const QString dir = qEnvironmentVariable("KESTROVA_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "KESTROVA_SCREENSHOT_DIR not set";
  EnsureQApp();
  TFakeDialogs dialogs;
  TWindowRig rig;
  rig.IniPath = QDir(dir).filePath(QStringLiteral("Kestrova.ini")).toStdString();
  TMainWindow w(dialogs, rig);
  w.ShowGrid->SetChecked(true);
  w.VGridCap->SetChecked(true);
  w.VGridSp->SetValue(500);
  w.CTSColor->SetColor(clRed);
  w.DSRColor->SetColor(clGreen);
  w.RIColor->SetColor(clBlue);
  w.DCDColor->SetColor(clPurple);
  TTrace t;
  t.Append({0, 0});
  uint8_t last = 0;
  for (uint64_t us = 1; us < 10000; ++us) {
    const uint8_t v = DemoLevels(us * 1000);
    if (v != last) t.Append({double(us), double(v)});
    last = v;
  }
  t.Append({10000, 0});
  w.ReplaceTrace(std::move(t));
  w.TrackBar1->SetPosition(1500);
  w.TrackBar2->SetPosition(4200);
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath("kestrova-port.png")));
  w.PageControl->setCurrentWidget(w.TabSheet4);
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath("kestrova-diagram.png")));
}

}  // namespace kestrova
