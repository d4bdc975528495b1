/*
 * Attaches a companion map image to a prepared seed under a role taken from the map's file name,
 * and detaches one by role. Add makes its cheap checks first, then loads the file, compares sizes
 * and builds the scaled copy. The companion is assembled in a local object and moved into
 * seed.companions only as the last step, so any earlier failure leaves the seed's list as it was.
 */
#include "ui/TSeedMapLoader.h"

#include <algorithm>
#include <new>

#include "core/image/ImageFileReasons.h"
#include "core/image/MapImageFile.h"
#include "core/image/WidePath.h"
#include "core/seed/CompanionPreparation.h"
#include "core/seed/TSeedBudget.h"

// Works on the UTF-8 form and returns empty when the conversion fails. Example:
// "C:\maps\stone_normal.png" loses its folder (either slash), then ".png", then everything up to
// the last '_', giving "normal". A dot at position 0 is kept, and a trailing separator ("stone-")
// keeps the whole name.
std::string TSeedMapLoader::RoleFromFileName(const std::wstring& path) {
  std::string name;
  if (!WideToUtf8(path.c_str(), &name)) return std::string();
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  const size_t separator = name.find_last_of("-_");
  if (separator != std::string::npos && separator + 1 < name.size()) name.erase(0, separator + 1);
  return name;
}

// reason must not be null; it is written on every false return.
bool TSeedMapLoader::Add(TSeed& seed, const std::wstring& path, std::string* reason) {
  std::string utf8;
  if (!WideToUtf8(path.c_str(), &utf8)) {
    *reason = "the file name cannot be read";
    return false;
  }
  if (!seed.sourceImage) {
    *reason = "the seed is not prepared";
    return false;
  }
  const std::string role = RoleFromFileName(path);
  if (role.empty()) {
    *reason = "its name gives no role";
    return false;
  }
  // The role is compared as an exact, case-sensitive string, the same test Remove uses.
  if (std::any_of(seed.companions.begin(), seed.companions.end(),
                  [&](const TSeedCompanion& c) { return c.role == role; })) {
    *reason = "the seed already has a map for the role '" + role + "'";
    return false;
  }
  TSeedCompanion companion;
  companion.role = role;
  companion.fileName = path;
  companion.sourceImage.reset(new (std::nothrow) TBitmap3Float);
  if (!companion.sourceImage) {
    *reason = "out of memory";
    return false;
  }
  // The load writes straight into the companion's own bitmap and format. Any code other than
  // kLoadOk is turned into text by ImageLoadReason, using the file's UTF-8 name.
  const int32_t code = LoadMapImage(utf8.c_str(), TSeedBudget::kSeedLimit, companion.sourceImage.get(), &companion.format);
  if (code != kLoadOk) {
    *reason = ImageLoadReason(utf8, code);
    return false;
  }
  const int32_t w = seed.sourceImage->width, h = seed.sourceImage->height;
  const TBitmap3Float& image = *companion.sourceImage;
  if (image.width != w || image.height != h) {
    *reason = "its size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
              " differs from the size " + std::to_string(w) + "x" + std::to_string(h) + " of the seed";
    return false;
  }
  companion.scaledImage.reset(new (std::nothrow) TBitmap3Float);
  // A false result from PrepareLikeSeed is reported as out of memory as well.
  if (!companion.scaledImage || !PrepareLikeSeed(seed, *companion.sourceImage, companion.scaledImage.get())) {
    *reason = "out of memory";
    return false;
  }
  // push_back may throw std::bad_alloc; catching it keeps the seed unchanged and reports the
  // failure like the others.
  try {
    seed.companions.push_back(std::move(companion));
  } catch (const std::bad_alloc&) {
    *reason = "out of memory";
    return false;
  }
  return true;
}

// Because Add refuses a second map for a role, erasing the first match removes the only one.
bool TSeedMapLoader::Remove(TSeed& seed, const std::string& role) {
  auto found = std::find_if(seed.companions.begin(), seed.companions.end(),
                            [&](const TSeedCompanion& c) { return c.role == role; });
  if (found == seed.companions.end()) return false;
  seed.companions.erase(found);
  return true;
}
