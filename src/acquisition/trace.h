#pragma once
// The signal trace: one record per value of the modem status register that a
// capture read, stamped in microseconds from the start of recording.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrova {

struct TTraceRecord {
  double Time;   // µs from the start of recording
  double State;  // the whole modem status byte, 0..255, held exactly
};

// Line bits of State (modem status register bits 4..7).
enum : uint8_t { kLineCTS = 0x10, kLineDSR = 0x20, kLineRI = 0x40, kLineDCD = 0x80 };

// A growable array of records stored in fixed chunks, so that growing a long
// capture never copies what is already stored (a copy would stall the
// recording loop for milliseconds). Readers index it like an array.
class TTrace {
 public:
  static constexpr size_t kChunkBits = 16;
  static constexpr size_t kChunkSize = size_t{1} << kChunkBits;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TTraceRecord& operator[](size_t i) const { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  TTraceRecord& operator[](size_t i) { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const TTraceRecord& back() const { return (*this)[size_ - 1]; }
  TTraceRecord& back() { return (*this)[size_ - 1]; }

  // Length as a dynamic array's: shrinking drops records, growing adds zeros.
  // Throws std::bad_alloc when storage cannot be had.
  void SetLength(size_t n);
  void Clear() { SetLength(0); }

  // Grows by exactly one record; throws std::bad_alloc when it cannot.
  void Append(const TTraceRecord& r) {
    if (size_ == capacity_) Grow();
    (*this)[size_] = r;
    ++size_;
  }

  // Makes room for n records without changing the length; false when the
  // storage cannot be had (nothing stored is lost then).
  bool TryReserve(size_t n) noexcept;
  size_t capacity() const { return capacity_; }

  // Caps the storage, as exhausted memory would; for tests of that path.
  void SetCapacityLimit(size_t limit) { limit_ = limit; }

  friend bool operator==(const TTrace& a, const TTrace& b);

 private:
  void Grow();
  std::vector<std::unique_ptr<TTraceRecord[]>> chunks_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t limit_ = SIZE_MAX;
};

}  // namespace kestrova
