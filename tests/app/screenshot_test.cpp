// Grabs the window's two pages to PNG files when KESTROVA_SCREENSHOT_DIR
// names a folder, for looking at the layout; otherwise does nothing.
#include <gtest/gtest.h>

#include <QDir>

#include "app/main_window.h"
#include "fake_dialogs.h"
#include "qt_app.h"

namespace kestrova {

TEST(MainWindowScreenshot, GrabsBothPagesWhenAsked) {
  const QString dir = qEnvironmentVariable("KESTROVA_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "KESTROVA_SCREENSHOT_DIR not set";
  EnsureQApp();
  TFakeDialogs dialogs;
  TMainWindow w(dialogs);
  w.PortComboBox->SetItemIndex(0);
  w.PortComboBoxChange(w.PortComboBox);
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath("kestrova-port.png")));
  w.PageControl->setCurrentWidget(w.TabSheet4);
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath("kestrova-diagram.png")));
}

}  // namespace kestrova
