#include "trace.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace kestrova {

namespace {

// Two chunks in one mapping aligned to its size, which is that of a huge
// page on x86-64, so that the system can back it with one.
constexpr size_t kSlabBytes = 2 * TTrace::kChunkSize * sizeof(TTraceRecord);

TTraceRecord* MapSlab(bool huge_pages) noexcept {
  const size_t length = 2 * kSlabBytes;
  void* const mem = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  char* const base = static_cast<char*>(mem);
  const size_t head = (kSlabBytes - reinterpret_cast<uintptr_t>(base) % kSlabBytes) % kSlabBytes;
  if (head) munmap(base, head);
  munmap(base + head + kSlabBytes, length - head - kSlabBytes);
  if (huge_pages) madvise(base + head, kSlabBytes, MADV_HUGEPAGE);
  return reinterpret_cast<TTraceRecord*>(base + head);
}

}  // namespace

TTrace::~TTrace() { Release(); }

TTrace::TTrace(TTrace&& other) noexcept { *this = std::move(other); }

TTrace& TTrace::operator=(TTrace&& other) noexcept {
  if (this == &other) return *this;
  Release();
  dir_ = std::exchange(other.dir_, nullptr);
  chunks_ = std::exchange(other.chunks_, 0);
  size_.store(other.size_.exchange(0, std::memory_order_relaxed), std::memory_order_release);
  capacity_ = std::exchange(other.capacity_, 0);
  limit_ = std::exchange(other.limit_, SIZE_MAX);
  huge_pages_ = std::exchange(other.huge_pages_, false);
  return *this;
}

void TTrace::Release() noexcept {
  while (chunks_ > 0) DropChunk();
  std::free(dir_);
  dir_ = nullptr;
  chunks_ = 0;
  capacity_ = 0;
  size_.store(0, std::memory_order_relaxed);
}

bool TTrace::ReserveMore(size_t n) noexcept {
  if (n > limit_ || n > kMaxRecords) return false;
  // The directory comes zeroed from the system and costs memory only where
  // it is written, about 8 bytes per 64 Ki records.
  if (!dir_) {
    dir_ = static_cast<TTraceRecord**>(std::calloc(kMaxChunks, sizeof(TTraceRecord*)));
    if (!dir_) return false;
  }
  while (capacity_ < n) {
    TTraceRecord* chunk;
    if (chunks_ % 2 == 0) {
      // The first slab stays in small pages: a short trace keeps the
      // memory of what it holds.
      chunk = MapSlab(huge_pages_ && chunks_ > 0);
      if (!chunk) return false;
    } else {
      chunk = dir_[chunks_ - 1] + kChunkSize;
    }
    dir_[chunks_++] = chunk;
    capacity_ += kChunkSize;
  }
  return true;
}

void TTrace::Grow() {
  if (!TryReserve(size_.load(std::memory_order_relaxed) + 1)) throw std::bad_alloc();
}

void TTrace::SetLength(size_t n) {
  if (!TryReserve(n)) throw std::bad_alloc();
  for (size_t i = size_.load(std::memory_order_relaxed); i < n; ++i) (*this)[i] = TTraceRecord{0, 0};
  size_.store(n, std::memory_order_release);
  // Keep one chunk beyond the length; release the rest.
  const size_t keep = ((n + kChunkSize - 1) >> kChunkBits) + 1;
  while (chunks_ > keep) DropChunk();
  capacity_ = chunks_ << kChunkBits;
}

void TTrace::DropChunk() noexcept {
  --chunks_;
  if (chunks_ % 2 == 0) munmap(dir_[chunks_], kSlabBytes);
  dir_[chunks_] = nullptr;
}

bool operator==(const TTrace& a, const TTrace& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Time != b[i].Time || a[i].State != b[i].State) return false;
  return true;
}

}  // namespace kestrova
