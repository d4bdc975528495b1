/*
 * Generates companion maps beside the colour: normal maps and other per-pixel maps, grouped by
 * role name, are carried as float planes in the range 0..1. Configure takes the roles from seed 0,
 * checks that every seed has the same roles, and widens each role's format and value range.
 * AssignPlanes then packs the planes. CreatePlanes makes the canvas-sized output planes, and
 * PrepareSeedPlanes makes the normalised planes of each seed. RoleInput and RoleOutput convert
 * between a role's own range and its plane. An optional last plane carries (seed index, x, y) of
 * each seed pixel and starts at -1 in the output.
 */
#include "core/generation/TMaterialSet.h"

#include <algorithm>
#include <new>

#include "core/image/WidePath.h"
#include "core/seed/CompanionPreparation.h"

namespace {

// Largest coordinate a plane holds; the coordinate plane's scale.
constexpr float kCoordinateMax = 65535.0f;

// Gives the first companion with that role, or null.
const TSeedCompanion* FindRole(const TSeed& seed, const std::string& role) {
  for (const TSeedCompanion& companion : seed.companions)
    if (companion.role == role) return &companion;
  return nullptr;
}

// Falls back to "a seed" when the file name does not convert to UTF-8.
std::string SeedName(const TSeed& seed) {
  std::string name;
  if (!WideToUtf8(seed.fileName.c_str(), &name)) name = "a seed";
  return name;
}

}  // namespace

bool TMaterialSet::Configure(const TSeedSet& seeds, bool coordinates, std::string* error) {
  roles_.clear();
  coordinates_ = coordinates;
  planes_.clear();
  seedPlanes_.clear();
  ownedSeedPlanes_.clear();
  // With no seeds, the set keeps no roles and no planes, and Configure still succeeds.
  if (seeds.Empty()) return true;
  for (const TSeedCompanion& companion : seeds[0].companions) {
    TRole role;
    role.name = companion.role;
    role.kind = companion.IsNormalMap() ? TPlaneKind::kNormal : TPlaneKind::kBlended;
    roles_.push_back(role);
  }
  for (size_t s = 0; s < seeds.Count(); ++s) {
    const TSeed& seed = seeds[s];
    // The first check refuses a role that seed 0 lacks; the loop below refuses a role of seed 0
    // that this seed lacks.
    for (const TSeedCompanion& companion : seed.companions)
      if (!std::any_of(roles_.begin(), roles_.end(), [&](const TRole& r) { return r.name == companion.role; })) {
        *error = "'" + SeedName(seeds[0]) + "' has no map for the role '" + companion.role + "' that '" +
                 SeedName(seed) + "' has";
        return false;
      }
    for (TRole& role : roles_) {
      const TSeedCompanion* companion = FindRole(seed, role.name);
      if (!companion) {
        *error = "'" + SeedName(seed) + "' has no map for the role '" + role.name + "' that '" + SeedName(seeds[0]) +
                 "' has";
        return false;
      }
      // Seed 0 starts each maximum at 1 channel and 8 bits, so the widest format across the seeds
      // wins: an 8-bit grey map and a 16-bit RGB map give 3 channels and 16 bits.
      role.format.channels = std::max(s == 0 ? 1 : role.format.channels, companion->format.channels);
      role.format.bits = std::max(s == 0 ? 8 : role.format.bits, companion->format.bits);
      // Only 32-bit sources are scanned for their range. The scan starts at 0..1 and covers all
      // three values of every pixel, so the range always includes 0..1.
      if (companion->format.bits == 32 && companion->sourceImage) {
        const TBitmap3Float& image = *companion->sourceImage;
        float lo = 0, hi = 1;
        for (int32_t y = 0; y < image.height; ++y) {
          const float* p = image.Row(y);
          for (int32_t i = 0; i < 3 * image.width; ++i) {
            lo = std::min(lo, p[i]);
            hi = std::max(hi, p[i]);
          }
        }
        // A normal map only has its low end moved to -1, and only when some component is negative.
        if (role.kind == TPlaneKind::kNormal) {
          if (lo < 0) role.low = -1;
        } else {
          // A blended role's range widens to cover every seed's values: maps spanning -0.5..4 and
          // 0..2 give -0.5..4.
          role.low = std::min(role.low, lo);
          role.high = std::max(role.high, hi);
        }
      }
    }
  }
  AssignPlanes();
  return true;
}

// Up to three single-channel blended roles share one plane, using channels 0, 1 and 2. Each other
// role gets a plane of its own with channel -1. For grey, grey, RGB, grey, grey the roles get
// plane 0 channels 0 and 1, plane 1, plane 0 channel 2, and plane 2 channel 0.
void TMaterialSet::AssignPlanes() {
  planeKinds_.clear();
  size_t greyPlane = 0;
  int32_t greyUsed = 3;  // no grey plane open
  for (TRole& role : roles_) {
    if (role.kind == TPlaneKind::kBlended && role.format.channels == 1) {
      if (greyUsed == 3) {
        greyPlane = planeKinds_.size();
        planeKinds_.push_back(TPlaneKind::kBlended);
        greyUsed = 0;
      }
      role.plane = greyPlane;
      role.channel = greyUsed++;
    } else {
      role.plane = planeKinds_.size();
      role.channel = -1;
      planeKinds_.push_back(role.kind);
    }
  }
}

// Makes one plane per plane kind, plus the coordinate plane last. With fill, the coordinate plane
// is set to -1 and the others to 0; without it, they are left as Create made them.
bool TMaterialSet::CreatePlanes(int32_t width, int32_t height, bool fill) {
  planes_.clear();
  const size_t count = planeKinds_.size() + (coordinates_ ? 1 : 0);
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<TBitmap3Float> plane(new (std::nothrow) TBitmap3Float);
    const bool isCoordinates = i == planeKinds_.size();
    if (!plane || !plane->Create(width, height, isCoordinates ? kCoordinateMax : 1.0)) return false;
    const float initial = isCoordinates ? -1.0f : 0.0f;
    for (int32_t y = 0; fill && y < height; ++y)
      std::fill(plane->Row(y), plane->Row(y) + 3 * static_cast<size_t>(width), initial);
    // If push_back throws, the plane is still owned locally and freed, and the function reports
    // failure.
    try {
      planes_.push_back(std::move(plane));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

// The plane past the last kind is the coordinate plane, listed as kSelected.
std::vector<TMaterialPlane> TMaterialSet::Planes() {
  std::vector<TMaterialPlane> list;
  for (size_t i = 0; i < planes_.size(); ++i)
    list.push_back({planes_[i].get(), i < planeKinds_.size() ? planeKinds_[i] : TPlaneKind::kSelected});
  return list;
}

// The list gets a non-owning pointer; ownedSeedPlanes_ keeps the plane alive.
bool TMaterialSet::AddSeedPlane(std::vector<const TBitmap3*>& list, std::unique_ptr<TBitmap3Float> plane) {
  try {
    list.push_back(plane.get());
    ownedSeedPlanes_.push_back(std::move(plane));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// For each seed, builds zeroed planes of the scaled seed's size, one per plane kind, then the
// coordinate plane. A missing image or companion, or a companion of another size, fails the whole
// preparation.
bool TMaterialSet::PrepareSeedPlanes(const TSeedSet& seeds) {
  seedPlanes_.clear();
  ownedSeedPlanes_.clear();
  try {
    seedPlanes_.resize(seeds.Count());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t s = 0; s < seeds.Count(); ++s) {
    const TSeed& seed = seeds[s];
    if (!seed.scaledImage || !seed.sourceImage) return false;
    const int32_t w = seed.scaledImage->width, h = seed.scaledImage->height;
    std::vector<std::unique_ptr<TBitmap3Float>> planes;
    try {
      for (size_t p = 0; p < planeKinds_.size(); ++p) {
        planes.emplace_back(new (std::nothrow) TBitmap3Float);
        if (!planes.back() || !planes.back()->Create(w, h, 1.0)) return false;
        for (int32_t y = 0; y < h; ++y) std::fill(planes.back()->Row(y), planes.back()->Row(y) + 3 * size_t(w), 0.0f);
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (const TRole& role : roles_) {
      const TSeedCompanion* companion = FindRole(seed, role.name);
      if (!companion || !companion->scaledImage || companion->scaledImage->width != w ||
          companion->scaledImage->height != h)
        return false;
      TBitmap3Float& plane = *planes[role.plane];
      // A value v becomes (v - low) / (high - low), clamped to 0..1. With low -1 and high 1, a
      // value of 0 becomes 0.5.
      const float scale = 1.0f / (role.high - role.low);
      for (int32_t y = 0; y < h; ++y) {
        const float* in = companion->scaledImage->Row(y);
        float* out = plane.Row(y);
        if (role.channel < 0) {
          for (int32_t i = 0; i < 3 * w; ++i) out[i] = std::clamp((in[i] - role.low) * scale, 0.0f, 1.0f);
        } else {
          // A single-channel role reads the first channel of its map and writes it into its own
          // channel of the shared plane.
          for (int32_t x = 0; x < w; ++x)
            out[3 * x + role.channel] = std::clamp((in[3 * x] - role.low) * scale, 0.0f, 1.0f);
        }
      }
    }
    for (std::unique_ptr<TBitmap3Float>& plane : planes)
      if (!AddSeedPlane(seedPlanes_[s], std::move(plane))) return false;
    if (coordinates_) {
      // (index, x, y) at every source pixel, prepared as the seed's colour was.
      const TBitmap3U8& source = *seed.sourceImage;
      TBitmap3Float grid;
      if (!grid.Create(source.width, source.height, kCoordinateMax)) return false;
      for (int32_t y = 0; y < source.height; ++y) {
        float* p = grid.Row(y);
        for (int32_t x = 0; x < source.width; ++x, p += 3) {
          p[0] = static_cast<float>(s);
          p[1] = static_cast<float>(x);
          p[2] = static_cast<float>(y);
        }
      }
      std::unique_ptr<TBitmap3Float> plane(new (std::nothrow) TBitmap3Float);
      if (!plane || !PrepareLikeSeed(seed, grid, plane.get())) return false;
      if (!AddSeedPlane(seedPlanes_[s], std::move(plane))) return false;
    }
  }
  return true;
}

// Gives the seed's planes in plane order with the coordinate plane last, or null for an index past
// the seeds.
const TBitmap3* const* TMaterialSet::SeedPlanes(size_t seedIndex) const {
  return seedIndex < seedPlanes_.size() ? seedPlanes_[seedIndex].data() : nullptr;
}

// Writes a role's samples into its canvas plane, normalised as in PrepareSeedPlanes. A grey role
// takes only the first value of each sample.
bool TMaterialSet::RoleInput(size_t index, const TBitmap3Float& samples) {
  if (index >= roles_.size() || roles_[index].plane >= planes_.size()) return false;
  const TRole& role = roles_[index];
  TBitmap3Float& plane = *planes_[role.plane];
  if (samples.width != plane.width || samples.height != plane.height) return false;
  const float scale = 1.0f / (role.high - role.low);
  for (int32_t y = 0; y < plane.height; ++y) {
    const float* in = samples.Row(y);
    float* out = plane.Row(y);
    if (role.channel < 0) {
      for (int32_t i = 0; i < 3 * plane.width; ++i) out[i] = std::clamp((in[i] - role.low) * scale, 0.0f, 1.0f);
    } else {
      for (int32_t x = 0; x < plane.width; ++x)
        out[3 * x + role.channel] = std::clamp((in[3 * x] - role.low) * scale, 0.0f, 1.0f);
    }
  }
  return true;
}

bool TMaterialSet::RoleOutput(size_t index, TBitmap3Float* samples) const {
  if (index >= roles_.size() || roles_[index].plane >= planes_.size()) return false;
  const TRole& role = roles_[index];
  const TBitmap3Float& plane = *planes_[role.plane];
  // Maps plane values back with low + p * (high - low): with low -1 and high 1, p = 0.75 gives
  // 0.5. A grey role's value is copied to all three channels.
  if (!samples->CreateReuse(plane.width, plane.height, role.high)) return false;
  const float range = role.high - role.low;
  for (int32_t y = 0; y < plane.height; ++y) {
    const float* in = plane.Row(y);
    float* out = samples->Row(y);
    if (role.channel < 0) {
      for (int32_t i = 0; i < 3 * plane.width; ++i) out[i] = role.low + in[i] * range;
    } else {
      for (int32_t x = 0; x < plane.width; ++x)
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = role.low + in[3 * x + role.channel] * range;
    }
  }
  return true;
}
