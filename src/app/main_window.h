#pragma once
// The program's one working window: every control, the handlers that serve
// their events, and the state of the last capture.
#include <QAction>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "acquisition/port_route.h"
#include "acquisition/trace.h"
#include "app/diagram_view.h"
#include "app/live_capture.h"
#include "display/diagram_renderer.h"
#include "platform/clock.h"
#include "platform/high_res_timer.h"
#include "platform/small_port.h"
#include "app/widgets/controls.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/spin_edit.h"
#include "app/widgets/track_bar.h"
#include "app/widgets/vcl_types.h"
#include "platform/numeric.h"

namespace kestrova {

// What the window works with besides its controls; nothing is owned.
struct TWindowRig {
  IPortRouter* Ports = nullptr;  // null: no port can be opened
  // How the recording thread asks for real-time priority; null: it never does.
  const TSchedSysCalls* Sched = nullptr;
  IClock* Clock = nullptr;       // null: the machine's clocks
  std::string IniPath;           // empty: the program's own (SettingsFilePath)
  // Runs after each message pump of a waiting capture; tests let virtual
  // time pass there.
  std::function<void()> AfterPump;
};

class TMeasurePanel;
class TDecoderPanel;

class TMainWindow : public QWidget {
  Q_OBJECT
 public:
  // Design size of the client area, and the frame of the original window
  // (4 px sides, 30 px caption plus bottom border) that turns the minimum
  // outer size 624 x 576 into the minimum client size.
  static constexpr int kDesignClientWidth = 616, kDesignClientHeight = 542;
  static constexpr int kMinOuterWidth = 624, kMinOuterHeight = 576;
  static constexpr int kFrameWidth = 8, kFrameHeight = 34;

  // `dialogs` shows every modal window and the general error report; it
  // must outlive the window.
  explicit TMainWindow(IDialogs& dialogs, TWindowRig rig = {}, QWidget* parent = nullptr);
  ~TMainWindow() override;

  IDialogs& Dialogs() const { return dialogs_; }

  // Tool strip.
  TPanel* RzPanel1;
  TRzToolButton* SaveImgButton;
  TRzToolButton* RzToolButton1;
  TRzToolButton* OpenTraceButton;
  // Diagram area; its viewport is `Image`.
  TDiagramView* ScrollBox1;
  QWidget* Image;
  // Markers and capture.
  TPanel* Panel1;
  TRzTrackBar* TrackBar1;
  TRzTrackBar* TrackBar2;
  TButton* StartButton;
  TButton* StopButton;
  TStaticText* StaticText10;
  TLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
  // Settings.
  TGroupBox* RzGroupBox1;
  TRzPageControl* PageControl;
  QWidget* TabSheet3;
  QWidget* TabSheet4;
  // Page "Порт".
  TStaticText* StaticText1;
  TRzComboBox* PortComboBox;
  TStaticText* StaticText2;
  TStaticText* AdrText;
  TButton* AdrButton;
  TStaticText* StaticText5;
  TRzSpinEdit* CaptureTime;
  TGroupBox* GroupBox2;
  TCheckBox* HoldRTS;
  TCheckBox* HoldDTR;
  TCheckBox* CBUseTSC;
  TGroupBox* GroupBox5;
  TCheckBox *CTS_Start, *DSR_Start, *RI_Start, *DCD_Start;
  // Page "Осциллограммы".
  TStaticText* StaticText6;
  TRzSpinEdit* PixPmsSpin;
  TStaticText* StaticText13;
  TRzSpinEdit* PixPmsDiv;
  TGroupBox* GroupBox3;
  TCheckBox *ShowGrid, *VGridCap, *VGridEven;
  TRzSpinEdit* VGridSp;
  TStaticText* StaticText8;
  TRadioButton *GridInMCS, *GridInMS;
  TGroupBox* GroupBox4;
  TCheckBox *CTS_Enabled, *DSR_Enabled, *RI_Enabled, *DCD_Enabled;
  TCheckBox *CTS_Inv, *DSR_Inv, *RI_Inv, *DCD_Inv;
  TRzToolButton *CTSColor, *DSRColor, *RIColor, *DCDColor;
  // Status bar: TSC in use, counter rate, last capture, drawing time.
  TStatusBar* StatusBar1;
  // Non-visual components.
  TTimer* StartTimer;
  QAction* About;
  QAction* SaveImage;
  QAction* OpenTrace;
  TSaveDialogState SavePictureDialog1;
  TSaveDialogState OpenTraceDialog;
  // The colour the colour dialog opens on: the last one confirmed.
  TColor ColorDialogColor = clBlack;
  // Also the access text of the port in use, below the address.
  TStaticText* AccessText;
  // The progress of a recording (its bar `CaptureProgress` in the status bar).
  TLiveView* LiveView;

  static const char* const kSavePictureFilter;
  static const char* const kOpenTraceFilter;

  // The settings file, formed anew from the executable's path each time.
  std::string SettingsPath() const;
  const TTrace& Trace() const { return FTrace; }
  // A capture is under way (from Start until its trace is taken).
  bool Capturing() const { return capturing_; }
  // The measurements page, edge markers and zoom.
  TMeasurePanel* Measure() const { return measure_; }
  // The decoders page, their list and the bands under the diagram.
  TDecoderPanel* Decoders() const { return decoders_; }
  // A trace that did not come from a capture (an opened file) takes the
  // place of the current one, as a finished capture's does.
  void ReplaceTrace(TTrace trace);

 public slots:
  void StartButtonClick(QObject* Sender);
  void StopButtonClick(QObject* Sender);
  void FormResize(QObject* Sender);
  void StartTimerTimer(QObject* Sender);
  void RenderOnChange(QObject* Sender);
  void TrackBarChange(QObject* Sender);
  void FormCreate(QObject* Sender);
  void AboutExecute(QObject* Sender);
  void SaveImgButtonClick(QObject* Sender);
  void FormClose(QObject* Sender);
  void CaptureTimeChange(QObject* Sender);
  void PortComboBoxChange(QObject* Sender);
  void AdrButtonClick(QObject* Sender);
  void CBUseTSCClick(QObject* Sender);
  void DCDColorClick(QObject* Sender);

 public:
  void ImageMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int64_t X, int Y);
  void ImageMouseMove(QObject* Sender, TShiftState Shift, int64_t X, int Y);

 public slots:
  void TimeSelectorClick(QObject* Sender);
  void SaveImageExecute(QObject* Sender);
  void OpenTraceExecute(QObject* Sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend struct TMainWindowProbe;  // tests read the fields
  friend class TDecoderPanel;      // lays the window out again when its strip changes

  void DrawDiagram();
  TDiagramSettings DisplaySettings();
  // The controls of one signal row, CTS to DCD.
  struct TRowControls {
    TCheckBox* Show;
    TCheckBox* Inv;
    TCheckBox* Wait;
    TRzToolButton* Color;
  };
  std::array<TRowControls, 4> RowControls() const;
  // Ends the capture phase: buttons, pages and indicator as when idle.
  void BackToIdle();
  // The markers' range for the trace now in FTrace, and its redraw.
  void TakeNewTrace(bool draw);

  void CreateControls();
  void WireEvents();
  void SetTabOrder();
  void LayoutClient();
  // Shows the access the selected port would be reached by.
  void ShowAccess();
  // Status panels 0 and 1: the counter in use and its rate.
  void ShowTimerStatus();
  void ShowAccessText(const std::string& access, TScheduling scheduling);
  TScheduling ExpectedScheduling() const;
  // While recording: the progress, the markers' range and the diagram of
  // what is recorded so far.
  void LiveTick();
  // The trace's size now, and whether all of it are changes of a recording
  // still under way (no closing record yet).
  bool Growing(size_t& records) const;
  uint32_t RecordedMs() const;
  // Where the trace recorded so far ends, µs.
  double LiveEndTime(size_t records) const;
  // The trace as it stands, closed where the recording has got to; what a
  // save during recording writes.
  TTrace LiveSnapshot() const;
  // COM1..COM4, then the devices the port router finds now; the selection
  // is kept by its text.
  void RefreshPortItems();
  // The marker time for a mouse column; false when no scale can be formed
  // from the scale fields (a divisor being typed as 0, say).
  bool MouseTime(int64_t X, int32_t& t);
  // Readout text of a time in µs in the unit the selector says.
  QString ReadoutText(int64_t us) const;

  IDialogs& dialogs_;
  IDialogs* previous_error_dialogs_;
  TMeasurePanel* measure_ = nullptr;  // a child of the window
  TDecoderPanel* decoders_ = nullptr;  // a child of the window
  TWindowRig rig_;
  IClock& clock_;
  bool centred_ = false;
  bool capturing_ = false;
  std::unique_ptr<IPortRouter> null_ports_;
  TNullPortBackend null_backend_;
  TNullComDevice null_device_;

 public:
  THighResTimer HighResTimer1;
  TSmallPort SPort;

 private:
  // What the view shows: the renderer of the last drawing, over the trace
  // it was drawn from. A capture moves the old trace to shown_trace_ so the
  // last drawing stays on screen until the next redraw.
  std::unique_ptr<TDiagramRenderer> renderer_;
  TTrace shown_trace_;
  std::optional<TTraceFacts> facts_;  // of FTrace, worked out once per trace
  TTraceFacts live_facts_;            // of the records recorded so far
  bool follow_newest_ = false;        // the next drawing scrolls to the newest record

  uint32_t FCaptureTime = 0;
  // Tick count at the end of the last recording; the status bar's capture
  // time runs from the recording's start to it.
  int32_t FCaptureEndTick = 0;
  std::atomic<bool> FStopRequested{false};
  uint16_t FPortAddress = 0;
  TTrace FTrace;
  // No FPortHandle: the COM device held during a capture is the route's
  // IComDevice, which RunCapture opens before the set-up and releases at the
  // end, whatever way the capture ends.
};

}  // namespace kestrova
