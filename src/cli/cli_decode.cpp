// The decode command: protocol decoders run over a trace file, their
// annotations as a table or as JSON.
#include <algorithm>
#include <ostream>

#include "acquisition/decoders/annotation_text.h"
#include "acquisition/decoders/decoder.h"
#include "acquisition/edge_index.h"
#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/cli_lines.h"
#include "platform/i18n.h"

namespace kestrova::cli {
namespace {

std::string JsonBool(bool v) { return v ? "true" : "false"; }

// Quotes and escapes byte by byte: a"b becomes "a\"b". This works on UTF-8 because the bytes of
// its multi-byte characters are 0x80 or above and can't be mistaken for a quote or a backslash.
std::string JsonString(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

// Builds one object in three steps: the times and type common to all annotations, then the fields
// that suit the type, then the errors. A type without a case below still gives a complete object,
// just without fields of its own.
std::string AnnotationJson(const TAnnotation& a) {
  std::string j = "{\"start_us\": " + JsonNumber(a.StartUs) + ", \"end_us\": " + JsonNumber(a.EndUs) +
                  ", \"type\": \"" + AnnotationTypeName(a.Type) + "\"";
  // These fragments carry their own leading comma, so a case can append them in any combination
  // after the type.
  const std::string value = ", \"value\": " + std::to_string(a.Value);
  const std::string ack = ", \"ack\": " + JsonBool(a.Flags & kAnnAck);
  switch (a.Type) {
    case TAnnotationType::Byte:
      j += value;
      break;
    case TAnnotationType::Address:
      j += value + ", \"read\": " + JsonBool(a.Flags & kAnnRead) + ack;
      break;
    case TAnnotationType::Data:
      j += value + ack;
      break;
    case TAnnotationType::Word:
      j += value;
      // The key is left out when the flag is clear, so a reader can tell a word without MISO data
      // from one whose MISO value is 0.
      if (a.Flags & kAnnMiso) j += ", \"miso\": " + std::to_string(a.Value2);
      break;
    // Here Value and Value2 are two parts of one code, so they get names of their own instead of
    // "value".
    case TAnnotationType::Code:
      j += ", \"address\": " + std::to_string(a.Value) + ", \"command\": " + std::to_string(a.Value2) +
           ", \"extended\": " + JsonBool(a.Flags & kAnnExtended) + ", \"valid\": " + JsonBool(a.Flags & kAnnValid);
      break;
    default:
      break;
  }
  // The array is written even when there are no errors, as [], so readers needn't test for the
  // key.
  j += ", \"errors\": [";
  bool first = true;
  for (const char* e : DecodeErrorNames(a.Errors)) {
    j += std::string(first ? "" : ", ") + "\"" + e + "\"";
    first = false;
  }
  return j + "]}";
}

}  // namespace

// Naming --decoder as repeatable lets the reader accept it more than once; other options given
// twice are refused there. The decoders keep their command-line order, which is also the order of
// the results and of the output.
TDecodeOptions ParseDecodeOptions(const std::vector<std::string>& args) {
  TDecodeOptions o;
  TArgReader r(args, {"--decoder"});
  while (r.Next()) {
    if (r.Is("--decoder")) {
      // A bad decoder description is rethrown as EUsageError with the option's name in front, so
      // it reaches the caller in the same form as other argument errors.
      try {
        o.Decoders.push_back(ParseDecoder(r.Value()));
      } catch (const EDecoderError& e) {
        throw EUsageError(std::string("--decoder: ") + e.what());
      }
    } else if (!ReadSpanOption(r, o)) {
      r.Unknown();
    }
  }
  CheckSpanOptions(o);
  if (o.Decoders.empty()) throw EUsageError(Tr("не указан ни один декодер (--decoder ИМЯ:КЛЮЧ=ЗНАЧЕНИЕ,...)"));
  return o;
}

std::vector<TDecoderResult> DecodeTrace(const TTrace& trace, const TDecodeOptions& o) {
  const TEdgeIndex index(trace);
  const double to = o.ToUs.value_or(index.EndTime());
  std::vector<TDecoderResult> results;
  for (const TDecoderConfig& c : o.Decoders) {
    TDecoderResult r = Decode(c, index);
    auto& a = r.Annotations;
    const auto starts_before = [](const TAnnotation& x, double t) { return x.StartUs < t; };
    // Both binary searches need the annotations sorted by StartUs. lower_bound keeps a start equal
    // to --from, and upper_bound keeps one equal to the end.
    const auto first = std::lower_bound(a.begin(), a.end(), o.FromUs, starts_before);
    // Searching from first, not from the beginning, keeps last from falling before first. If
    // --from lies past the end of the trace and --to is not given, the result is an empty range
    // instead of a reversed one.
    const auto last = std::upper_bound(first, a.end(), to, [](double t, const TAnnotation& x) { return t < x.StartUs; });
    // A slice of the running latest end still bounds the slice from above.
    r.Reach = std::vector<double>(r.Reach.begin() + (first - a.begin()), r.Reach.begin() + (last - a.begin()));
    // a refers to r.Annotations, so this assignment invalidates first and last. Reach, which runs
    // parallel to the annotations, has to be cut by the same offsets before it.
    a = std::vector<TAnnotation>(first, last);
    results.push_back(std::move(r));
  }
  return results;
}

// Writes one object whose "decoders" array follows the order of the results. Each entry repeats
// its configuration, so the output can be understood without the command line.
std::string DecodeJson(const std::vector<TDecoderResult>& results) {
  std::string j = "{\"decoders\": [";
  for (size_t d = 0; d < results.size(); ++d) {
    const TDecoderResult& r = results[d];
    j += std::string(d ? ", " : "") + "{\"decoder\": \"" + r.Config.Name + "\", \"options\": {";
    for (size_t k = 0; k < r.Config.Options.size(); ++k) {
      const TDecoderOption& opt = r.Config.Options[k];
      j += std::string(k ? ", " : "") + "\"" + opt.Key + "\": ";
      // An option without a value becomes null, a numeric one is copied unquoted as a JSON number,
      // and the rest are quoted and escaped.
      j += opt.Value.empty() ? "null" : opt.Number ? opt.Value : JsonString(opt.Value);
    }
    j += "}, \"annotations\": [";
    for (size_t i = 0; i < r.Annotations.size(); ++i) j += (i ? ", " : "") + AnnotationJson(r.Annotations[i]);
    j += "]}";
  }
  return j + "]}";
}

// Each decoder gets a block: its configuration as a heading, then one indented line per
// annotation, or a note that nothing was found, so a decoder without results still shows up.
std::string DecodeTable(const std::vector<TDecoderResult>& results) {
  std::string out;
  for (const TDecoderResult& r : results) {
    // out is empty only before the first block, so the blank line falls between blocks and not at
    // the top.
    if (!out.empty()) out += "\n";
    out += r.Config.Text() + "\n";
    if (r.Annotations.empty()) {
      out += std::string("  ") + Tr("(ничего не найдено)") + "\n";
      continue;
    }
    for (const TAnnotation& a : r.Annotations) {
      std::string line = "  " + JsonNumber(a.StartUs) + " … " + JsonNumber(a.EndUs) + " " + Tr("мкс") + "  " +
                         AnnotationTypeName(a.Type);
      // Value and error texts are added only when there are any, which avoids trailing spaces and
      // empty brackets.
      if (const std::string v = AnnotationValueText(a); !v.empty()) line += "  " + v;
      if (const std::string e = AnnotationErrorsText(a); !e.empty()) line += "  [" + e + "]";
      out += line + "\n";
    }
  }
  return out;
}

// A failed read has already been explained on err by ReadCommandTrace, so only the exit code is
// left to return. Nothing goes to out in that case.
int RunDecodeCommand(const TDecodeOptions& o, std::ostream& out, std::ostream& err) {
  const std::optional<TTrace> trace = ReadCommandTrace(o.Trace, o.Lines, err);
  if (!trace) return kExitFailure;
  const std::vector<TDecoderResult> results = DecodeTrace(*trace, o);
  // The table ends its own lines; the JSON text has no newline, so it's added here.
  out << (o.Json ? DecodeJson(results) + "\n" : DecodeTable(results));
  return kExitOk;
}

// The options named here have to match what ParseDecodeOptions and ReadSpanOption accept. The
// --lines part is appended from LinesUsage, which the measure command uses too.
std::string DecodeUsage() {
  return Tr("Использование: kestrova-cli decode ТРАССА --decoder ИМЯ[:КЛЮЧ=ЗНАЧЕНИЕ,...]\n"
            "                 [--decoder ...] [--from МКС] [--to МКС] [--lines ...] [--json]\n"
            "\n"
            "Декодирует протоколы на линиях трассы (.vcd или .csv) по записанным уровням\n"
            "(бит установлен = 1). Декодируется вся трасса; выводятся отметки, которые\n"
            "начинаются в [--from, --to]. Те же отметки показывает окно под диаграммой.\n"
            "\n"
            "Декодеры и их параметры (в скобках значение по умолчанию; линии — CTS, DSR,\n"
            "RI, DCD):\n"
            "  uart  line (обязательна), baud (auto: по самому короткому импульсу, или\n"
            "        число), bits 5..9 (8), parity none/even/odd (none), stop 1/1.5/2 (1),\n"
            "        idle low/high (low)\n"
            "  i2c   scl, sda (обязательны), idle high/low (high)\n"
            "  spi   clk, mosi (обязательны), miso, cs, cs_active low/high (low),\n"
            "        mode 0..3 (0), order msb/lsb (msb), bits 1..32 (8)\n"
            "  nec   line (обязательна), idle low/high (low)\n"
            "\n"
            "Параметры:\n"
            "  --decoder ...  декодер; можно несколько, выводятся в заданном порядке\n"
            "  --from МКС     начало (по умолчанию 0)\n"
            "  --to МКС       конец (по умолчанию конец трассы)\n"
            "  --json         один объект JSON: decoders — список из decoder, options\n"
            "                 (все параметры, baud=auto заменён найденной скоростью) и\n"
            "                 annotations (start_us, end_us, type, поля типа, errors)\n") +
         LinesUsage();
}

}  // namespace kestrova::cli
