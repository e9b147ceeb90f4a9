/*
 * Pure rules that turn an hour, a width, a text scale or a count into the texts and sizes of the
 * home shell. They keep no changing state and call one another only for small steps, such as
 * greetingLine joining the greeting and the first name.
 */
#include "shell/home/home_layout.h"

#include <QRegularExpression>
#include <algorithm>

#include "shell/common/bengali_qstring.h"

namespace quillmark {

QString greetingForHour(int hour) {
    // Wraps hours outside the day. The remainder keeps its sign in C++, so 24 is added before the
    // second one: -1 becomes 23, and 25 becomes 1.
    hour = ((hour % 24) + 24) % 24;
    if (hour >= 4 && hour < 12) return QStringLiteral("শুভ সকাল");
    if (hour >= 12 && hour < 16) return QStringLiteral("শুভ দুপুর");
    if (hour >= 16 && hour < 18) return QStringLiteral("শুভ বিকেল");
    if (hour >= 18 && hour < 21) return QStringLiteral("শুভ সন্ধ্যা");
    // Covers 21 to 23 and, past midnight, 0 to 3.
    return QStringLiteral("শুভ রাত্রি");
}

QString firstNameOf(const QString& displayName) {
    // Any white space, as the trim before it takes it: the no-break and ideographic spaces too.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // Trimming first matters: leading white space would make the first part of the split an empty
    // string.
    const QString trimmed = displayName.trimmed();
    if (trimmed.isEmpty()) return {};
    return trimmed.split(whiteSpace).value(0);
}

QString greetingLine(int hour, const QString& displayName) {
    const QString greeting = greetingForHour(hour);
    const QString first = firstNameOf(displayName);
    return first.isEmpty() ? greeting : greeting + QStringLiteral(", ") + first;
}

// Compact windows get two columns whatever the width. The limits are tested from the widest down,
// so 1000 gives 5.
int homeGridColumns(AppWindowClass windowClass, double gridWidth) {
    if (windowClass == AppWindowClass::compact) return 2;
    if (gridWidth >= 1180) return 6;
    if (gridWidth >= 960) return 5;
    if (gridWidth >= 720) return 4;
    return 3;
}

double homeTileHeight(double textScale) {
    return 178 + 112 * std::max(0.0, textScale - 1);
}

bool isSectionBarNarrow(double barWidth, double textScale) {
    // The limit is 118 per segment at scale 1, so a bar turns narrow below 354, and below 531 at
    // scale 1.5.
    return barWidth / 3 < 118 * textScale;
}

int homeTileEntranceSlot(int row, int column) {
    // Tiles on the same diagonal share a slot: row 1, column 2 gives 6. From a sum of 7 on, the
    // slot stays at 10, so long grids do not prolong the entrance.
    return row + column < 7 ? row + column + 3 : 10;
}

// Each slot starts 30 units after the one before and runs for 280. With 12 slots the total is 640:
// slot 0 covers 0 to 0.4375 and slot 12 covers 0.5625 to 1. The slot is clamped to slotCount
// inclusive, so no interval passes 1.
std::pair<double, double> homeEntranceInterval(int slot, int slotCount) {
    if (slotCount < 1) return {0.0, 1.0};
    const double total = 280.0 + 30.0 * slotCount;
    const int s = std::min(std::max(slot, 0), slotCount);
    return {30.0 * s / total, (280.0 + 30.0 * s) / total};
}

bool usesBottomDock(AppWindowClass windowClass) {
    return windowClass == AppWindowClass::compact;
}

int navigationRailWidth(AppWindowClass windowClass) {
    switch (windowClass) {
        case AppWindowClass::compact:
            return 0;
        case AppWindowClass::medium:
            return 96;
        default:
            return 232;
    }
}

double bottomDockHeight(double textScale) {
    const double s = std::clamp(textScale, 1.0, 1.3);
    return 66 + 18 * (s - 1);
}

QString tabBadgeText(int count) {
    if (count < 1) return {};
    if (count < 100) return formatBengaliDigits(QString::number(count));
    return formatBengaliDigits(QStringLiteral("99+"));
}

QString tabBadgeAccessibleLabel(int count) {
    return formatBengaliDigits(QString::number(count)) + QStringLiteral("টি খোলা ট্যাব");
}

QString mainPageName(int section) {
    switch (section) {
        case 1:
            return QStringLiteral("tools");
        case 2:
            return QStringLiteral("services");
        case 3:
            return QStringLiteral("profile");
        default:
            return QStringLiteral("home");
    }
}

QString headerGreetingText(const QString& greeting, bool wordmarkFits) {
    if (wordmarkFits) return greeting + QStringLiteral(" · ") + QString::fromUtf8(kHomeTagline);
    return QStringLiteral("Quillmark · ") + greeting;
}

namespace {
double wordmarkRoom(double textScale) {
    return 150 * std::clamp(textScale, 1.0, 1.4);
}
}  // namespace

bool headerWordmarkFits(double width, double textScale) {
    // At scale 1 this needs a width of 344.5 (220 + 0.83 * 150). The helpline rule below needs
    // 468, so the helpline gives way first as the header shrinks.
    return width - 220 >= 0.83 * wordmarkRoom(textScale);
}

bool headerHelplineFits(double width, double textScale) {
    return width >= wordmarkRoom(textScale) + 318;
}

}  // namespace quillmark
