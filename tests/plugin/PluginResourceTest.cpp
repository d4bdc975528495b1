/*
 * Checks the property list compiled into the module against the hand-built expectation. It then
 * parses that list to tie the declared modes to the mode table the converter uses, and feeds
 * damaged copies of the list to the parser. The raw block is copied into a vector so that it can
 * be compared and indexed like the expected list.
 */
#include "plugin/host/PluginResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plughost/TPluginModule.h"
#include "plugin/ExpectedResource.h"
#include "plugin/exchange/TImageModeInfo.h"
#include "plugin/host/PluginCodes.h"

extern "C" const PluginResourceBlock PluginResource;

using namespace resourcetest;

namespace {

std::vector<uint8_t> ModuleList() {
  const auto* bytes = static_cast<const uint8_t*>(PluginResource.bytes);
  return std::vector<uint8_t>(bytes, bytes + PluginResource.size);
}

}  // namespace

TEST(PluginResourceTest, PropertyListIsByteExact) {
  EXPECT_EQ(std::memcmp(PluginResource.type, "PIPL", 4), 0);
  EXPECT_EQ(PluginResource.id, 16000);
  EXPECT_EQ(PluginResource.language, 1033);
  const std::vector<uint8_t> expected = ExpectedPropertyList();
  // The 10 header bytes, plus 16 bytes for each of the eight property headers, plus padded data of
  // 4, 16, 12, 4, 12, 144, 28 and 4 bytes: 10 + 128 + 224 = 362.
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
    // Mode m is the bit 0x80 >> (m % 8) of byte m / 8, most significant bit first; mode 9, for
    // example, is 0x40 in the second byte. The mode < 32 guard keeps the index within the four
    // bytes.
    const bool bit = mode < 32 && (info.modeBits[mode / 8] & (0x80 >> (mode % 8))) != 0;
    EXPECT_EQ(bit, mi.Convertible() && mi.bytesPerSample == 1);
  }
}

TEST(PluginResourceTest, MalformedListsAreRejected) {
  const std::vector<uint8_t> good = ExpectedPropertyList();
  TResourceInfo info;
  std::string error;
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  EXPECT_FALSE(ParseResource(truncated.data(), truncated.size(), info, error));
  std::vector<uint8_t> longer = good;
  // Byte 22 is the low byte of the first property's length: 10 header bytes, then a 4-byte
  // signature, a 4-byte key and a 4-byte zero word.
  longer[10 + 12] = 0xff;  // first property's length far beyond the end
  EXPECT_FALSE(ParseResource(longer.data(), longer.size(), info, error));
  std::vector<uint8_t> header = good;
  // Byte 0 is the low byte of the leading 16-bit value, which is written as 1.
  header[0] = 2;
  EXPECT_FALSE(ParseResource(header.data(), header.size(), info, error));
}
