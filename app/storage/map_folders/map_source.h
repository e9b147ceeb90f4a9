#pragma once
// The opened map file that the map tools work on, as far as their autosave and the Map Scrubber's
// loading read it: its file name and bytes, its kind and page, and its preview. The map viewer
// owns the real sources (opened natively); here they are an interface so that the work folders
// can be written and read without it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::mapfolders {

using workfolders::SourceBytes;

class MapSource {
  public:
    virtual ~MapSource() = default;

    virtual std::string fileName() const = 0;
    // The whole file as it was opened. The same object for as long as the source lives, so the
    // autosave can tell an unchanged source from a new one without comparing bytes.
    virtual SourceBytes bytes() const = 0;
    virtual bool isPdf() const = 0;
    virtual bool isTiff() const = 0;
    // 1-based.
    virtual int page() const = 0;
    virtual int previewWidth() const = 0;
    virtual int previewHeight() const = 0;
    // RGBA pixels (4 bytes each, row by row) of the preview at `width` x `height`: the preview
    // itself when the size matches, else the preview drawn scaled to that size.
    virtual std::vector<std::uint8_t> rgba(int width, int height) const = 0;
    // Cancels pending work, frees the preview and closes the native source; safe to call again.
    virtual void close() = 0;

    // The source's own size in pixels (a PDF page at 3 pixels per point); the preview's size
    // unless the source knows better.
    virtual double sourceWidth() const { return previewWidth(); }
    virtual double sourceHeight() const { return previewHeight(); }
    // The resolution the native side reported, when it reported one.
    virtual std::optional<double> reportedDpi() const { return std::nullopt; }
    virtual int pageCount() const { return 1; }
};

using MapSourcePtr = std::shared_ptr<MapSource>;

// The media type of a source: "application/pdf", "image/tiff", else by the file name's ending
// "image/png", "image/webp", or "image/jpeg".
std::string sourceMediaType(const MapSource& source);

// The extension a copied source gets in the easy workspace's folder: the file name's own
// extension (lower-cased, 1 to 5 letters or digits), else one chosen by kind.
std::string sheetSourceExtension(const MapSource& source);

// The extension a Map Splice or Rescaler sheet's copy gets from its media type.
std::string mediaTypeExtension(const std::string& mediaType);

}  // namespace quillmark::mapfolders
