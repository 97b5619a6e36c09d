#pragma once
// The fuzz targets as the corpus test calls them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrova::fuzz {

struct TReplayTarget {
  const char* Name;  // also the folder of its inputs
  int (*Run)(const uint8_t* data, size_t size);
};

const std::vector<TReplayTarget>& ReplayTargets();

}  // namespace kestrova::fuzz
