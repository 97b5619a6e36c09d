#include "display/display_settings.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

Extended SpinFieldValue(Extended v, TSpinRange range) {
  if (std::isnan(v)) return range.Min;
  return static_cast<Extended>(RoundHalfAway(std::clamp(v, range.Min, range.Max)));
}

TDiagramSettings DefaultDisplaySettings() {
  TDiagramSettings s;
  s.PixPmsSpin = 1;
  s.PixPmsDiv = 1;
  s.VGridSp = 10;
  s.ShowGrid = s.VGridCap = s.VGridEven = false;
  s.GridInMCS = true;
  s.Enabled = {true, true, true, true};
  s.Inv = {false, false, false, false};
  s.Colors = {clBlack, clBlack, clBlack, clBlack};
  s.MarkerA = s.MarkerB = 0;
  return s;
}

TDiagramSettings DisplaySettingsFromIni(const TIniFile& ini) {
  static constexpr const char* kLines[4] = {"CTS", "DSR", "RI", "DCD"};
  const TDiagramSettings def = DefaultDisplaySettings();
  TDiagramSettings s = def;
  const auto field = [&](const char* key, Extended d, TSpinRange r) {
    return SpinFieldValue(ini.ReadFloat("main", key, static_cast<double>(d)), r);
  };
  s.PixPmsSpin = field("PixPmsSpin", def.PixPmsSpin, kPixPmsRange);
  s.PixPmsDiv = field("PixPmsDiv", def.PixPmsDiv, kPixPmsRange);
  s.ShowGrid = ini.ReadBool("main", "ShowGrid", def.ShowGrid);
  s.VGridCap = ini.ReadBool("main", "VGridCap", def.VGridCap);
  s.VGridEven = ini.ReadBool("main", "VGridEven", def.VGridEven);
  s.VGridSp = field("VGridSp", def.VGridSp, kVGridSpRange);
  for (int k = 0; k < 4; ++k) {
    const std::string line = kLines[k];
    s.Enabled[k] = ini.ReadBool("main", "Show" + line, def.Enabled[k]);
    s.Inv[k] = ini.ReadBool("main", "Inv" + line, def.Inv[k]);
    // Any 32-bit value, as the colour button takes it.
    s.Colors[k] = static_cast<TColor>(ini.ReadInteger("colors", line + "Color", static_cast<int32_t>(def.Colors[k])));
  }
  // Only the exact text counts; anything else selects milliseconds.
  s.GridInMCS = ini.ReadString("main", "GridIn", "mcs") == "mcs";
  return s;
}

}  // namespace kestrova
