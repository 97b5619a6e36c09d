#include "trace.h"

#include <new>

namespace kestrova {

bool TTrace::TryReserve(size_t n) noexcept {
  if (n > limit_) return false;
  try {
    chunks_.reserve((n + kChunkSize - 1) >> kChunkBits);
    while (capacity_ < n) {
      chunks_.emplace_back(new TTraceRecord[kChunkSize]);
      capacity_ += kChunkSize;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TTrace::Grow() {
  if (!TryReserve(size_ + 1)) throw std::bad_alloc();
}

void TTrace::SetLength(size_t n) {
  if (n > capacity_ && !TryReserve(n)) throw std::bad_alloc();
  for (size_t i = size_; i < n; ++i) (*this)[i] = TTraceRecord{0, 0};
  size_ = n;
  // Keep one chunk beyond the length; release the rest.
  size_t keep = ((n + kChunkSize - 1) >> kChunkBits) + 1;
  if (chunks_.size() > keep) {
    chunks_.resize(keep);
    capacity_ = keep << kChunkBits;
  }
}

bool operator==(const TTrace& a, const TTrace& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Time != b[i].Time || a[i].State != b[i].State) return false;
  return true;
}

}  // namespace kestrova
