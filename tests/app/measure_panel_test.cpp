// The window's measurements: the page of figures for A..B, the frequency of
// B − A, the pulse under the pointer, markers put on edges, zoom and pan;
// and the command line's measure giving what the page shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <filesystem>
#include <sstream>

#include "acquisition/port_route.h"
#include "acquisition/trace_file.h"
#include "app/main_window.h"
#include "app/measure_panel.h"
#include "cli/cli.h"
#include "fake_dialogs.h"
#include "platform/sim_uart.h"
#include "qt_app.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace kestrova {
namespace {

// CTS up at 10, 30, 50 and down at 20, 40; DSR up at 5 and down at 25; RI
// and DCD quiet; closed at `end`.
TTrace Square(double end = 60) {
  return {{0, 0}, {5, 0x22}, {10, 0x31}, {20, 0x21}, {25, 0x02}, {30, 0x11}, {40, 0x01}, {50, 0x11}, {end, 0}};
}

class MeasurePanelTest : public ::testing::Test {
 protected:
  MeasurePanelTest() {
    EnsureQApp();
    SetDecimalSeparator(',');
    dir = FreshTestFolder("kestrova-measure");
    TWindowRig rig;
    rig.Ports = &ports;
    rig.Clock = &uart.Clock();
    rig.IniPath = (dir / "Kestrova.ini").string();
    rig.AfterPump = [this] {
      uart.AdvanceNs(100000);
      if (rig_pump) rig_pump();
    };
    window = std::make_unique<TMainWindow>(dialogs, rig);
    panel = window->Measure();
  }
  ~MeasurePanelTest() override {
    window.reset();
    SetDecimalSeparator('.');
    fs::remove_all(dir);
  }

  QTableWidget* Table() const { return window->findChild<QTableWidget*>(QStringLiteral("MeasureTable")); }
  // The cell of the row with this label, in the column of this line.
  QString Cell(const char* label, const char* line) const {
    QTableWidget* t = Table();
    for (int r = 0; r < t->rowCount(); ++r) {
      if (t->verticalHeaderItem(r)->text() != QString::fromUtf8(label)) continue;
      for (int c = 0; c < t->columnCount(); ++c)
        if (t->horizontalHeaderItem(c)->text() == QString::fromLatin1(line)) return t->item(r, c)->text();
    }
    return QStringLiteral("<none>");
  }
  QStringList Columns() const {
    QStringList names;
    for (int c = 0; c < Table()->columnCount(); ++c) names << Table()->horizontalHeaderItem(c)->text();
    return names;
  }
  void Markers(int32_t a, int32_t b) {
    window->TrackBar1->SetPosition(a);
    window->TrackBar2->SetPosition(b);
  }
  void Wheel(int view_x, int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(view_x, 100), QPointF(view_x, 100), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->Image, &e);
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
    QMouseEvent e(type, at, window->Image->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(window->Image, &e);
  }

  fs::path dir;
  TFakeDialogs dialogs;
  TSimUart uart{TSimUart::TTimeMode::Virtual, 500};
  TNullComDevice device;
  TFixedPortRouter ports{uart, device, "Имитация"};
  std::unique_ptr<TMainWindow> window;
  TMeasurePanel* panel = nullptr;
  std::function<void()> rig_pump;  // after each message pump of a waiting capture
};

TEST_F(MeasurePanelTest, PageShowsTheFiguresOfABForEachShownRowInTheUnitChosen) {
  TMainWindow& w = *window;
  // A page of its own after the two of the settings.
  ASSERT_GE(w.PageControl->count(), 3);  // the decoders page follows
  EXPECT_EQ(w.PageControl->widget(0), w.TabSheet3);
  EXPECT_EQ(w.PageControl->widget(1), w.TabSheet4);
  EXPECT_EQ(w.PageControl->widget(2)->objectName(), QStringLiteral("TabSheet5"));
  EXPECT_EQ(w.PageControl->tabText(2), QStringLiteral("Измерения"));

  w.ReplaceTrace(Square());
  Markers(40, 10);  // either order
  EXPECT_EQ(Columns(), (QStringList{"CTS", "DSR", "RI", "DCD"}));
  EXPECT_EQ(Cell("Фронты (0→1)", "CTS"), QStringLiteral("2"));
  EXPECT_EQ(Cell("Спады (1→0)", "CTS"), QStringLiteral("2"));
  EXPECT_EQ(Cell("Время в 1", "CTS"), QStringLiteral("20 мкс"));
  EXPECT_EQ(Cell("Заполнение", "CTS"), QStringLiteral("66,67 %"));
  EXPECT_EQ(Cell("Период", "CTS"), QStringLiteral("20 мкс"));
  EXPECT_EQ(Cell("Частота", "CTS"), QStringLiteral("50 кГц"));
  EXPECT_EQ(Cell("Импульсы 0", "CTS"), QStringLiteral("1"));
  EXPECT_EQ(Cell("Время в 1", "DSR"), QStringLiteral("15 мкс"));
  EXPECT_EQ(Cell("Период", "DSR"), QStringLiteral("—"));
  EXPECT_EQ(w.findChild<TLabel*>(QStringLiteral("SpanFreqLabel"))->Caption(), QStringLiteral("33,3333 кГц"));

  // Inversion is the display's only: the recorded levels are measured.
  w.CTS_Inv->SetChecked(true);
  EXPECT_EQ(Cell("Время в 1", "CTS"), QStringLiteral("20 мкс"));
  EXPECT_EQ(Cell("Заполнение", "CTS"), QStringLiteral("66,67 %"));

  w.DSR_Enabled->SetChecked(false);
  EXPECT_EQ(Columns(), (QStringList{"CTS", "RI", "DCD"}));
  w.GridInMS->SetChecked(true);
  EXPECT_EQ(Cell("Время в 1", "CTS"), QStringLiteral("0,02 мс"));
  EXPECT_EQ(Cell("Импульс 1, средн.", "CTS"), QStringLiteral("0,01 мс"));

  // Beyond the trace's end the span is clipped; A = B has no frequency.
  Markers(45, 100);
  EXPECT_EQ(w.TrackBar2->Position(), 60);  // the track bar's maximum
  EXPECT_EQ(Cell("Время в 1", "CTS"), QStringLiteral("0,01 мс"));
  Markers(30, 30);
  EXPECT_EQ(w.findChild<TLabel*>(QStringLiteral("SpanFreqLabel"))->Caption(), QString());
  EXPECT_EQ(Cell("Заполнение", "CTS"), QStringLiteral("—"));

  // Another trace of the same length, markers unchanged: its own figures.
  TTrace other;
  for (size_t i = 0; i < Square().size(); ++i) other.Append({Square()[i].Time, 0});
  Markers(0, 60);
  EXPECT_EQ(Cell("Фронты (0→1)", "CTS"), QStringLiteral("3"));
  w.ReplaceTrace(std::move(other));
  EXPECT_EQ(Cell("Фронты (0→1)", "CTS"), QStringLiteral("0"));
}

TEST_F(MeasurePanelTest, ScaleStaysWhileACaptureRuns) {
  TMainWindow& w = *window;
  w.ReplaceTrace(Square(10000));
  QString during;
  rig_pump = [&] {
    Wheel(300, 120, Qt::ControlModifier);
    during = w.PixPmsSpin->Text();
    w.StopButtonClick(w.StopButton);
  };
  w.StartButtonClick(w.StartButton);
  EXPECT_EQ(during, QStringLiteral("1"));
  EXPECT_FALSE(w.Capturing());
  Wheel(300, 120, Qt::ControlModifier);
  EXPECT_EQ(w.PixPmsSpin->Text(), QStringLiteral("2"));
}

TEST_F(MeasurePanelTest, CommandLineMeasureGivesWhatThePageShows) {
  TMainWindow& w = *window;
  const std::string file = (dir / "trace.csv").string();
  WriteTraceFile(Square(), file);
  w.ReplaceTrace(ReadTraceFile(file));
  const struct {
    int32_t a, b;
  } spans[] = {{10, 40}, {0, 60}, {21, 29}, {50, 12}};
  for (const auto& s : spans) {
    Markers(s.a, s.b);
    std::ostringstream out, err;
    ASSERT_EQ(cli::RunCli({"measure", file, "--from", std::to_string(std::min(s.a, s.b)), "--to",
                           std::to_string(std::max(s.a, s.b)), "--json"},
                          out, err),
              cli::kExitOk)
        << err.str();
    EXPECT_EQ(out.str(), cli::MeasureJson(panel->Figures()) + "\n") << s.a << ".." << s.b;
    const std::vector<TFigureRow> rows = FigureRows(panel->Figures(), true);
    for (const TFigureRow& row : rows)
      for (int k = 0; k < kLineCount; ++k)
        EXPECT_EQ(Cell(row.Label, kLineNames[k]).toStdString(), row.Cells[size_t(k)]) << row.Label;
  }
}

TEST_F(MeasurePanelTest, TooltipTellsThePulseUnderThePointer) {
  TMainWindow& w = *window;
  w.ReplaceTrace(Square());
  // CTS's row is y 15..54, widened by half the gaps between rows.
  EXPECT_EQ(panel->PulseTip(15, 35).toStdString(),
            "CTS = 1 при 15 мкс\nИмпульс 1: 10 мкс\nПериод: 20 мкс (50 кГц), заполнение 50 %");
  EXPECT_EQ(panel->PulseTip(22, 60).toStdString(),
            "CTS = 0 при 22 мкс\nИмпульс 0: 10 мкс\nПериод: 20 мкс (50 кГц), заполнение 50 %");
  EXPECT_EQ(panel->PulseTip(3, 90).toStdString(), "DSR = 0 при 3 мкс\nИмпульс 0: —\nПериод: —");
  EXPECT_EQ(panel->PulseTip(15, 5), QString());    // the caption band
  EXPECT_EQ(panel->PulseTip(15, 230), QString());  // below the rows
  EXPECT_EQ(panel->PulseTip(70, 35), QString());   // beyond the end
  w.PixPmsSpin->SetValue(2);                       // two columns per µs
  EXPECT_TRUE(panel->PulseTip(31, 35).startsWith(QStringLiteral("CTS = 1 при 15,5 мкс")));
  w.GridInMS->SetChecked(true);
  EXPECT_TRUE(panel->PulseTip(31, 35).startsWith(QStringLiteral("CTS = 1 при 0,0155 мс")));
  w.CTS_Enabled->SetChecked(false);
  EXPECT_EQ(panel->PulseTip(31, 35), QString());  // no row drawn there

  // The diagram's own tooltip event shows it.
  w.CTS_Enabled->SetChecked(true);
  w.show();
  QHelpEvent help(QEvent::ToolTip, QPoint(31, 35), w.Image->mapToGlobal(QPoint(31, 35)));
  QApplication::sendEvent(w.Image, &help);
  EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("CTS = 1"))) << QToolTip::text().toStdString();
  QToolTip::hideText();
}

TEST_F(MeasurePanelTest, ShiftPutsAMarkerOnTheNearestEdgeOfTheRowUnderThePointer) {
  TMainWindow& w = *window;
  w.ReplaceTrace(Square());
  TShiftState shift;
  shift.Shift = true;
  w.ImageMouseDown(w.Image, TMouseButton::mbLeft, shift, 13, 35);
  EXPECT_EQ(w.TrackBar1->Position(), 10);
  w.ImageMouseDown(w.Image, TMouseButton::mbRight, shift, 27, 35);
  EXPECT_EQ(w.TrackBar2->Position(), 30);
  w.ImageMouseDown(w.Image, TMouseButton::mbRight, shift, 27, 90);  // DSR: its edge at 25
  EXPECT_EQ(w.TrackBar2->Position(), 25);
  w.ImageMouseDown(w.Image, TMouseButton::mbLeft, shift, 13, 145);  // RI has no edge
  EXPECT_EQ(w.TrackBar1->Position(), 13);
  w.ImageMouseDown(w.Image, TMouseButton::mbLeft, {}, 12, 35);  // without Shift
  EXPECT_EQ(w.TrackBar1->Position(), 12);
  shift.Left = true;
  w.ImageMouseMove(w.Image, shift, 44, 35);  // a drag follows the edges
  EXPECT_EQ(w.TrackBar1->Position(), 40);
  EXPECT_EQ(w.Label4->Caption(), QStringLiteral("40 мкс"));
}

TEST_F(MeasurePanelTest, CtrlArrowsMoveTheMarkerMovedLastFromEdgeToEdge) {
  TMainWindow& w = *window;
  w.ReplaceTrace(Square());
  // Pointer off the rows: every shown row's edges.
  panel->NextEdge->trigger();
  EXPECT_EQ(w.TrackBar1->Position(), 5);  // A until B has moved
  panel->NextEdge->trigger();
  EXPECT_EQ(w.TrackBar1->Position(), 10);
  w.TrackBar2->SetPosition(35);
  panel->PreviousEdge->trigger();
  EXPECT_EQ(w.TrackBar2->Position(), 30);
  EXPECT_EQ(w.Label5->Caption(), QStringLiteral("30 мкс"));
  // Over the DSR row: its edges only.
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(200, 90));
  panel->PreviousEdge->trigger();
  EXPECT_EQ(w.TrackBar2->Position(), 25);
  panel->NextEdge->trigger();
  EXPECT_EQ(w.TrackBar2->Position(), 25);  // no DSR edge after it
  w.TrackBar1->SetPosition(20);
  panel->PreviousEdge->trigger();
  EXPECT_EQ(w.TrackBar1->Position(), 5);

  // The keys reach the window even from a focused spin edit or track bar.
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.PageControl->setCurrentWidget(w.TabSheet4);
  w.PixPmsDiv->setFocus();
  QTest::keyClick(w.PixPmsDiv, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(w.TrackBar1->Position(), 25);
  w.TrackBar1->setFocus();
  QTest::keyClick(w.TrackBar1, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(w.TrackBar1->Position(), 5);
  QTest::keyClick(w.TrackBar1, Qt::Key_Right);  // the track bar's own step
  EXPECT_EQ(w.TrackBar1->Position(), 6);
}

TEST_F(MeasurePanelTest, CtrlWheelZoomsAroundThePointerWheelAndMiddleButtonPan) {
  TMainWindow& w = *window;
  w.ReplaceTrace(Square(10000));
  Wheel(300, 120, Qt::ControlModifier);  // in: divisor 1, so the numerator doubles
  EXPECT_EQ(w.PixPmsSpin->Text(), QStringLiteral("2"));
  EXPECT_EQ(w.PixPmsDiv->Text(), QStringLiteral("1"));
  EXPECT_EQ(w.ScrollBox1->DiagramWidth(), 20000);
  EXPECT_EQ(w.ScrollBox1->ScrollOffset(), 300);  // 300 µs stays under the pointer
  Wheel(20, -240, Qt::ControlModifier);          // two notches out
  EXPECT_EQ(w.PixPmsSpin->Text(), QStringLiteral("1"));
  EXPECT_EQ(w.PixPmsDiv->Text(), QStringLiteral("2"));
  EXPECT_EQ(w.ScrollBox1->ScrollOffset(), 60);  // (300 + 20) / 2 = 160 µs, at column 80
  Wheel(100, 60, Qt::ControlModifier);           // half a notch: nothing yet
  EXPECT_EQ(w.PixPmsDiv->Text(), QStringLiteral("2"));
  Wheel(100, 60, Qt::ControlModifier);
  EXPECT_EQ(w.PixPmsDiv->Text(), QStringLiteral("1"));
  w.PixPmsSpin->SetValue(100);
  Wheel(100, 120, Qt::ControlModifier);  // at most 100
  EXPECT_EQ(w.PixPmsSpin->Text(), QStringLiteral("100"));

  w.PixPmsSpin->SetValue(1);
  w.ScrollBox1->SetScrollOffset(1000);
  Wheel(100, 120, Qt::NoModifier);  // the wheel alone scrolls, towards earlier times
  EXPECT_LT(w.ScrollBox1->ScrollOffset(), 1000);
  EXPECT_EQ(w.PixPmsSpin->Text(), QStringLiteral("1"));
  w.ScrollBox1->SetScrollOffset(1000);
  Mouse(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, QPoint(200, 100));
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, QPoint(150, 100));
  EXPECT_EQ(w.ScrollBox1->ScrollOffset(), 1050);
  Mouse(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, QPoint(150, 100));
  Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(100, 100));
  EXPECT_EQ(w.ScrollBox1->ScrollOffset(), 1050);
  EXPECT_EQ(w.TrackBar1->Position(), 0);  // no marker moved by any of it
  EXPECT_EQ(w.TrackBar2->Position(), 0);
}

}  // namespace
}  // namespace kestrova
