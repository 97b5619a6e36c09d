// The render command: a trace file drawn and saved as the window saves it.
#include <filesystem>
#include <fstream>
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_lines.h"
#include "display/diagram_renderer.h"
#include "display/display_settings.h"
#include "export/picture_error.h"
#include "export/picture_file.h"
#include "platform/ini_file.h"
#include "platform/i18n.h"

namespace kestrova::cli {

int RunRenderCommand(const TRenderOptions& o, std::ostream& out, std::ostream& err) {
  const std::optional<TTrace> read = ReadCommandTrace(o.Trace, o.Lines, err);
  if (!read) return kExitFailure;
  const TTrace& trace = *read;
  TDiagramSettings settings = DefaultDisplaySettings();
  if (!o.Ini.empty()) {
    // A missing or unreadable settings file would quietly give the
    // defaults: a name given on purpose must be a file that reads. (A
    // folder opens as a stream, and reads as nothing.)
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.Ini, ec) || !std::ifstream(o.Ini)) {
      err << Tr("Ошибка: не удалось открыть файл настроек «%1»", o.Ini) << "\n";
      return kExitFailure;
    }
    settings = DisplaySettingsFromIni(TIniFile(o.Ini));
  }
  settings.MarkerA = o.MarkerA;
  settings.MarkerB = o.MarkerB;
  try {
    const TPictureSize size = SaveDiagram(trace, settings, o.Height, o.Output, o.FilterIndex);
    out << Tr("Рисунок %1 x %2 записан в «%3»", size.Width, size.Height, o.Output) << "\n";
  } catch (const std::exception& e) {
    // Scale and size errors of the drawing, and the picture writers' own.
    err << Tr("Ошибка: рисунок «%1» не сохранён: %2", o.Output, e.what()) << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace kestrova::cli
