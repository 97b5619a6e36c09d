/*
 * Turns the exception in flight into a message and shows it through the registered dialogs, or on
 * stderr when none are set.
 */
#include "app/widgets/error_report.h"

#include <cstdio>
#include <new>

#include "app/widgets/dialogs.h"

namespace kestrova {

namespace {
// Not owned: whoever registers the dialogs must unregister them before destroying them.
IDialogs* g_dialogs = nullptr;
}

QString ErrorReportText(const QString& message) {
  if (message.endsWith(QLatin1Char('.'))) return message;
  return message + QLatin1Char('.');
}

IDialogs* SetErrorReportDialogs(IDialogs* dialogs) { return std::exchange(g_dialogs, dialogs); }
IDialogs* ErrorReportDialogs() { return g_dialogs; }

void ReportCurrentException() noexcept {
  try {
    QString message;
    try {
      // Rethrowing recovers the exception's type without a parameter; with no exception in flight
      // this would end the program.
      throw;
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    } catch (...) {
      message = QStringLiteral("Unknown error");
    }
    const QString text = ErrorReportText(message);
    if (g_dialogs) {
      g_dialogs->ErrorReport(QString::fromUtf8(kApplicationTitle), text);
    } else {
      std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toLocal8Bit().constData());
    }
  } catch (...) {
    // The report itself failed (memory, most likely): say so the cheap way.
    std::fputs("Kestrova: an error could not be reported\n", stderr);
  }
}

}  // namespace kestrova
