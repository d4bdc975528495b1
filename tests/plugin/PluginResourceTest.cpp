#include "plugin/host/PluginResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plughost/TPluginModule.h"
#include "plugin/exchange/TImageModeInfo.h"
#include "plugin/host/PluginCodes.h"

extern "C" const PluginResourceBlock PluginResource;

namespace {

// The property list written out field by field from its description.
class TListBuilder {
public:
  void U16(uint16_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
  void U32(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  void Code(const char* c) { bytes.insert(bytes.end(), {uint8_t(c[3]), uint8_t(c[2]), uint8_t(c[1]), uint8_t(c[0])}); }
  void Property(const char* key, uint32_t length, std::vector<uint8_t> data) {
    Code("8BIM");
    Code(key);
    U32(0);
    U32(length);
    data.resize((length + 3) / 4 * 4, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::vector<uint8_t> Pascal(const std::string& s) {
  std::vector<uint8_t> data{uint8_t(s.size())};
  data.insert(data.end(), s.begin(), s.end());
  return data;
}

std::vector<uint8_t> ExpectedList() {
  TListBuilder b;
  b.U16(1);
  b.U32(0);
  b.U32(8);
  b.Property("kind", 4, {'M', 'F', 'B', '8'});
  b.Property("name", 16, Pascal("Tessaran..."));
  b.Property("catg", 12, Pascal("Tessaran"));
  b.Property("vers", 4, {0x08, 0x00, 0x01, 0x00});
  b.Property("wx86", 12, Text("PluginMain"));
  b.Property("enbl", 144,
             Text("in (PSHOP_ImageMode, GrayScaleMode, RGBMode, CMYKMode, HSLMode, HSBMode, DuotoneMode, LabMode, "
                  "Gray16Mode, RGB48Mode, CMYK64Mode, Lab48Mode)"));
  std::vector<uint8_t> cases;
  for (int i = 0; i < 7; ++i) cases.insert(cases.end(), {1, 1, 3, 0});
  b.Property("fici", 28, cases);
  b.Property("mode", 4, {0x5e, 0xc0, 0, 0});
  return b.bytes;
}

std::vector<uint8_t> ModuleList() {
  const auto* bytes = static_cast<const uint8_t*>(PluginResource.bytes);
  return std::vector<uint8_t>(bytes, bytes + PluginResource.size);
}

}  // namespace

TEST(PluginResourceTest, PropertyListIsByteExact) {
  EXPECT_EQ(std::memcmp(PluginResource.type, "PIPL", 4), 0);
  EXPECT_EQ(PluginResource.id, 16000);
  EXPECT_EQ(PluginResource.language, 1033);
  const std::vector<uint8_t> expected = ExpectedList();
  EXPECT_EQ(expected.size(), 362u);
  EXPECT_EQ(ModuleList(), expected);
}

// The modes the module converts are exactly the modes its enable expression admits, and the 8-bit
// ones are the supported-modes bits.
TEST(PluginResourceTest, ConvertedModesAgreeWithTheResource) {
  const std::vector<uint8_t> list = ModuleList();
  TResourceInfo info;
  std::string error;
  ASSERT_TRUE(ParseResource(list.data(), list.size(), info, error)) << error;
  EXPECT_EQ(info.kind, "8BFM");
  EXPECT_EQ(info.name, "Tessaran...");
  EXPECT_EQ(info.category, "Tessaran");
  EXPECT_EQ(info.version, 0x00010008u);
  EXPECT_EQ(info.entryPoint, "PluginMain");
  ASSERT_EQ(info.modeBits.size(), 4u);
  for (int16_t mode = 0; mode < 20; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const TImageModeInfo mi = ImageModeInfo(mode);
    EXPECT_EQ(mi.Convertible(), EnableAdmits(info.enable, mode));
    const bool bit = mode < 32 && (info.modeBits[mode / 8] & (0x80 >> (mode % 8))) != 0;
    EXPECT_EQ(bit, mi.Convertible() && mi.bytesPerSample == 1);
  }
}

TEST(PluginResourceTest, MalformedListsAreRejected) {
  const std::vector<uint8_t> good = ExpectedList();
  TResourceInfo info;
  std::string error;
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  EXPECT_FALSE(ParseResource(truncated.data(), truncated.size(), info, error));
  std::vector<uint8_t> longer = good;
  longer[10 + 12] = 0xff;  // first property's length far beyond the end
  EXPECT_FALSE(ParseResource(longer.data(), longer.size(), info, error));
  std::vector<uint8_t> header = good;
  header[0] = 2;
  EXPECT_FALSE(ParseResource(header.data(), header.size(), info, error));
}
