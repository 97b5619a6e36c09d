// The window's decoders: the page, the bands strip under the diagram (only
// while a decoder is set), the list whose click sets marker A, the settings
// file's [decoders] section, the picture with its bands, the CSV; and the
// command line's decode giving what the window shows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquisition/port_route.h"
#include "acquisition/trace_file.h"
#include "app/decoder_panel.h"
#include "app/main_window.h"
#include "cli/cli.h"
#include "fake_dialogs.h"
#include "platform/ini_file.h"
#include "platform/sim_uart.h"
#include "qt_app.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace kestrova {
namespace {

// "A" then "B" as 10,000-baud UART on RI, idle low; the first start edge at
// `first` µs, the second 1100 µs later.
TTrace TwoBytes(double first = 100) {
  TTrace tr;
  tr.Append({0, 0});
  bool high = false;
  for (double t : {0.0, 100.0, 200.0, 700.0, 800.0, 900.0}) tr.Append({first + t, (high = !high) ? 64.0 : 0.0});
  for (double t : {1100.0, 1300.0, 1400.0, 1800.0, 1900.0, 2000.0})
    tr.Append({first + t, (high = !high) ? 64.0 : 0.0});
  tr.Append({first + 2500, 0});
  return tr;
}

class DecoderPanelTest : public ::testing::Test {
 protected:
  DecoderPanelTest() {
    EnsureQApp();
    dir = FreshTestFolder("kestrova-decoders");
    Open();
  }
  ~DecoderPanelTest() override {
    window.reset();
    fs::remove_all(dir);
  }
  void Open() {
    window.reset();
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Clock = &uart.Clock();
    rig.IniPath = Ini();
    window = std::make_unique<TMainWindow>(dialogs, rig);
    panel = window->Decoders();
  }
  std::string Ini() const { return (dir / "Kestrova.ini").string(); }
  QWidget* Strip() const { return window->findChild<QWidget*>(QStringLiteral("DecoderStrip")); }

  fs::path dir;
  TFakeDialogs dialogs;
  TSimUart uart{TSimUart::TTimeMode::Virtual, 500};
  TNullComDevice device;
  TFixedPortRouter ports{uart, device, "Имитация"};
  std::unique_ptr<TMainWindow> window;
  TDecoderPanel* panel = nullptr;
};

TEST_F(DecoderPanelTest, StripOnlyWhileADecoderIsSetAndTheWindowGrowsByIt) {
  TMainWindow& w = *window;
  ASSERT_NE(Strip(), nullptr);
  EXPECT_FALSE(Strip()->isVisibleTo(&w));
  const int panel_y = w.Panel1->y(), group_y = w.RzGroupBox1->y(), height = w.height(), min_h = w.minimumHeight();
  EXPECT_EQ(panel_y, 281);
  EXPECT_EQ(w.PageControl->widget(w.PageControl->count() - 1)->objectName(), QStringLiteral("TabSheet6"));
  EXPECT_EQ(w.PageControl->tabText(w.PageControl->count() - 1), QStringLiteral("Декодеры"));

  panel->SetDecoder(0, "uart:line=RI");
  EXPECT_TRUE(Strip()->isVisibleTo(&w));
  EXPECT_EQ(Strip()->geometry(), QRect(0, 281, w.width(), kBandHeight));
  EXPECT_EQ(w.Panel1->y(), panel_y + kBandHeight);
  EXPECT_EQ(w.RzGroupBox1->y(), group_y + kBandHeight);
  EXPECT_EQ(w.height(), height + kBandHeight);
  EXPECT_EQ(w.minimumHeight(), min_h + kBandHeight);
  EXPECT_EQ(w.ScrollBox1->height(), 256);
  panel->SetDecoder(2, "i2c:scl=CTS,sda=DSR");
  EXPECT_EQ(Strip()->height(), 2 * kBandHeight);
  EXPECT_EQ(w.height(), height + 2 * kBandHeight);
  // The page shows what was set, options in full.
  EXPECT_EQ(panel->DecoderName[2]->currentText(), QStringLiteral("i2c"));
  EXPECT_EQ(panel->DecoderOptions[2]->text(), QStringLiteral("scl=CTS,sda=DSR,idle=high"));

  panel->SetDecoder(0, "");
  panel->SetDecoder(2, "");
  EXPECT_FALSE(Strip()->isVisibleTo(&w));
  EXPECT_EQ(w.Panel1->y(), panel_y);
  EXPECT_EQ(w.height(), height);
  EXPECT_EQ(w.minimumHeight(), min_h);
}

TEST_F(DecoderPanelTest, PageControlsSetTheDecoderOrSayWhatIsWrong) {
  panel->DecoderName[1]->setCurrentIndex(panel->DecoderName[1]->findText(QStringLiteral("uart")));
  panel->DecoderOptions[1]->setText(QStringLiteral("line=RI,bits=12"));
  emit panel->DecoderOptions[1]->editingFinished();
  EXPECT_FALSE(panel->Decoder(1));
  EXPECT_NE(panel->DecoderStatus->Caption().indexOf(QStringLiteral("bits")), -1);
  panel->DecoderOptions[1]->setText(QStringLiteral("line=ri,baud=9600"));
  emit panel->DecoderOptions[1]->editingFinished();
  ASSERT_TRUE(panel->Decoder(1));
  EXPECT_EQ(panel->Decoder(1)->Text(), "uart:line=RI,baud=9600,bits=8,parity=none,stop=1,idle=low");
  EXPECT_TRUE(panel->DecoderStatus->Caption().isEmpty());
  panel->DecoderName[1]->setCurrentIndex(0);
  emit panel->DecoderName[1]->activated(0);
  EXPECT_FALSE(panel->Decoder(1));
}

TEST_F(DecoderPanelTest, ListClickPutsMarkerAOnTheStartRoundedHalfToEven) {
  TMainWindow& w = *window;
  panel->SetDecoder(0, "uart:line=RI,baud=10000");
  for (const auto& [first, want] : {std::pair{100.5, 100}, std::pair{101.5, 102}, std::pair{100.25, 100}}) {
    w.ReplaceTrace(TwoBytes(first));
    ASSERT_EQ(panel->AnnotationList->model()->rowCount(), 2);
    EXPECT_EQ(panel->AnnotationList->model()->index(1, 4).data().toString(), QStringLiteral("0x42 'B'"));
    panel->ListClicked(1);
    EXPECT_EQ(w.TrackBar2->Position(), 0);
    panel->ListClicked(0);
    EXPECT_EQ(w.TrackBar1->Position(), want) << first;
  }
  // The same through a click on the list.
  panel->ListClicked(1);
  EXPECT_EQ(w.TrackBar1->Position(), 1200);
}

TEST_F(DecoderPanelTest, SettingsFileKeepsTheDecodersOnlyWhenSet) {
  window->close();
  EXPECT_EQ(ReadAll(Ini()).find("decoders"), std::string::npos);
  // Other sections and keys of the file stay.
  {
    TIniFile ini(Ini());
    ini.WriteString("decoders", "note", "kept");
    ini.WriteString("decoders", "decoder2", "nec:line=DCD");
    ini.WriteString("decoders", "decoder4", "usb:line=RI");  // not a decoder: left out
  }
  Open();
  EXPECT_FALSE(panel->Decoder(0));
  ASSERT_TRUE(panel->Decoder(1));
  EXPECT_EQ(panel->Decoder(1)->Text(), "nec:line=DCD,idle=low");
  EXPECT_FALSE(panel->Decoder(3));
  EXPECT_TRUE(Strip()->isVisibleTo(window.get()));
  panel->SetDecoder(0, "spi:clk=CTS,mosi=DSR,cs=DCD");
  panel->SetDecoder(1, "");
  window->close();
  const TIniFile ini(Ini());
  EXPECT_EQ(ini.ReadString("decoders", "decoder1", ""), "spi:clk=CTS,mosi=DSR,cs=DCD,cs_active=low,mode=0,order=msb,bits=8");
  EXPECT_EQ(ini.ReadString("decoders", "decoder2", "?"), "");
  EXPECT_EQ(ini.ReadString("decoders", "decoder3", "none"), "none");
  EXPECT_EQ(ini.ReadString("decoders", "note", ""), "kept");
}

TEST_F(DecoderPanelTest, SavedPictureTakesTheBandsOnlyWhenTicked) {
  TMainWindow& w = *window;
  w.ReplaceTrace(TwoBytes());
  panel->SetDecoder(0, "uart:line=RI,baud=10000");
  panel->SetDecoder(1, "uart:line=RI,baud=9600");
  const int h = w.ScrollBox1->PictureHeight();
  auto saved_height = [&](const char* name) {
    dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / name).string()), 3)};
    w.SaveImgButtonClick(w.SaveImgButton);
    const std::string bmp = ReadAll(dir / name);
    EXPECT_GT(bmp.size(), 26u);
    int32_t height = 0;
    std::memcpy(&height, bmp.data() + 22, 4);
    return height;
  };
  EXPECT_EQ(saved_height("plain.bmp"), h);
  panel->BandsInPicture->setChecked(true);
  EXPECT_EQ(saved_height("bands.bmp"), h + 2 * kBandHeight);
}

TEST_F(DecoderPanelTest, AnnotationsSavedAsCsvAndTheCommandLineAgrees) {
  TMainWindow& w = *window;
  const fs::path trace = dir / "ab.csv";
  WriteTraceFile(TwoBytes(), trace.string());
  w.ReplaceTrace(ReadTraceFile(trace.string()));
  panel->SetDecoder(0, "uart:line=RI");
  panel->SetDecoder(3, "uart:line=RI,baud=10000,parity=even");
  dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / "marks").string()), 1)};
  panel->SaveAnnotationsButton->click();
  const std::string csv = ReadAll(dir / "marks.csv");
  EXPECT_EQ(csv.rfind("decoder,start_us,end_us,type,value,errors\n", 0), 0u) << csv;
  EXPECT_NE(csv.find("uart,100,1200,byte,0x41 'A',parity\n"), std::string::npos) << csv;

  // decode --json of the same file and decoders: the window's annotations.
  cli::TDecodeOptions o;
  o.Decoders = {ParseDecoder("uart:line=RI"), ParseDecoder("uart:line=RI,baud=10000,parity=even")};
  const std::vector<TDecoderResult> cli_results = cli::DecodeTrace(ReadTraceFile(trace.string()), o);
  const std::vector<TDecoderResult>& shown = panel->Results();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(cli::DecodeJson(cli_results), cli::DecodeJson(shown));
  EXPECT_EQ(panel->AnnotationList->model()->rowCount(), int(shown[0].Annotations.size() + shown[1].Annotations.size()));
  // The strip paints without complaint.
  EXPECT_FALSE(Strip()->grab().isNull());
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace kestrova

