// Opening a VCD whose signals are not named CTS, DSR, RI, DCD: the window
// asks which of them stand for the lines, and the choice dialog itself.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "acquisition/trace_file.h"
#include "app/main_window.h"
#include "fake_dialogs.h"
#include "platform/sim_uart.h"
#include "qt_app.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace kestrova {
namespace {

// As sigrok-cli writes its demo driver's logic channels, with a clock that
// is no line.
const char* kDemoVcd =
    "$timescale 1 us $end\n$scope module libsigrok $end\n"
    "$var wire 1 ! D0 $end\n$var wire 1 \" D1 $end\n$var wire 8 % bus $end\n$var wire 1 # D2 $end\n"
    "$var wire 1 $ D3 $end\n$var wire 1 & clk $end\n"
    "$upscope $end\n$enddefinitions $end\n"
    "#0 1! 0\" 0# 1$ 0&\n#5 0! 1\" 1# 0$ 1&\n#20 1! 0\" 1$\n#25 1\"\n#40 0!\n#150\n";

// Runs the window against fake dialogs: a test queues the answers first, triggers the action, then
// checks the questions and errors the fakes recorded. The members that the window's constructor is
// given, or points to through the rig, are declared before it and so outlive it.
class TraceLinesTest : public ::testing::Test {
 protected:
  TraceLinesTest() {
    EnsureQApp();
    dir = FreshTestFolder("kestrova-lines");
    TWindowRig rig;
    rig.Clock = &uart.Clock();
    rig.IniPath = (dir / "Kestrova.ini").string();
    window = std::make_unique<TMainWindow>(dialogs, rig);
  }
  ~TraceLinesTest() override {
    // The members are destroyed only after this body, so the window is ended by hand before the
    // folder with its ini file goes.
    window.reset();
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before its path is returned.
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    return (dir / name).string();
  }
  void OpenFile(const std::string& path) {
    dialogs.open_answers = {QString::fromStdString(path)};
    window->OpenTrace->trigger();
  }

  fs::path dir;
  TFakeDialogs dialogs;
  TSimUart uart{TSimUart::TTimeMode::Virtual, 500};
  std::unique_ptr<TMainWindow> window;
};

TEST_F(TraceLinesTest, OtherNamesAskForTheLinesFirstFourPreselected) {
  const std::string path = Write("demo.vcd", kDemoVcd);
  // The answer holds indices into the offered names in the order CTS, DSR, RI, DCD, with -1 for no
  // signal. The eight-bit bus is not offered, so clk is index 4: {4, -1, -1, 0} means CTS from
  // clk, DCD from D0 and the other two lines unused.
  dialogs.lines_answers = {TTraceLineIndices{4, -1, -1, 0}};
  OpenFile(path);
  // The text after << is evaluated only on failure, so errors[0] is not touched while the list is
  // empty.
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();
  ASSERT_EQ(dialogs.lines_questions.size(), 1u);
  const auto& q = dialogs.lines_questions[0];
  EXPECT_EQ(q.file, QStringLiteral("demo.vcd"));
  EXPECT_EQ(q.signalNames, (QStringList{"D0", "D1", "D2", "D3", "clk"}));  // one-bit, in file order
  EXPECT_EQ(q.chosen, (TTraceLineIndices{0, 1, 2, 3}));
  EXPECT_EQ(window->Trace(), ReadTraceFile(path, TVcdLineChoice{"clk", "", "", "D0"}));
  EXPECT_EQ(window->TrackBar1->Max(), 150);

  // Cancelled: the trace stays.
  OpenFile(Write("other.vcd", std::string(kDemoVcd) + "#300\n"));
  // A count of 2 shows that the second file was asked about too, without reusing the first answer.
  // That file runs on to 300, so a trace still equal to the first one proves that nothing was
  // replaced.
  EXPECT_EQ(dialogs.lines_questions.size(), 2u);
  EXPECT_EQ(window->Trace(), ReadTraceFile(path, TVcdLineChoice{"clk", "", "", "D0"}));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(TraceLinesTest, FilesWithTheLinesNamedOpenWithoutAsking) {
  TTrace t;
  // The high four bits are the levels and the low four the changes: 0x11 is CTS up and just
  // changed, 0x10 is CTS still up with no change. Such a record must also survive the way through
  // the file.
  for (const TTraceRecord& r : {TTraceRecord{0, 0}, TTraceRecord{3, 0x11}, TTraceRecord{4, 0x10}, TTraceRecord{9, 0}})
    t.Append(r);
  const std::string ours = (dir / "ours.vcd").string();
  WriteTraceFile(t, ours);
  OpenFile(ours);
  EXPECT_EQ(window->Trace(), t);
  // One signal with a line's name is enough to open without a question, even beside the unknown x.
  // The two records are the rise at 0 and the end at 8.
  OpenFile(Write("dsr.vcd", "$timescale 1 us $end\n$var wire 1 a DSR $end\n$var wire 1 b x $end\n"
                            "$enddefinitions $end\n#0\n1a\n#8\n"));
  EXPECT_EQ(window->Trace().size(), 2u);
  // A CSV with semicolons and a decimal comma, as in 2,5. The last row has separators only and
  // adds no record, which leaves three.
  OpenFile(Write("t.csv", "time_us;state;CTS;DSR;RI;DCD\n0;0;0;0;0;0\n2,5;16;1;0;0;0\n7;0;0;0;0;0\n;;;;;\n"));
  EXPECT_EQ(window->Trace().size(), 3u);
  EXPECT_TRUE(dialogs.lines_questions.empty());
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();
}

TEST_F(TraceLinesTest, SigrokDemoCaptureOpensWithTheFirstFourChannels) {
  if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "sigrok-cli is not installed; skipped";
  const std::string path = (dir / "sigrok.vcd").string();
  const std::string cmd = "sigrok-cli -d demo --channels D0,D1,D2,D3 --samples 2000 -O vcd > '" + path + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  dialogs.lines_answers = {TTraceLineIndices{0, 1, 2, 3}};
  OpenFile(path);
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors[0].text.toStdString();
  ASSERT_EQ(dialogs.lines_questions.size(), 1u);
  EXPECT_EQ(dialogs.lines_questions[0].signalNames, (QStringList{"D0", "D1", "D2", "D3"}));
  EXPECT_EQ(window->Trace(), ReadTraceFile(path, TVcdLineChoice{"D0", "D1", "D2", "D3"}));
  // The samples come from another program, so only a lower bound is checked, enough to rule out a
  // nearly empty trace.
  EXPECT_GT(window->Trace().size(), 10u);
}

// Answers the lines dialog about to open: picks `pick` in the RI list and
// presses OK or Cancel.
void AnswerLinesDialog(int pick, bool ok) {
  // The timer fires once an event loop runs, which here is the modal dialog's own. So this
  // function must be called before the dialog opens, and the lambda copies its arguments because
  // the function has returned by then.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<TTraceLinesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* ri = box->findChild<QComboBox*>(QStringLiteral("RI_Signal"));
    ASSERT_NE(ri, nullptr);
    ri->setCurrentIndex(pick);
    box->findChild<QDialogButtonBox*>()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  });
}

TEST(TraceLinesDialogTest, ListsNoneAndTheSignalsPerLine) {
  EnsureQApp();
  TTraceLinesDialog d(QStringLiteral("a.vcd"), {"D0", "D1", "D2"}, {0, 1, 2, -1});
  const char* names[] = {"CTS_Signal", "DSR_Signal", "RI_Signal", "DCD_Signal"};
  for (int k = 0; k < 4; ++k) {
    auto* list = d.findChild<QComboBox*>(QString::fromLatin1(names[k]));
    ASSERT_EQ(list, d.Signal(k));
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("(нет)"));
    EXPECT_EQ(list->itemText(3), QStringLiteral("D2"));
    // Entry 0 is "(нет)", so signal i stands at entry i + 1 and -1 at entry 0: the choice {0, 1,
    // 2, -1} selects entries 1, 2, 3 and 0.
    EXPECT_EQ(list->currentIndex(), k < 3 ? k + 1 : 0);
  }
  EXPECT_EQ(d.Chosen(), (TTraceLineIndices{0, 1, 2, -1}));

  TTraceLineIndices chosen{0, 1, 2, -1};
  AnswerLinesDialog(0, true);
  EXPECT_TRUE(ChooseTraceLines(nullptr, QStringLiteral("a.vcd"), {"D0", "D1", "D2"}, chosen));
  // Picking entry 0 for RI turns its 2 into -1; the lines not touched keep their signals.
  EXPECT_EQ(chosen, (TTraceLineIndices{0, 1, -1, -1}));
  // Entry 1 would make RI signal 0, but Cancel must leave the caller's choice as it was.
  AnswerLinesDialog(1, false);
  EXPECT_FALSE(ChooseTraceLines(nullptr, QStringLiteral("a.vcd"), {"D0", "D1", "D2"}, chosen));
  EXPECT_EQ(chosen, (TTraceLineIndices{0, 1, -1, -1}));
}

}  // namespace
}  // namespace kestrova
