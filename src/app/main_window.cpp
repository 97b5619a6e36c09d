/*
 * Builds the main window and ties its controls to the capture, the trace and the drawing. Most
 * changes of a control end in DrawDiagram, which reads the controls into a TDiagramSettings,
 * builds a new renderer over FTrace and repaints the diagram box. A capture runs inside
 * StartButtonClick while events are still handled, so other handlers can run in the middle of it;
 * capturing_ and the disabled controls hold back those that must not. Settings are read in
 * FormCreate and written in FormClose. The measure and decoder panels keep results of their own
 * and must be told whenever FTrace is replaced.
 */
#include "app/main_window.h"

#include <cstdlib>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <cfloat>
#include <tuple>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QDir>

#include "acquisition/capture.h"
#include "acquisition/capture_params.h"
#include "acquisition/trace_file.h"
#include "app/about_form.h"
#include "app/application.h"
#include "app/decoder_panel.h"
#include "app/measure_panel.h"
#include "app/trace_lines.h"
#include "app/widgets/error_report.h"
#include "app/widgets/glyphs.h"
#include "app/x11_names.h"
#include "display/diagram_palette.h"
#include "display/display_settings.h"
#include "display/time_text.h"
#include "export/decoder_picture.h"
#include "export/picture_file.h"
#include "platform/ini_file.h"
#include "platform/settings_location.h"

namespace kestrova {

// The four picture types keep their numbers, the trace files follow them,
// and the later picture types come after those.
const char* const TMainWindow::kSavePictureFilter =
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|GIF Image (*.gif)|*.gif"
    "|Value Change Dump (*.vcd)|*.vcd|CSV (*.csv)|*.csv|PNG (*.png)|*.png|SVG (*.svg)|*.svg";
// Only marked for translation here; CreateControls passes it through tr().
const char* const TMainWindow::kOpenTraceFilter =
    QT_TR_NOOP("Данные (*.vcd *.csv)|*.vcd;*.csv|Value Change Dump (*.vcd)|*.vcd|CSV (*.csv)|*.csv|Все файлы (*)|*");

namespace {

// Heights of the strips stacked in the client area.
constexpr int kToolStripHeight = 25;
constexpr int kDiagramHeight = 256;
constexpr int kMarkerStripHeight = 76;
constexpr int kStatusBarHeight = 19;
// 25 + 256 + 76 = 357, the top of the settings box while no decoder strip pushes it down.
constexpr int kSettingsTop = kToolStripHeight + kDiagramHeight + kMarkerStripHeight;

// The designed faces, then the nearest ones of this system at the same pixel
// height: the condensed face keeps the narrow design texts inside their
// boxes.
QFont WindowFont(int pixels = 11, bool bold = false) {
  QFont f;
  f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

QFont PageFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
  f.setPixelSize(11);
  return f;
}

template <class T>
T* Named(T* w, const char* name) {
  // The names matter beyond debugging: the control table finds its parents by them, so a renamed
  // panel or page needs its rows changed too.
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Makes a control of the member's own kind into that member, with its
// caption where the kind has one.
using TMake = std::function<QWidget*(QWidget* parent, const QString& text)>;
template <class T>
TMake Into(T*& member) {
  // Holds a reference to the member, not its value, since the member is set when the function
  // runs. The kind is picked at compile time: a class with a (text, parent) constructor gets the
  // caption, any other is made with its parent alone and ignores the text.
  return [&member](QWidget* parent, const QString& text) -> QWidget* {
    if constexpr (std::is_constructible_v<T, QString, QWidget*>)
      member = new T(text, parent);
    else
      member = new T(parent);
    return member;
  };
}

// One control of the window: its member, name, parent (by name; empty: the
// strip it belongs to was made before), geometry and texts. Width 0: the
// control takes the size of its text (labels).
struct TControlRow {
  TMake Make;
  const char* Name;
  const char* Parent;
  int X, Y, W, H;
  // Null gives an empty caption. Words to translate are wrapped in KT so the tools find them;
  // signal names such as "RTS" are plain literals, which tr() returns unchanged when it has no
  // translation.
  const char* Text;
  const char* Hint;
};

// Texts of the table, for the translation tools; looked up by the loop.
#define KT(text) QT_TRANSLATE_NOOP("kestrova::TMainWindow", text)

// Texts cross between the widgets and the core as UTF-8 in std::string, through this function and
// the next.
std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// COM1..COM4 come first in the port list; the devices found follow.
constexpr int kComItems = 4;

// Save dialog types beyond the pictures: the trace itself.
constexpr int kVcdFilterIndex = 5, kCsvFilterIndex = 6;

}  // namespace

TMainWindow::TMainWindow(IDialogs& dialogs, TWindowRig rig, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      previous_error_dialogs_(SetErrorReportDialogs(&dialogs)),
      rig_(std::move(rig)),
      clock_(rig_.Clock ? *rig_.Clock : SystemClock()),
      HighResTimer1(clock_) {
  // The rest of the class uses rig_.Ports without a test, so a rig without ports gets a router
  // over the null backend and device.
  if (!rig_.Ports) {
    null_ports_ = std::make_unique<TFixedPortRouter>(null_backend_, null_device_);
    rig_.Ports = null_ports_.get();
  }
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QStringLiteral("Kestrova ver. 1.2"));
  setFont(WindowFont());
  setAutoFillBackground(true);
  // The window manager's frame stands in for the original one, so the
  // minimum client size is the minimum outer size less that frame.
  setMinimumSize(kMinOuterWidth - kFrameWidth, kMinOuterHeight - kFrameHeight);
  // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
  // run before the controls exist.
  resize(kDesignClientWidth, kDesignClientHeight);
  CreateControls();
  // The live view draws over the status bar and is its child, so it comes after CreateControls.
  // Its ticks come from a timer, hence the Guarded call.
  LiveView = new TLiveView(StatusBar1, [this] { Guarded([this] { LiveTick(); }); });
  LayoutClient();
  SetTabOrder();
  WireEvents();
  // The panels take the finished window, so they are made after its controls and handlers, and
  // before FormCreate, which loads the decoders and may draw. LayoutClient above ran without them
  // and allows for that.
  measure_ = new TMeasurePanel(*this);
  decoders_ = new TDecoderPanel(*this);
  // The start-up runs with the global already naming this window.
  if (!MainWindow) MainWindow = this;
  Guarded([this] { FormCreate(this); });
}

TMainWindow::~TMainWindow() {
  // The panel reaches into the controls, which go before it otherwise.
  delete decoders_;
  // Cleared at once because LayoutClient and DrawDiagram test these pointers and skip a panel that
  // is gone.
  decoders_ = nullptr;
  delete measure_;
  measure_ = nullptr;
  // Handlers must not run on a half-destroyed window.
  for (TCheckBox* b : findChildren<TCheckBox*>()) b->OnClick = nullptr;
  // Destroying a checked radio button or a spin field can still emit signals, and the handlers
  // would reach controls that are already deleted.
  for (TRadioButton* b : findChildren<TRadioButton*>()) b->OnClick = nullptr;
  for (TRzSpinEdit* s : findChildren<TRzSpinEdit*>()) s->OnChange = nullptr;
  TrackBar1->OnChange = TrackBar2->OnChange = nullptr;
  StartTimer->OnTimer = nullptr;
  // Put back only if this window's dialogs are still the installed ones, so a choice made later by
  // someone else is kept. The global MainWindow below follows the same rule.
  if (ErrorReportDialogs() == &dialogs_) SetErrorReportDialogs(previous_error_dialogs_);
  if (MainWindow == this) MainWindow = nullptr;
}

// Works in three passes: the strips and pages, then the table of controls inside them, then the
// fonts, ranges and values the table cannot hold. Later passes use members set by earlier ones.
void TMainWindow::CreateControls() {
  // The strips of the client area, placed by LayoutClient.
  RzPanel1 = Named(new TPanel(this), "RzPanel1");
  ScrollBox1 = Named(new TDiagramView(this), "ScrollBox1");
  Panel1 = Named(new TPanel(this), "Panel1");
  RzGroupBox1 = Named(new TGroupBox(tr("Настройки"), this), "RzGroupBox1");
  PageControl = Named(new TRzPageControl(RzGroupBox1), "PageControl");
  TabSheet3 = Named(new QWidget, "TabSheet3");
  TabSheet4 = Named(new QWidget, "TabSheet4");
  // The pages were made without a parent; adding them to the page control puts them in the
  // window's tree, where the table's lookup finds them.
  PageControl->addTab(TabSheet3, tr("Порт"));
  PageControl->addTab(TabSheet4, tr("Осциллограммы"));
  StatusBar1 = Named(new TStatusBar({150, 200, 200, 20}, this), "StatusBar1");

  // Every control at a fixed place, parents before their children.
  const TControlRow rows[] = {
      // Tool strip.
      {Into(SaveImgButton), "SaveImgButton", "RzPanel1", 0, 0, 25, 25, nullptr, KT("Сохранить данные (Ctrl+S)")},
      {Into(RzToolButton1), "RzToolButton1", "RzPanel1", 25, 0, 25, 25, nullptr, KT("О программе (F1)")},
      {Into(OpenTraceButton), "OpenTraceButton", "RzPanel1", 50, 0, 25, 25, nullptr, KT("Открыть данные (Ctrl+O)")},
      // Markers and capture.
      {Into(TrackBar1), "TrackBar1", "Panel1", 8, 0, 225, 35, nullptr, nullptr},
      {Into(TrackBar2), "TrackBar2", "Panel1", 272, 0, 225, 35, nullptr, nullptr},
      {Into(StartButton), "StartButton", "Panel1", 8, 48, 75, 24, KT("Захват"), KT("Начать запись данных")},
      {Into(StopButton), "StopButton", "Panel1", 104, 48, 75, 25, KT("Стоп"), KT("Остановить запись данных")},
      {Into(StaticText10), "StaticText10", "Panel1", 208, 48, 64, 24, KT("Захват"), nullptr},
      {Into(Label1), "Label1", "Panel1", 528, 11, 0, 0, "A", nullptr},
      {Into(Label4), "Label4", "Panel1", 552, 11, 0, 0, "0 mcs", nullptr},
      {Into(Label2), "Label2", "Panel1", 528, 27, 0, 0, "B", nullptr},
      {Into(Label5), "Label5", "Panel1", 552, 27, 0, 0, "0 mcs", nullptr},
      {Into(Label3), "Label3", "Panel1", 528, 43, 0, 0, "B-A", nullptr},
      {Into(Label6), "Label6", "Panel1", 552, 43, 0, 0, "0 mcs", nullptr},
      // Page "Порт".
      {Into(StaticText1), "StaticText1", "TabSheet3", 94, 12, 31, 17, KT("Порт"), nullptr},
      {Into(PortComboBox), "PortComboBox", "TabSheet3", 128, 8, 65, 21, nullptr, KT("Испорльзуемый порт")},
      {Into(StaticText2), "StaticText2", "TabSheet3", 85, 40, 40, 17, KT("Адрес"), nullptr},
      {Into(AdrText), "AdrText", "TabSheet3", 128, 40, 44, 20, "", nullptr},
      {Into(AdrButton), "AdrButton", "TabSheet3", 176, 40, 25, 17, "...", KT("Выбрать нестандартный адрес порта")},
      {Into(StaticText5), "StaticText5", "TabSheet3", 4, 68, 121, 17, KT("Время захвата (ms)"), nullptr},
      {Into(CaptureTime), "CaptureTime", "TabSheet3", 128, 64, 65, 21, nullptr, KT("Время записи сигнала")},
      // Two lines: the access, and the priority the recording runs at.
      {Into(AccessText), "AccessText", "TabSheet3", 4, 92, 214, 28, "", nullptr},
      {Into(GroupBox2), "GroupBox2", "TabSheet3", 216, 8, 137, 65, KT("Удерживать сигналы"), nullptr},
      {Into(HoldRTS), "HoldRTS", "GroupBox2", 8, 16, 97, 17, "RTS", KT("Удерживать сигнал RTS")},
      {Into(HoldDTR), "HoldDTR", "GroupBox2", 8, 40, 97, 17, "DTR", KT("Удерживать сигнал DTR")},
      {Into(CBUseTSC), "CBUseTSC", "TabSheet3", 224, 96, 137, 17, KT("Использовать TSC"), KT("Использовать аппаратный таймер")},
      {Into(GroupBox5), "GroupBox5", "TabSheet3", 368, 8, 193, 113, KT("Запуск по изменению сигнала"), nullptr},
      {Into(CTS_Start), "CTS_Start", "GroupBox5", 8, 16, 57, 17, "CTS", KT("Запускать измерение при изменении сигнала CTS")},
      {Into(DSR_Start), "DSR_Start", "GroupBox5", 8, 40, 57, 17, "DSR", KT("Запускать измерение при изменении сигнала DSR")},
      {Into(RI_Start), "RI_Start", "GroupBox5", 8, 64, 57, 17, "RI", KT("Запускать измерение при изменении сигнала RI")},
      {Into(DCD_Start), "DCD_Start", "GroupBox5", 8, 88, 57, 17, "DCD", KT("Запускать измерение при изменении сигнала DCD")},
      // Page "Осциллограммы".
      {Into(StaticText6), "StaticText6", "TabSheet4", 8, 0, 54, 17, KT("Масштаб"), nullptr},
      {Into(PixPmsSpin), "PixPmsSpin", "TabSheet4", 8, 16, 65, 21, nullptr, KT("Масштаб отображения сигнала")},
      {Into(StaticText13), "StaticText13", "TabSheet4", 80, 16, 8, 20, "/", nullptr},
      {Into(PixPmsDiv), "PixPmsDiv", "TabSheet4", 93, 16, 65, 21, nullptr, KT("Масштаб отображения сигнала")},
      {Into(GroupBox3), "GroupBox3", "TabSheet4", 8, 40, 249, 81, KT("Сетка"), nullptr},
      {Into(ShowGrid), "ShowGrid", "GroupBox3", 8, 16, 97, 17, KT("Отображать"), KT("Отображение сетки на диаграмме")},
      {Into(VGridCap), "VGridCap", "GroupBox3", 8, 36, 97, 17, KT("С разметкой"), KT("Показать разметку сетки по времени")},
      {Into(VGridEven), "VGridEven", "GroupBox3", 8, 56, 97, 17, KT("Через одну"),
       KT("Показывать разметку по времени только для каждого второго деления")},
      {Into(VGridSp), "VGridSp", "GroupBox3", 120, 10, 65, 21, nullptr, KT("Расстояние между делениями сетки")},
      {Into(StaticText8), "StaticText8", "GroupBox3", 190, 14, 51, 17, KT("мкс/дел"), nullptr},
      {Into(GridInMCS), "GridInMCS", "GroupBox3", 120, 36, 121, 17, KT("В микросекундах"), KT("Показывать значения в микросекундах")},
      {Into(GridInMS), "GridInMS", "GroupBox3", 120, 56, 121, 17, KT("В миллисекундах"), KT("Показывать значения в миллисекундах")},
      {Into(GroupBox4), "GroupBox4", "TabSheet4", 264, 8, 225, 113, KT("Отображать сигналы"), nullptr},
      {Into(CTS_Enabled), "CTS_Enabled", "GroupBox4", 8, 16, 57, 17, "CTS", nullptr},
      {Into(CTS_Inv), "CTS_Inv", "GroupBox4", 80, 16, 105, 17, KT("Инвертировать"), nullptr},
      {Into(CTSColor), "CTSColor", "GroupBox4", 192, 16, 25, 17, nullptr, KT("Выбрать цвет диаграммы")},
      {Into(DSR_Enabled), "DSR_Enabled", "GroupBox4", 8, 40, 57, 17, "DSR", nullptr},
      {Into(DSR_Inv), "DSR_Inv", "GroupBox4", 80, 40, 105, 17, KT("Инвертировать"), nullptr},
      {Into(DSRColor), "DSRColor", "GroupBox4", 192, 40, 25, 17, nullptr, KT("Выбрать цвет диаграммы")},
      {Into(RI_Enabled), "RI_Enabled", "GroupBox4", 8, 64, 57, 17, "RI", nullptr},
      {Into(RI_Inv), "RI_Inv", "GroupBox4", 80, 64, 105, 17, KT("Инвертировать"), nullptr},
      {Into(RIColor), "RIColor", "GroupBox4", 192, 64, 25, 17, nullptr, KT("Выбрать цвет диаграммы")},
      {Into(DCD_Enabled), "DCD_Enabled", "GroupBox4", 8, 88, 57, 17, "DCD", nullptr},
      {Into(DCD_Inv), "DCD_Inv", "GroupBox4", 80, 88, 105, 17, KT("Инвертировать"), nullptr},
      {Into(DCDColor), "DCDColor", "GroupBox4", 192, 88, 25, 17, nullptr, KT("Выбрать цвет диаграммы")},
  };
  // Each control is named as soon as it is made, so a group box can be the parent of later rows. A
  // row placed above its parent's row would find no parent.
  for (const TControlRow& row : rows) {
    auto* parent = findChild<QWidget*>(QString::fromLatin1(row.Parent));
    QWidget* w = row.Make(parent, row.Text ? tr(row.Text) : QString());
    w->setObjectName(QString::fromLatin1(row.Name));
    if (row.W > 0) {
      w->setGeometry(row.X, row.Y, row.W, row.H);
    } else {
      w->move(row.X, row.Y);
      w->adjustSize();
    }
    if (row.Hint) w->setToolTip(tr(row.Hint));
  }

  // What the table does not say: glyphs, fonts, ranges and design values.
  for (auto [button, glyph] : {std::pair{SaveImgButton, FloppyGlyph()}, std::pair{RzToolButton1, QuestionGlyph()},
                               std::pair{OpenTraceButton, FolderGlyph()}}) {
    button->setIcon(QIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  RzToolButton1->setText(QStringLiteral("About"));  // not shown: the button shows its glyph only

  Image = ScrollBox1->Image();
  Image->setObjectName(QStringLiteral("Image"));
  ScrollBox1->SetPalette(DiagramPalette());
  ScrollBox1->Paint = [this](int64_t x0, int w, int h, uint8_t* dst, ptrdiff_t stride) {
    // Reads renderer_ at each paint, so DrawDiagram can swap the renderer without setting this
    // callback again.
    if (renderer_) renderer_->Paint(x0, w, h, dst, stride);
  };

  // Starting ranges only: TakeNewTrace and LiveTick set the maximum from the length of the trace.
  for (TRzTrackBar* t : {TrackBar1, TrackBar2}) {
    t->SetMax(100);
    t->SetPageSize(100);
    t->SetTickStep(10000);
    t->SetPosition(0);
  }
  StopButton->setEnabled(false);
  StaticText10->setFont(WindowFont(16, true));
  StaticText10->SetColor(clBtnFace);

  PageControl->setFont(PageFont());
  PageControl->SetTabHeight(19);
  PageControl->setCurrentWidget(TabSheet3);

  // The order is part of the meaning: PortComboBoxChange turns the index into an address and the
  // settings store it as ComNum. A change of the count needs kComItems changed as well.
  PortComboBox->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
  PortComboBox->SetItemIndex(-1);
  AdrText->setFont(WindowFont(13, true));
  AccessText->setAutoFillBackground(false);  // the page's face, not a box of its own
  StaticText13->setFont(WindowFont(13));
  // Each tuple holds a field, its range, its step and its design value. FormCreate later puts the
  // values of the settings file over these.
  for (auto [spin, range, increment, value] :
       {std::tuple{CaptureTime, kCaptureTimeRange, 10, 50}, std::tuple{PixPmsSpin, kPixPmsRange, 1, 1},
        std::tuple{PixPmsDiv, kPixPmsRange, 1, 1}, std::tuple{VGridSp, kVGridSpRange, 1, 10}}) {
    spin->SetMin(range.Min);
    spin->SetMax(range.Max);
    spin->SetIncrement(increment);
    spin->SetValue(value);
  }
  CaptureTime->setFrame(true);
  GridInMCS->SetChecked(true);
  for (TRzToolButton* b : {CTSColor, DSRColor, RIColor, DCDColor}) {
    b->SetShowColor(true);
    b->SetColor(clRed);
  }

  // Panels 0 and 1 are rewritten by ShowTimerStatus, panel 2 after a capture and panel 3, the
  // milliseconds of the last drawing, by DrawDiagram.
  StatusBar1->SetPanelText(0, tr("Используется TSC:"));
  StatusBar1->SetPanelText(1, tr("Частота таймера:"));
  StatusBar1->SetPanelText(2, tr("Время последнего захвата:"));
  StatusBar1->SetPanelText(3, QStringLiteral("0"));

  // Non-visual components.
  StartTimer = Named(new TTimer(this), "StartTimer");
  // Off until a capture enables it through its host. It fires once, as StartTimerTimer switches it
  // off, and the host reports that as the end of arming.
  StartTimer->SetInterval(1000);
  StartTimer->SetEnabled(false);
  About = Named(new QAction(QStringLiteral("About"), this), "About");
  About->setShortcut(QKeySequence(Qt::Key_F1));
  About->setShortcutContext(Qt::WindowShortcut);
  // A shortcut works once its action belongs to a widget, and these actions are in no menu, so the
  // window itself takes them.
  addAction(About);
  SaveImage = Named(new QAction(QStringLiteral("SaveImage"), this), "SaveImage");
  SaveImage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  SaveImage->setShortcutContext(Qt::WindowShortcut);
  addAction(SaveImage);
  OpenTrace = Named(new QAction(QStringLiteral("OpenTrace"), this), "OpenTrace");
  OpenTrace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenTrace->setShortcutContext(Qt::WindowShortcut);
  addAction(OpenTrace);
  OpenTraceDialog.Filter = tr(kOpenTraceFilter);
  SavePictureDialog1.Filter = QString::fromLatin1(kSavePictureFilter);
  // Filter indices count from 1 in the order of kSavePictureFilter; 5 and 6 are the trace formats
  // that SaveImgButtonClick tells apart.
  SavePictureDialog1.FilterIndex = 1;
  SavePictureDialog1.OverwritePrompt = true;

  // Show every hint.
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTipDuration(-1);
}

// Stacks the strips from the top down and pins the status bar to the bottom; the settings box
// takes what is left. It also runs from the constructor before the decoder panel exists, when the
// strip counts as 0.
void TMainWindow::LayoutClient() {
  const int w = width(), h = height();
  RzPanel1->setGeometry(0, 0, w, kToolStripHeight);
  ScrollBox1->setGeometry(0, kToolStripHeight, w, kDiagramHeight);
  // The decoders' bands, when there are any, sit between the diagram and
  // the marker strip, and move everything below them down.
  const int strip = decoders_ ? decoders_->StripHeight() : 0;
  if (decoders_) decoders_->PlaceStrip(kToolStripHeight + kDiagramHeight, w);
  Panel1->setGeometry(0, kToolStripHeight + kDiagramHeight + strip, w, kMarkerStripHeight);
  // A client 560 high without a strip leaves 560 - 357 - 19 = 184 for the settings; a window too
  // low for them gives 0, not a negative height.
  const int settings_height = std::max(0, h - kSettingsTop - strip - kStatusBarHeight);
  RzGroupBox1->setGeometry(0, kSettingsTop + strip, w, settings_height);
  // Taken after the box has its geometry, since the contents rectangle follows from it.
  PageControl->setGeometry(RzGroupBox1->contentsRect());
  StatusBar1->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
}

void TMainWindow::SetTabOrder() {
  // Within each parent the designed order; parents in their stacking order.
  const QList<QWidget*> chain = {StopButton, StartButton, TrackBar1, TrackBar2,
                                 PageControl, PortComboBox, CaptureTime, AdrButton, HoldRTS, HoldDTR, CBUseTSC,
                                 CTS_Start, DSR_Start, RI_Start, DCD_Start,
                                 PixPmsSpin, PixPmsDiv, ShowGrid, VGridCap, VGridEven, VGridSp, GridInMCS, GridInMS,
                                 CTS_Enabled, CTS_Inv, DSR_Enabled, DSR_Inv, RI_Enabled, RI_Inv, DCD_Enabled, DCD_Inv};
  // setTabOrder puts its second widget right after its first, so the pairs have to be linked from
  // the front of the chain to the back.
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void TMainWindow::WireEvents() {
  StartButton->OnClick = [this](QObject* s) { StartButtonClick(s); };
  StopButton->OnClick = [this](QObject* s) { StopButtonClick(s); };
  StartTimer->OnTimer = [this](QObject* s) { StartTimerTimer(s); };
  TrackBar1->OnChange = [this](QObject* s) { TrackBarChange(s); };
  TrackBar2->OnChange = [this](QObject* s) { TrackBarChange(s); };
  SaveImgButton->OnClick = [this](QObject* s) { SaveImgButtonClick(s); };
  RzToolButton1->OnClick = [this](QObject* s) { AboutExecute(s); };
  // Guarded stands between the handler and Qt, whose event loop must not have exceptions thrown
  // through it.
  connect(About, &QAction::triggered, this, [this] { Guarded([this] { AboutExecute(About); }); });
  connect(SaveImage, &QAction::triggered, this, [this] { Guarded([this] { SaveImageExecute(SaveImage); }); });
  connect(OpenTrace, &QAction::triggered, this, [this] { Guarded([this] { OpenTraceExecute(OpenTrace); }); });
  OpenTraceButton->OnClick = [this](QObject* s) { OpenTraceExecute(s); };
  CaptureTime->OnChange = [this](QObject* s) { CaptureTimeChange(s); };
  PortComboBox->OnChange = [this](QObject* s) { PortComboBoxChange(s); };
  // The devices are listed afresh each time the list opens, so one plugged in since then can be
  // chosen.
  PortComboBox->OnDropDown = [this](QObject*) { RefreshPortItems(); };
  AdrButton->OnClick = [this](QObject* s) { AdrButtonClick(s); };
  CBUseTSC->OnClick = [this](QObject* s) { CBUseTSCClick(s); };
  // One handler serves the four colour buttons and finds the right one by its sender.
  for (TRzToolButton* b : {CTSColor, DSRColor, RIColor, DCDColor}) b->OnClick = [this](QObject* s) { DCDColorClick(s); };
  ScrollBox1->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int64_t x, int y) {
    ImageMouseDown(s, b, sh, x, y);
  };
  // The view hands over picture columns, scroll offset included, so the handlers turn them into
  // times without asking where the view stands.
  ScrollBox1->OnMouseMove = [this](QObject* s, TShiftState sh, int64_t x, int y) { ImageMouseMove(s, sh, x, y); };
  GridInMCS->OnClick = [this](QObject* s) { TimeSelectorClick(s); };
  GridInMS->OnClick = [this](QObject* s) { TimeSelectorClick(s); };
  // One redraw handler is enough for these controls, because DrawDiagram reads the whole set of
  // display settings anew.
  const TNotifyEvent render = [this](QObject* s) { RenderOnChange(s); };
  for (TRzSpinEdit* s : {PixPmsSpin, PixPmsDiv, VGridSp}) s->OnChange = render;
  for (TCheckBox* b : {ShowGrid, VGridCap, VGridEven, CTS_Enabled, DSR_Enabled, RI_Enabled, DCD_Enabled, CTS_Inv, DSR_Inv,
                       RI_Inv, DCD_Inv, CTS_Start, DSR_Start, RI_Start, DCD_Start})
    b->OnClick = render;
}

// ---- events of the window itself

void TMainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Laid out first, so the drawing that follows in FormResize meets the new sizes.
  LayoutClient();
  Guarded([this] { FormResize(this); });
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // Guarded keeps an exception from saving the settings out of Qt, and the window still closes.
  Guarded([this] { FormClose(this); });
  // A capture still waiting for its trigger would keep the program alive
  // with no window left to stop it: closing stops it.
  if (capturing_) FStopRequested = true;
  event->accept();
}

void TMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The application's title, for the task bar.
  SetX11IconName(*this, QString::fromUtf8(kApplicationTitle));
  // Centring happens once. A maximised or minimised show leaves centred_ false, so a later show in
  // the normal state still centres the window.
  if (centred_ || isMaximized() || isMinimized()) return;
  centred_ = true;
  // Centred on the desktop, frame included.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(desk.left() + (desk.width() - outer.width()) / 2, desk.top() + (desk.height() - outer.height()) / 2);
  }
}

// ---- handlers

std::string TMainWindow::SettingsPath() const {
  // A path given in the rig wins; otherwise it is worked out from the program's directory and the
  // environment.
  if (!rig_.IniPath.empty()) return rig_.IniPath;
  return SettingsFilePath(Utf8(QCoreApplication::applicationDirPath()), getenv);
}

// Undoes what StartButtonClick did to the controls, on the normal path and when the capture
// throws. The arming timer and the red label are reset too, since a capture can end while it is
// still waiting.
void TMainWindow::BackToIdle() {
  OpenTraceButton->setEnabled(true);
  StartTimer->SetEnabled(false);
  StaticText10->SetColor(clBtnFace);
  StartButton->setEnabled(true);
  StopButton->setEnabled(false);
  PageControl->setEnabled(true);
}

void TMainWindow::TakeNewTrace(bool draw) {
  // The facts describe the trace being replaced; clearing them makes DrawDiagram examine the new
  // one. The panels drop their results before the drawing too, as DrawDiagram refreshes them.
  facts_.reset();
  measure_->TraceReplaced();
  decoders_->TraceReplaced();
  // The markers reach to the time of the last record, or to the range for time 0 when the trace is
  // empty.
  const int32_t max = TrackBarMaxFor(FTrace.empty() ? 0 : FTrace.back().Time);
  TrackBar1->SetMax(max);
  TrackBar2->SetMax(max);
  if (draw) DrawDiagram();
}

void TMainWindow::StartButtonClick(QObject*) {
  // RunCapture handles window events while it waits, so this handler can be entered again before
  // the first call has returned.
  if (capturing_) return;
  StartButton->setEnabled(false);
  StopButton->setEnabled(true);
  PageControl->setEnabled(false);
  // Cleared before the capture starts; a stop clicked from here on sets it again and must not be
  // lost.
  FStopRequested = false;

  const std::string item = Utf8(PortComboBox->Text());
  const TPortRoute route = rig_.Ports->RouteFor(item, FPortAddress);
  SPort.SetBackend(route.Backend);
  // Shows the scheduling expected now; the one the capture really got replaces it afterwards.
  ShowAccessText(route.AccessText, ExpectedScheduling());
  OpenTraceButton->setEnabled(false);
  TCaptureSettings settings;
  settings.PortAddress = FPortAddress;
  settings.DeviceName = item;
  settings.CaptureTime = FCaptureTime;
  // Everything the capture needs is copied into the settings, so the controls are not read while
  // it runs.
  settings.HoldMask = HoldMask(HoldRTS->Checked(), HoldDTR->Checked());
  settings.TriggerMask = TriggerMask(CTS_Start->Checked(), DSR_Start->Checked(), RI_Start->Checked(), DCD_Start->Checked());

  // The capture starts from an empty trace; the view keeps the last drawing
  // over the old one until the next redraw.
  shown_trace_ = std::move(FTrace);
  FTrace = TTrace();
  // Both panels may hold results of the trace that has just been moved away.
  measure_->TraceReplaced();
  decoders_->TraceReplaced();
  // Kept for two uses: the renderer rebuilt below draws with these facts, and they go back into
  // facts_ if the port does not open.
  std::optional<TTraceFacts> old_facts = std::move(facts_);
  facts_.reset();
  if (renderer_) {
    const TDiagramSettings drawn = renderer_->Settings();
    // The old renderer was built over FTrace, which is now the empty trace of the new capture.
    // Building one over shown_trace_ with the same settings keeps the picture on repaints.
    renderer_ = std::make_unique<TDiagramRenderer>(shown_trace_, drawn, old_facts ? &*old_facts : nullptr);
  }

  TWindowCaptureHost::THooks hooks;
  hooks.AfterPump = rig_.AfterPump;
  // Lets the capture wait for the timer's rate, which may still be in measurement just after
  // start-up.
  hooks.CounterReady = [this] { return HighResTimer1.RateKnown(); };
  hooks.Recording = [this](const TRecordingProgress* progress) {
    if (progress) {
      // The live facts grow with the recording from tick to tick, so each recording has to start
      // from empty ones.
      live_facts_ = TTraceFacts{};
      LiveView->Begin(progress);
    } else {
      LiveView->End();
    }
  };
  TWindowCaptureHost host(*StartTimer, std::move(hooks));
  TCaptureRig rig{SPort, HighResTimer1, clock_, *route.Device};
  // The same fallback as in ExpectedScheduling, so the forecast and the capture use one scheduler.
  rig.Sched = rig_.Sched ? rig_.Sched : &TSchedSysCalls::Never();
  TCaptureResult result;
  // Set just before events start to be handled inside RunCapture; OpenTraceExecute, closeEvent and
  // this handler test it.
  capturing_ = true;
  try {
    result = RunCapture(settings, rig, FTrace, host, FStopRequested);
  } catch (...) {
    // The controls are released before the exception goes on, or the window would stay locked with
    // its Start button disabled.
    capturing_ = false;
    BackToIdle();
    throw;
  }
  capturing_ = false;
  FCaptureEndTick = static_cast<int32_t>(result.CaptureEndTick);
  BackToIdle();

  if (result.Failure == TCaptureFailure::PortNotOpened) {
    // Nothing was captured: the last trace is still the one shown.
    FTrace = std::move(shown_trace_);
    shown_trace_ = TTrace();
    // The trace changes a second time here, from the empty one back to the old, so the panels are
    // told again.
    measure_->TraceReplaced();
    decoders_->TraceReplaced();
    facts_ = std::move(old_facts);
    // The trace has moved back into FTrace, so the renderer over shown_trace_ has to be replaced
    // by one over FTrace.
    if (renderer_) renderer_ = std::make_unique<TDiagramRenderer>(FTrace, renderer_->Settings(), facts_ ? &*facts_ : nullptr);
    dialogs_.MessageBox(QString::fromUtf8(kApplicationTitle), FromUtf8(result.Error), TMessageIcon::Error);
    return;
  }
  ShowAccessText(route.AccessText, result.Scheduling);
  // Unsigned subtraction gives the right length across a wrap of the tick counter: from 4294967000
  // to 704 is 1000 ms.
  StatusBar1->SetPanelText(
      2, tr("Время последнего захвата: %1 ms").arg(static_cast<uint32_t>(FCaptureEndTick) - result.S0));
  // A trace stopped while recording is what the user stopped to look at.
  TakeNewTrace(!FStopRequested || result.RecordingPasses > 0);
  // The trace recorded up to the limit is kept and drawn first; the message comes after it.
  if (result.Failure == TCaptureFailure::TraceFull)
    dialogs_.MessageBox(QString::fromUtf8(kApplicationTitle), FromUtf8(result.Error), TMessageIcon::Warning);
}

// RunCapture was given this flag and ends by itself; the click gets here because the capture's
// waits handle events.
void TMainWindow::StopButtonClick(QObject*) { FStopRequested = true; }

void TMainWindow::FormResize(QObject*) { DrawDiagram(); }

// The arming time is over. Red marks it for the user, and the disabled timer is what the capture
// host reports to the waiting capture.
void TMainWindow::StartTimerTimer(QObject*) {
  StaticText10->SetColor(clRed);
  StartTimer->SetEnabled(false);
}

void TMainWindow::RenderOnChange(QObject*) { DrawDiagram(); }

QString TMainWindow::ReadoutText(int64_t us) const { return FromUtf8(TimeText(us, GridInMCS->Checked())); }

void TMainWindow::TrackBarChange(QObject*) {
  const int32_t a = TrackBar1->Position(), b = TrackBar2->Position();
  // Subtracted as unsigned because a signed overflow would be undefined. Marker B before A comes
  // out negative: 100 - 300 gives -200.
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
  Label4->SetCaption(ReadoutText(a));
  Label5->SetCaption(ReadoutText(b));
  Label6->SetCaption(ReadoutText(d));
  DrawDiagram();
}

// The rows are in the order CTS, DSR, RI, DCD, which is also the index order of the settings
// arrays and their keys. Changing it here would swap the signals in the settings file.
std::array<TMainWindow::TRowControls, 4> TMainWindow::RowControls() const {
  return {{{CTS_Enabled, CTS_Inv, CTS_Start, CTSColor},
           {DSR_Enabled, DSR_Inv, DSR_Start, DSRColor},
           {RI_Enabled, RI_Inv, RI_Start, RIColor},
           {DCD_Enabled, DCD_Inv, DCD_Start, DCDColor}}};
}

void TMainWindow::FormCreate(QObject*) {
  namespace key = settings_key;
  const TIniFile ini(SettingsPath());
  // The devices must be in the list before a saved one can be looked up by name.
  RefreshPortItems();
  const int com = ReadNumber(ini, key::ComNum);
  // A device beyond COM4 is kept by its name; one that is gone leaves no
  // port selected, as a missing COM item does.
  const std::string device = com == -1 ? ReadText(ini, key::Device) : std::string();
  // 0 to 3 selects a COM item directly. With -1 the device name decides: none saved selects
  // nothing, and findText gives -1 for a name that is not listed.
  PortComboBox->SetItemIndex(com >= 0 && com < 4 ? com
                             : device.empty()    ? -1
                                                 : PortComboBox->findText(FromUtf8(device), Qt::MatchFixedString | Qt::MatchCaseSensitive));
  // Called directly so that the address, its label and the access text match the selection
  // whatever the control reported.
  PortComboBoxChange(PortComboBox);
  CaptureTime->SetValue(ReadField(ini, key::CaptureTime));
  CaptureTimeChange(CaptureTime);
  const TDiagramSettings shown = DisplaySettingsFromIni(ini);
  PixPmsSpin->SetValue(shown.PixPmsSpin);
  PixPmsDiv->SetValue(shown.PixPmsDiv);
  ShowGrid->SetChecked(shown.ShowGrid);
  VGridCap->SetChecked(shown.VGridCap);
  VGridEven->SetChecked(shown.VGridEven);
  VGridSp->SetValue(shown.VGridSp);
  HoldRTS->SetChecked(ReadFlag(ini, key::HoldRTS));
  HoldDTR->SetChecked(ReadFlag(ini, key::HoldDTR));
  CBUseTSC->SetChecked(ReadFlag(ini, key::UseTSC));
  // Passes the loaded choice on to the timer, which then decides what the status bar shows.
  CBUseTSCClick(CBUseTSC);
  // Key by key in the order of the file, each over the four rows.
  const std::array<TRowControls, 4> rows = RowControls();
  for (int k = 0; k < 4; ++k) rows[k].Show->SetChecked(shown.Enabled[k]);
  for (int k = 0; k < 4; ++k) rows[k].Inv->SetChecked(shown.Inv[k]);
  for (int k = 0; k < 4; ++k) rows[k].Wait->SetChecked(ReadFlag(ini, key::Wait[k]));
  for (int k = 0; k < 4; ++k) rows[k].Color->SetColor(shown.Colors[k]);
  if (shown.GridInMCS)
    GridInMCS->SetChecked(true);
  else
    GridInMS->SetChecked(true);

  decoders_->Load(ini);

  // The window shows at once; a measured rate follows in panel 1, and a
  // capture started meanwhile waits for it while arming.
  HighResTimer1.CalibrateInBackground(2000, [this] {
    // Queued to the window's own thread, since the callback comes from the background calibration
    // and widgets may be touched only from the thread of the interface.
    QMetaObject::invokeMethod(this, [this] { ShowTimerStatus(); }, Qt::QueuedConnection);
  });
  // Shows the state at once; if the rate is not known yet, the panel says that it is being
  // measured.
  ShowTimerStatus();

  if (!HoldsDefaultText(ini, key::WindowState)) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainWindow::AboutExecute(QObject*) {
  if (AboutForm) dialogs_.ShowModal(*AboutForm);
}

// Takes a snapshot of the display controls. The renderer works from this copy, so later changes of
// a control do not show until DrawDiagram builds another renderer.
TDiagramSettings TMainWindow::DisplaySettings() {
  TDiagramSettings st;
  st.PixPmsSpin = PixPmsSpin->Value();
  st.PixPmsDiv = PixPmsDiv->Value();
  st.VGridSp = VGridSp->Value();
  st.ShowGrid = ShowGrid->Checked();
  st.VGridCap = VGridCap->Checked();
  st.VGridEven = VGridEven->Checked();
  st.GridInMCS = GridInMCS->Checked();
  const std::array<TRowControls, 4> rows = RowControls();
  for (int k = 0; k < 4; ++k) {
    st.Enabled[k] = rows[k].Show->Checked();
    st.Inv[k] = rows[k].Inv->Checked();
    st.Colors[k] = rows[k].Color->Color();
  }
  // The marker positions are part of the settings, so moving a marker needs a redraw with a new
  // renderer.
  st.MarkerA = TrackBar1->Position();
  st.MarkerB = TrackBar2->Position();
  return st;
}

void TMainWindow::SaveImgButtonClick(QObject*) {
  // Brings the renderer, its settings and the panels up to date, as the picture below is saved
  // from them.
  DrawDiagram();
  if (!dialogs_.ExecuteSaveDialog(SavePictureDialog1)) return;
  // While recording, what is recorded so far.
  const bool live = LiveView->Recording();
  // Whether a recording runs is asked after the dialog has closed, since one can end while the
  // dialog is open. The snapshot is a copy of its own, so the recording thread can go on appending
  // while the file is written.
  const TTrace snapshot = live ? LiveSnapshot() : TTrace();
  const TTrace& trace = live ? snapshot : FTrace;
  const int type = SavePictureDialog1.FilterIndex;
  std::string name = Utf8(SavePictureDialog1.FileName);
  if (type == kVcdFilterIndex || type == kCsvFilterIndex) {
    // An extension typed by the user is kept: type 5 turns "scan" into "scan.vcd" but leaves
    // "scan.txt" alone.
    if (!HasExtension(name)) name += type == kVcdFilterIndex ? ".vcd" : ".csv";
    // The completed name goes back into the dialog's state, where the next save starts from it.
    SavePictureDialog1.FileName = FromUtf8(name);
    // A trace file needs records, so an empty trace is refused before any file is written.
    if (trace.empty()) throw ETraceFileError(Utf8(tr("Сигнал ещё не записан: сохранять нечего")), 0);
    WriteTraceFile(trace, name, type == kVcdFilterIndex ? TTraceFormat::Vcd : TTraceFormat::Csv);
    return;
  }
  name = CompleteFileName(name, type);
  SavePictureDialog1.FileName = FromUtf8(name);
  // facts_ describes FTrace, not the snapshot, so a live picture is saved without it. Its decoder
  // bands are left out below as well.
  const TTraceFacts* facts = facts_ && !live ? &*facts_ : nullptr;
  SaveDiagramWithBands(trace, renderer_ ? renderer_->Settings() : DisplaySettings(), ScrollBox1->PictureHeight(), name,
                       type, live ? std::vector<TDecoderBand>() : decoders_->PictureBands(), facts);
}

void TMainWindow::FormClose(QObject*) {
  namespace key = settings_key;
  TIniFile ini(SettingsPath());
  // From index 4 on the item is a device: ComNum becomes -1 and the name goes to Device. No
  // selection is -1 as well, and the empty Device tells the two apart on loading.
  const bool device = PortComboBox->ItemIndex() >= kComItems;
  WriteNumber(ini, key::ComNum, device ? -1 : PortComboBox->ItemIndex());
  // Written only where it tells something, so a file without devices keeps
  // the keys and order it always had.
  if (device || !ReadText(ini, key::Device).empty()) WriteText(ini, key::Device, device ? Utf8(PortComboBox->Text()) : std::string());
  WriteField(ini, key::CaptureTime, CaptureTime->Value());
  WriteField(ini, key::PixPmsSpin, PixPmsSpin->Value());
  WriteField(ini, key::PixPmsDiv, PixPmsDiv->Value());
  WriteFlag(ini, key::ShowGrid, ShowGrid->Checked());
  WriteFlag(ini, key::VGridCap, VGridCap->Checked());
  WriteFlag(ini, key::VGridEven, VGridEven->Checked());
  WriteField(ini, key::VGridSp, VGridSp->Value());
  WriteFlag(ini, key::HoldRTS, HoldRTS->Checked());
  WriteFlag(ini, key::HoldDTR, HoldDTR->Checked());
  WriteFlag(ini, key::UseTSC, CBUseTSC->Checked());
  // One key over the four rows before the next key, the same order in which FormCreate reads them.
  const std::array<TRowControls, 4> rows = RowControls();
  for (int k = 0; k < 4; ++k) WriteFlag(ini, key::Show[k], rows[k].Show->Checked());
  for (int k = 0; k < 4; ++k) WriteFlag(ini, key::Inv[k], rows[k].Inv->Checked());
  for (int k = 0; k < 4; ++k) WriteFlag(ini, key::Wait[k], rows[k].Wait->Checked());
  for (int k = 0; k < 4; ++k) WriteNumber(ini, key::Color[k], static_cast<int32_t>(rows[k].Color->Color()));
  WriteText(ini, key::GridIn, GridInMCS->Checked() ? "mcs" : "ms");
  WriteText(ini, key::WindowState, isMaximized() && !isMinimized() ? "wsMaximized" : "wsNormal");
  decoders_->Save(ini);
}

void TMainWindow::CaptureTimeChange(QObject*) {
  // A text being typed can lie outside the field's range; the unsigned
  // field takes its nearest value rather than a wrapped one.
  const Extended v = std::clamp<Extended>(CaptureTime->Value(), 0, static_cast<Extended>(UINT32_MAX));
  // Halves go to the even neighbour: 50.5 becomes 50 and 51.5 becomes 52. The clamp above keeps
  // the value inside what uint32_t can hold, without which the cast would be undefined.
  FCaptureTime = static_cast<uint32_t>(RoundHalfEven(v));
}

void TMainWindow::PortComboBoxChange(QObject*) {
  // An item with no address of its own leaves FPortAddress as it was.
  if (const std::optional<uint16_t> a = PortAddressForItem(PortComboBox->ItemIndex())) FPortAddress = *a;
  // The qualified name is needed: inside the class, AdrText alone is the label.
  AdrText->SetCaption(FromUtf8(kestrova::AdrText(FPortAddress)));
  ShowAccess();
}

void TMainWindow::RefreshPortItems() {
  // Remembered as text, because removing and adding items shifts the indices.
  const QString selected = PortComboBox->Text();
  while (PortComboBox->count() > kComItems) PortComboBox->removeItem(kComItems);
  for (const std::string& item : rig_.Ports->ExtraItems()) PortComboBox->addItem(FromUtf8(item));
  // A device that went away stays listed while it is selected: the capture
  // then says it is missing, rather than the port changing unseen.
  int index = selected.isEmpty() ? -1 : PortComboBox->findText(selected, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  // The lost device goes to the end of the list and gets the last index. With nothing selected
  // before, the index stays -1 and nothing is added.
  if (index < 0 && !selected.isEmpty()) {
    PortComboBox->addItem(selected);
    index = PortComboBox->count() - 1;
  }
  PortComboBox->SetItemIndex(index);
}

void TMainWindow::ShowAccess() {
  // The text depends on both the chosen item and the address, so each change of either has to come
  // through here.
  const TPortRoute route = rig_.Ports->RouteFor(Utf8(PortComboBox->Text()), FPortAddress);
  ShowAccessText(route.AccessText, ExpectedScheduling());
}

TScheduling TMainWindow::ExpectedScheduling() const {
  // Only a forecast for the access text; the capture's own result takes its place once it has run.
  return ProbeScheduling(rig_.Sched ? *rig_.Sched : TSchedSysCalls::Never());
}

void TMainWindow::ShowAccessText(const std::string& access, TScheduling scheduling) {
  // The priority goes on a line of its own below the access.
  const QString text = FromUtf8(access);
  const QString priority = FromUtf8(SchedulingText(scheduling));
  AccessText->SetCaption(text.isEmpty() ? priority : text + QLatin1Char('\n') + priority);
  // The label's box has a fixed size of 214 by 28, so the tooltip carries the full text in case it
  // is cut off.
  AccessText->setToolTip(AccessText->Caption());
}

uint32_t TMainWindow::RecordedMs() const {
  const TRecordingProgress* p = LiveView->Progress();
  if (!p || !p->Started()) return 0;
  // The difference is cut to 32 bits, so it survives a wrap of the tick count. The cap keeps the
  // time from passing the capture time while the recording is being closed.
  return std::min(static_cast<uint32_t>(clock_.TickCount() - p->S0()), FCaptureTime);
}

// Trace times are in microseconds and the clock in milliseconds, hence the factor. With the last
// change at 12300 and 20 ms recorded the end is 20000, so a quiet signal still grows on the
// screen.
double TMainWindow::LiveEndTime(size_t records) const {
  const double last = records ? FTrace[records - 1].Time : 0;
  return std::max(last, 1000.0 * RecordedMs());
}

bool TMainWindow::Growing(size_t& records) const {
  // The count is filled in on both results. While the recording thread appends, callers must keep
  // to these first records and not ask for the size again.
  records = FTrace.size();
  const TRecordingProgress* p = LiveView->Progress();
  return p && !p->LoopEnded();
}

TTrace TMainWindow::LiveSnapshot() const {
  TTrace t;
  size_t n;
  const bool growing = Growing(n);
  // Room for one record more than there are, for the closing one; a failed reservation becomes an
  // exception here, before anything is copied.
  if (!t.TryReserve(n + 1)) throw std::bad_alloc();
  for (size_t i = 0; i < n; ++i) t.Append(FTrace[i]);
  // Closes the copy at the time recorded so far. Once the recording loop has ended, the records
  // are taken as they stand.
  if (growing) t.Append({LiveEndTime(n), 0});
  return t;
}

void TMainWindow::LiveTick() {
  size_t n;
  if (!Growing(n)) return;  // the capture is closing
  const uint32_t ms = RecordedMs();
  // The first record is not counted as a change, and the test keeps a count of 0 from wrapping
  // around.
  LiveView->Show(ms, FCaptureTime, n > 0 ? n - 1 : 0);
  // The markers' range grows with the recording, so they can be set anywhere in what is already
  // shown.
  const int32_t max = TrackBarMaxFor(LiveEndTime(n));
  TrackBar1->SetMax(max);
  TrackBar2->SetMax(max);
  // Asks the next DrawDiagram to scroll to the newest column. It holds for one drawing, so a
  // redraw from another cause leaves the view where it is.
  follow_newest_ = true;
  DrawDiagram();
}

void TMainWindow::AdrButtonClick(QObject*) {
  const QString text = dialogs_.InputBox(tr("Новый адрес"),
                                         tr("Введите новый адрес в шестнадцатиричном формате"),
                                         QString::fromLatin1(kDefaultAddressText));
  const std::optional<uint16_t> a = ParseAddress(Utf8(text));
  // A text that is no address leaves the port address and its label as they were.
  if (!a) {
    dialogs_.MessageBox(tr("Ошибка"), tr("Ошибка ввода"), TMessageIcon::Error);
    return;
  }
  FPortAddress = *a;
  // Shown from the parsed number, not from the typed text, so the label has one form however the
  // address was entered.
  AdrText->SetCaption(FromUtf8(kestrova::AdrText(FPortAddress)));
  ShowAccess();
}

void TMainWindow::CBUseTSCClick(QObject*) {
  HighResTimer1.SetUseTSC(CBUseTSC->Checked());
  ShowTimerStatus();
}

void TMainWindow::ShowTimerStatus() {
  // From the timer, not the box: without a time-stamp counter it stays off.
  StatusBar1->SetPanelText(0, HighResTimer1.UseTSC() ? tr("Используется TSC: ДА")
                                                     : tr("Используется TSC: НЕТ"));
  StatusBar1->SetPanelText(1, HighResTimer1.RateKnown()
                                  ? tr("Частота таймера: ") + FromUtf8(FloatToStr(HighResTimer1.CountSpeed()))
                                  : tr("Частота таймера: измеряется…"));
}

void TMainWindow::DCDColorClick(QObject* Sender) {
  // The dialog opens with the colour chosen last for any signal, not with that of the clicked
  // button. A cancel changes neither.
  TColor chosen = ColorDialogColor;
  if (!dialogs_.ChooseColor(chosen)) return;
  ColorDialogColor = chosen;
  if (auto* button = qobject_cast<TRzToolButton*>(Sender)) button->SetColor(chosen);
  DrawDiagram();
}

// On false t is not set, so callers have to return without using it.
bool TMainWindow::MouseTime(int64_t X, int32_t& t) {
  try {
    t = MouseColumnToTime(X, PixPmsSpin->Value(), PixPmsDiv->Value());
    return true;
  } catch (const EMathError&) {
    return false;  // a divisor being typed as 0: no marker moves
  }
}

void TMainWindow::ImageMouseDown(QObject*, TMouseButton Button, TShiftState Shift, int64_t X, int Y) {
  // The middle button pans inside the diagram view and must not move a marker.
  if (Button == TMouseButton::mbMiddle) return;
  int32_t t;
  if (!MouseTime(X, t)) return;
  // With Shift held, the measure panel gets to move the time to an edge before the marker is
  // placed.
  if (Shift.Shift) measure_->SnapToEdge(X, Y, t);
  if (Button == TMouseButton::mbLeft) TrackBar1->SetPosition(t);
  if (Button == TMouseButton::mbRight) TrackBar2->SetPosition(t);
}

void TMainWindow::ImageMouseMove(QObject*, TShiftState Shift, int64_t X, int Y) {
  // Moves arrive without a button too, since the view tracks the mouse; they change nothing. With
  // both buttons held, both markers follow the pointer.
  if (!Shift.Left && !Shift.Right) return;
  int32_t t;
  if (!MouseTime(X, t)) return;
  if (Shift.Shift) measure_->SnapToEdge(X, Y, t);
  if (Shift.Left) TrackBar1->SetPosition(t);
  if (Shift.Right) TrackBar2->SetPosition(t);
}

// Changing the unit alters the readouts as well as the grid captions, so this goes through
// TrackBarChange, which rewrites the texts and then redraws.
void TMainWindow::TimeSelectorClick(QObject* Sender) { TrackBarChange(Sender); }

void TMainWindow::SaveImageExecute(QObject* Sender) { SaveImgButtonClick(Sender); }

void TMainWindow::ReplaceTrace(TTrace trace) {
  FTrace = std::move(trace);
  // Any older trace kept for repainting is let go; the drawing in TakeNewTrace puts a renderer
  // over the new FTrace.
  shown_trace_ = TTrace();
  TakeNewTrace(true);
}

void TMainWindow::OpenTraceExecute(QObject*) {
  // A waiting capture owns the trace until it ends.
  if (capturing_) return;
  if (!dialogs_.ExecuteOpenDialog(OpenTraceDialog)) return;
  // A file that cannot be read throws before anything changes.
  std::optional<TTrace> trace = ReadTraceAskingLines(dialogs_, Utf8(OpenTraceDialog.FileName));
  // An empty result means no trace was read, and the present one stays.
  if (trace) ReplaceTrace(std::move(*trace));
}

// Rebuilds the renderer from the current controls and trace, then paints at once. The new renderer
// is complete before the old one is given up, so an exception while building it leaves the last
// picture in use.
void TMainWindow::DrawDiagram() {
  const uint32_t t0 = GetTickCount();
  // None while the window is built or torn down.
  if (measure_) measure_->Refresh();
  if (decoders_) decoders_->Refresh();
  const TDiagramSettings settings = DisplaySettings();
  // Cleared as it is read, so a drawing that fails later does not make an unrelated one jump to
  // the end.
  const bool follow = std::exchange(follow_newest_, false);
  std::unique_ptr<TDiagramRenderer> renderer;
  size_t n;
  if (Growing(n)) {
    // What is recorded so far; the recording thread appends meanwhile.
    ExtendFacts(live_facts_, FTrace, n);
    // The facts, the prefix and its end time all use the one count n, so records appended during
    // the drawing cannot make them disagree.
    const TTracePrefix prefix{n, LiveEndTime(n)};
    renderer = std::make_unique<TDiagramRenderer>(FTrace, settings, &live_facts_, &prefix);
  } else {
    // Examined once per trace and kept until the trace is replaced, so moving a marker or changing
    // a colour does not go through all the records again.
    if (!facts_) facts_ = ExamineTrace(FTrace);
    // A scale that cannot be formed throws here, before anything changes.
    renderer = std::make_unique<TDiagramRenderer>(FTrace, settings, &*facts_);
  }
  renderer_ = std::move(renderer);
  // Released after the swap, because the renderer just replaced may have been the one drawing from
  // it.
  shown_trace_ = TTrace();
  // Before the first capture the picture is never resized.
  if (!FTrace.empty()) ScrollBox1->SetDiagramWidth(renderer_->Width());
  // The widest offset depends on the new width, so the width has to be set first.
  if (follow) ScrollBox1->SetScrollOffset(ScrollBox1->MaxScrollOffset());
  // Painted now and not later, so that a failure is known on the next line and the time shown in
  // panel 3 includes the painting.
  ScrollBox1->RepaintNow();
  // The renderer keeps an exception from its painting; it is thrown again here, where the caller
  // of DrawDiagram can report it.
  if (renderer_->Failure()) std::rethrow_exception(renderer_->Failure());
  StatusBar1->SetPanelText(3, QString::number(static_cast<uint32_t>(GetTickCount() - t0)));
}

}  // namespace kestrova
