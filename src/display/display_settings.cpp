/*
 * Moves settings between the ini file and typed values, with each key's section, name, default and
 * range taken from its TSettingsKey. The readers pass the key's default along, so a missing entry
 * needs no separate check. Number fields also go through SpinFieldValue, while the writers store
 * what they are given. DisplaySettingsFromIni starts from the default settings and overwrites what
 * the file covers.
 */
#include "display/display_settings.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

Extended SpinFieldValue(Extended v, TSpinRange range) {
  // NaN has to be caught first, since std::clamp would hand it back unchanged.
  if (std::isnan(v)) return range.Min;
  // Clamping comes first; with whole-number limits, rounding cannot leave the range. For 1 to 100,
  // 0.4 gives 1, 2.5 gives 3 and 250 gives 100.
  return static_cast<Extended>(RoundHalfAway(std::clamp(v, range.Min, range.Max)));
}

Extended ReadField(const TIniFile& ini, const TSettingsKey& key) {
  return SpinFieldValue(ini.ReadFloat(key.Section, key.Name, key.Default), key.Range);
}

bool ReadFlag(const TIniFile& ini, const TSettingsKey& key) { return ini.ReadBool(key.Section, key.Name, key.Default != 0); }

int32_t ReadNumber(const TIniFile& ini, const TSettingsKey& key) {
  return ini.ReadInteger(key.Section, key.Name, static_cast<int32_t>(key.Default));
}

std::string ReadText(const TIniFile& ini, const TSettingsKey& key) {
  return ini.ReadString(key.Section, key.Name, key.DefaultText ? key.DefaultText : "");
}

// The key must have a DefaultText, because comparing a string with a null pointer is undefined. A
// missing entry reads as the default and so counts as holding it.
bool HoldsDefaultText(const TIniFile& ini, const TSettingsKey& key) { return ReadText(ini, key) == key.DefaultText; }

void WriteField(TIniFile& ini, const TSettingsKey& key, Extended value) {
  // No range is applied here; ReadField brings the value into range when it is read back.
  ini.WriteFloat(key.Section, key.Name, static_cast<double>(value));
}
void WriteFlag(TIniFile& ini, const TSettingsKey& key, bool value) { ini.WriteBool(key.Section, key.Name, value); }
void WriteNumber(TIniFile& ini, const TSettingsKey& key, int32_t value) { ini.WriteInteger(key.Section, key.Name, value); }
void WriteText(TIniFile& ini, const TSettingsKey& key, const std::string& value) {
  ini.WriteString(key.Section, key.Name, value);
}

TDiagramSettings DefaultDisplaySettings() {
  namespace k = settings_key;
  TDiagramSettings s;
  s.PixPmsSpin = k::PixPmsSpin.Default;
  s.PixPmsDiv = k::PixPmsDiv.Default;
  s.VGridSp = k::VGridSp.Default;
  s.ShowGrid = k::ShowGrid.Default != 0;
  s.VGridCap = k::VGridCap.Default != 0;
  s.VGridEven = k::VGridEven.Default != 0;
  s.GridInMCS = true;
  for (int r = 0; r < 4; ++r) {
    s.Enabled[r] = k::Show[r].Default != 0;
    s.Inv[r] = k::Inv[r].Default != 0;
    s.Colors[r] = static_cast<TColor>(k::Color[r].Default);
  }
  s.MarkerA = s.MarkerB = 0;
  return s;
}

TDiagramSettings DisplaySettingsFromIni(const TIniFile& ini) {
  namespace k = settings_key;
  TDiagramSettings s = DefaultDisplaySettings();
  s.PixPmsSpin = ReadField(ini, k::PixPmsSpin);
  s.PixPmsDiv = ReadField(ini, k::PixPmsDiv);
  s.ShowGrid = ReadFlag(ini, k::ShowGrid);
  s.VGridCap = ReadFlag(ini, k::VGridCap);
  s.VGridEven = ReadFlag(ini, k::VGridEven);
  s.VGridSp = ReadField(ini, k::VGridSp);
  for (int r = 0; r < 4; ++r) {
    s.Enabled[r] = ReadFlag(ini, k::Show[r]);
    s.Inv[r] = ReadFlag(ini, k::Inv[r]);
    // Any 32-bit value, as the colour button takes it.
    s.Colors[r] = static_cast<TColor>(ReadNumber(ini, k::Color[r]));
  }
  s.GridInMCS = HoldsDefaultText(ini, k::GridIn);
  return s;
}

}  // namespace kestrova
