/*
 * Names, writes and finds a canvas's companion map files. CanvasMapPath builds each name from the
 * canvas path, role and depth, and SaveCanvasMaps writes every map through it. LoadCanvasMaps
 * scans the canvas's folder for names with the canvas's prefix and keeps only the files that load
 * at the canvas's size.
 */
#include "app/CanvasMapFiles.h"

#include <algorithm>
#include <memory>

#include <wx/dir.h>
#include <wx/filename.h>

#include "core/image/MapImageFile.h"
#include "core/image/TImageSizeLimit.h"

namespace {

constexpr TImageSizeLimit kMapLimit{uint64_t{1} << 28, 65536};

bool IsNumber(const wxString& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

wxString CanvasMapPath(const wxString& canvasPath, const std::string& role, int32_t bits) {
  wxFileName name(canvasPath);
  // For "dir/stone.jpg" and role "normal": 8 bits gives "dir/stone-normal.jpg", 16 bits
  // "dir/stone-normal.png", 32 bits "dir/stone-normal.tif"; a canvas name without an extension
  // gives png for 8 bits.
  const wxString extension = bits == 16 ? wxString("png") : bits == 32 ? wxString("tif") : name.HasExt() ? name.GetExt() : wxString("png");
  name.SetName(name.GetName() + "-" + wxString::FromUTF8(role));
  name.SetExt(extension);
  return name.GetFullPath();
}

bool SaveCanvasMaps(const std::vector<TCanvasMap>& maps, const wxString& canvasPath, TImageFileFormat format,
                    wxString* failedPath) {
  for (const TCanvasMap& map : maps) {
    const wxString path = CanvasMapPath(canvasPath, map.role, map.format.bits);
    // Stops at the first failure; maps written before it stay on disk.
    if (!SaveMapImage(*map.image, map.format, format, path.utf8_str())) {
      *failedPath = path;
      return false;
    }
  }
  return true;
}

std::vector<TCanvasMap> LoadCanvasMaps(const wxString& canvasPath, int32_t width, int32_t height) {
  std::vector<TCanvasMap> maps;
  const wxFileName canvas(canvasPath);
  wxArrayString files;
  if (!wxDir::Exists(canvas.GetPath())) return maps;
  // "NAME-*" also matches longer names that share the prefix, so the extension and role are
  // checked below.
  wxDir::GetAllFiles(canvas.GetPath(), &files, canvas.GetName() + "-*", wxDIR_FILES);
  // With the duplicate-role check below, the first name in sorted order wins, so
  // "stone-normal.png" is kept over "stone-normal.tif".
  files.Sort();
  const wxString prefix = canvas.GetName() + "-";
  for (const wxString& file : files) {
    const wxFileName name(file);
    const wxString ext = name.GetExt().Lower();
    if (ext != canvas.GetExt().Lower() && ext != "png" && ext != "tif" && ext != "tiff") continue;
    const wxString role = name.GetName().Mid(prefix.length());
    // "stone-2.png" has the role "2" and is skipped; "stone-.png" has an empty role.
    if (role.empty() || IsNumber(role)) continue;
    const std::string utf8role = role.ToStdString(wxConvUTF8);
    if (std::any_of(maps.begin(), maps.end(), [&](const TCanvasMap& m) { return m.role == utf8role; })) continue;
    auto image = std::make_shared<TBitmap3Float>();
    TMapFormat format;
    // A file that fails to load or differs in size is skipped without a message.
    if (LoadMapImage(file.utf8_str(), kMapLimit, image.get(), &format) != kLoadOk || image->width != width ||
        image->height != height)
      continue;
    maps.push_back({utf8role, format, std::move(image)});
  }
  return maps;
}
