#pragma once
// Where the main window opens: the saved placement file ("window.json"), fitting a saved
// rectangle to the monitors of today and the default placement. Plain data in physical pixels
// of the virtual screen, so every rule is testable without a display; window_placement_qt.h
// converts to and from Qt's logical coordinates.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::runner {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// One monitor as the placement rules see it.
struct MonitorInfo {
    std::string name;  // device name, UTF-8
    Rect geometry;     // the whole monitor
    Rect workArea;     // without panels and docks
    int dpi = 96;
};

// What the reader yields: only a file that passed every test.
struct SavedPlacement {
    Rect rect;
    bool maximized = false;
    uint32_t dpi = 96;
    std::string monitor;
};

struct InitialPlacement {
    Rect rect;
    bool maximized = false;
    bool operator==(const InitialPlacement&) const = default;
};

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the
// result does not fit 32 bits.
int mulDiv(int a, int b, int c);

// Outer size of the frameless main window whose view shows a w x h logical client below the
// application's 40-pixel title bar, plus the 1-pixel line above the view.
Size windowSizeForClient(int w, int h, int dpi);
// The smallest window the user may drag: a 1024 x 680 client, never larger than the work area.
Size minimumTrackSize(int dpi, const Rect& workArea);

// The monitor the rectangle overlaps most; nullptr when it overlaps none.
const MonitorInfo* monitorOverlappingMost(const Rect& rect,
                                          const std::vector<MonitorInfo>& monitors);
// The monitor the rectangle overlaps most, else the closest one; nullptr without monitors.
const MonitorInfo* monitorNearest(const Rect& rect, const std::vector<MonitorInfo>& monitors);

// The file's text: backslash and double quote escaped, control characters left out.
std::string escapeJson(std::string_view text);
// Where the value of "key" starts (after the colon and blanks); nullopt when there is none.
std::optional<size_t> findValueStart(std::string_view text, std::string_view key);
std::optional<int64_t> readIntField(std::string_view text, std::string_view key);
// The bytes of a string value; a backslash takes the next byte as it is.
std::optional<std::string> readStringField(std::string_view text, std::string_view key);

// The one line written to the file, line feed included.
std::string formatWindowPlacement(const Rect& rect, bool maximized, uint32_t dpi,
                                  const std::string& monitor);
// Reads the file's text; nullopt when any value is missing or malformed, the DPI lies outside
// 48 to 960 or the rectangle is empty.
std::optional<SavedPlacement> parseWindowPlacement(std::string_view text);

std::optional<InitialPlacement> fitSavedPlacement(const SavedPlacement& saved,
                                                  const std::vector<MonitorInfo>& monitors);
// Centres a default-sized window on the primary monitor (nullptr: a 1366 x 728 work area).
InitialPlacement defaultPlacement(const MonitorInfo* primary);
// The saved placement when it still fits the monitors, else the default.
InitialPlacement initialWindowRect(const std::optional<SavedPlacement>& saved,
                                   const std::vector<MonitorInfo>& monitors,
                                   const MonitorInfo* primary);

// Files: `placementFilePath` is "<user data>/Quillmark/window.json", empty when the user's data
// folder is unknown.
std::string placementFilePath();
// A file that is there but does not read is moved aside to its name + ".damaged-" + the local
// time (as the application's own store files are), so the next save does not write over it.
std::optional<SavedPlacement> readWindowPlacement(const std::string& path);
// The aside name chosen for `path` at this moment (no file is touched).
std::string damagedPlacementName(const std::string& path);
// Writes the line whole to path + ".tmp" and renames it into place; an earlier file stays
// untouched when anything fails. Returns whether the file was replaced.
bool writeWindowPlacementFile(const std::string& path, const Rect& rect, bool maximized,
                              const std::vector<MonitorInfo>& monitors);

}  // namespace quillmark::runner
