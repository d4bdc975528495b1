/*
 * Builds, field by field, the property list the module should export: a header, then eight
 * properties. Each property is a signature, a key, a zero word, a length and data padded to four
 * bytes. The resource test compares these bytes with the module's and also feeds them to the
 * parser.
 */
#pragma once
// The module's property list written out field by field from its description, to compare with the
// bytes the module exports.
#include <cstdint>
#include <string>
#include <vector>

namespace resourcetest {

// The property list written out field by field from its description.
class TListBuilder {
public:
  void U16(uint16_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
  void U32(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
  // Four-character codes are written last character first, so "8BIM" is stored as M, I, B, 8.
  void Code(const char* c) { bytes.insert(bytes.end(), {uint8_t(c[3]), uint8_t(c[2]), uint8_t(c[1]), uint8_t(c[0])}); }
  void Property(const char* key, uint32_t length, std::vector<uint8_t> data) {
    Code("8BIM");
    Code(key);
    U32(0);
    U32(length);
    // Pads the data with zeros, or cuts it, to the length rounded up to a multiple of four. For
    // example, "name" declares 16 while Pascal("Tessaran...") is 12 bytes, so four zeros follow.
    data.resize((length + 3) / 4 * 4, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
inline std::vector<uint8_t> Pascal(const std::string& s) {
  std::vector<uint8_t> data{uint8_t(s.size())};
  data.insert(data.end(), s.begin(), s.end());
  return data;
}

inline std::vector<uint8_t> ExpectedPropertyList() {
  TListBuilder b;
  // Header: a 16-bit 1, a 32-bit 0, then the property count of 8.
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

}  // namespace resourcetest
