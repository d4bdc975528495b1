#pragma once
// Adds companion maps (normal, height, roughness, ...) to a seed in the editor. The role is the
// last part of the file's name after a '-' or '_' ("stone-normal.png" is the seed's "normal"
// map), the whole name without such a part. A map must have the seed's size and a role the
// seed has no map for yet.
#include <string>

#include "core/seed/TSeed.h"

class TSeedMapLoader {
public:
  static std::string RoleFromFileName(const std::wstring& path);
  // Reads the map at path and adds it to the prepared seed. False with *reason (the file is
  // named by the caller) when it cannot be read, its size differs, its role repeats, or memory
  // runs out; the seed is then unchanged.
  static bool Add(TSeed& seed, const std::wstring& path, std::string* reason);
  // Removes the seed's map of that role; false when it has none.
  static bool Remove(TSeed& seed, const std::string& role);
};
