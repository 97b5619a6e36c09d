#pragma once
// Errors of a picture save, carrying the text the user sees in the error report.
#include <stdexcept>
#include <string>

#include "platform/i18n.h"

namespace kestrova {

struct EPictureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An empty diagram has no pixels, so there is no picture to write.
inline constexpr const char* kEmptyDiagramMessage = TrNoop("Диаграмма пуста: сохранять нечего");

}  // namespace kestrova
