#pragma once
// The choice of a trace file's signals for CTS, DSR, RI and DCD: one list per
// line, holding "(нет)" and the file's one-bit signals.
#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QLabel;

namespace kestrova {

// Per line, an index into the signals, or -1 for none.
using TTraceLineIndices = std::array<int, 4>;

class TTraceLinesDialog : public QDialog {
  Q_OBJECT
 public:
  TTraceLinesDialog(const QString& file, const QStringList& signalNames, const TTraceLineIndices& chosen,
                    QWidget* parent = nullptr);
  TTraceLineIndices Chosen() const;
  // The lists, CTS first; their objectNames are CTS_Signal .. DCD_Signal.
  QComboBox* Signal(int line) const { return lists_[static_cast<size_t>(line)]; }

 private:
  std::array<QComboBox*, 4> lists_{};
};

// Shows the dialog modally; true and `chosen` set when confirmed.
bool ChooseTraceLines(QWidget* parent, const QString& file, const QStringList& signalNames, TTraceLineIndices& chosen);

}  // namespace kestrova
