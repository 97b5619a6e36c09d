#pragma once
// The display settings as the settings file holds them, brought into the
// ranges of the window's fields, for anything that draws a diagram without
// the window (the command line) and for the window's own start-up.
#include "display/diagram_renderer.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"

#include <cstdint>
#include <string>

namespace kestrova {

// Range of a whole-number spin-edit field.
struct TSpinRange {
  Extended Min;
  Extended Max;
};

// One entry of the settings file: where it lives, what a missing or
// unreadable value gives, and for a number field the window's range.
struct TSettingsKey {
  const char* Section;
  const char* Name;
  double Default = 0;                 // numbers, colours, Booleans as 1 or 0
  TSpinRange Range{0, 0};             // float keys: the field's range
  const char* DefaultText = nullptr;  // text keys
};

// Every key of the settings file, in the order the window writes them. The
// window's load and save, its fields' ranges and the command line's
// render --ini all take them from here.
namespace settings_key {
inline constexpr TSettingsKey ComNum{"main", "com_num", 0};
// A port beyond COM4, by its name, with com_num -1.
inline constexpr TSettingsKey Device{"main", "device", 0, {}, ""};
inline constexpr TSettingsKey CaptureTime{"main", "CaptureTime", 10, {1, 1000000}};  // ms
inline constexpr TSettingsKey PixPmsSpin{"main", "PixPmsSpin", 1, {1, 100}};
inline constexpr TSettingsKey PixPmsDiv{"main", "PixPmsDiv", 1, {1, 100}};
inline constexpr TSettingsKey ShowGrid{"main", "ShowGrid", 0};
inline constexpr TSettingsKey VGridCap{"main", "VGridCap", 0};
inline constexpr TSettingsKey VGridEven{"main", "VGridEven", 0};
inline constexpr TSettingsKey VGridSp{"main", "VGridSp", 10, {1, 1000000}};  // µs per division
inline constexpr TSettingsKey HoldRTS{"main", "HoldRTS", 0};
inline constexpr TSettingsKey HoldDTR{"main", "HoldDTR", 0};
inline constexpr TSettingsKey UseTSC{"main", "UseTSC", 0};
// One per row: CTS, DSR, RI, DCD.
inline constexpr TSettingsKey Show[4] = {{"main", "ShowCTS", 1}, {"main", "ShowDSR", 1}, {"main", "ShowRI", 1},
                                         {"main", "ShowDCD", 1}};
inline constexpr TSettingsKey Inv[4] = {{"main", "InvCTS", 0}, {"main", "InvDSR", 0}, {"main", "InvRI", 0},
                                        {"main", "InvDCD", 0}};
inline constexpr TSettingsKey Wait[4] = {{"main", "WaitCTS", 0}, {"main", "WaitDSR", 0}, {"main", "WaitRI", 0},
                                         {"main", "WaitDCD", 1}};
inline constexpr TSettingsKey Color[4] = {{"colors", "CTSColor", 0}, {"colors", "DSRColor", 0},
                                          {"colors", "RIColor", 0}, {"colors", "DCDColor", 0}};
// Only the exact default text counts; anything else is the other choice.
inline constexpr TSettingsKey GridIn{"main", "GridIn", 0, {}, "mcs"};        // else "ms"
inline constexpr TSettingsKey WindowState{"Window", "State", 0, {}, "wsNormal"};  // else "wsMaximized"
}  // namespace settings_key

// The window's numeric fields.
inline constexpr TSpinRange kCaptureTimeRange = settings_key::CaptureTime.Range;
inline constexpr TSpinRange kPixPmsRange = settings_key::PixPmsSpin.Range;
inline constexpr TSpinRange kVGridSpRange = settings_key::VGridSp.Range;

// Reading a key with its default; a float comes back as its field shows
// it (brought into the range and rounded).
Extended ReadField(const TIniFile& ini, const TSettingsKey& key);
bool ReadFlag(const TIniFile& ini, const TSettingsKey& key);
int32_t ReadNumber(const TIniFile& ini, const TSettingsKey& key);
std::string ReadText(const TIniFile& ini, const TSettingsKey& key);
// True when the key holds exactly its default text.
bool HoldsDefaultText(const TIniFile& ini, const TSettingsKey& key);
// Writing a key; as TIniFile, these throw when the file cannot be written.
void WriteField(TIniFile& ini, const TSettingsKey& key, Extended value);
void WriteFlag(TIniFile& ini, const TSettingsKey& key, bool value);
void WriteNumber(TIniFile& ini, const TSettingsKey& key, int32_t value);
void WriteText(TIniFile& ini, const TSettingsKey& key, const std::string& value);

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
