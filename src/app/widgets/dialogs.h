#pragma once
// Every modal thing the window shows goes through this interface, so tests
// script the answers instead of blocking on a modal window.
#include <QString>
#include <QStringList>

#include "app/widgets/trace_lines_dialog.h"
#include "display/bitmap8.h"

class QDialog;
class QWidget;

namespace kestrova {

enum class TMessageIcon { Error, Warning, Information, Question };

// The picture save dialog's state, kept between openings while the program
// runs. FilterIndex counts from 1; Filter is "text|pattern|text|pattern...".
struct TSaveDialogState {
  QString Filter;
  QString FileName;
  int FilterIndex = 1;
  bool OverwritePrompt = true;
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;

  // The modal input box: OK gives the edited text, Cancel gives defaultText.
  virtual QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText) = 0;

  // A message box with one OK button.
  virtual void MessageBox(const QString& title, const QString& text, TMessageIcon icon) = 0;

  // The colour chooser opened on `color`; true and `color` set to the choice
  // when the user confirms.
  virtual bool ChooseColor(TColor& color) = 0;

  // The save dialog: true when a name is confirmed, and then FileName and
  // FilterIndex hold what the user chose.
  virtual bool ExecuteSaveDialog(TSaveDialogState& state) = 0;
  // The open dialog over the same kind of state; the file must exist.
  virtual bool ExecuteOpenDialog(TSaveDialogState& state) = 0;

  // Which of a trace file's one-bit signals stand for CTS, DSR, RI and DCD:
  // opened on `chosen`, true and `chosen` set when confirmed.
  virtual bool ChooseTraceLines(const QString& file, const QStringList& signalNames, TTraceLineIndices& chosen) = 0;

  // The application's general error report.
  virtual void ErrorReport(const QString& title, const QString& text) = 0;

  // Shows a form of the program's own modally (the about box).
  virtual void ShowModal(QDialog& form) = 0;
};

// The dialogs of the real program, owned by `parent` (may be null).
class TQtDialogs : public IDialogs {
 public:
  explicit TQtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText) override;
  void MessageBox(const QString& title, const QString& text, TMessageIcon icon) override;
  bool ChooseColor(TColor& color) override;
  bool ExecuteSaveDialog(TSaveDialogState& state) override;
  bool ExecuteOpenDialog(TSaveDialogState& state) override;
  bool ChooseTraceLines(const QString& file, const QStringList& signalNames, TTraceLineIndices& chosen) override;
  void ErrorReport(const QString& title, const QString& text) override;
  void ShowModal(QDialog& form) override;

 private:
  QWidget* parent_;
};

// "JPEG (*.jpg)|*.jpg|..." as the name filters of a Qt file dialog, one
// per pair, in order.
QStringList NameFiltersFromVclFilter(const QString& filter);

}  // namespace kestrova
