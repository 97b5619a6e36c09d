#include "export/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "export/picture_error.h"

namespace kestrova {
namespace {

constexpr int kMaxCodes = 4096;  // 12-bit codes

// Packs variable-width codes LSB first into 255-byte data sub-blocks.
class TCodeWriter {
 public:
  explicit TCodeWriter(TPictureSink& sink) : Sink(sink) {}

  void Put(uint32_t code, int width) {
    Acc |= static_cast<uint64_t>(code) << Bits;
    Bits += width;
    while (Bits >= 8) {
      Block[1 + Len++] = static_cast<uint8_t>(Acc);
      Acc >>= 8;
      Bits -= 8;
      if (Len == 255) FlushBlock();
    }
  }

  void Finish() {
    if (Bits > 0) {
      Block[1 + Len++] = static_cast<uint8_t>(Acc);
      Acc = 0;
      Bits = 0;
    }
    if (Len > 0) FlushBlock();
    const uint8_t terminator = 0;
    Sink.Write(&terminator, 1);
  }

 private:
  void FlushBlock() {
    Block[0] = static_cast<uint8_t>(Len);
    Sink.Write(Block, 1 + Len);
    Len = 0;
  }

  TPictureSink& Sink;
  uint64_t Acc = 0;
  int Bits = 0;
  int Len = 0;
  uint8_t Block[256];
};

// Plain GIF LZW over the renumbered pixels. The string table is a trie held
// as a child array indexed by code * K + pixel, so each pixel costs one lookup.
void EncodeLzw(const TBitmap8& bmp, const TGifColorMap& map, int minCodeSize, TPictureSink& sink) {
  const uint32_t k = static_cast<uint32_t>(map.Count);
  const uint32_t clear = 1u << minCodeSize;
  const uint32_t eoi = clear + 1;
  // Codes below clear + 2 are never children, so 0 marks "no entry".
  std::unique_ptr<uint16_t[]> child(new uint16_t[static_cast<size_t>(kMaxCodes) * k]);
  std::memset(child.get(), 0, sizeof(uint16_t) * kMaxCodes * k);

  TCodeWriter out(sink);
  int width = minCodeSize + 1;
  uint32_t next = eoi + 1;
  out.Put(clear, width);

  const uint8_t* remap = map.Remap.data();
  uint32_t prefix = remap[bmp.Row(0)[0]];
  bool first = true;
  for (int32_t y = 0; y < bmp.Height; ++y) {
    const uint8_t* row = bmp.Row(y);
    for (int32_t x = first ? 1 : 0; x < bmp.Width; ++x) {
      const uint32_t p = remap[row[x]];
      uint16_t& slot = child[prefix * k + p];
      if (slot != 0) {
        prefix = slot;
        continue;
      }
      out.Put(prefix, width);
      slot = static_cast<uint16_t>(next++);
      if (next > (1u << width) && width < 12) ++width;
      if (next == kMaxCodes) {
        out.Put(clear, width);
        std::memset(child.get(), 0, sizeof(uint16_t) * kMaxCodes * k);
        width = minCodeSize + 1;
        next = eoi + 1;
      }
      prefix = p;
    }
    first = false;
  }
  out.Put(prefix, width);
  // The decoder grows its table on this last code too, and may widen for eoi.
  if (next + 1 > (1u << width) && width < 12) ++width;
  out.Put(eoi, width);
  out.Finish();
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = v & 0xFF;
  p[1] = (v >> 8) & 0xFF;
}

}  // namespace

TGifColorMap OptimizeGifColorMap(const TBitmap8& bmp) {
  // Four interleaved tallies keep long runs of one index from serialising on
  // a single counter.
  uint64_t tally[4][256] = {};
  for (int32_t y = 0; y < bmp.Height; ++y) {
    const uint8_t* row = bmp.Row(y);
    int32_t x = 0;
    for (; x + 4 <= bmp.Width; x += 4) {
      ++tally[0][row[x]];
      ++tally[1][row[x + 1]];
      ++tally[2][row[x + 2]];
      ++tally[3][row[x + 3]];
    }
    for (; x < bmp.Width; ++x) ++tally[0][row[x]];
  }

  TGifColorMap map;
  // Distinct colours in order of their lowest palette index; owner[i] is the
  // colour slot palette entry i was merged into.
  std::array<TColor, 256> colors{};
  std::array<uint64_t, 256> counts{};
  std::array<int, 256> owner{};
  int k = 0;
  for (int i = 0; i < 256; ++i) {
    const uint64_t n = tally[0][i] + tally[1][i] + tally[2][i] + tally[3][i];
    owner[i] = -1;
    if (n == 0) continue;
    const TColor c = bmp.Palette[i] & 0xFFFFFF;
    int slot = 0;
    while (slot < k && colors[slot] != c) ++slot;
    if (slot == k) colors[k++] = c;
    counts[slot] += n;
    owner[i] = slot;
  }

  std::array<int, 256> order{};
  for (int i = 0; i < k; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.begin() + k, [&](int a, int b) { return counts[a] > counts[b]; });
  std::array<uint8_t, 256> newIndex{};
  for (int i = 0; i < k; ++i) {
    newIndex[order[i]] = static_cast<uint8_t>(i);
    map.Colors[i] = colors[order[i]];
    map.Pixels[i] = counts[order[i]];
  }
  for (int i = 0; i < 256; ++i) map.Remap[i] = owner[i] < 0 ? 0 : newIndex[owner[i]];
  map.Count = k;
  map.TableBits = 1;
  while ((1 << map.TableBits) < k) ++map.TableBits;
  return map;
}

void CheckGifSize(int64_t w, int64_t h) {
  if (w > kGifMaxSide || h > kGifMaxSide)
    throw EPictureError(Tr("Диаграмма %1 × %2 точек слишком велика для формата GIF: не более 65535 точек по каждой стороне",
                           w, h));
}

void WriteGif(const TBitmap8& bmp, TPictureSink& sink) {
  if (bmp.Empty()) throw EPictureError(Tr(kEmptyDiagramMessage));
  CheckGifSize(bmp.Width, bmp.Height);

  const TGifColorMap map = OptimizeGifColorMap(bmp);
  const int n = map.TableBits;
  const int entries = 1 << n;

  std::vector<uint8_t> head(6 + 7 + 3 * entries + 10 + 1, 0);
  std::memcpy(head.data(), "GIF87a", 6);
  uint8_t* lsd = head.data() + 6;
  Put16(lsd, static_cast<uint32_t>(bmp.Width));
  Put16(lsd + 2, static_cast<uint32_t>(bmp.Height));
  lsd[4] = static_cast<uint8_t>(0x80 | 0x08 | ((n - 1) << 4) | (n - 1));
  lsd[5] = 0;  // background: the most frequent colour
  lsd[6] = 0;
  uint8_t* table = lsd + 7;  // entries past K stay black
  for (int i = 0; i < map.Count; ++i) {
    table[3 * i + 0] = ColorR(map.Colors[i]);
    table[3 * i + 1] = ColorG(map.Colors[i]);
    table[3 * i + 2] = ColorB(map.Colors[i]);
  }
  uint8_t* desc = table + 3 * entries;
  desc[0] = 0x2C;
  Put16(desc + 5, static_cast<uint32_t>(bmp.Width));
  Put16(desc + 7, static_cast<uint32_t>(bmp.Height));
  const int minCodeSize = GifMinCodeSize(n);
  desc[10] = static_cast<uint8_t>(minCodeSize);
  sink.Write(head.data(), head.size());

  EncodeLzw(bmp, map, minCodeSize, sink);

  const uint8_t trailer = 0x3B;
  sink.Write(&trailer, 1);
}

std::vector<uint8_t> EncodeGif(const TBitmap8& bmp) {
  std::vector<uint8_t> out;
  TBufferSink sink(out);
  WriteGif(bmp, sink);
  return out;
}

}  // namespace kestrova
