// Grabs the window's pages, with a demo trace drawn, to PNG files when
// KESTROVA_SCREENSHOT_DIR names a folder, for looking at the layout;
// otherwise does nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "../acquisition/decoder_signals.h"
#include "app/decoder_panel.h"
#include "app/main_window.h"
#include "fake_dialogs.h"
#include "platform/demo_uart.h"
#include "qt_app.h"

namespace kestrova {

// Builds the window in SetUp, feeds it a sampled demo trace and saves what it paints as PNG files.
// SetUp skips the test when no folder is named, so a test body runs only when there is a window to
// use. Each test sets up the window first and then calls Grab, which captures its state at that
// moment.
class MainWindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = qEnvironmentVariable("KESTROVA_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "KESTROVA_SCREENSHOT_DIR not set";
    EnsureQApp();
    TWindowRig rig;
    rig.IniPath = QDir(dir).filePath(QStringLiteral("Kestrova.ini")).toStdString();
    window = std::make_unique<TMainWindow>(dialogs, rig);
  }
  bool Grab(const char* name) {
    window->show();
    // Handles the layout and paint events that show() queued before the picture is taken. save()
    // picks the PNG format from the name's suffix and returns false when the file can't be
    // written.
    QApplication::processEvents();
    return window->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
  }

  QString dir;
  TFakeDialogs dialogs;
  std::unique_ptr<TMainWindow> window;
};

TEST_F(MainWindowScreenshot, GrabsBothPagesWhenAsked) {
  TMainWindow& w = *window;
  w.ShowGrid->SetChecked(true);
  w.VGridCap->SetChecked(true);
  w.VGridSp->SetValue(500);
  w.CTSColor->SetColor(clRed);
  w.DSRColor->SetColor(clGreen);
  w.RIColor->SetColor(clBlue);
  w.DCDColor->SetColor(clPurple);
  w.ReplaceTrace(testsig::SampleLevels(DemoLevels, 10000));
  w.TrackBar1->SetPosition(1500);
  w.TrackBar2->SetPosition(4200);
  ASSERT_TRUE(Grab("kestrova-port.png"));
  w.PageControl->setCurrentWidget(w.TabSheet4);
  ASSERT_TRUE(Grab("kestrova-diagram.png"));
}

// The UART demo's text in the bands under the diagram.
TEST_F(MainWindowScreenshot, GrabsTheDecoderBandsOfTheUartDemoWhenAsked) {
  TMainWindow& w = *window;
  w.RIColor->SetColor(clBlue);
  w.ReplaceTrace(testsig::SampleLevels(UartDemoLevels, 20000));
  // Both decoders read the same RI line, so one picture shows two protocols tried on one signal.
  w.Decoders()->SetDecoder(0, "uart:line=RI");
  w.Decoders()->SetDecoder(1, "nec:line=RI");
  w.PageControl->setCurrentWidget(w.Decoders()->TabSheet6);
  ASSERT_TRUE(Grab("kestrova-decoders.png"));
}

}  // namespace kestrova
