/*
 * Saves a small trace with one decoder's result attached and checks which picture types gain a
 * band under the diagram, which sizes are refused, and what the annotation table looks like as
 * CSV. The fixture owns a temporary folder and one ready-made UART result, and each test writes
 * its files into that folder.
 */
#include "export/decoder_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../acquisition/decoder_signals.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DecoderPictureTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  DecoderPictureTest() : dir(fs::temp_directory_path() / ("kestrova-bands-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    result.Config = ParseDecoder("uart:line=RI");
    result.Annotations = {testsig::MakeAnnotation(100, 200, TAnnotationType::Byte, 'A')};
    result.Reach = {200};
  }
  ~DecoderPictureTest() override { fs::remove_all(dir); }
  // The last point sets the length of the trace and so the width of the picture: 70000 gives
  // 70,000 columns.
  TTrace Trace(double end) const {
    TTrace tr;
    tr.Append({0, 0});
    tr.Append({100, 64});
    tr.Append({end, 0});
    return tr;
  }

  fs::path dir;
  TDecoderResult result;
  TDiagramSettings settings;
};

TEST_F(DecoderPictureTest, RasterTypesTakeTheBandsSvgStaysTheDiagram) {
  const TTrace tr = Trace(400);
  const std::vector<TDecoderBand> bands = {{&result, "uart RI"}};
  // One band adds kBandHeight to the 235 rows; the empty list on the next line adds nothing.
  EXPECT_EQ(SaveDiagramWithBands(tr, settings, 235, (dir / "a.png").string(), 7, bands).Height, 235 + kBandHeight);
  EXPECT_EQ(SaveDiagramWithBands(tr, settings, 235, (dir / "a.bmp").string(), 3, {}).Height, 235);
  SaveDiagramWithBands(tr, settings, 235, (dir / "bands.svg").string(), 8, bands);
  SaveDiagram(tr, settings, 235, (dir / "plain.svg").string(), 8);
  EXPECT_EQ(ReadAll(dir / "bands.svg"), ReadAll(dir / "plain.svg"));
}

TEST_F(DecoderPictureTest, SizeTheFormatCannotHoldIsRefusedBeforeAnyFile) {
  const TTrace tr = Trace(70000);  // 70,000 columns: beyond JPEG and GIF
  for (const int type : {1, 4}) {
    const fs::path p = dir / ("wide" + std::to_string(type));
    // Both formats store a side in 16 bits, which ends at 65535.
    EXPECT_ANY_THROW(SaveDiagramWithBands(tr, settings, 235, p.string(), type, {{&result, "uart RI"}}));
    EXPECT_FALSE(fs::exists(p));
  }
}

TEST_F(DecoderPictureTest, AnnotationsCsvFile) {
  SaveAnnotationsCsv({result}, (dir / "a.csv").string());
  // The value 'A' is shown as hex and character, 0x41 'A'. With no errors the last field is empty,
  // hence the trailing comma.
  EXPECT_EQ(ReadAll(dir / "a.csv"), "decoder,start_us,end_us,type,value,errors\nuart,100,200,byte,0x41 'A',\n");
  EXPECT_ANY_THROW(SaveAnnotationsCsv({result}, (dir / "missing" / "a.csv").string()));
}

}  // namespace
}  // namespace kestrova
