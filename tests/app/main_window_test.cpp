// The main window on the simulated UART in virtual time: its start-up from
// the settings file, the capture run as the controls drive it, the markers,
// the redraw errors and the save.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquisition/port_route.h"
#include "app/main_window.h"
#include "cli/cli.h"
#include "display/diagram_renderer.h"
#include "fake_dialogs.h"
#include "platform/sim_uart.h"
#include "qt_app.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace kestrova {

// Gives the tests the window's internal state. It stands outside the unnamed namespace because a
// friend declaration in another file could not name it there.
struct TMainWindowProbe {
  static uint32_t CaptureTime(const TMainWindow& w) { return w.FCaptureTime; }
  static uint16_t PortAddress(const TMainWindow& w) { return w.FPortAddress; }
  static bool StopRequested(const TMainWindow& w) { return w.FStopRequested; }
  static void Draw(TMainWindow& w) { w.DrawDiagram(); }
};

namespace {

// A window whose port is a simulated UART in virtual time. Every message
// pump of a waiting capture lets 100 µs pass and serves the arming timer as
// its one-second interval would.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    EnsureQApp();
    // The tests expect decimal commas, as in "1,234 мс" and PixPmsDiv=2,5. The destructor puts the
    // point back for the tests that follow.
    SetDecimalSeparator(',');
    dir = FreshTestFolder("kestrova-window");
    ini = (dir / "Kestrova.ini").string();
  }
  ~MainWindowTest() override {
    // Done by hand because on_pump is declared after window and would otherwise be destroyed
    // first, while the window's pump hook still refers to it. The folder also has to outlive the
    // window.
    window.reset();
    SetDecimalSeparator('.');
    fs::remove_all(dir);
  }

  // Each call destroys the previous window before the new one reads the settings file, so
  // references from an earlier call dangle afterwards. Without a router the fixture's fixed ports
  // are used. The simulated time, pumps and on_pump carry over.
  TMainWindow& Open(IPortRouter* router = nullptr) {
    window.reset();
    TWindowRig rig;
    rig.Ports = router ? router : &ports;
    rig.Clock = &uart.Clock();
    rig.IniPath = ini;
    // Pumped dereferences window, which is set only when make_unique has returned, so construction
    // itself must not pump.
    rig.AfterPump = [this] { Pumped(); };
    window = std::make_unique<TMainWindow>(dialogs, rig);
    return *window;
  }
  void Pumped() {
    uart.AdvanceNs(100000);
    ++pumps;
    TMainWindow& w = *window;
    if (w.StartTimer->Enabled()) {
      // The first pump that finds the timer enabled marks the start, and a pump that finds it off
      // clears the mark, so every capture of a test gets its own delay. The timer is served 10000
      // pumps of 100 µs after the mark.
      if (!arming) arm_start = uart.NowNs();
      arming = true;
      if (uart.NowNs() - arm_start >= 1000000000u) w.StartTimerTimer(w.StartTimer);
    } else {
      arming = false;
    }
    // Runs after the timer has been served, so a test's hook sees the state this pump led to.
    if (on_pump) on_pump(w);
    // The count is never reset, so the limit covers all captures of one test together. Comparing
    // for equality reports the failure once.
    if (pumps == kMaxPumps) {
      ADD_FAILURE() << "the capture never ended by itself";
      w.StopButtonClick(w.StopButton);
    }
  }
  static constexpr int kMaxPumps = 100000;  // 10 s of waiting
  // Binary mode keeps the line ends as given, and the temporary stream closes the file at the end
  // of the statement, before a window reads it.
  void PutIni(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
  // A CTS pulse from 100 to 300 µs.
  static TTrace CtsPulse() {
    TTrace t;
    t.Append({0, 0});
    t.Append({100, 0x10});
    t.Append({300, 0});
    return t;
  }
  // Copies the records, so the result stays valid when the next capture or window replaces the
  // trace.
  std::vector<TTraceRecord> Records() const {
    std::vector<TTraceRecord> r;
    for (size_t i = 0; i < window->Trace().size(); ++i) r.push_back(window->Trace()[i]);
    return r;
  }

  fs::path dir;
  std::string ini;
  TFakeDialogs dialogs;
  // Each port access takes 500 ns of virtual time: a recording pass of one write and one read
  // lasts 1 µs, as the capture test checks.
  TSimUart uart{TSimUart::TTimeMode::Virtual, 500};
  TNullComDevice device;
  TFixedPortRouter ports{uart, device, "Имитация"};
  // Declared after the dialogs, the UART and the router it refers to.
  std::unique_ptr<TMainWindow> window;
  std::function<void(TMainWindow&)> on_pump;
  bool arming = false;
  uint64_t arm_start = 0;
  int pumps = 0;
};

// ---- start-up and settings

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsAndCloseWritesThemInOrder) {
  // No settings file exists in the fresh folder, so every field takes its default.
  TMainWindow& w = Open();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Kestrova ver. 1.2"));
  EXPECT_EQ(w.PortComboBox->ItemIndex(), 0);
  EXPECT_EQ(w.AdrText->Caption(), QStringLiteral("03F8"));
  EXPECT_EQ(w.CaptureTime->Text(), QStringLiteral("10"));
  EXPECT_EQ(TMainWindowProbe::CaptureTime(w), 10u);
  EXPECT_EQ(w.StatusBar1->PanelText(0), QStringLiteral("Используется TSC: НЕТ"));
  EXPECT_EQ(w.StatusBar1->PanelText(1), QStringLiteral("Частота таймера: 1000"));  // 1 GHz counter
  for (TCheckBox* b : {w.CTS_Enabled, w.DSR_Enabled, w.RI_Enabled, w.DCD_Enabled, w.DCD_Start}) EXPECT_TRUE(b->Checked());
  for (TCheckBox* b : {w.CTS_Inv, w.DSR_Inv, w.RI_Inv, w.DCD_Inv, w.CTS_Start, w.DSR_Start, w.RI_Start, w.ShowGrid,
                       w.VGridCap, w.VGridEven, w.HoldRTS, w.HoldDTR, w.CBUseTSC})
    EXPECT_FALSE(b->Checked()) << b->objectName().toStdString();
  for (TRzToolButton* b : {w.CTSColor, w.DSRColor, w.RIColor, w.DCDColor}) EXPECT_EQ(b->Color(), clBlack);
  EXPECT_TRUE(w.GridInMCS->Checked());
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w.Label4->Caption(), QStringLiteral("0 mcs"));  // nothing moved a marker yet

  w.close();
  const std::string expected =
      "[main]\ncom_num=0\nCaptureTime=10\nPixPmsSpin=1\nPixPmsDiv=1\nShowGrid=0\nVGridCap=0\n"
      "VGridEven=0\nVGridSp=10\nHoldRTS=0\nHoldDTR=0\nUseTSC=0\nShowCTS=1\nShowDSR=1\nShowRI=1\n"
      "ShowDCD=1\nInvCTS=0\nInvDSR=0\nInvRI=0\nInvDCD=0\nWaitCTS=0\nWaitDSR=0\nWaitRI=0\n"
      "WaitDCD=1\nGridIn=mcs\n[colors]\nCTSColor=0\nDSRColor=0\nRIColor=0\nDCDColor=0\n"
      "[Window]\nState=wsNormal\n";
  // The file is compared as a whole, so the order of sections and keys counts as much as the
  // values.
  EXPECT_EQ(ReadAll(ini), expected);
  EXPECT_TRUE(dialogs.errors.empty());

  // A second start reads back what the first one left.
  TMainWindow& again = Open();
  EXPECT_EQ(again.CaptureTime->Text(), QStringLiteral("10"));
  EXPECT_TRUE(again.DCD_Start->Checked());
  again.close();
  // Loading and saving again changes nothing, so the written form of each default reads back as
  // the same default.
  EXPECT_EQ(ReadAll(ini), expected);
}

// One settings file and the check to run on the window opened from it; the name marks failures.
struct TLoadCase {
  const char* name;
  const char* ini;
  std::function<void(TMainWindow&)> check;
};

TEST_F(MainWindowTest, LoadBringsStoredValuesIntoTheFields) {
  const std::vector<TLoadCase> cases = {
      {"other_case", "[MAIN]\nCOM_NUM = 1\nCaptureTime=\"50\"\n",
       [](TMainWindow& w) {
         // Section and key are found although they are in upper case and blanks surround the
         // equals sign.
         EXPECT_EQ(w.PortComboBox->ItemIndex(), 1);
         EXPECT_EQ(w.AdrText->Caption(), QStringLiteral("02F8"));
         // The quotes around 50 are dropped before the number is read.
         EXPECT_EQ(TMainWindowProbe::CaptureTime(w), 50u);
       }},
      {"ranges", "[main]\nCaptureTime=0\nPixPmsSpin=250\nPixPmsDiv=2,5\nVGridSp=5000000\n",
       [](TMainWindow& w) {
         // A number outside its range goes to the nearer limit: 0 to 1 here, 250 to 100 and
         // 5000000 to 1000000 below.
         EXPECT_EQ(w.CaptureTime->Text(), QStringLiteral("1"));
         EXPECT_EQ(TMainWindowProbe::CaptureTime(w), 1u);
         EXPECT_EQ(w.PixPmsSpin->Text(), QStringLiteral("100"));
         // 2,5 becomes 3: the half goes up, where rounding to even would give 2.
         EXPECT_EQ(w.PixPmsDiv->Text(), QStringLiteral("3"));
         EXPECT_EQ(w.VGridSp->Text(), QStringLiteral("1000000"));
       }},
      {"garbage", "[main]\ncom_num=x\nCaptureTime=ten\nShowCTS=yes\n[colors]\nCTSColor=$FF\n",
       [](TMainWindow& w) {
         // Text that is not a number leaves the default, here item 0 and below a time of 10; "yes"
         // likewise leaves the box checked.
         EXPECT_EQ(w.PortComboBox->ItemIndex(), 0);
         EXPECT_EQ(w.CaptureTime->Text(), QStringLiteral("10"));
         EXPECT_TRUE(w.CTS_Enabled->Checked());
         // $FF is read as a hexadecimal number.
         EXPECT_EQ(w.CTSColor->Color(), clRed);
       }},
      {"no_port", "[main]\ncom_num=7\n",
       [](TMainWindow& w) {
         // An item number beyond the list selects nothing, and the address becomes zero.
         EXPECT_EQ(w.PortComboBox->ItemIndex(), -1);
         EXPECT_EQ(w.AdrText->Caption(), QStringLiteral("0000"));
       }},
      {"ms_upper_case", "[main]\nGridIn=MCS\n",
       [](TMainWindow& w) {
         // Unlike section and key names, this value is matched with its case: MCS is not mcs, so
         // the unit becomes milliseconds.
         EXPECT_TRUE(w.GridInMS->Checked());
         EXPECT_FALSE(w.GridInMCS->Checked());
         EXPECT_EQ(w.Label4->Caption(), QStringLiteral("0 мс"));  // the selector's click ran
       }},
      {"state_empty", "[Window]\nState=\n", [](TMainWindow& w) { EXPECT_TRUE(w.windowState() & Qt::WindowMaximized); }},
      {"state_minimized", "[Window]\nState=wsMinimized\n",
       [](TMainWindow& w) { EXPECT_TRUE(w.windowState() & Qt::WindowMaximized); }},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PutIni(c.ini);
    // Every case gets a new window, so no field keeps a value from the case before.
    c.check(Open());
  }
}

TEST_F(MainWindowTest, SaveKeepsUnknownContentAndWritesWhatTheFieldsHold) {
  // 9 names no item and us is not mcs, so the save below writes them as -1 and ms, while the
  // comment, the unknown key and the unknown section stay.
  PutIni("; mine\n[main]\nkeep=1\ncom_num=9\nGridIn=us\n[other]\nx=y\n");
  TMainWindow& w = Open();
  w.CaptureTime->SetText(QStringLiteral("5000000"));  // typed, not yet brought into range
  w.close();
  const std::string text = ReadAll(ini);
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // file, the order of its lines included.
  EXPECT_EQ(text.rfind("; mine\n[main]\nkeep=1\ncom_num=-1\n", 0), 0u) << text;
  EXPECT_NE(text.find("CaptureTime=5000000"), std::string::npos);
  EXPECT_NE(text.find("GridIn=ms"), std::string::npos);
  EXPECT_NE(text.find("[other]\nx=y\n"), std::string::npos);
  // The next load brings the typed value into range.
  EXPECT_EQ(Open().CaptureTime->Text(), QStringLiteral("1000000"));
}

TEST_F(MainWindowTest, AFailedSaveIsReportedAndTheWindowStillCloses) {
  // No folder or file can be created under /proc, even by root, so the save fails whoever runs the
  // test. Loading finds no file and takes the defaults.
  ini = "/proc/kestrova-no-such-folder/Kestrova.ini";
  TMainWindow& w = Open();
  w.show();
  w.close();
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, QStringLiteral("Kestrova v. 1.2"));
  EXPECT_EQ(dialogs.errors[0].text, QString::fromStdString("Unable to write to " + ini + "."));
}

TEST_F(MainWindowTest, CounterSwitchFollowsTheTimerNotTheBox) {
  TMainWindow& w = Open();  // the simulated processor has no time-stamp counter
  w.CBUseTSC->SetChecked(true);
  EXPECT_EQ(w.StatusBar1->PanelText(0), QStringLiteral("Используется TSC: НЕТ"));
  // The box stays checked although the timer did not switch, so the box alone does not tell which
  // counter is in use.
  EXPECT_TRUE(w.CBUseTSC->Checked());

  uart.SetTSC(true, 2500);
  // Open destroys the window w refers to; only t may be used from here on.
  TMainWindow& t = Open();
  t.CBUseTSC->SetChecked(true);
  EXPECT_EQ(t.StatusBar1->PanelText(0), QStringLiteral("Используется TSC: ДА"));
  EXPECT_EQ(t.StatusBar1->PanelText(1), QStringLiteral("Частота таймера: 2500"));
  t.CBUseTSC->SetChecked(false);
  EXPECT_EQ(t.StatusBar1->PanelText(0), QStringLiteral("Используется TSC: НЕТ"));
  EXPECT_EQ(t.StatusBar1->PanelText(1), QStringLiteral("Частота таймера: 1000"));
}

// ---- port and address

TEST_F(MainWindowTest, AddressDialogParsesOrReportsAndAPortItemReplacesIt) {
  TMainWindow& w = Open();
  // Typed text, address shown, error or not. A $ or 0x prefix means hexadecimal, otherwise the
  // text is decimal: 760 is 2*256 + 15*16 + 8, or 2F8. Only the low 16 bits stay, so $12345 gives
  // 2345 and -1 gives FFFF. A leading blank is accepted, a trailing one is not, and 3F8 without a
  // prefix is an error that sets the address to zero.
  const struct {
    std::optional<QString> typed;
    const char* shown;
    bool error;
  } cases[] = {
      {QStringLiteral("$2F8"), "02F8", false}, {QStringLiteral("760"), "02F8", false},
      {QStringLiteral("0x3e8"), "03E8", false}, {QStringLiteral(" $3F8"), "03F8", false},
      {QStringLiteral("$12345"), "2345", false}, {QStringLiteral("-1"), "FFFF", false},
      {QStringLiteral("0"), "0000", false},     {QStringLiteral("$3F8 "), "0000", true},
      {QStringLiteral("3F8"), "0000", true},    {QStringLiteral(""), "0000", true},
      {std::nullopt, "03F8", false},  // Cancel gives the prefilled text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.value_or(QStringLiteral("<cancel>")).toStdString());
    // Messages add up over the loop, so they are cleared to count only this case's.
    dialogs.messages.clear();
    dialogs.input_answers = {c.typed};
    w.AdrButtonClick(w.AdrButton);
    EXPECT_EQ(w.AdrText->Caption(), QString::fromLatin1(c.shown));
    ASSERT_EQ(dialogs.messages.size(), c.error ? 1u : 0u);
    if (c.error) {
      EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Ошибка"));
      EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Ошибка ввода"));
    }
  }
  // The case before Cancel left the address at 0000, yet the prefilled text is $03F8. Cancel
  // therefore sets the address anew instead of keeping the current one.
  EXPECT_EQ(dialogs.input_prompts.back(),
            QStringLiteral("Новый адрес|Введите новый адрес в шестнадцатиричном формате|$03F8"));
  w.PortComboBox->SetItemIndex(3);
  // The handler is called by hand, after the index is set, and the item's address replaces the
  // typed one.
  w.PortComboBoxChange(w.PortComboBox);
  EXPECT_EQ(w.AdrText->Caption(), QStringLiteral("02E8"));
}

// ---- capture

TEST_F(MainWindowTest, CaptureRecordsReportsAndSetsTheMarkerRange) {
  PutIni("[main]\nCaptureTime=10\n");
  // Waveform times are in microseconds. The first 1000000 covers the one-second arming delay, so
  // DCD rises 500 µs after it and CTS 3000 µs after it.
  uart.SetWaveform({{1000000 + 500, 0x80}, {1000000 + 3000, 0x90}});  // DCD, then CTS as well
  TMainWindow& w = Open();
  w.TrackBar2->SetPosition(100);
  // Starts true and is and-ed at every pump, so a single pump with the wrong buttons makes it
  // false for good.
  bool idle_seen_in_wait = true;
  on_pump = [&](TMainWindow& win) {
    idle_seen_in_wait &= !win.StartButton->isEnabled() && win.StopButton->isEnabled() && !win.PageControl->isEnabled();
  };
  w.StartButtonClick(w.StartButton);
  EXPECT_TRUE(idle_seen_in_wait);
  EXPECT_TRUE(w.StartButton->isEnabled());
  EXPECT_FALSE(w.StopButton->isEnabled());
  EXPECT_TRUE(w.PageControl->isEnabled());
  EXPECT_EQ(w.StaticText10->Color(), clBtnFace);
  EXPECT_FALSE(w.StartTimer->Enabled());

  const std::vector<TTraceRecord> r = Records();
  // The starting record, DCD's level, the CTS rise, the cleared change bit and the closing record.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].Time, 0);
  EXPECT_EQ(r[0].State, 0);
  EXPECT_EQ(r[1].State, 0x80);  // the trigger's read took DCD's change bit; the first pass stores the level
  EXPECT_EQ(r[1].Time, 1.0);
  // 0x91 is the level 0x90 plus the CTS change bit 0x01. Reading the status register clears that
  // bit, so the next pass stores 0x90 as a change of its own.
  EXPECT_EQ(r[2].State, 0x91);  // the CTS rise, then its change bit cleared one pass later
  EXPECT_EQ(r[3].State, 0x90);
  EXPECT_EQ(r[3].Time - r[2].Time, 1.0);  // one pass: an MCR write and an MSR read
  EXPECT_EQ(r[4].State, 0);
  // CaptureTime=10 is in milliseconds and record times are in microseconds, hence 10000.
  EXPECT_NEAR(r.back().Time, 10000, 1000);

  EXPECT_EQ(w.StatusBar1->PanelText(2), QStringLiteral("Время последнего захвата: 10 ms"));
  const int32_t max = static_cast<int32_t>(std::nearbyint(r.back().Time));
  EXPECT_EQ(w.TrackBar1->Max(), max);
  EXPECT_EQ(w.TrackBar2->Position(), 100);  // inside the new range, kept
  // At the default scale of 1/1 one microsecond takes one pixel, so the width equals the marker
  // range.
  EXPECT_EQ(w.ScrollBox1->DiagramWidth(), max);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowTest, HeldLinesAsTheModemControlRegisterSeesThem) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold);
    // DCD is the default trigger. It is switched off here so that only the DSR edge starts the
    // recording.
    PutIni(hold ? "[main]\nHoldRTS=1\nHoldDTR=1\nWaitDCD=0\nWaitDSR=1\n" : "[main]\nWaitDCD=0\nWaitDSR=1\n");
    // The UART's clock runs on from one round to the next, so the edge is set relative to now:
    // nanoseconds turned into microseconds, the arming second, and 200 µs more.
    uart.SetWaveform({{uart.NowNs() / 1000.0 + 1000200, 0x20}});
    uart.SetMcr(0x03);  // both lines up before the capture
    TMainWindow& w = Open();
    uint8_t mcr_in_arming = 0xFF;
    // Overwritten at each pump, so it ends with the value at the last pump before the recording.
    on_pump = [&](TMainWindow&) { mcr_in_arming = uart.Mcr(); };
    w.StartButtonClick(w.StartButton);
    // Bits 0 and 1 of the modem control register are DTR and RTS. Both were up before the capture,
    // so 0x00 shows that a line not held is lowered.
    EXPECT_EQ(mcr_in_arming & 0x03, hold ? 0x03 : 0x00);
    EXPECT_EQ(uart.Mcr() & 0x03, hold ? 0x03 : 0x00);  // RTS pulsed at the start only, unless held
    // Takes this round's edge away before the next round sets its own.
    uart.SetWaveform({});
  }
}

TEST_F(MainWindowTest, StopEndsAWaitingCaptureWithoutARedraw) {
  TMainWindow& w = Open();
  w.DCD_Start->SetChecked(false);  // no trigger: only Stop ends the wait
  // A marker text: a redraw writes its own text into this panel, so a surviving x proves that none
  // took place.
  w.StatusBar1->SetPanelText(3, QStringLiteral("x"));
  int n = 0;
  on_pump = [&](TMainWindow& win) {
    if (++n == 20000) win.StopButtonClick(win.StopButton);  // 2 s: in the trigger wait
  };
  w.StartButtonClick(w.StartButton);
  const std::vector<TTraceRecord> r = Records();
  // Nothing was triggered, so there are just the starting record and the closing one.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].State, 0);
  EXPECT_LT(r[1].Time, 10);
  EXPECT_EQ(w.StatusBar1->PanelText(2), QStringLiteral("Время последнего захвата: 0 ms"));
  EXPECT_EQ(w.StatusBar1->PanelText(3), QStringLiteral("x"));  // not redrawn
  EXPECT_EQ(w.TrackBar1->Max(), 1);
  EXPECT_TRUE(uart.Mcr() & 0x02);  // the start-of-recording RTS pulse never ended

  // Stopped in the arming delay: the indicator never turns red.
  n = 0;
  on_pump = [&](TMainWindow& win) {
    // Three pumps are 0.3 ms, far inside the one-second delay.
    if (++n == 3) win.StopButtonClick(win.StopButton);
  };
  bool red = false;
  // Sets a known colour first, so that a red seen later can come only from this capture.
  w.StaticText10->SetColor(clBtnFace);
  // A copy of the current hook. The new hook calls it, and calling on_pump itself there would
  // recurse without end.
  auto watch = on_pump;
  on_pump = [&](TMainWindow& win) {
    watch(win);
    red |= win.StaticText10->Color() == clRed;
  };
  w.StartButtonClick(w.StartButton);
  EXPECT_FALSE(red);
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_FALSE(w.StartTimer->Enabled());
}

TEST_F(MainWindowTest, ClosingDuringAWaitSavesAndEndsTheCapture) {
  TMainWindow& w = Open();
  w.DCD_Start->SetChecked(false);
  w.show();
  on_pump = [&](TMainWindow& win) {
    // 50 pumps are 5 ms, so the window closes while the arming delay still runs.
    if (pumps == 50) win.close();
  };
  w.StartButtonClick(w.StartButton);
  // This test wrote no settings file, so its existence proves that closing saved one.
  EXPECT_TRUE(fs::exists(ini));
  // The same two records as after Stop: closing ends the wait in the same way.
  EXPECT_EQ(Records().size(), 2u);
}

TEST_F(MainWindowTest, APortThatCannotBeOpenedIsExplainedAndTheWindowIsIdle) {
  uart.SetOpenError("Нет прав на порты ввода-вывода");
  TMainWindow& w = Open();
  w.StartButtonClick(w.StartButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Нет прав на порты ввода-вывода"));
  EXPECT_TRUE(w.StartButton->isEnabled());
  EXPECT_TRUE(w.PageControl->isEnabled());
  EXPECT_TRUE(w.Trace().empty());
  // No pump took place, so the failure came before the arming delay and nobody waits for it.
  EXPECT_EQ(pumps, 0);
}

// The simulated UART under every item, with devices beyond COM4 listed.
class TListingRouter final : public IPortRouter {
 public:
  // Keeps references only, so the backend and the device must outlive the router.
  TListingRouter(IPortBackend& backend, IComDevice& device) : backend_(backend), device_(device) {}
  // Read anew at each call, so a test that changes devices makes them look plugged in or
  // unplugged.
  std::vector<std::string> ExtraItems() override { return devices; }
  TPortRoute RouteFor(const std::string& item, uint16_t) override {
    // The log shows which item the window asked for, since every item gets the same backend and
    // device.
    routed.push_back(item);
    return {&backend_, &device_, "Доступ к " + item};
  }
  std::vector<std::string> devices;
  std::vector<std::string> routed;

 private:
  IPortBackend& backend_;
  IComDevice& device_;
};

TEST_F(MainWindowTest, DevicesBeyondCom4AreListedRoutedAndRememberedByName) {
  TListingRouter router(uart, device);
  router.devices = {"ttyUSB0", "ttyACM1"};
  // Item -1 together with a device name selects the entry by its name, wherever it stands in the
  // list.
  PutIni("[main]\ncom_num=-1\ndevice=ttyACM1\nCaptureTime=2\n");
  TMainWindow& w = Open(&router);
  // Four COM items come first and the two listed devices follow, so ttyUSB0 has index 4.
  ASSERT_EQ(w.PortComboBox->count(), 6);
  EXPECT_EQ(w.PortComboBox->itemText(4), QStringLiteral("ttyUSB0"));
  EXPECT_EQ(w.PortComboBox->Text(), QStringLiteral("ttyACM1"));
  EXPECT_EQ(w.AccessText->Caption(), QStringLiteral("Доступ к ttyACM1\nобычный приоритет"));
  // Opening the window has already asked for a route, as the caption shows; clearing the log
  // leaves only the capture's request.
  router.routed.clear();
  // DCD rises 500 µs after the arming second, counted from the present simulated time.
  uart.SetWaveform({{uart.NowNs() / 1000.0 + 1000500, 0x80}});
  w.StartButtonClick(w.StartButton);
  EXPECT_EQ(router.routed, std::vector<std::string>{"ttyACM1"});
  EXPECT_GE(w.Trace().size(), 2u);

  // Unplugged while chosen: kept in the list, so the port does not change
  // unseen; a new device joins it.
  router.devices = {"ttyUSB3"};
  // Opening the list reads the devices again: ttyUSB0 goes, ttyUSB3 comes, and only the chosen
  // ttyACM1 stays although it is no longer listed.
  w.PortComboBox->showPopup();
  w.PortComboBox->hidePopup();
  EXPECT_EQ(w.PortComboBox->Text(), QStringLiteral("ttyACM1"));
  EXPECT_NE(w.PortComboBox->findText(QStringLiteral("ttyUSB3")), -1);
  EXPECT_EQ(w.PortComboBox->findText(QStringLiteral("ttyUSB0")), -1);
  w.close();
  const std::string saved = ReadAll(ini);
  EXPECT_NE(saved.find("com_num=-1\ndevice=ttyACM1\n"), std::string::npos) << saved;

  // Gone at the next start: no port selected, as for a missing COM item.
  router.devices = {};
  // The first window is destroyed here, so w must not be used below. The new one reads
  // device=ttyACM1, which the router no longer lists.
  TMainWindow& w2 = Open(&router);
  EXPECT_EQ(w2.PortComboBox->ItemIndex(), -1);
  // Only the four COM items: the missing device is not added for the sake of its stored name.
  EXPECT_EQ(w2.PortComboBox->count(), 4);

  // Back on a COM item the name is cleared, so a typed address later does
  // not bring the device back.
  w2.PortComboBox->SetItemIndex(1);
  w2.close();
  EXPECT_NE(ReadAll(ini).find("com_num=1\ndevice=\n"), std::string::npos) << ReadAll(ini);
  // The window refers to the local router, which ends with this test body, before the fixture's
  // destructor would reset the window.
  window.reset();
}

// ---- markers and diagram

TEST_F(MainWindowTest, MouseSetsMarkersAndReadoutsInEitherUnit) {
  TMainWindow& w = Open();
  const auto down = [&](TMouseButton b, int64_t x) { w.ImageMouseDown(w.Image, b, {}, x, 0); };
  // The left button moves TrackBar1 and the right one TrackBar2. Label6 shows the second position
  // less the first: 100 - 40 = 60.
  down(TMouseButton::mbLeft, 40);
  down(TMouseButton::mbRight, 500);  // beyond Max = 100 before a capture
  EXPECT_EQ(w.TrackBar1->Position(), 40);
  EXPECT_EQ(w.TrackBar2->Position(), 100);
  EXPECT_EQ(w.Label6->Caption(), QStringLiteral("60 мкс"));

  TTrace t;
  t.Append({0, 0});
  t.Append({50000, 0});
  // The new trace ends at 50000 µs, so the markers may now go far beyond the first range of 100.
  w.ReplaceTrace(std::move(t));
  down(TMouseButton::mbLeft, 3000);
  down(TMouseButton::mbRight, 1234);
  EXPECT_EQ(w.Label4->Caption(), QStringLiteral("3000 мкс"));
  // The difference keeps its sign: 1234 - 3000 = -1766.
  EXPECT_EQ(w.Label6->Caption(), QStringLiteral("-1766 мкс"));
  w.GridInMS->SetChecked(true);
  EXPECT_EQ(w.Label4->Caption(), QStringLiteral("3 мс"));
  EXPECT_EQ(w.Label5->Caption(), QStringLiteral("1,234 мс"));
  EXPECT_EQ(w.Label6->Caption(), QStringLiteral("-1,766 мс"));

  // Both buttons held, then the middle button, then a click where A is.
  TShiftState both;
  both.Left = both.Right = true;
  // One move with both buttons held puts both markers at 777, so their difference is 0.
  w.ImageMouseMove(w.Image, both, 777, 0);
  EXPECT_EQ(w.Label6->Caption(), QStringLiteral("0 мс"));
  w.StatusBar1->SetPanelText(3, QStringLiteral("x"));
  down(TMouseButton::mbMiddle, 10);
  down(TMouseButton::mbLeft, 777);
  EXPECT_EQ(w.StatusBar1->PanelText(3), QStringLiteral("x"));  // nothing moved: no redraw
  EXPECT_EQ(w.TrackBar1->Position(), 777);

  // Scale 2/1 maps columns back half-even; a divisor typed as 0 moves nothing.
  w.PixPmsSpin->SetValue(2);
  // At two pixels per microsecond column 5 is 2.5 and goes to the even 2, while column 7 is 3.5
  // and goes to the even 4.
  down(TMouseButton::mbLeft, 5);
  EXPECT_EQ(w.TrackBar1->Position(), 2);
  down(TMouseButton::mbLeft, 7);
  EXPECT_EQ(w.TrackBar1->Position(), 4);
  // SetText is called directly, so the exception reaches the test; typed keys go through the
  // window's error report, as the next test shows.
  EXPECT_THROW(w.PixPmsDiv->SetText(QStringLiteral("0")), EMathError);  // the redraw fails
  down(TMouseButton::mbLeft, 100);
  EXPECT_EQ(w.TrackBar1->Position(), 4);
}

TEST_F(MainWindowTest, RedrawErrorsAreReportedAndTheNextUsableValueDraws) {
  TMainWindow& w = Open();
  w.show();
  TTrace t;
  t.Append({0, 0});
  t.Append({100, 0x10});
  t.Append({250, 0});
  w.ReplaceTrace(std::move(t));
  w.ShowGrid->SetChecked(true);
  EXPECT_EQ(w.ScrollBox1->DiagramWidth(), 250);
  w.StatusBar1->SetPanelText(3, QStringLiteral("x"));
  // What the user types goes through the general error report.
  const auto type = [&](TRzSpinEdit* spin, const char* text) {
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::fromLatin1(text));
  };
  type(w.PixPmsDiv, "0");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, QStringLiteral("Kestrova v. 1.2"));
  EXPECT_EQ(dialogs.errors[0].text, QStringLiteral("Floating point division by zero."));
  // The failed redraw leaves the earlier picture, 250 pixels wide, and the panel untouched.
  EXPECT_EQ(w.ScrollBox1->DiagramWidth(), 250);
  EXPECT_EQ(w.StatusBar1->PanelText(3), QStringLiteral("x"));
  type(w.PixPmsDiv, "2");
  // 250 µs at a scale of 1/2 give 125 pixels.
  EXPECT_EQ(w.ScrollBox1->DiagramWidth(), 125);
  w.StatusBar1->SetPanelText(3, QStringLiteral("x"));
  type(w.VGridSp, "0");
  ASSERT_EQ(dialogs.errors.size(), 2u);
  // The wording differs from the scale's error: the spacing is divided by as an integer, the scale
  // divisor as a floating-point number.
  EXPECT_EQ(dialogs.errors[1].text, QStringLiteral("Division by zero."));
  EXPECT_EQ(w.StatusBar1->PanelText(3), QStringLiteral("x"));
  type(w.VGridSp, "10");
  // Still two errors. The field holds 1 on its way to 10, and neither value fails.
  EXPECT_EQ(dialogs.errors.size(), 2u);
  EXPECT_NE(w.StatusBar1->PanelText(3), QStringLiteral("x"));
}

TEST_F(MainWindowTest, TheViewShowsTheRenderersPixels) {
  TMainWindow& w = Open();
  w.resize(800, 600);
  w.show();
  w.ReplaceTrace(CtsPulse());
  QApplication::processEvents();
  // Taken after the window is shown and laid out; the comparison below needs both pictures to have
  // the same height.
  const int h = w.ScrollBox1->PictureHeight();
  // These values repeat the window's defaults. They are given by position, so they must follow any
  // change in the field order of TDiagramSettings.
  const TBitmap8 bmp = RenderBitmap(w.Trace(), TDiagramSettings{1, 1, 10, false, false, false, true, {true, true, true, true},
                                                                {}, {}, 0, 0},
                                    h);
  const QImage shot = w.Image->grab().toImage();
  ASSERT_GE(shot.height(), h);
  // Samples every 7th row and 13th column. x stays below 300, the width of a 300 µs trace at one
  // pixel per microsecond.
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < 300; x += 13) {
      // The bitmap stores palette indexes, so the colour is looked up before it is compared with
      // the screen's.
      const TColor c = bmp.Palette[bmp.Row(y)[x]];
      ASSERT_EQ(QColor(shot.pixel(x, y)), QColor(ColorR(c), ColorG(c), ColorB(c))) << x << "," << y;
    }
}

TEST_F(MainWindowTest, SaveWritesThePictureAndTheTraceTypes) {
  TMainWindow& w = Open();
  // Nothing captured yet: a clear error, no file.
  dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / "empty").string()), 3)};
  w.SaveImage->trigger();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "empty.bmp"));

  w.ReplaceTrace(CtsPulse());
  // Chosen name, filter number, name written, image format. A name without an extension gets the
  // filter's, and an extension already there is kept even when it does not fit. The filter alone
  // decides the content: c.jpg with filter 3 holds a BMP.
  const struct {
    const char* name;
    int type;
    const char* written;
    const char* format;
  } cases[] = {{"a", 1, "a.jpg", "jpeg"}, {"b", 2, "b.jpeg", "jpeg"}, {"c.jpg", 3, "c.jpg", "bmp"},
               {"d.png", 4, "d.png", "gif"}, {"e", 5, "e.vcd", nullptr}, {"f", 6, "f.csv", nullptr},
               {"g", 7, "g.png", "png"},     {"h.gif", 7, "h.gif", "png"},  {"i", 8, "i.svg", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / c.name).string()), c.type)};
    w.SaveImgButtonClick(w.SaveImgButton);
    ASSERT_TRUE(fs::exists(dir / c.written));
    // The dialog state takes over the completed name, with the added extension.
    EXPECT_EQ(w.SavePictureDialog1.FileName.toStdString(), (dir / c.written).string());
    if (c.format) {
      QImage img;
      // The format is passed explicitly because the extension can mislead: h.gif holds a PNG.
      ASSERT_TRUE(img.load(QString::fromStdString((dir / c.written).string()), c.format));
      EXPECT_EQ(img.width(), 300);
      EXPECT_EQ(img.height(), w.ScrollBox1->PictureHeight());
    }
  }
  const QStringList filter = dialogs.save_dialog_opened_with.back().Filter.split(QLatin1Char('|'));
  // Eight filters, each a label and a pattern. Filter n counts from 1 and has its label at
  // 2*(n-1), so PNG, number 7, is at 12 and SVG, number 8, at 14.
  ASSERT_EQ(filter.size(), 16);
  EXPECT_EQ(filter[12], QStringLiteral("PNG (*.png)"));
  EXPECT_EQ(filter[14], QStringLiteral("SVG (*.svg)"));
  // The first 24 characters reach just to the end of RI.
  EXPECT_EQ(ReadAll(dir / "f.csv").substr(0, 24), "time_us,state,CTS,DSR,RI");
  EXPECT_NE(ReadAll(dir / "i.svg").find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

// A file without a write bit is refused as a plain write would be, also for
// root, and stays as it was.
TEST_F(MainWindowTest, SaveOverAWriteProtectedFileIsRefused) {
  TMainWindow& w = Open();
  w.ReplaceTrace(CtsPulse());
  const struct {
    const char* name;
    int type;
  } cases[] = {{"a.jpg", 1}, {"b.bmp", 3}, {"c.gif", 4}, {"d.vcd", 5}, {"e.csv", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = dir / c.name;
    std::ofstream(p) << "old";
    // Done after the old content is written. The fixture can still delete the file, since that
    // depends on the folder's permissions.
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    dialogs.errors.clear();
    dialogs.save_answers = {std::make_pair(QString::fromStdString(p.string()), c.type)};
    w.SaveImage->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text.toStdString(), "Cannot create file \"" + p.string() + "\". Permission denied.");
    EXPECT_EQ(ReadAll(p), "old");
  }
}

// The command line draws from the settings file the window left, the saved
// trace, the markers and the height exactly what the window saves.
TEST_F(MainWindowTest, CommandLineRenderGivesTheWindowsPictureBytes) {
  TMainWindow& w = Open();
  TTrace t;
  // The states mix several lines and change bits: 0x24 for i = 0, 0x91 for 1, 0x80 for 2, 0x35 for
  // 3. Times are multiples of a quarter microsecond, which have short exact decimals in the CSV.
  // The last is 40 * 137.25 = 5490, so the closing record at 5600 keeps the order.
  for (int i = 0; i <= 40; ++i) t.Append({i * 137.25, static_cast<double>((i % 2 ? 0x11 : 0x00) | (i % 3 ? 0x80 : 0x24))});
  t.Append({5600, 0});
  w.ReplaceTrace(std::move(t));
  // The settings differ from their defaults, so one that failed to pass through the settings file
  // would change the picture.
  w.PixPmsSpin->SetValue(3);
  w.PixPmsDiv->SetValue(2);
  w.ShowGrid->SetChecked(true);
  w.VGridCap->SetChecked(true);
  w.VGridSp->SetValue(700);
  w.GridInMS->SetChecked(true);
  w.RI_Inv->SetChecked(true);
  w.DSR_Enabled->SetChecked(false);
  w.DCDColor->SetColor(clRed);
  // Marker positions are not stored in the settings file, so the command line below gets the same
  // two numbers as options.
  w.TrackBar1->SetPosition(1234);
  w.TrackBar2->SetPosition(4321);
  const auto save = [&](const std::string& name, int type) {
    dialogs.save_answers = {std::make_pair(QString::fromStdString((dir / name).string()), type)};
    w.SaveImgButtonClick(w.SaveImgButton);
    // A failed ASSERT leaves only this lambda, not the test.
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();
  };
  const struct {
    const char* ext;
    int type;
  } formats[] = {{"jpg", 1}, {"bmp", 3}, {"gif", 4}};
  // The CSV is the command line's input, so the trace makes a round trip through text before it is
  // drawn again.
  save("trace.csv", 6);
  for (const auto& f : formats) save(std::string("window.") + f.ext, f.type);
  const std::string height = std::to_string(w.ScrollBox1->PictureHeight());
  // Closing writes the settings file that the command line reads, so it must come before the runs
  // below.
  w.close();
  for (const auto& f : formats) {
    SCOPED_TRACE(f.ext);
    const std::string out = (dir / (std::string("cli.") + f.ext)).string();
    std::ostringstream o, e;
    ASSERT_EQ(cli::RunCli({"render", (dir / "trace.csv").string(), "--ini", ini, "--marker-a", "1234", "--marker-b",
                           "4321", "--height", height, "-o", out},
                          o, e),
              cli::kExitOk)
        << e.str();
    const std::string cli_bytes = ReadAll(out);
    // Without this check two empty results would count as equal.
    EXPECT_FALSE(cli_bytes.empty());
    // Compared inside EXPECT_TRUE, so a difference does not print the binary contents.
    EXPECT_TRUE(cli_bytes == ReadAll(dir / (std::string("window.") + f.ext)));
  }
}

TEST_F(MainWindowTest, OpenedTraceReplacesTheCurrentOneOrLeavesItOnError) {
  TMainWindow& w = Open();
  // Inside the first range of 100 but beyond the 40 µs of the trace opened next.
  w.TrackBar1->SetPosition(90);
  const fs::path good = dir / "good.csv", bad = dir / "bad.csv";
  std::ofstream(good) << "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n12.5,17,1,0,0,0\n40,0,0,0,0,0\n";
  std::ofstream(bad) << "time_us,state,CTS,DSR,RI,DCD\n0,0,0,0,0,0\n5,16,1,0,0,0\n3,0,0,0,0,0\n";
  dialogs.open_answers = {QString::fromStdString(good.string())};
  w.OpenTrace->trigger();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();
  ASSERT_EQ(w.Trace().size(), 3u);
  EXPECT_EQ(w.Trace()[1].Time, 12.5);
  EXPECT_EQ(w.TrackBar1->Max(), 40);
  EXPECT_EQ(w.TrackBar1->Position(), 40);  // pulled back, as after a shorter capture
  EXPECT_EQ(w.ScrollBox1->DiagramWidth(), 40);

  dialogs.open_answers = {QString::fromStdString(bad.string())};
  w.OpenTrace->trigger();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].text.contains(QStringLiteral("строка 4:"))) << dialogs.errors[0].text.toStdString();
  EXPECT_EQ(w.Trace().size(), 3u);  // the current trace stays
}

}  // namespace
}  // namespace kestrova
