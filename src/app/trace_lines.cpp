/*
 * Reads a trace file directly unless it is a VCD with one-bit signals whose names do not match, in
 * which case the user assigns signals to lines first.
 */
#include "app/trace_lines.h"

#include <QFileInfo>

#include "acquisition/trace_file.h"

namespace kestrova {

std::optional<TTrace> ReadTraceAskingLines(IDialogs& dialogs, const std::string& path) {
  const TTraceSignals s = ListTraceFileSignals(path);
  if (!s.IsVcd || s.NamesMatch || s.OneBit.empty()) return ReadTraceFile(path);
  QStringList names;
  for (const std::string& n : s.OneBit) names << QString::fromStdString(n);
  TTraceLineIndices chosen;
  // Proposes the signals in file order, with -1 for no signal: two signals give {0, 1, -1, -1}.
  for (size_t k = 0; k < 4; ++k) chosen[k] = k < s.OneBit.size() ? static_cast<int>(k) : -1;
  const QString file = QFileInfo(QString::fromStdString(path)).fileName();
  if (!dialogs.ChooseTraceLines(file, names, chosen)) return std::nullopt;
  TVcdLineChoice lines;
  for (size_t k = 0; k < 4; ++k)
    if (chosen[k] >= 0 && static_cast<size_t>(chosen[k]) < s.OneBit.size()) lines[k] = s.OneBit[static_cast<size_t>(chosen[k])];
  return ReadTraceFile(path, lines);
}

}  // namespace kestrova
