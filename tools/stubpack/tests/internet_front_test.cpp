// Internet fronts built by this builder: what `stubpack info` says of a
// front, and the check of the file a front is about to run: whole packages
// of the front's product pass; error pages, cut and damaged files, a size
// other than announced and another product's packages do not, and a file
// that is no package is never judged by its token.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Builder.h"
#include "Inspect.h"
#include "StdFile.h"
#include "package/ByteSource.h"
#include "package/TGFileInfo.h"
#include "package/WebPackage.h"

using namespace stubpack;
using stub::RealPackageFault;
namespace fs = std::filesystem;

namespace {

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "real_package_test_XXXXXX").string();
    path_ = mkdtemp(&pattern[0]);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteWholeFile(Path(name), bytes);
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

std::string StubImage() {
  std::string image(0x2000, 'c');
  std::fill(image.begin() + 0x40, image.begin() + 0x100, '\0');
  image[0] = 'M', image[1] = 'Z', image[0x100] = 'P', image[0x101] = 'E', image[0x102] = 0, image[0x103] = 0;
  return image;
}

// A package of `webToken`'s product (none: no web fields), built into `name`.
std::string Package(const Folder& dir, const std::string& name, const char* webToken,
                    ChecksumMode checksum = ChecksumMode::kOn) {
  BuildSpec spec;
  spec.stubPath = dir.Write("stub.exe", StubImage());
  spec.outPath = dir.Path(name);
  spec.seed = 11;
  spec.checksum = checksum;
  InputSpec engine;
  engine.path = dir.Write("Engine.exe", std::string(30000, 'e'));
  engine.name = "Engine.exe*";
  InputSpec data;
  data.path = dir.Write("data.bin", std::string(50000, 'd'));
  data.name = "data.bin";
  spec.files = {engine, data};
  if (webToken) {
    spec.webFields = true;
    spec.webToken = webToken;
  }
  BuildResult result;
  const Status built = BuildPackage(spec, result);
  EXPECT_TRUE(built.Ok()) << built.Message();
  std::string bytes;
  ReadWholeFile(spec.outPath, bytes);
  return bytes;
}

stub::RealPackageCheck Check(const std::string& file, const std::string& front, int64_t expectedSize = -1) {
  stub::MemorySource frontSource(front), fileSource(file);
  return stub::CheckRealPackage(fileSource, stub::TGFileInfo(frontSource), expectedSize);
}

}  // namespace

TEST(RealPackageCheck, OnlyAWholePackageOfTheFrontsProductPasses) {
  Folder dir;
  const std::string front = Package(dir, "Front.exe", "ACME-1");
  const std::string real = Package(dir, "Real.exe", "ACME-1");
  const int64_t size = int64_t(real.size());

  std::string flipped = real;
  flipped[real.size() / 2] ^= 0x40;
  std::string lengthWordBroken = Package(dir, "NoSum.exe", "ACME-1", ChecksumMode::kOff);
  {
    // The first block's length word (after the three header strings) claims more than the file holds.
    stub::MemorySource source(lengthWordBroken);
    stub::TGFileInfo info(source);
    size_t at = info.Trailer().HeaderOffset();
    for (int i = 0; i < 3; ++i) {
      uint32_t length = 0;
      std::memcpy(&length, &lengthWordBroken[at], 4);
      at += 4 + length;
    }
    lengthWordBroken.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
  }
  const std::string errorPage =
      "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\r\n";

  struct Case {
    const char* what;
    std::string file;
    int64_t expectedSize;
    RealPackageFault want;
  } cases[] = {
      {"the real package", real, -1, RealPackageFault::kNone},
      {"the real package of the announced size", real, size, RealPackageFault::kNone},
      {"an error page", errorPage, -1, RealPackageFault::kNotAPackage},
      {"an empty file", "", -1, RealPackageFault::kNotAPackage},
      {"another kind of file", std::string(5000, 'x'), -1, RealPackageFault::kNotAPackage},
      {"a download cut short", real.substr(0, real.size() - 1000), -1, RealPackageFault::kDamaged},
      {"a flipped bit", flipped, size, RealPackageFault::kDamaged},
      {"records that do not fit, checksum off", lengthWordBroken, -1, RealPackageFault::kDamaged},
      {"one byte more than announced", real, size - 1, RealPackageFault::kWrongSize},
      {"one byte less than announced", real, size + 1, RealPackageFault::kWrongSize},
      {"another product's package", Package(dir, "Other.exe", "OTHER-2"), -1, RealPackageFault::kForeignToken},
      {"a package without web token", Package(dir, "Plain.exe", nullptr), -1, RealPackageFault::kForeignToken},
  };
  for (const Case& c : cases) {
    const stub::RealPackageCheck check = Check(c.file, front, c.expectedSize);
    EXPECT_EQ(check.fault, c.want) << c.what << ": " << check.detail;
    EXPECT_EQ(check.detail.empty(), c.want == RealPackageFault::kNone) << c.what;
  }
}

TEST(RealPackageCheck, DamageIsToldBeforeTheToken) {
  Folder dir;
  const std::string front = Package(dir, "Front.exe", "ACME-1");
  std::string foreign = Package(dir, "Other.exe", "OTHER-2");
  foreign[foreign.size() / 3] ^= 1;
  EXPECT_EQ(Check(foreign, front).fault, RealPackageFault::kDamaged);
  EXPECT_EQ(Check(foreign.substr(0, 3000), front).fault, RealPackageFault::kDamaged);
}

TEST(FrontInfo, SaysWhereTheFrontDownloadsFromAndWhetherItAsks) {
  Folder dir;
  BuildSpec spec;
  spec.stubPath = dir.Write("stub.exe", StubImage());
  spec.outPath = dir.Path("Front.exe");
  spec.webFront = spec.webFields = spec.confirmDownload = true;
  spec.webUrl = "https://downloads.example/acme/";
  spec.webPackageName = "AcmeSetup.exe";
  spec.webPackageSize = "1234567";
  BuildResult result;
  std::string text;
  ASSERT_TRUE(BuildPackage(spec, result).Ok());
  ASSERT_TRUE(DescribePackage(spec.outPath, text).Ok());
  for (const char* line : {"internet front:\n", "  downloads https://downloads.example/acme/AcmeSetup.exe\n",
                           "  size 1234567 bytes\n", "  asks before downloading yes\n",
                           "  takes a package \"AcmeSetup.exe\" beside it yes\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  spec.confirmDownload = false;
  spec.webNoLocalCopy = true;
  spec.webPackageSize = "0";
  ASSERT_TRUE(BuildPackage(spec, result).Ok());
  text.clear();
  ASSERT_TRUE(DescribePackage(spec.outPath, text).Ok());
  for (const char* line : {"  size not announced\n", "  asks before downloading no\n", "beside it no\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  spec.webFront = false;
  ASSERT_TRUE(BuildPackage(spec, result).Ok());
  text.clear();
  ASSERT_TRUE(DescribePackage(spec.outPath, text).Ok());
  EXPECT_EQ(text.find("internet front:"), std::string::npos) << "a real package carries web fields but downloads nothing";
}
