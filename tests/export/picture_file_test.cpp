/*
 * Checks the step between the save dialog and the encoders: the filter index picks the format, a
 * name without an extension gets one, and the picture then replaces the target file. The saving
 * tests run in a folder of their own and compare its complete listing as well as the file's bytes,
 * so a leftover temporary counts as a failure. Many of them make the save fail, through
 * permissions, a missing folder or an unsuitable size, and expect the old contents to survive with
 * a fixed error message.
 */
#include "export/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/display_settings.h"
#include "export/bmp_writer.h"
#include "export/gif_writer.h"
#include "export/jpeg_writer.h"
#include "export/picture_error.h"
#include "picture_samples.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace kestrova::testing;

TEST(PictureFileTypes, FilterAndTableAgree) {
  EXPECT_STREQ(kSavePictureFilter,
               "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
               "GIF Image (*.gif)|*.gif|PNG (*.png)|*.png|SVG (*.svg)|*.svg");
  // Joining the table's entries in order must give the dialog's filter string exactly, so an entry
  // added to one and not the other is noticed.
  std::string joined;
  for (const TPictureFileType& t : kPictureFileTypes) {
    if (!joined.empty()) joined += "|";
    joined += std::string(t.Text) + "|" + t.Pattern;
    EXPECT_EQ(std::string("*") + t.Extension, t.Pattern);
    // Addresses are compared: the lookup hands out the table's own entry, not a copy.
    EXPECT_EQ(&PictureFileType(t.FilterIndex), &t);
  }
  EXPECT_EQ(joined, kSavePictureFilter);
  // 5 and 6 fall in the gap between GIF at 4 and PNG at 7, while 0 and 9 lie outside the table.
  for (int traceOrNone : {0, 5, 6, 9}) EXPECT_THROW(PictureFileType(traceOrNone), std::out_of_range) << traceOrNone;
}

TEST(PictureFileName, CompletesOnlyNamesWithoutExtension) {
  // A dot counts just in the part after the last slash, backslash or colon, so my.data/diagram is
  // completed and diagram.v2 is not. A trailing dot or a leading one, as in .hidden, also counts
  // as an extension, and the name is then left alone even if it disagrees with the filter.
  const struct {
    const char* name;
    int filter;
    const char* expected;
  } cases[] = {
      {"/home/u/diagram", 1, "/home/u/diagram.jpg"},
      {"/home/u/diagram", 2, "/home/u/diagram.jpeg"},
      {"/home/u/diagram", 3, "/home/u/diagram.bmp"},
      {"/home/u/diagram", 4, "/home/u/diagram.gif"},
      {"/home/u/diagram", 7, "/home/u/diagram.png"},
      {"/home/u/diagram", 8, "/home/u/diagram.svg"},
      {"diagram.gif", 7, "diagram.gif"},
      {"diagram.jpg", 3, "diagram.jpg"},
      {"diagram.png", 4, "diagram.png"},
      {"diagram.", 1, "diagram."},
      {"/tmp/my.data/diagram", 4, "/tmp/my.data/diagram.gif"},
      {"D:\\my.data\\diagram", 4, "D:\\my.data\\diagram.gif"},
      {"D:\\my.data\\diagram.v2", 4, "D:\\my.data\\diagram.v2"},
      {"C:.\\x", 3, "C:.\\x.bmp"},
      {"D:diagram", 1, "D:diagram.jpg"},
      {"a.b:c", 1, "a.b:c.jpg"},
      {"/tmp/.hidden", 3, "/tmp/.hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompleteFileName(c.name, c.filter), c.expected) << c.name;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file before
// the next step looks at it.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PictureSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kestrova-export-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs a save that must fail; returns its message.
  static std::string FailingSave(const TBitmap8& b, const fs::path& p, int filter) {
    try {
      SavePicture(b, p.string(), filter);
    } catch (const EPictureError& e) {
      return e.what();
    }
    // This text matches none of the expected messages, so a save that wrongly succeeds fails the
    // caller's comparison. Exceptions of other types pass through.
    return "(no error)";
  }

  fs::path Dir;
  // With a width of 1001, BMP rows need three padding bytes, so that path is covered too.
  TBitmap8 Diagram = SampleDiagram(1001, 235);
};

TEST_F(PictureSave, FilterChoosesTheFormatWhateverTheExtension) {
  const struct {
    const char* name;
    int filter;
    std::vector<uint8_t> (*encode)(const TBitmap8&);
  } cases[] = {
      {"diagram.jpg", 1, EncodeJpeg}, {"diagram.jpeg", 2, EncodeJpeg}, {"diagram.jpg", 3, EncodeBmp},
      {"diagram.png", 4, EncodeGif},  {"diagram.bmp", 1, EncodeJpeg},
  };
  for (const auto& c : cases) {
    const fs::path p = Dir / c.name;
    SavePicture(Diagram, p.string(), c.filter);
    // The file must equal the in-memory encoding chosen by the filter, even where the extension
    // says otherwise: diagram.jpg with filter 3 holds a BMP.
    EXPECT_EQ(ReadAll(p), c.encode(Diagram)) << c.name << " as type " << c.filter;
    EXPECT_EQ(Entries(), std::vector<std::string>{c.name}) << "temporary left behind";
    fs::remove(p);
  }
}

TEST_F(PictureSave, ReplacesAnOlderFileKeepingItsPermissions) {
  const fs::path p = Dir / "diagram.gif";
  WriteText(p, "old picture");
  // 0640 differs from the usual mode of a new file, so permissions that were not carried over
  // would show.
  ASSERT_EQ(chmod(p.c_str(), 0640), 0);
  SavePicture(Diagram, p.string(), 4);
  EXPECT_EQ(ReadAll(p), EncodeGif(Diagram));
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"diagram.gif"});
}

// A file without a write bit is read-only even to root, who could rename a
// new one over it; one the user may write is replaced.
TEST_F(PictureSave, WriteProtectedFileIsRefusedAndKept) {
  const fs::path p = Dir / "diagram.gif";
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  // None of these modes has a write bit; 0555 shows that execute bits make no difference.
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(mode);
    WriteText(p, "old");
    ASSERT_EQ(chmod(p.c_str(), mode), 0);
    for (int filter : {1, 3, 4}) {
      EXPECT_EQ(FailingSave(Diagram, p, filter), "Cannot create file \"" + p.string() + "\". Permission denied");
      EXPECT_EQ(ReadAll(p), old);
      EXPECT_EQ(Entries(), std::vector<std::string>{"diagram.gif"});
    }
    fs::remove(p);
  }
}

// 10^8 columns: JPEG and GIF refuse the size with their own errors before a
// bitmap is made, which at 2.35 * 10^10 pixels could not be had at all.
TEST_F(PictureSave, SizeTheFormatCannotHoldIsRefusedBeforeDrawing) {
  TTrace trace;
  trace.Append({0, 0});
  trace.Append({50e6, 0x10});
  trace.Append({100e6, 0});
  const TDiagramSettings settings = DefaultDisplaySettings();
  const struct {
    const char* name;
    int filter;
    const char* error;
  } cases[] = {{"wide.jpg", 1, "JPEG error #41"},
               {"wide.gif", 4, "Диаграмма 100000000 × 235 точек слишком велика для формата GIF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SaveDiagram(trace, settings, 235, (Dir / c.name).string(), c.filter);
      ADD_FAILURE() << "saved";
    } catch (const EPictureError& e) {
      // rfind from position 0 tests for a prefix, as the message may go on after the size.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(PictureSave, WritesThroughASymbolicLink) {
  const fs::path real = Dir / "real.bmp", link = Dir / "link.bmp";
  WriteText(real, "old");
  fs::create_symlink(real, link);
  SavePicture(Diagram, link.string(), 3);
  // Renaming a new file over the link's own name would turn the link into a plain file and leave
  // the old picture in its target.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(real), EncodeBmp(Diagram));
}

TEST_F(PictureSave, MissingFolderCannotBeCreated) {
  const fs::path p = Dir / "no such folder" / "diagram.bmp";
  EXPECT_EQ(FailingSave(Diagram, p, 3),
            "Cannot create file \"" + p.string() + "\". No such file or directory");
  // The missing folder is not created on the way.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PictureSave, FolderInThePlaceOfTheFileStays) {
  const fs::path p = Dir / "diagram.jpg";
  fs::create_directory(p);
  for (int filter : {1, 3, 4}) {
    EXPECT_EQ(FailingSave(Diagram, p, filter), "Cannot create file \"" + p.string() + "\". Is a directory");
    // The folder must neither be removed nor gain a neighbour, whichever encoder was chosen.
    EXPECT_TRUE(fs::is_directory(p));
    EXPECT_EQ(Entries(), std::vector<std::string>{"diagram.jpg"});
  }
}

// Encoding failures after the temporary exists: the old file survives intact.
TEST_F(PictureSave, FailedEncodingKeepsTheOldFile) {
  const struct {
    TBitmap8 bitmap;
    int filter;
    // Null stands for the GIF size message, of which just the word GIF is looked for.
    const char* message;
  } cases[] = {
      {Blank(65536, 1), 4, nullptr},
      {Blank(65536, 1), 1, "JPEG error #41"},
      {Blank(1, 65501), 2, "JPEG error #41"},
      {Blank(0, 0), 3, kEmptyDiagramMessage},
      {Blank(0, 235), 4, kEmptyDiagramMessage},
      {Blank(1200, 0), 1, kEmptyDiagramMessage},
  };
  const fs::path p = Dir / "diagram.pic";
  for (const auto& c : cases) {
    WriteText(p, "old picture");
    const std::string msg = FailingSave(c.bitmap, p, c.filter);
    if (c.message) EXPECT_EQ(msg, c.message);
    else EXPECT_NE(msg.find("GIF"), std::string::npos) << msg;
    EXPECT_EQ(ReadAll(p), (std::vector<uint8_t>{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"diagram.pic"});
  }
}

TEST_F(PictureSave, EmptyDiagramCreatesNoFile) {
  const fs::path p = Dir / "diagram.bmp";
  // Unlike the test above, no older file exists here, so the folder must stay empty after the
  // failure.
  for (int filter : {1, 2, 3, 4}) EXPECT_EQ(FailingSave(Blank(0, 0), p, filter), kEmptyDiagramMessage);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PictureSave, LongestFileNameStillSaves) {
  // 251 + 4 characters make 255, the limit for one name. A temporary named by adding a suffix to
  // this one would be too long to create.
  const std::string name = std::string(251, 'd') + ".gif";  // NAME_MAX
  SavePicture(Diagram, (Dir / name).string(), 4);
  EXPECT_EQ(Entries(), std::vector<std::string>{name});
}

TEST_F(PictureSave, RelativeNameLandsInTheWorkingFolder) {
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is put back before the checks, which
  // use full paths.
  fs::current_path(Dir);
  SavePicture(Diagram, "diagram.gif", 4);
  fs::current_path(before);
  EXPECT_EQ(ReadAll(Dir / "diagram.gif"), EncodeGif(Diagram));
  EXPECT_EQ(Entries(), std::vector<std::string>{"diagram.gif"});
}

}  // namespace
}  // namespace kestrova
