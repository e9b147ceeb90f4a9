#pragma once
// Internal to the memo page: the copy being drawn, its colours and the text and shape
// operations that the composition and the content blocks share. Everything is in points, in
// the copy's own frame (x right, y down from its top-left corner).

#include <string>

#include "memo/memo_page.h"

namespace quillmark::memo_page {

// Fixed colours.
inline constexpr ArgbColour kText = 0xFF172033;
inline constexpr ArgbColour kMuted = 0xFF64748B;
inline constexpr ArgbColour kSecondary = 0xFF475569;
inline constexpr ArgbColour kMeta = 0xFF334155;
inline constexpr ArgbColour kRule = 0xFFDBE3EB;
inline constexpr ArgbColour kSeparator = 0xFFE8EDF2;
inline constexpr ArgbColour kZebra = 0xFFF8FAFC;
inline constexpr ArgbColour kDue = 0xFFB91C1C;
inline constexpr ArgbColour kCut = 0xFF94A3B8;
inline constexpr ArgbColour kWhite = 0xFFFFFFFF;

ArgbColour opaque(const MemoColour& colour);
// Each channel moved towards white by `t`.
ArgbColour tint(const MemoColour& colour, double t);
// The colour's channels with the given alpha.
ArgbColour withAlpha(const MemoColour& colour, double alpha);

enum class Align { left, centre, right };

// The copy being drawn.
struct Copy {
    DrawingRecording& rec;
    const SurveyorMemo& memo;
    const SurveyorProfile& profile;
    const MemoPageMetrics& m;
    double width = 0;   // copy width
    double height = 0;  // copy height
    double left = 0;    // left margin
    double right = 0;   // right margin
    double contentWidth = 0;
    MemoColour accent;
};

void drawLine(Copy& c, const std::string& text, double x, double y, double size,
              ArgbColour colour = kText, Align align = Align::left, bool bold = false);
// The height the wrapped text takes (0 when blank after trimming).
double wrappedHeight(const std::string& text, double width, double size, double factor, bool bold);
// Draws the wrapped text with its first line top at `top`; answers its height.
double drawWrapped(Copy& c, const std::string& text, double x, double top, double width,
                   double size, double factor, ArgbColour colour = kText, Align align = Align::left,
                   bool bold = false);
void fillRect(Copy& c, double left, double top, double right, double bottom, ArgbColour colour);
void hRule(Copy& c, double x1, double x2, double y, ArgbColour colour, double width);
void vRule(Copy& c, double x, double y1, double y2, ArgbColour colour, double width);
void roundedOutline(Copy& c, double left, double top, double right, double bottom, double radius);

// The content blocks between the customer box and the footer; each answers the y below it.
double sectionHeading(Copy& c, const std::string& text, double x, double top, double width,
                      bool addGapAbove = true);
double itemsTable(Copy& c, double top);
double scheduleAndTotals(Copy& c, double top);
double notesBlock(Copy& c, double top);

}  // namespace quillmark::memo_page
