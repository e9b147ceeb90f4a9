#pragma once
// The measurements and texts the home shell derives from the window, the clock and the text
// scale: greeting, grid columns and tile height, the section bar's narrow form, the entrance
// stagger's slots, which navigation bar shows and how wide the rail is, and the tabs badge.
// Plain functions, so the rules are checked without a window.

#include <QString>
#include <utility>

#include "shell/enums/frame_enums.h"

namespace quillmark {

// The greeting for a local wall-clock hour (0 to 23).
QString greetingForHour(int hour);
// The first word of a display name (trimmed, split at runs of white space); empty when none.
QString firstNameOf(const QString& displayName);
// The greeting, followed by ", " and the first name when there is one.
QString greetingLine(int hour, const QString& displayName);

// Columns of the home tool grid for the window class and the grid's width.
int homeGridColumns(AppWindowClass windowClass, double gridWidth);
// Height of one tool tile: 178 plus 112 per unit of text scale above 1.
double homeTileHeight(double textScale);
inline constexpr double kHomeGridSpacing = 12;

// Whether the section bar is too narrow to label every segment.
bool isSectionBarNarrow(double barWidth, double textScale);

// The entrance slot of the tile in row `row` and column `column`.
int homeTileEntranceSlot(int row, int column);
// The part of the stagger's run (start, end, both in 0..1) over which slot `slot` fades in, for
// a stagger of `slotCount` slots.
std::pair<double, double> homeEntranceInterval(int slot, int slotCount);

// Whether the home shell shows the floating bottom dock (compact windows) instead of the rail.
bool usesBottomDock(AppWindowClass windowClass);
// Width of the navigation rail: 96 on medium windows, 232 wider; 0 where the dock shows.
int navigationRailWidth(AppWindowClass windowClass);
// Height of the bottom dock for a text scale (clamped to 1.0..1.3 inside the dock).
double bottomDockHeight(double textScale);

// The tabs badge: empty below 1, the count in Bengali digits below 100, else "৯৯+".
QString tabBadgeText(int count);
// The badge's accessible label: the full count in Bengali digits and "টি খোলা ট্যাব".
QString tabBadgeAccessibleLabel(int count);

// The page name of a main section (0 home, 1 tools, 2 services, 3 profile).
QString mainPageName(int section);

// The greeting line under the header: with the wordmark the greeting and the tagline, without
// it "Quillmark · " and the greeting.
QString headerGreetingText(const QString& greeting, bool wordmarkFits);
// Whether the header's wordmark fits a header `width` wide at `textScale`.
bool headerWordmarkFits(double width, double textScale);
// Whether the helpline card fits in the header's first row.
bool headerHelplineFits(double width, double textScale);

inline constexpr const char* kHomeTagline = "জমির হিসাব, সহজে ও নির্ভুলভাবে।";

}  // namespace quillmark
