/*
 * Turns command-line arguments into option structs and hands them to the command that does the
 * work. RunCli first strips --lang, since it sets the language of later messages, then looks the
 * sub-command up in kCommands, answers a help request, or calls Run, which parses the remaining
 * arguments and starts the command. The parsers here check values as they are read and
 * combinations after the loop, and report bad input by throwing EUsageError. RunCli catches that,
 * prints the message with the matching usage text to err and returns kExitUsage.
 */
#include "cli/cli.h"

#include <cctype>
#include <charconv>
#include <ostream>

#include "acquisition/capture_params.h"
#include "cli/cli_args.h"
#include "cli/cli_lines.h"
#include "display/display_settings.h"
#include "export/picture_file.h"
#include "platform/ascii_text.h"
#include "platform/com_device.h"
#include "platform/i18n.h"

namespace kestrova::cli {
namespace {

// ParseLineList pairs names and masks by index, so each names table must keep the same order and
// length as the masks table beside it, and the count passed in must match both.
constexpr const char* kTriggerNames[] = {"CTS", "DSR", "RI", "DCD"};
constexpr uint8_t kTriggerMasks[] = {TriggerMask(true, false, false, false), TriggerMask(false, true, false, false),
                                     TriggerMask(false, false, true, false), TriggerMask(false, false, false, true)};
constexpr const char* kHoldNames[] = {"RTS", "DTR"};
constexpr uint8_t kHoldMasks[] = {HoldMask(true, false), HoldMask(false, true)};

}  // namespace

uint16_t TCaptureOptions::PortAddress() const {
  if (Address) return *Address;
  return *PortAddressForItem(PortItem.value_or(0));
}

// --port wins over --address here, the reverse of PortAddress: with --port COM2 --address 0x3E8
// the device is COM2 while the base address is 0x3E8.
std::string TCaptureOptions::DeviceName() const {
  if (PortItem) return kPortItems[*PortItem];
  return Address ? std::string() : kPortItems[0];
}

// Splits at commas and ORs the mask of each name, so a repeated name changes nothing. For
// "cts,DCD" the first item is upper-cased to CTS and matches index 0 of the trigger names, and the
// second starts at 4 and matches index 3. Spaces are not trimmed, so "CTS, DSR" is refused.
std::optional<uint8_t> ParseLineList(const std::string& text, const char* const* names, const uint8_t* masks,
                                     size_t count) {
  uint8_t mask = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string item = AsciiUpper(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    size_t k = 0;
    while (k < count && item != names[k]) ++k;
    if (k == count) return std::nullopt;
    mask |= masks[k];
    if (comma == std::string::npos) return mask;
    // After a trailing comma start equals the text's length; substr then yields an empty item,
    // which matches no name and so ends in nullopt.
    start = comma + 1;
  }
}

// 0 doubles as the failure value, so entries in kPictureFileTypes must not use it as their
// FilterIndex.
int PictureFilterForName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  for (const auto& t : kPictureFileTypes)
    if (ext == t.Extension) return t.FilterIndex;
  return 0;
}

TCaptureOptions ParseCaptureOptions(const std::vector<std::string>& args) {
  TCaptureOptions o;
  bool have_output = false;
  TArgReader r(args);
  while (r.Next()) {
    if (r.Is("--port")) {
      const std::string v = AsciiUpper(r.Value());
      // The scan stops at the matching index, or at 4 when there is none; COM3 gives 2. The test
      // after it keeps PortItem a valid index into kPortItems.
      int item = 0;
      while (item < 4 && v != kPortItems[item]) ++item;
      if (item == 4) throw EUsageError(Tr("--port: нужен COM1, COM2, COM3 или COM4, а не «%1»", v));
      o.PortItem = item;
    } else if (r.Is("--address")) {
      const std::string v = r.Value();
      const std::optional<uint16_t> a = ParseAddress(v);
      if (!a) throw EUsageError(Tr("--address: «%1» не адрес (примеры: 0x3F8, $2F8, 1016)", v));
      o.Address = *a;
    } else if (r.Is("--time")) {
      o.TimeMs = static_cast<uint32_t>(ParseInteger(r.Value(), "--time", static_cast<int64_t>(kCaptureTimeRange.Min),
                                                    static_cast<int64_t>(kCaptureTimeRange.Max)));
    } else if (r.Is("--trigger")) {
      const std::string v = r.Value();
      if (AsciiLower(v) == "none") {
        // The mask starts as DCD, so none has to clear it; NoTrigger records that the empty mask
        // was asked for.
        o.NoTrigger = true;
        o.TriggerMask = 0;
      } else {
        const auto m = ParseLineList(v, kTriggerNames, kTriggerMasks, 4);
        if (!m) throw EUsageError(Tr("--trigger: нужен список из CTS, DSR, RI, DCD через запятую или none, а не «%1»", v));
        o.TriggerMask = *m;
      }
    } else if (r.Is("--hold")) {
      const std::string v = r.Value();
      if (AsciiLower(v) == "none") {
        o.HoldMask = 0;
      } else {
        const auto m = ParseLineList(v, kHoldNames, kHoldMasks, 2);
        if (!m) throw EUsageError(Tr("--hold: нужен список из RTS, DTR через запятую или none, а не «%1»", v));
        o.HoldMask = *m;
      }
    } else if (r.Is("--tsc")) {
      r.NoValue();
      o.UseTSC = true;
    } else if (r.Is("--simulate")) {
      o.Simulate = r.Value();
      // In the checks after the loop an empty string means the option was not given, so an
      // explicit empty name must be refused here or it would pass as if --simulate were absent.
      if (o.Simulate.empty()) throw EUsageError(Tr("--simulate: нужно имя файла формы сигналов"));
    } else if (r.Is("--demo")) {
      r.NoValue();
      o.Demo = true;
    } else if (r.Is("--device")) {
      o.Device = r.Value();
      if (o.Device.empty()) throw EUsageError(Tr("--device: нужно имя или путь устройства"));
    } else if (r.Is("-o") || r.Is("--output")) {
      o.Output = r.Value();
      have_output = true;
    } else {
      r.Unknown();
    }
  }
  if (!have_output) throw EUsageError(Tr("не указан файл трассы (-o ФАЙЛ.vcd или -o ФАЙЛ.csv)"));
  // Settled before the capture starts, so a wrong extension costs no recording.
  o.Format = TraceFormatFromName(o.Output);
  if (o.Format == TTraceFormat::Auto)
    throw EUsageError(Tr("-o: у файла трассы должно быть расширение .vcd или .csv, а не «%1»", o.Output));
  // Combinations are checked after the loop, when the order in which the options came no longer
  // matters.
  if (!o.Simulate.empty() && !o.Device.empty()) throw EUsageError(Tr("--simulate и --device вместе не бывают"));
  if (o.Demo && (!o.Simulate.empty() || !o.Device.empty()))
    throw EUsageError(Tr("--demo не бывает вместе с --simulate или --device"));
  return o;
}

TRenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  TRenderOptions o;
  bool have_output = false, have_trace = false;
  TArgReader r(args);
  while (r.Next()) {
    if (r.Positional()) {
      // Only one trace is accepted; another bare argument is handled like an unknown option.
      if (have_trace) r.Unknown();
      o.Trace = r.Name();
      have_trace = true;
    } else if (r.Is("--ini")) {
      o.Ini = r.Value();
      if (o.Ini.empty()) throw EUsageError(Tr("--ini: нужно имя файла настроек"));
    } else if (r.Is("--marker-a")) {
      // ParseInteger gets the limits of int32_t, so the cast keeps the value; markers may be
      // negative, while the height starts at 1.
      o.MarkerA = static_cast<int32_t>(ParseInteger(r.Value(), "--marker-a", INT32_MIN, INT32_MAX));
    } else if (r.Is("--marker-b")) {
      o.MarkerB = static_cast<int32_t>(ParseInteger(r.Value(), "--marker-b", INT32_MIN, INT32_MAX));
    } else if (r.Is("--height")) {
      o.Height = static_cast<int32_t>(ParseInteger(r.Value(), "--height", 1, INT32_MAX));
    } else if (r.Is("--lines")) {
      o.Lines = ParseLinesOption(r.Value());
    } else if (r.Is("-o") || r.Is("--output")) {
      o.Output = r.Value();
      have_output = true;
    } else {
      r.Unknown();
    }
  }
  if (!have_trace) throw EUsageError(Tr("не указан файл трассы (.vcd или .csv)"));
  if (!have_output) throw EUsageError(Tr("не указан файл рисунка (-o РИСУНОК.jpg, .jpeg, .bmp, .gif, .png или .svg)"));
  // The extension alone picks the picture type, and it is checked here so that a bad name fails
  // before the render command runs.
  o.FilterIndex = PictureFilterForName(o.Output);
  if (o.FilterIndex == 0)
    throw EUsageError(Tr("-o: у рисунка должно быть расширение .jpg, .jpeg, .bmp, .gif, .png или .svg, а не «%1»", o.Output));
  return o;
}

std::string Usage() {
  return Tr("Kestrova — логический анализатор на последовательном порту, командная строка.\n"
         "\n"
         "Использование:\n"
         "  kestrova-cli capture [параметры] -o ТРАССА.vcd|ТРАССА.csv\n"
         "  kestrova-cli render ТРАССА [параметры] -o РИСУНОК.jpg|.jpeg|.bmp|.gif|.png|.svg\n"
         "  kestrova-cli measure ТРАССА [--from МКС] [--to МКС] [--json]\n"
         "  kestrova-cli decode ТРАССА --decoder ИМЯ[:КЛЮЧ=ЗНАЧЕНИЕ,...] [--json]\n"
         "  kestrova-cli КОМАНДА --help    подробно о команде\n"
         "\n"
         "--lang ru|en перед командой или среди её параметров выбирает язык сообщений;\n"
         "без него — [main] Language из Kestrova.ini, иначе язык из LC_ALL, LC_MESSAGES\n"
         "или LANG.\n"
         "\n"
         "Коды завершения: 0 — готово; 1 — ошибка (файл не читается, захват не удался,\n"
         "запись не удалась); 2 — неверные аргументы.\n");
}

std::string CaptureUsage() {
  // The defaults quoted here (COM1, 10 ms, DCD) are plain text; the values that take effect are
  // the initialisers in TCaptureOptions and the fallbacks in PortAddress and DeviceName, so change
  // both together.
  return Tr("Использование: kestrova-cli capture [параметры] -o ТРАССА.vcd|ТРАССА.csv\n"
         "\n"
         "Захват: задержка взвода 1 с, ожидание запуска, затем запись каждого изменения\n"
         "регистра состояния модема (CTS, DSR, RI, DCD) с отметкой времени в мкс.\n"
         "\n"
         "Параметры:\n"
         "  --port COM1..COM4  порт: его базовый адрес и устройство, занятое на время\n"
         "                     захвата (по умолчанию COM1)\n"
         "  --address АДРЕС    свой базовый адрес UART: 0x3F8, x3F8, $3F8 или десятичный\n"
         "                     1016; вместе с --port устройство остаётся от порта,\n"
         "                     без --port устройство не занимается\n"
         "  --time МС          время записи, от 1 до 1000000 мс (по умолчанию 10)\n"
         "  --trigger СПИСОК   линии запуска через запятую из CTS, DSR, RI, DCD\n"
         "                     (по умолчанию DCD): запись начинается после первого\n"
         "                     изменения любой из них, в любую сторону;\n"
         "                     none — без запуска: запись начинается сразу после\n"
         "                     задержки взвода\n"
         "  --hold СПИСОК      держать выходы RTS, DTR (через запятую) активными\n"
         "                     всё время захвата\n"
         "  --tsc              отметки времени по счётчику тактов процессора (TSC)\n"
         "  --simulate ФАЙЛ    моделируемый UART по файлу формы сигналов, в\n"
         "                     виртуальном времени: прогон в точности повторяем,\n"
         "                     настоящие порты не затрагиваются\n"
         "  --demo             моделируемый UART демонстрации (как у kestrova-demo) в\n"
         "                     реальном времени\n"
         "  --device УСТР      работать через драйвер этого устройства (ttyUSB0 или\n"
         "                     /dev/ttyUSB0)\n"
         "  -o ТРАССА          файл трассы, .vcd или .csv (обязателен)\n"
         "\n"
         "Без --simulate и --device регистры UART читаются напрямую, если у программы\n"
         "есть на это право (CAP_SYS_RAWIO или root), иначе — через драйвер\n"
         "/dev/ttyS0../dev/ttyS3 для COM1..COM4. Адрес из --address читается только\n"
         "напрямую.\n"
         "Ctrl+C во время задержки взвода или ожидания запуска прерывает захват (код 1,\n"
         "файл не пишется); во время записи останавливает её, записанное сохраняется\n"
         "в файл (код 0). На терминале ход захвата показывается в строке стандартного\n"
         "вывода ошибок. Если линии запуска так и не\n"
         "изменились до конца файла формы сигналов, захват завершается с ошибкой.\n"
         "Когда кончается память, запись останавливается, записанное сохраняется в\n"
         "файл, код завершения 1.\n");
}

std::string RenderUsage() {
  // LinesUsage is joined in between two translated pieces, which keeps -o last in the list. The
  // height of 235 in the text repeats kDefaultPictureHeight.
  return Tr("Использование: kestrova-cli render ТРАССА [параметры] -o РИСУНОК\n"
         "\n"
         "Рисует временную диаграмму трассы (.vcd или .csv) так же, как её сохраняет\n"
         "окно программы.\n"
         "\n"
         "Параметры:\n"
         "  --ini ФАЙЛ       настройки отображения из Kestrova.ini: масштаб, сетка,\n"
         "                   строки, инверсия, цвета, единицы; без него — настройки\n"
         "                   первого запуска\n"
         "  --marker-a МКС   маркер A, мкс (по умолчанию 0)\n"
         "  --marker-b МКС   маркер B, мкс (по умолчанию 0)\n"
         "  --height ТОЧКИ   высота рисунка (по умолчанию 235, как у окна)\n") +
         LinesUsage() +
         Tr("  -o РИСУНОК       .jpg или .jpeg (JPEG), .bmp (BMP), .gif (GIF), .png (PNG),\n"
            "                   .svg (SVG, векторный)\n");
}

// Works on args in place, so the sub-command lookup and the parsers never meet --lang. The index
// moves on only when nothing was erased: from {"--lang", "en", "render", "a.vcd"} two items go, i
// stays 0 and the next pass looks at "render".
std::optional<TLanguage> TakeLanguageOption(std::vector<std::string>& args) {
  const std::string option = "--lang";
  std::optional<TLanguage> language;
  for (size_t i = 0; i < args.size();) {
    std::string value;
    if (args[i] == option) {
      if (i + 1 >= args.size()) throw EUsageError(Tr("после %1 нужно значение", option));
      value = args[i + 1];
      args.erase(args.begin() + i, args.begin() + i + 2);
    } else if (args[i].rfind("--lang=", 0) == 0) {
      value = args[i].substr(7);
      args.erase(args.begin() + i);
    } else {
      ++i;
      continue;
    }
    // A second --lang is an error even when it repeats the same language.
    if (language) throw EUsageError(Tr("параметр %1 задан дважды", option));
    language = ParseLanguage(value);
    if (!language) throw EUsageError(Tr("--lang: нужен ru или en, а не «%1»", value));
  }
  return language;
}

namespace {

// A sub-command: its name, its --help text, and its run from the arguments
// after the name (EUsageError for bad ones).
struct TCommand {
  const char* Name;
  std::string (*Usage)();
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const TCliSystem& sys);
};

// Each entry parses and runs inside one call, so an EUsageError from the parser reaches the catch
// in RunCli, which has the command's usage text at hand. Only capture passes sys on; the others
// leave that parameter unnamed.
const TCommand kCommands[] = {
    {"capture", CaptureUsage,
     [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err, const TCliSystem& sys) {
       return RunCaptureCommand(ParseCaptureOptions(a), out, err, sys);
     }},
    {"render", RenderUsage,
     [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err, const TCliSystem&) {
       return RunRenderCommand(ParseRenderOptions(a), out, err);
     }},
    {"measure", MeasureUsage,
     [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err, const TCliSystem&) {
       return RunMeasureCommand(ParseMeasureOptions(a), out, err);
     }},
    {"decode", DecodeUsage,
     [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err, const TCliSystem&) {
       return RunDecodeCommand(ParseDecodeOptions(a), out, err);
     }},
};

}  // namespace

int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err, const TCliSystem& sys) {
  // Declared outside the try so the chosen language stays in force until RunCli returns, covering
  // the command's own messages; without --lang it stays empty and the current language is kept.
  std::optional<TLanguageScope> language;
  try {
    if (const auto chosen = TakeLanguageOption(args)) language.emplace(*chosen);
  } catch (const EUsageError& e) {
    err << "kestrova-cli: " << e.what() << "\n\n" << Usage();
    return kExitUsage;
  }
  // Also reached by --lang en alone, since the option has been removed by now. Usage goes to err
  // with code 2 here, while an explicit help request writes it to out and returns 0.
  if (args.empty()) {
    err << Usage();
    return kExitUsage;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    out << Usage();
    return kExitOk;
  }
  const TCommand* command = nullptr;
  // Names in kCommands must be distinct; on a repeat the last entry would win.
  for (const TCommand& c : kCommands)
    if (name == c.Name) command = &c;
  if (!command) {
    err << "kestrova-cli: " << Tr("неизвестная команда «%1»", name) << "\n\n" << Usage();
    return kExitUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const auto& a : rest) {
    // Help wins over parsing wherever it stands: capture --port COM9 --help prints the help and
    // returns 0 instead of complaining about COM9.
    if (a == "--help" || a == "-h") {
      out << command->Usage();
      return kExitOk;
    }
  }
  // Only EUsageError becomes exit code 2 here; other exceptions pass on to the caller.
  try {
    return command->Run(rest, out, err, sys);
  } catch (const EUsageError& e) {
    err << "kestrova-cli " << name << ": " << e.what() << "\n\n" << command->Usage();
    return kExitUsage;
  }
}

}  // namespace kestrova::cli
