#pragma once
// The general error report: an exception escaping an event handler is shown
// in a message box titled with the application title, and the program goes
// on. Every handler that Qt calls runs inside Guarded, so no exception ever
// passes through Qt's own code.
#include <QString>
#include <exception>
#include <utility>

namespace kestrova {

class IDialogs;

inline constexpr const char kApplicationTitle[] = "Kestrova v. 1.2";

// The text the report shows for an error message: the message with a full
// stop added unless it ends with one already.
QString ErrorReportText(const QString& message);

// Where the report is shown; null writes it to stderr. Returns the previous.
IDialogs* SetErrorReportDialogs(IDialogs* dialogs);
IDialogs* ErrorReportDialogs();

// Reports the exception being handled; call only from a catch block.
void ReportCurrentException() noexcept;

template <class F>
void Guarded(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (...) {
    ReportCurrentException();
  }
}

// A callable for connect(): runs f with the signal's arguments, guarded.
template <class F>
auto GuardedSlot(F f) {
  return [f = std::move(f)](auto&&... args) { Guarded([&] { f(std::forward<decltype(args)>(args)...); }); };
}

}  // namespace kestrova
