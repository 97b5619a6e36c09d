/*
 * Reads a command's trace file, with the VCD signals for the four lines chosen by --lines when the
 * user gave it. ParseLinesOption turns that text into the choice which ReadCommandTrace passes to
 * the reader. If a read without a choice fails over signal names, the user is shown names to build
 * the option from.
 */
#include "cli/cli_lines.h"

#include <ostream>

#include "cli/cli.h"
#include "platform/i18n.h"

namespace kestrova::cli {

std::string LinesUsage() {
  return Tr("  --lines A,B,C,D  сигналы файла VCD для CTS, DSR, RI, DCD по порядку, когда\n"
            "                   они названы иначе; - — линии нет; повторяющееся имя —\n"
            "                   с областью: top.com2.CTS\n");
}

TVcdLineChoice ParseLinesOption(const std::string& text) {
  TVcdLineChoice lines;
  size_t start = 0, k = 0;
  // The only good exit is at the fourth item with no comma after it. "A,B,C" stops at k = 2, and
  // "A,B,C,D,E" goes on to k = 4; both end in the throw.
  for (;; ++k) {
    const size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    item.erase(0, item.find_first_not_of(' '));
    // For an all-blank item npos + 1 wraps to 0, so the item ends up empty and is refused; a
    // missing line must be written as "-".
    item.erase(item.find_last_not_of(' ') + 1);
    if (k >= 4 || item.empty()) break;
    lines[k] = item == "-" ? std::string() : item;
    if (comma == std::string::npos) {
      if (k == 3) return lines;
      break;
    }
    start = comma + 1;
  }
  throw EUsageError(Tr("--lines: нужны четыре сигнала через запятую для CTS, DSR, RI, DCD (- — линии нет), а не «%1»",
                       text));
}

std::optional<TTrace> ReadCommandTrace(const std::string& path, const std::optional<TVcdLineChoice>& lines,
                                       std::ostream& err) {
  try {
    return ReadTraceFile(path, lines);
  } catch (const ETraceFileError& e) {
    err << Tr("Ошибка: ") << e.what() << "\n";
    if (lines) return std::nullopt;
    // The first error is already on err, so a failure while listing the signals adds nothing.
    try {
      const TTraceSignals s = ListTraceFileSignals(path);
      if (!s.IsVcd || s.NamesMatch || s.OneBit.empty()) return std::nullopt;
      std::string listed, example;
      for (size_t i = 0; i < s.OneBit.size() && i < 16; ++i) listed += (i ? ", " : "") + s.OneBit[i];
      if (s.OneBit.size() > 16) listed += ", …";
      // Short lists are filled up to four: signals a and b give "a,b,-,-".
      for (size_t i = 0; i < 4; ++i) example += (i ? "," : "") + (i < s.OneBit.size() ? s.OneBit[i] : "-");
      err << Tr("Однобитные сигналы файла: ") << listed << "\n"
          << Tr("Выберите их для CTS, DSR, RI, DCD параметром --lines, например --lines ") << example << "\n";
    } catch (const ETraceFileError&) {
    }
    return std::nullopt;
  }
}

}  // namespace kestrova::cli
