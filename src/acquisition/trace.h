#pragma once
// The signal trace: one record per value of the modem status register that a
// capture read, stamped in microseconds from the start of recording.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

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
//
// One thread may append while others read: the chunk directory is sized
// for the largest trace once and never moves, a chunk never moves once
// made, and the length is published after the record it covers, so a
// reader that takes size() may read every record below it while the writer
// goes on. Everything else (SetLength, moves, TryReserve from a reader) is
// for a trace that nobody appends to meanwhile.
class TTrace {
 public:
  static constexpr size_t kChunkBits = 16;
  static constexpr size_t kChunkSize = size_t{1} << kChunkBits;
  // 2^32 records (64 GiB): more than any memory can hold.
  static constexpr size_t kMaxChunks = size_t{1} << 16;
  static constexpr size_t kMaxRecords = kMaxChunks * kChunkSize;

  TTrace() = default;
  // A trace of these records, as tests and examples write a short one.
  TTrace(std::initializer_list<TTraceRecord> records) {
    for (const TTraceRecord& r : records) Append(r);
  }
  ~TTrace();
  TTrace(TTrace&& other) noexcept;
  TTrace& operator=(TTrace&& other) noexcept;
  TTrace(const TTrace&) = delete;
  TTrace& operator=(const TTrace&) = delete;

  // The records published so far; safe on any thread.
  size_t size() const { return size_.load(std::memory_order_acquire); }
  bool empty() const { return size() == 0; }
  const TTraceRecord& operator[](size_t i) const { return dir_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  TTraceRecord& operator[](size_t i) { return dir_[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const TTraceRecord& back() const { return (*this)[size() - 1]; }
  TTraceRecord& back() { return (*this)[size() - 1]; }

  // Length as a dynamic array's: shrinking drops records, growing adds zeros.
  // Throws std::bad_alloc when storage cannot be had.
  void SetLength(size_t n);
  void Clear() { SetLength(0); }

  // Grows by exactly one record and publishes it; throws std::bad_alloc
  // when it cannot.
  void Append(const TTraceRecord& r) {
    const size_t n = size_.load(std::memory_order_relaxed);
    if (n == capacity_) Grow();
    (*this)[n] = r;
    // Release: on x86 the same plain store as a relaxed one, and what lets
    // a reader on another thread see the record it counts.
    size_.store(n + 1, std::memory_order_release);
  }

  // Makes room for n records without changing the length; false when the
  // storage cannot be had (nothing stored is lost then).
  bool TryReserve(size_t n) noexcept { return n <= limit_ && (n <= capacity_ || ReserveMore(n)); }
  size_t capacity() const { return capacity_; }

  // Caps the storage, as exhausted memory would; for tests of that path.
  void SetCapacityLimit(size_t limit) { limit_ = limit; }

  // For a trace filled at once, as from a file: storage past its first
  // slab asks for transparent huge pages, which a large file then reads
  // about a quarter faster (a 4 KiB page fault per 256 records adds up).
  // Never for a capture: its recording thread must not stall for a 2 MiB
  // page. Call before anything is stored.
  void PreferHugePages() { huge_pages_ = true; }

  friend bool operator==(const TTrace& a, const TTrace& b);

 private:
  bool ReserveMore(size_t n) noexcept;
  void Grow();
  void Release() noexcept;
  void DropChunk() noexcept;
  // kMaxChunks chunk pointers once the first chunk is made; chunks 0 to
  // chunks_ - 1 exist. Chunks come in pairs, a slab each: chunk 2k holds
  // the slab's start.
  TTraceRecord** dir_ = nullptr;
  size_t chunks_ = 0;
  size_t capacity_ = 0;
  size_t limit_ = SIZE_MAX;
  bool huge_pages_ = false;
  // On a cache line of its own: a reader polling the length then costs the
  // writer one line per record, and nothing per pass.
  alignas(64) std::atomic<size_t> size_{0};
};

}  // namespace kestrova
