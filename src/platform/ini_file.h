#pragma once
// The settings file: an INI text read and written the way the Windows
// private-profile functions do it, so a file made by either side reads the
// same on the other. Every read goes to the file and every write reaches the
// disk before it returns; lines the program does not know are kept byte for
// byte.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrova {

// Raised when a value cannot be stored; the message is what the user sees.
class EIniFileError : public std::runtime_error {
 public:
  explicit EIniFileError(const std::string& fileName) : std::runtime_error("Unable to write to " + fileName) {}
};

// Integer text as the settings hold it: optional sign, then decimal digits or
// hexadecimal after "$", "0x" or "0X". Decimal must fit a signed 32-bit
// integer; hexadecimal may use all 32 bits ("$FFFFFFFF" is -1). False for
// anything else, the empty text included.
bool TryStrToInt(const std::string& text, int32_t& out);

// The text-level rules, free of any file so they can be checked on their own.
namespace ini {

// Value of the first `key` in the first section named `section` (both without
// regard to ASCII letter case), with blanks around it and one pair of
// enclosing quotes removed; nullopt when there is no such entry.
std::optional<std::string> FindValue(const std::string& text, const std::string& section, const std::string& key);

// True when the names and value can be stored so that they read back as
// entries: no line breaks, no "=" in a key, no "]" in a section name, and
// names that are not empty and do not look like a section or a comment.
bool CanStore(const std::string& section, const std::string& key, const std::string& value);

// `text` with key=value stored: an existing entry is rewritten in its place
// (keeping the key's spelling), a new key follows the last entry of its
// section, a new section goes to the end. Everything else is left as it is.
// Requires CanStore.
std::string SetValue(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& value);

}  // namespace ini

class TIniFile {
 public:
  // The file need not exist; it is created by the first write.
  explicit TIniFile(const std::string& fileName);

  // The full path, as named in error messages.
  const std::string& FileName() const { return FFileName; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // An integer: not 0 is true; anything that is not an integer gives `def`.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // A number in the locale's format (TryStrToFloat); otherwise `def`.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  // Each write throws EIniFileError when the value does not reach the file;
  // the file is then left as it was.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteFloat(const std::string& section, const std::string& key, double value);

 private:
  std::string FFileName;
};

}  // namespace kestrova
