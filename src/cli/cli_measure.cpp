// The measure command: the figures of a span of a trace file, as the
// window's measurement page shows them, as a table or as JSON.
#include <algorithm>
#include <ostream>

#include "acquisition/edge_index.h"
#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/cli_lines.h"
#include "display/measurements.h"
#include "platform/i18n.h"

namespace kestrova::cli {

namespace {

// The cli:: qualifier is essential: an unqualified call would find this function first, turn the
// double back into an optional and recurse without end. Callers below see both overloads; a plain
// double takes the other one, and an optional comes here and gives null when empty.
std::string JsonNumber(const std::optional<double>& v) { return v ? cli::JsonNumber(*v) : "null"; }

}  // namespace

// The command has no options beyond the shared ones, so whatever ReadSpanOption declines is an
// error. The check waits for the end because it compares options with each other.
TMeasureOptions ParseMeasureOptions(const std::vector<std::string>& args) {
  TMeasureOptions o;
  TArgReader r(args);
  while (r.Next())
    if (!ReadSpanOption(r, o)) r.Unknown();
  CheckSpanOptions(o);
  return o;
}

// Writes the span's own figures first, then one object per line keyed by its name. A figure that
// doesn't exist is written as null and its key is kept, so each line has the same set of keys.
std::string MeasureJson(const TSpanFigures& s) {
  std::string j = "{\"from_us\": " + JsonNumber(s.FromUs) + ", \"to_us\": " + JsonNumber(s.ToUs) +
                  ", \"span_us\": " + JsonNumber(s.SpanUs) + ", \"span_hz\": " + JsonNumber(s.SpanHz) + ", \"lines\": {";
  for (int k = 0; k < kLineCount; ++k) {
    const TLineFigures& f = s.Lines[k];
    if (k) j += ", ";
    j += std::string("\"") + kLineNames[k] + "\": {";
    j += "\"rising\": " + std::to_string(f.Rising) + ", \"falling\": " + std::to_string(f.Falling);
    j += ", \"high_us\": " + JsonNumber(f.HighUs) + ", \"low_us\": " + JsonNumber(f.LowUs);
    j += ", \"duty\": " + JsonNumber(f.Duty) + ", \"period_us\": " + JsonNumber(f.PeriodUs);
    j += ", \"frequency_hz\": " + JsonNumber(f.FrequencyHz);
    j += ", \"high_pulses\": " + std::to_string(f.HighPulses) + ", \"high_min_us\": " + JsonNumber(f.HighMinUs);
    j += ", \"high_max_us\": " + JsonNumber(f.HighMaxUs) + ", \"high_mean_us\": " + JsonNumber(f.HighMeanUs);
    j += ", \"low_pulses\": " + std::to_string(f.LowPulses) + ", \"low_min_us\": " + JsonNumber(f.LowMinUs);
    j += ", \"low_max_us\": " + JsonNumber(f.LowMaxUs) + ", \"low_mean_us\": " + JsonNumber(f.LowMeanUs);
    j += "}";
  }
  return j + "}}";
}

// Works in two passes over the same rows: the first finds the widest text of each column, the
// second prints with those widths. The rows have to be complete before the first line is written,
// because a late wide cell also moves the header.
std::string MeasureTable(const TSpanFigures& s) {
  // The frequency is added in brackets only when the span has one; SpanHz must be tested before it
  // is dereferenced.
  const std::string span = s.SpanHz ? DurationText(s.SpanUs, true) + " (" + FrequencyText(*s.SpanHz) + ")"
                                    : DurationText(s.SpanUs, true);
  std::string out = Tr("Отрезок: %1 … %2, длина %3", DurationText(s.FromUs, true), DurationText(s.ToUs, true), span) + "\n";
  const std::vector<TFigureRow> rows = FigureRows(s, true);
  // Columns padded by characters, not bytes: the texts are UTF-8.
  const auto width = [](const std::string& t) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them
    // and they're skipped. "мкс" is six bytes but counts as 3.
    return size_t(std::count_if(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  // The comparison guards an unsigned subtraction: a text of width 5 in a column of 3 would
  // otherwise ask for a huge number of spaces. Such a text is returned unpadded.
  const auto pad = [&width](const std::string& t, size_t w) { return t + std::string(w > width(t) ? w - width(t) : 0, ' '); };
  size_t label_w = 0;
  std::array<size_t, kLineCount> cell_w{};
  // Columns start at the width of their line's name, so the header fits even when the cells below
  // are narrower or there are no rows.
  for (int k = 0; k < kLineCount; ++k) cell_w[k] = width(kLineNames[k]);
  for (const TFigureRow& row : rows) {
    label_w = std::max(label_w, width(row.Label));
    for (int k = 0; k < kLineCount; ++k) cell_w[k] = std::max(cell_w[k], width(row.Cells[k]));
  }
  // The header has no label, but the label column's width is still filled so that the names stand
  // over their cells.
  std::string line = pad("", label_w);
  // Every column is padded, the last one included; the spaces this leaves at the end are stripped
  // before the line is written. The rows below are treated the same way.
  for (int k = 0; k < kLineCount; ++k) line += "  " + pad(kLineNames[k], cell_w[k]);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line + "\n";
  for (const TFigureRow& row : rows) {
    line = pad(row.Label, label_w);
    for (int k = 0; k < kLineCount; ++k) line += "  " + pad(row.Cells[k], cell_w[k]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// Reads the trace, indexes its edges, measures the span and prints it in one of the two forms.
// When the read fails, the message is already on err and out stays empty.
int RunMeasureCommand(const TMeasureOptions& o, std::ostream& out, std::ostream& err) {
  const std::optional<TTrace> trace = ReadCommandTrace(o.Trace, o.Lines, err);
  if (!trace) return kExitFailure;
  const TEdgeIndex index(*trace);
  // Without --to the span runs to the end of the trace, which is known only once the index exists.
  const TSpanFigures s = MeasureSpan(index, o.FromUs, o.ToUs.value_or(index.EndTime()));
  out << (o.Json ? MeasureJson(s) + "\n" : MeasureTable(s));
  return kExitOk;
}

// The JSON keys listed here mirror those MeasureJson writes, so a key added or renamed there has
// to be changed here as well.
std::string MeasureUsage() {
  return Tr("Использование: kestrova-cli measure ТРАССА [--from МКС] [--to МКС] [--json]\n"
            "\n"
            "Измерения на отрезке трассы (.vcd или .csv) для каждой линии CTS, DSR, RI,\n"
            "DCD, по записанным уровням (бит установлен = 1, без инверсии отображения):\n"
            "фронты и спады, время в 1 и в 0, заполнение, период и частота по фронтам,\n"
            "число, наименьшая, наибольшая и средняя длительность импульсов 1 и 0.\n"
            "Те же цифры показывает страница «Измерения» окна для отрезка A..B.\n"
            "\n"
            "Параметры:\n"
            "  --from МКС   начало отрезка, мкс от начала записи (по умолчанию 0)\n"
            "  --to МКС     конец отрезка (по умолчанию конец трассы); отрезок\n"
            "               обрезается по концу трассы\n"
            "  --json       один объект JSON вместо таблицы: from_us, to_us, span_us,\n"
            "               span_hz и lines.CTS..lines.DCD с rising, falling, high_us,\n"
            "               low_us, duty (доля от 0 до 1), period_us, frequency_hz,\n"
            "               high_pulses, high_min_us, high_max_us, high_mean_us,\n"
            "               low_pulses, low_min_us, low_max_us, low_mean_us; null там,\n"
            "               где величины нет\n") +
         LinesUsage();
}

}  // namespace kestrova::cli
