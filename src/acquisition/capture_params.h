#pragma once
// The capture's parameters as the window keeps them: the port table, the
// custom base address typed by the user, and the masks formed from the boxes.
#include <cstdint>
#include <optional>
#include <string>

namespace kestrova {

// Base addresses of "COM1".."COM4" by item index; nullopt for any other index.
std::optional<uint16_t> PortAddressForItem(int item_index);
inline constexpr const char* kPortItems[4] = {"COM1", "COM2", "COM3", "COM4"};

// The address as the window shows it: 4 upper-case hex digits, no prefix.
std::string AdrText(uint16_t address);

// Parses the text of the address dialog: leading blanks, an optional sign,
// then a hex number after "$", "x", "X", "0x" or "0X" (any 32-bit value) or
// a decimal one (signed 32-bit). Nothing may follow; an empty text fails.
bool ParseAddressText(const std::string& text, int32_t& value);
// The low 16 bits of a parsed text, the address the dialog takes.
std::optional<uint16_t> ParseAddress(const std::string& text);

// The dialog's prefilled text, also what Cancel gives back.
inline constexpr const char* kDefaultAddressText = "$03F8";

// OR of the masks of the ticked trigger boxes, 0 when none is ticked.
constexpr uint8_t TriggerMask(bool cts, bool dsr, bool ri, bool dcd) {
  return static_cast<uint8_t>((cts ? 0x10 : 0) | (dsr ? 0x20 : 0) | (ri ? 0x40 : 0) | (dcd ? 0x80 : 0));
}
// 0x02 for RTS, 0x01 for DTR.
constexpr uint8_t HoldMask(bool rts, bool dtr) {
  return static_cast<uint8_t>((rts ? 0x02 : 0) | (dtr ? 0x01 : 0));
}

// A marker track bar's maximum for a trace's total time in µs: rounded half
// to even, at least 1 (a track bar keeps its maximum above its minimum 0).
int32_t TrackBarMaxFor(double total_time_us);

}  // namespace kestrova
