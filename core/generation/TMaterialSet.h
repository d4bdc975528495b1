#pragma once
// The companion maps of one generation: canvas planes for the roles the seeds' companions
// share (an RGB or normal map has a plane of its own, grey maps share one, three to a plane)
// and on request the source-coordinate plane; the seeds' planes in the engine's form; and each
// output map in the form its files had.
//
// Plane samples are the file samples mapped linearly from the role's range (low .. high) to
// 0 .. 1: integer files give fractions of their full scale (range 0 .. 1), float files keep
// their values (the range widened to hold them), normal maps take -1 .. 1 when a float file
// holds negative components. The coordinate plane holds (seed index, x, y) of the seed's
// source image as they are.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/TMaterialPlane.h"
#include "core/image/MapImageFile.h"
#include "core/image/TBitmap3Float.h"
#include "core/seed/TSeedSet.h"

class TMaterialSet {
public:
  struct TRole {
    std::string name;
    TPlaneKind kind = TPlaneKind::kBlended;
    TMapFormat format;  // the widest of the seeds' files: the output's form
    float low = 0, high = 1;
    size_t plane = 0;     // the canvas plane holding the role
    int32_t channel = -1;  // its channel there for a grey map sharing the plane; -1: all three
  };

  // Takes the roles from the seeds' companions (the first seed's order) and, with coordinates,
  // adds the coordinate plane. False with *error when a seed lacks a role another has (the
  // message names the seed's file).
  bool Configure(const TSeedSet& seeds, bool coordinates, std::string* error);
  const std::vector<TRole>& Roles() const { return roles_; }
  bool HasCoordinates() const { return coordinates_; }
  bool Empty() const { return roles_.empty() && !coordinates_; }

  // The canvas planes, width x height; their content is what generation continues where the
  // canvas mask says so. With fill, roles start at 0 and coordinates at -1 (no seed pixel);
  // without, the pixels are left as the memory held them, for a generation that writes every
  // pixel. False when memory runs out.
  bool CreatePlanes(int32_t width, int32_t height, bool fill = true);
  // The planes as the synthesizer binds them: the roles' planes in order, then the coordinates.
  std::vector<TMaterialPlane> Planes();
  // The seeds' planes in the engine's form, from their prepared companions. False when a
  // seed is not prepared or memory runs out.
  bool PrepareSeedPlanes(const TSeedSet& seeds);
  // One pointer per canvas plane for seed index (after PrepareSeedPlanes); null past the seeds.
  const TBitmap3* const* SeedPlanes(size_t seedIndex) const;

  // Writes file samples (of the planes' size) into the role's place in its canvas plane, mapped
  // to the role's range. False when the sizes differ or there are no planes.
  bool RoleInput(size_t role, const TBitmap3Float& samples);
  // The role's canvas plane as file samples (the inverse mapping of its range). False when
  // memory runs out.
  bool RoleOutput(size_t role, TBitmap3Float* samples) const;
  // The coordinate plane: (seed index, x, y) per pixel; null without coordinates.
  const TBitmap3Float* Coordinates() const { return coordinates_ ? planes_.back().get() : nullptr; }

private:
  bool AddSeedPlane(std::vector<const TBitmap3*>& list, std::unique_ptr<TBitmap3Float> plane);
  void AssignPlanes();

  std::vector<TRole> roles_;
  std::vector<TPlaneKind> planeKinds_;  // of the roles' planes
  bool coordinates_ = false;
  std::vector<std::unique_ptr<TBitmap3Float>> planes_;
  std::vector<std::vector<const TBitmap3*>> seedPlanes_;
  std::vector<std::unique_ptr<TBitmap3Float>> ownedSeedPlanes_;
};
