#pragma once
// The argument reader every sub-command parses with, and the number parsers
// whose messages they share.
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "platform/i18n.h"

namespace kestrova::cli {

// Walks the arguments of a sub-command: "--name value", "--name=value",
// "-o value", flags and positional words. Each option may be given once,
// but for those named as repeatable.
class TArgReader {
 public:
  explicit TArgReader(const std::vector<std::string>& args, std::vector<std::string> repeatable = {})
      : args_(args), seen_(std::move(repeatable)), repeatable_(seen_.size()) {}

  bool Next() {
    if (i_ >= args_.size()) return false;
    const std::string& a = args_[i_++];
    inline_value_.reset();
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      const size_t eq = a.find('=');
      name_ = a.substr(0, eq);
      if (eq != std::string::npos) inline_value_ = a.substr(eq + 1);
      positional_ = false;
    } else if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      name_ = a;
      positional_ = false;
    } else {
      name_ = a;
      positional_ = true;
    }
    if (!positional_) {
      for (size_t k = 0; k < seen_.size(); ++k)
        if (seen_[k] == name_) {
          if (k < repeatable_) return true;
          throw EUsageError(Tr("параметр %1 задан дважды", name_));
        }
      seen_.push_back(name_);
    }
    return true;
  }

  bool Positional() const { return positional_; }
  const std::string& Name() const { return name_; }
  bool Is(const char* name) const { return !positional_ && name_ == name; }

  std::string Value() {
    if (inline_value_) return *inline_value_;
    if (i_ >= args_.size()) throw EUsageError(Tr("после %1 нужно значение", name_));
    return args_[i_++];
  }
  void NoValue() const {
    if (inline_value_) throw EUsageError(Tr("у %1 не бывает значения", name_));
  }
  [[noreturn]] void Unknown() const {
    if (positional_) throw EUsageError(Tr("лишний аргумент «%1»", name_));
    throw EUsageError(Tr("неизвестный параметр %1", name_));
  }

 private:
  const std::vector<std::string>& args_;
  size_t i_ = 0;
  std::string name_;
  std::optional<std::string> inline_value_;
  bool positional_ = false;
  std::vector<std::string> seen_;  // the repeatable ones first
  size_t repeatable_;
};

// A whole decimal number with an optional minus sign, lo..hi; throws
// EUsageError naming the option.
int64_t ParseInteger(const std::string& text, const std::string& option, int64_t lo, int64_t hi);
// A finite decimal number such as 12, -0.5, 1,5 or 2e3 (point or comma);
// throws EUsageError naming the option.
double ParseDecimal(const std::string& text, const std::string& option);
// The value of a time option (--from, --to): a decimal number of µs, not
// negative.
double NonNegativeTime(TArgReader& r, const char* option);

// Takes the argument r stands on when it is one of TSpanOptions' (the trace
// file, --from, --to, --json, --lines); false for any other.
bool ReadSpanOption(TArgReader& r, TSpanOptions& o);
// After the last argument: a trace file given, --from not beyond --to.
void CheckSpanOptions(const TSpanOptions& o);

// The shortest text that reads back to the same double.
std::string JsonNumber(double v);

}  // namespace kestrova::cli
