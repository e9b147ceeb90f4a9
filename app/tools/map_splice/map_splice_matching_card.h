#pragma once
// The card that floats over the canvas while points are matched for a joint: the step, what to
// do, how many points are given, the reference and target choices, the point edits, the snap
// switch and the button to the next step. Its texts and rules are worked out without a screen.
// Also the small card, action button and icon action builders the sheet tools' panels share.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/sheet_common/sheet_project.h"

class QPushButton;
class QWidget;

namespace quillmark::sheets {

class SpliceWorkspace;

struct MatchingCardEntry {
    std::string label;
    std::int64_t value = -1;
};

struct MatchingCardContent {
    std::string stepChip;     // "১/২"
    std::string instruction;  // what to do on this side
    std::string count;        // "২/২", "৩ পয়েন্ট", "১/২"
    std::string explanation;
    bool explanationDone = false;  // step 2 with every point given (shown in green)
    bool undoEnabled = false;
    bool redoEnabled = false;
    std::string advanceLabel;
    bool advanceEnabled = false;
    // "রেফারেন্স ম্যাপ": −1 for the automatic references, then every other sheet with an image.
    std::vector<MatchingCardEntry> referenceEntries;
    std::int64_t referenceSelected = -1;
    // "যে ম্যাপ যুক্ত করবেন": every overlay sheet with an image.
    std::vector<MatchingCardEntry> targetEntries;
    std::int64_t targetSelected = -1;
};

MatchingCardContent matchingCardContent(const SpliceProject& project, const SheetJoint& draft,
                                        int step, bool twoPointFit, bool redoAvailable);

// The zoom column's distance from the canvas top: 10 without the card, 70 under the small card,
// 200 under the large one.
int zoomColumnTop(bool cardShown, bool collapsed);

// White at 97 %, corner radius 16, a 1 px border in `border`, 10 of inner space.
QWidget* sheetToolCard(QWidget* content, const QString& border = QStringLiteral("#E0E3DE"),
                       QWidget* parent = nullptr);
// A button 38 high: filled with the 17 px glyph `icon` (a check mark unless named) when primary,
// else outlined, with the glyph only when one is named; disabled without an action.
QPushButton* sheetToolActionButton(const QString& label, const QString& key,
                                   std::function<void()> action, bool primary = false,
                                   const char* icon = nullptr);
// A 40 × 44 target with the 17 px glyph `icon` over a small label (also its tooltip); greyed and
// disabled without an action.
QPushButton* sheetToolIconAction(const char* icon, const QString& label, const QString& key,
                                 std::function<void()> action);

// The card for the state's joint being entered; none unless the wizard runs with a draft.
QWidget* buildMatchingCard(SpliceWorkspace& state, QWidget* parent);

}  // namespace quillmark::sheets
