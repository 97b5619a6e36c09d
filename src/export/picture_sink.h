#pragma once
// Where a picture writer puts its bytes: an open file or a memory buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrova {

class TPictureSink {
 public:
  virtual ~TPictureSink() = default;
  // Throws EPictureError when the bytes cannot be stored.
  virtual void Write(const void* data, size_t size) = 0;
};

// Writes through stdio; a short write throws with the system's error text.
// `name` is the file name shown in that message.
class TFileSink final : public TPictureSink {
 public:
  TFileSink(std::FILE* file, std::string name) : File(file), Name(std::move(name)) {}
  void Write(const void* data, size_t size) override;

 private:
  std::FILE* File;
  std::string Name;
};

class TBufferSink final : public TPictureSink {
 public:
  explicit TBufferSink(std::vector<uint8_t>& out) : Out(out) {}
  void Write(const void* data, size_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    Out.insert(Out.end(), p, p + size);
  }

 private:
  std::vector<uint8_t>& Out;
};

// "Cannot write file "<name>". <system error text>"
std::string WriteErrorMessage(const std::string& name, int err);

}  // namespace kestrova
