/*
 * Loads a filter module with dlopen and reads the property list it exports as a resource block.
 * Load checks the block's type, id and language, copies its bytes and parses them with
 * ParseResource. It then requires the filter kind and looks up the entry point whose name the list
 * gives. ParseResource walks a 10-byte header followed by 16-byte property headers, with data
 * padded to four bytes, and keeps only properties of one vendor. EnableAdmits matches a document
 * mode against the mode names in an enable expression.
 */
#include "plughost/TPluginModule.h"

#include <dlfcn.h>

#include <cstring>

#include "plugin/host/PluginCodes.h"
#include "plugin/host/PluginResource.h"

namespace {

// Little-endian; only the top byte is widened first, because the others shifted as int stay below
// the sign bit.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Four-character codes are stored reversed.
std::string Code(const uint8_t* p) { return std::string{char(p[3]), char(p[2]), char(p[1]), char(p[0])}; }

// The first byte is the length; a length that runs past the data yields an empty string.
std::string PascalString(const std::vector<uint8_t>& data) {
  if (data.empty() || data[0] + 1u > data.size()) return std::string();
  return std::string(reinterpret_cast<const char*>(data.data() + 1), data[0]);
}

std::string CString(const std::vector<uint8_t>& data) {
  const auto* begin = reinterpret_cast<const char*>(data.data());
  // Stops at the first zero byte or at the end of the data, whichever comes first.
  return std::string(begin, strnlen(begin, data.size()));
}

}  // namespace

bool ParseResource(const uint8_t* bytes, size_t size, TResourceInfo& info, std::string& error) {
  info = TResourceInfo();
  // Header: byte 0 is 1, byte 1 is 0, the next four bytes are zero and the four after them hold
  // the property count.
  if (!bytes || size < 10 || bytes[0] != 1 || bytes[1] != 0 || Read32(bytes + 2) != 0) {
    error = "the property list has no valid header";
    return false;
  }
  const uint32_t count = Read32(bytes + 6);
  size_t at = 10;
  for (uint32_t i = 0; i < count; ++i) {
    // at never exceeds size, so size - at cannot wrap, and these subtractions avoid the sums that
    // could overflow.
    if (size - at < 16) {
      error = "property " + std::to_string(i) + " runs past the end";
      return false;
    }
    const std::string vendor = Code(bytes + at), key = Code(bytes + at + 4);
    const uint32_t length = Read32(bytes + at + 12);
    // Data is padded to a multiple of four: a length of 5 takes 8 bytes, and a length of 8 stays
    // 8.
    const size_t padded = (static_cast<size_t>(length) + 3) & ~size_t{3};
    if (padded > size - at - 16) {
      error = "property " + key + " runs past the end";
      return false;
    }
    const std::vector<uint8_t> data(bytes + at + 16, bytes + at + 16 + length);
    at += 16 + padded;
    // Properties of other vendors are skipped but were still bounds-checked above; a repeated key
    // overwrites the earlier value.
    if (vendor != "8BIM") continue;
    if (key == "kind" && length >= 4) info.kind = Code(data.data());
    if (key == "name") info.name = PascalString(data);
    if (key == "catg") info.category = PascalString(data);
    if (key == "vers" && length >= 4) info.version = Read32(data.data());
    if (key == "wx86") info.entryPoint = CString(data);
    if (key == "enbl") info.enable = CString(data);
    if (key == "mode") info.modeBits = data;
  }
  // Bytes left over after the counted properties are rejected as well.
  if (at != size) {
    error = "the property list has " + std::to_string(size - at) + " bytes after its last property";
    return false;
  }
  return true;
}

bool EnableAdmits(const std::string& expression, int16_t mode) {
  static const struct { const char* name; int16_t mode; } kModes[] = {
      {"BitmapMode", kModeBitmap}, {"GrayScaleMode", kModeGray}, {"IndexedMode", kModeIndexed},
      {"RGBMode", kModeRgb}, {"CMYKMode", kModeCmyk}, {"HSLMode", kModeHsl}, {"HSBMode", kModeHsb},
      {"MultichannelMode", kModeMultichannel}, {"DuotoneMode", kModeDuotone}, {"LabMode", kModeLab},
      {"Gray16Mode", kModeGray16}, {"RGB48Mode", kModeRgb48}, {"Lab48Mode", kModeLab48},
      {"CMYK64Mode", kModeCmyk64}, {"DeepMultichannelMode", kModeMultichannel16}, {"Duotone16Mode", kModeDuotone16}};
  const std::string prefix = "in (PSHOP_ImageMode";
  // Example: "in (PSHOP_ImageMode, RGBMode, CMYKMode)" leaves the list ", RGBMode, CMYKMode"; the
  // empty first item matches nothing and "RGBMode" admits kModeRgb. An empty expression fails the
  // prefix test before back() is reached.
  if (expression.compare(0, prefix.size(), prefix) != 0 || expression.back() != ')') return false;
  std::string list = expression.substr(prefix.size(), expression.size() - prefix.size() - 1);
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    const size_t first = item.find_first_not_of(' ');
    item = first == std::string::npos ? std::string() : item.substr(first, item.find_last_not_of(' ') - first + 1);
    for (const auto& entry : kModes) {
      if (item == entry.name && entry.mode == mode) return true;
    }
    start = end + 1;
  }
  return false;
}

TPluginModule::~TPluginModule() {
  if (library_) dlclose(library_);
}

bool TPluginModule::Load(const std::string& path, std::string& error) {
  // RTLD_NOW resolves all of the module's symbols at load, so unresolved ones fail here rather
  // than in a later call.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* reason = dlerror();
    error = "cannot load " + path + ": " + (reason ? reason : "unknown reason");
    return false;
  }
  const auto* resource = static_cast<const PluginResourceBlock*>(dlsym(library_, kPluginResourceSymbol));
  if (!resource) {
    error = path + " has no resource";
    return false;
  }
  if (std::memcmp(resource->type, "PIPL", 4) != 0 || resource->id != 16000 || resource->language != 1033 ||
      !resource->bytes) {
    error = path + " has no property list resource 16000";
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(resource->bytes);
  // The property list is parsed from this copy, which ResourceBytes also returns.
  bytes_.assign(bytes, bytes + resource->size);
  if (!ParseResource(bytes_.data(), bytes_.size(), info_, error)) return false;
  if (info_.kind != "8BFM") {
    error = path + " is not a filter module";
    return false;
  }
  entry_ = reinterpret_cast<PluginMainProc>(dlsym(library_, info_.entryPoint.c_str()));
  if (!entry_) {
    error = path + " does not export its entry point \"" + info_.entryPoint + "\"";
    return false;
  }
  return true;
}
