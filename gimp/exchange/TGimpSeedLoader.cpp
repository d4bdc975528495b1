/*
 * Adds seeds to the pipeline for calls without a window. Addition merges the call's options over a
 * seed's settings. AddFile loads one path with default settings and automatic detection, and
 * AddStored restores the stored list through the same merge. When a load fails, AddFile builds a
 * one-line message from the file's state on disk or from the pipeline's status.
 */
#include "gimp/exchange/TGimpSeedLoader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <wx/string.h>

#include "core/image/TBitmap3.h"
#include "core/seed/TSeedMessages.h"
#include "ui/TSettingsStore.h"

namespace {

std::string LoadReason(const std::string& path, int32_t loadCode) {
  struct stat st;
  // stat runs first, so a missing or unreadable path is reported with the system's error text
  // rather than the load code.
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  // A directory gets the text for EISDIR.
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  switch (loadCode) {
    case kLoadUnknownFormat: return "unsupported image format";
    case kLoadTooLarge: return "the image is too large";
    case kLoadOutOfMemory: return "out of memory";
    default: return "the image data is damaged or cannot be read";
  }
}

std::string PrepareReason(TSeedStatus status) {
  TSeedMessage message;
  // Without a prepared message, memory failures and every other status get short generic texts.
  if (TSeedMessages::ForPrepare(status, &message)) return wxString(message.text).utf8_string();
  return status == TSeedStatus::kOutOfMemory || status == TSeedStatus::kInsertFailed ? "out of memory"
                                                                                      : "the seed cannot be prepared";
}

}  // namespace

TGimpSeedLoader::TGimpSeedLoader(TSeedPipeline& pipeline, const TGimpSeedOptions& options)
    : pipeline_(pipeline), options_(options) {}

TSeedAddition TGimpSeedLoader::Addition(const TSeedSettings& settings, bool automatic) const {
  TSeedAddition addition;
  addition.settings = settings;
  addition.useAutomatic = automatic;
  // Each option overrides the seed's setting only when the call gave it.
  if (options_.lightGiven) addition.settings.yBalance = options_.light;
  if (options_.colorGiven) addition.settings.ccBalance = options_.color;
  if (options_.symmetryGiven) addition.settings.flipMask = options_.flipMask;
  addition.scaleGiven = options_.scaleGiven;
  addition.hScale = options_.hScale;
  addition.vScale = options_.vScale;
  // A new seed's period is decided here, since nobody can be asked; a stored seed keeps its stored
  // cell unless the options name one.
  addition.decidePattern = automatic || options_.patternGiven;
  addition.pattern = options_.pattern;
  return addition;
}

bool TGimpSeedLoader::AddFile(const std::string& path, std::string* error) {
  // The path arrives as UTF-8 and the pipeline takes a wide string.
  const std::wstring wide = wxString::FromUTF8(path.c_str()).ToStdWstring();
  const TSeedResult added = pipeline_.AddFromFile(wide, -1, Addition(TSeedPipeline::DefaultSettings(), true));
  if (added.Ok()) return true;
  const std::string reason =
      added.status == TSeedStatus::kLoadFailed ? LoadReason(path, added.loadCode) : PrepareReason(added.status);
  *error = "Could not load seed image '" + path + "': " + reason;
  return false;
}

TSeedRestoreResult TGimpSeedLoader::AddStored(const TSettingsStore& store) {
  // The stored settings go through the same merge with automatic off, so the given options still
  // override them.
  return TSeedListPersistence::Restore(store, pipeline_,
                                       [this](const TSeedSettings& stored) { return Addition(stored, false); });
}
