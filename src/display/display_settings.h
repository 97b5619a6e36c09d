#pragma once
// The display settings as the settings file holds them, brought into the
// ranges of the window's fields, for anything that draws a diagram without
// the window (the command line) and for the window's own start-up.
#include "display/diagram_renderer.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"

namespace kestrova {

// Range of a whole-number spin-edit field.
struct TSpinRange {
  Extended Min;
  Extended Max;
};

// The window's numeric fields.
inline constexpr TSpinRange kCaptureTimeRange{1, 1000000};  // CaptureTime, ms
inline constexpr TSpinRange kPixPmsRange{1, 100};           // PixPmsSpin and PixPmsDiv
inline constexpr TSpinRange kVGridSpRange{1, 1000000};      // VGridSp, µs per division

// What a field shows once the program gives it v: brought into the range,
// then rounded half away from zero (2.5 -> 3). NaN gives the minimum.
Extended SpinFieldValue(Extended v, TSpinRange range);

// The settings a first start without a settings file shows: scale 1 / 1,
// no grid, spacing 10, all four rows shown, none inverted, black, µs.
TDiagramSettings DefaultDisplaySettings();

// Reads the keys of sections "main" and "colors" that the diagram uses; a
// missing or unreadable value gives its default. Markers are not kept in
// the file and stay 0.
TDiagramSettings DisplaySettingsFromIni(const TIniFile& ini);

}  // namespace kestrova
