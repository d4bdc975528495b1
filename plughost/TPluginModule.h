#pragma once
// A filter module loaded with dlopen: its entry point and what its resource says about it.
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/host/FilterRecord.h"

struct TResourceInfo {
  std::string kind;        // "8BFM" for a filter
  std::string name;        // menu item
  std::string category;    // menu category
  uint32_t version = 0;
  std::string entryPoint;  // the only entry-point property
  std::string enable;      // enable expression
  std::vector<uint8_t> modeBits;
};

// Parses a property list; false with a reason when it is malformed.
bool ParseResource(const uint8_t* bytes, size_t size, TResourceInfo& info, std::string& error);
// Whether an enable expression of the form "in (PSHOP_ImageMode, <mode names>)" admits a mode.
bool EnableAdmits(const std::string& expression, int16_t mode);

class TPluginModule {
public:
  TPluginModule() = default;
  ~TPluginModule();
  TPluginModule(const TPluginModule&) = delete;
  TPluginModule& operator=(const TPluginModule&) = delete;

  // Loads the module and checks its resource: type, id and language, a readable property list of a
  // filter, and an entry point it names that the module exports.
  bool Load(const std::string& path, std::string& error);

  const TResourceInfo& Info() const { return info_; }
  const std::vector<uint8_t>& ResourceBytes() const { return bytes_; }
  PluginMainProc Entry() const { return entry_; }

private:
  void* library_ = nullptr;
  PluginMainProc entry_ = nullptr;
  TResourceInfo info_;
  std::vector<uint8_t> bytes_;
};
