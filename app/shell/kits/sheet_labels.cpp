/*
 * Maps string keys to Bengali interface text and adds a few small text helpers. sheetLabel reads a
 * table that is built once, on the first lookup, and stays unchanged afterwards. The file name and
 * tooltip helpers work on their argument alone and keep no state. The text-selection labels are
 * put together by one function and handed to the framework by another, so until
 * installTextSelectionLabels is called they have no effect on any menu.
 */
#include "shell/kits/sheet_labels.h"

#include <QHash>

namespace quillmark {

namespace {

// The table is a function-local static, so it is built by the first call and not while the program
// loads. That keeps it usable from other static initialisers, and the language makes the first
// construction thread-safe. Callers get a const reference to the one shared table, not a copy.
const QHash<QString, QString>& labelTable() {
    // Keys have to be unique: the hash inserts the entries in order, so a repeated key silently
    // keeps the text of its last entry. Texts may repeat, as "hatch.title" and "hatch.tool" do;
    // separate keys let one text change without the other.
    static const QHash<QString, QString> table = {
        {QStringLiteral("measure.quickShow"), QStringLiteral("দেখান / লুকান")},
        {QStringLiteral("measure.quickNumber"), QStringLiteral("নম্বর")},
        {QStringLiteral("measure.showChanged"), QStringLiteral("প্লটে যা দেখাবে")},
        {QStringLiteral("hatch.title"), QStringLiteral("হ্যাচ")},
        {QStringLiteral("hatch.tool"), QStringLiteral("হ্যাচ")},
        {QStringLiteral("hatch.color"), QStringLiteral("হ্যাচের রং")},
        {QStringLiteral("hatch.pattern"), QStringLiteral("নকশা")},
        {QStringLiteral("hatch.opacity"), QStringLiteral("ঘনত্ব")},
        {QStringLiteral("hatch.preview"), QStringLiteral("নমুনা")},
        {QStringLiteral("hatch.apply"), QStringLiteral("প্রয়োগ")},
        {QStringLiteral("hatch.remove"), QStringLiteral("হ্যাচ সরান")},
        {QStringLiteral("hatch.cancel"), QStringLiteral("বাতিল")},
        {QStringLiteral("hatch.ownColor"), QStringLiteral("নিজের রং")},
        {QStringLiteral("hatch.none"), QStringLiteral("নেই")},
        {QStringLiteral("hatch.pickPlot"), QStringLiteral("হ্যাচ দিতে একটি প্লটে ট্যাপ করুন")},
        {QStringLiteral("hatch.applied"), QStringLiteral("হ্যাচ দেওয়া হলো")},
        {QStringLiteral("hatch.removed"), QStringLiteral("হ্যাচ সরানো হলো")},
        {QStringLiteral("hatch.selectFirst"), QStringLiteral("আগে একটি প্লট বাছুন, তারপর হ্যাচ চাপুন")},
        {QStringLiteral("hatch.pattern.solid"), QStringLiteral("রঙ ভরা")},
        {QStringLiteral("hatch.pattern.horizontal"), QStringLiteral("আড়াআড়ি")},
        {QStringLiteral("hatch.pattern.vertical"), QStringLiteral("খাড়া")},
        {QStringLiteral("hatch.pattern.diagonalUp"), QStringLiteral("ডানে হেলানো")},
        {QStringLiteral("hatch.pattern.diagonalDown"), QStringLiteral("বামে হেলানো")},
        {QStringLiteral("hatch.pattern.cross"), QStringLiteral("ঘর (+)")},
        {QStringLiteral("hatch.pattern.diagonalCross"), QStringLiteral("ঘর (×)")},
        {QStringLiteral("hatch.pattern.dots"), QStringLiteral("বিন্দু")},
        {QStringLiteral("color.red"), QStringLiteral("লাল")},
        {QStringLiteral("color.blue"), QStringLiteral("নীল")},
        {QStringLiteral("color.green"), QStringLiteral("সবুজ")},
        {QStringLiteral("color.yellow"), QStringLiteral("হলুদ")},
        {QStringLiteral("color.pink"), QStringLiteral("গোলাপি")},
        {QStringLiteral("color.orange"), QStringLiteral("কমলা")},
        {QStringLiteral("color.purple"), QStringLiteral("বেগুনি")},
        {QStringLiteral("color.sky"), QStringLiteral("আকাশি")},
        {QStringLiteral("color.black"), QStringLiteral("কালো")},
        {QStringLiteral("color.grey"), QStringLiteral("ধূসর")},
        {QStringLiteral("color.white"), QStringLiteral("সাদা")},
        {QStringLiteral("plotSheet.title"), QStringLiteral("প্লট")},
        {QStringLiteral("plotSheet.sides"), QStringLiteral("বাহুর মাপ")},
        {QStringLiteral("plotSheet.area"), QStringLiteral("ক্ষেত্রফল")},
        {QStringLiteral("plotSheet.number"), QStringLiteral("নম্বর")},
        {QStringLiteral("plotSheet.renumber"), QStringLiteral("নম্বর বদলান")},
        {QStringLiteral("plotSheet.noNumber"), QStringLiteral("এখনো নম্বর নেই")},
        {QStringLiteral("plotSheet.hideAll"), QStringLiteral("সব তথ্য লুকান")},
        {QStringLiteral("plotSheet.markRoad"), QStringLiteral("রাস্তা হিসেবে চিহ্নিত করুন")},
        {QStringLiteral("plotSheet.unmarkRoad"), QStringLiteral("প্লট হিসেবে ফেরান")},
        {QStringLiteral("plotSheet.road"), QStringLiteral("রাস্তা")},
        {QStringLiteral("plotSheet.hatch"), QStringLiteral("হ্যাচ (রং + নকশা)")},
        {QStringLiteral("plotSheet.divide"), QStringLiteral("ভাগবণ্টন (Freeform Divider)")},
        {QStringLiteral("plotSheet.smart"), QStringLiteral("স্মার্ট")},
        {QStringLiteral("plotSheet.edit"), QStringLiteral("এডিট করুন")},
        {QStringLiteral("plotSheet.labelSize"), QStringLiteral("লেখার আকার")},
        {QStringLiteral("plotSheet.delete"), QStringLiteral("মুছে দিন")},
        {QStringLiteral("plotSheet.close"), QStringLiteral("বন্ধ করুন")},
        {QStringLiteral("plotSheet.shown"), QStringLiteral("দেখাচ্ছে")},
        {QStringLiteral("plotSheet.hidden"), QStringLiteral("লুকানো")},
        {QStringLiteral("plotSheet.changed"), QStringLiteral("প্লটে যা দেখাবে")},
        {QStringLiteral("road.tool"), QStringLiteral("রাস্তা")},
        {QStringLiteral("road.pickPlot"),
         QStringLiteral("রাস্তা চিহ্নিত করতে প্লটে ট্যাপ করুন · রাস্তায় ট্যাপ করলে আবার প্লট হবে")},
        {QStringLiteral("road.marked"), QStringLiteral("রাস্তা হিসেবে চিহ্নিত হলো")},
        {QStringLiteral("road.unmarked"), QStringLiteral("আবার প্লট হলো")},
        {QStringLiteral("road.changed"), QStringLiteral("রাস্তা চিহ্ন")},
        {QStringLiteral("easy.toolsMore"), QStringLiteral("নিচে আরও টুল")},
        {QStringLiteral("easy.plotsCount"), QStringLiteral("{n}টি প্লট")},
        {QStringLiteral("easy.needPlot"), QStringLiteral("আগে অন্তত একটি প্লট আঁকুন")},
    };
    return table;
}

}  // namespace

QString sheetLabel(const QString& key) {
    // The second argument is the default for a missing key, so a misspelt key shows up on screen
    // as itself and raises no error. The match is exact and case-sensitive: "Hatch.title" is not
    // found and comes back as "Hatch.title".
    return labelTable().value(key, key);
}

// The folder part is cut off before the dot is looked for, so a dot in a folder name does not
// count. For "plans/v1.2/site.final.pdf" the last slash is at 10, the name is "site.final.pdf",
// its first dot is at 4 and the result is "site".
QString fileNameStem(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString name = slash >= 0 ? fileName.mid(slash + 1) : fileName;
    // A name that starts with a dot, such as ".profile", has its first dot at 0 and gives an empty
    // string, as does a path ending in "/". A name without a dot is returned whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// The text passes through unchanged, so an empty text gives an empty tooltip.
QString iconButtonTooltip(const QString& text) {
    return text;
}

// The labels are matched by position: cut, copy, paste, select all. All four are plain strings, so
// swapping two of them would still compile and only show up as wrong menu entries.
framework::TextSelectionLabels bengaliTextSelectionLabels() {
    return {QStringLiteral("কাট"), QStringLiteral("কপি"), QStringLiteral("পেস্ট"),
            QStringLiteral("সব সিলেক্ট")};
}

// Builds a fresh set on each call and keeps nothing here, so calling it again just hands over the
// same four labels.
void installTextSelectionLabels() {
    framework::setTextSelectionLabels(bengaliTextSelectionLabels());
}

}  // namespace quillmark
