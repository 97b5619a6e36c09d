#include "trace.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace kestrova {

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
  return *this;
}

void TTrace::Release() noexcept {
  for (size_t c = 0; c < chunks_; ++c) delete[] dir_[c];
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
    TTraceRecord* chunk = new (std::nothrow) TTraceRecord[kChunkSize];
    if (!chunk) return false;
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
  while (chunks_ > keep) delete[] dir_[--chunks_];
  capacity_ = chunks_ << kChunkBits;
}

bool operator==(const TTrace& a, const TTrace& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Time != b[i].Time || a[i].State != b[i].State) return false;
  return true;
}

}  // namespace kestrova
