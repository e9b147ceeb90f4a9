#pragma once
// Shared by the map folder tests: an opened map held in memory, and a listing of a folder.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/map_folders/map_source.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::testing {

inline mapfolders::SourceBytes bytesOf(const std::string& text) {
    return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

// A map opened from memory: its preview is `width` x `height` pixels of one RGBA colour.
class MemoryMapSource : public mapfolders::MapSource {
  public:
    MemoryMapSource(std::string name, std::string content, bool pdf = false, bool tiff = false,
                    int page = 1)
        : name_(std::move(name)), bytes_(bytesOf(content)), pdf_(pdf), tiff_(tiff), page_(page) {}

    std::string fileName() const override { return name_; }
    mapfolders::SourceBytes bytes() const override { return bytes_; }
    bool isPdf() const override { return pdf_; }
    bool isTiff() const override { return tiff_; }
    int page() const override { return page_; }
    int previewWidth() const override { return width; }
    int previewHeight() const override { return height; }
    std::vector<std::uint8_t> rgba(int w, int h) const override {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < w * h; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
        return out;
    }
    void close() override { ++closeCount; }

    int width = 2;
    int height = 2;
    std::array<std::uint8_t, 4> pixel{200, 100, 50, 255};
    int closeCount = 0;

  private:
    std::string name_;
    mapfolders::SourceBytes bytes_;
    bool pdf_;
    bool tiff_;
    int page_;
};

// The file names of `folder` (not recursive), sorted; empty when it does not exist.
inline std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file or folder standing where a write must rename its temporary file makes that write fail.
inline void blockWritesOf(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/blocked");
}

inline void unblockWritesOf(const std::string& path) {
    std::filesystem::remove_all(path);
}

}  // namespace quillmark::testing
