/*
 * Supplies the land formula page with its fixed tables and answers its questions about them. The
 * three tables are built on first use and handed out by reference, so callers share one copy and
 * must not expect it to change. Typed amounts run through quickConversions, which goes by way of
 * square feet and uses the position in quickAreaUnits as the unit's identity. Search text runs
 * through topicMatchesSearch for a topic and toolsSectionMatchesSearch for the tools section, and
 * both treat blank text as a match. availableToolLinks filters the link table through a callback
 * the caller supplies.
 */
#include "calculators/formula/formula_data.h"

#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark {

namespace {

// Decodes the literals as UTF-8, which the Bengali text depends on. A null note or figure leaves
// the optional empty instead of storing an empty string, so topicMatchesSearch can skip a missing
// note by testing the optional.
FormulaEntry row(const char* label, const char* formula, const char* note = nullptr,
                 const char* figure = nullptr) {
    FormulaEntry out;
    out.label = QString::fromUtf8(label);
    out.formula = QString::fromUtf8(formula);
    if (note) out.note = QString::fromUtf8(note);
    if (figure) out.figure = QString::fromUtf8(figure);
    return out;
}

// The comparison is case-sensitive; topicMatchesSearch gets its case-insensitive result by
// lower-casing both arguments before calling.
bool containsText(const QString& haystack, const QString& needle) {
    return haystack.contains(needle);
}

}  // namespace

// The lambda runs once, on the first call, and the static keeps the result, so the returned
// reference stays usable between calls. The initialisers are positional: id, title, description,
// rows, keywords, warning. A new field in the middle of FormulaTopic would shift them.
const std::vector<FormulaTopic>& formulaTopics() {
    static const std::vector<FormulaTopic> topics = [] {
        std::vector<FormulaTopic> list;
        list.push_back(
            {QStringLiteral("units"),
             QStringLiteral("এককের হিসাব"),
             QStringLiteral("মাঠে ফিতা দিয়ে ফুটে মেপে আগে বর্গফুট বের করুন, তারপর শতাংশ, কাঠা বা "
                            "একরে বদলে নিন।"),
             {row("১ শতাংশ", "৪৩৫.৬ বর্গফুট"), row("১ শতাংশ", "১০০০ বর্গলিংক"),
              row("১ একর", "১০০ শতাংশ"), row("১ কাঠা", "৭২০ বর্গফুট"), row("১ কাঠা", "১.৬৫ শতাংশ"),
              row("১ বিঘা", "৩৩ শতাংশ"), row("১ চেইন", "৬৬ ফুট"), row("১ চেইন", "১০০ লিংক"),
              row("১ লিংক", "০.৬৬ ফুট")},
             QStringLiteral("একক শতক কাঠা বিঘা একর বর্গফুট কনভার্সন চেইন লিংক unit"),
             false});
        // The last argument of these rows is a figure id. It has to match an id that
        // FormulaFigurePainter::drawFigure tests for, letter by letter, because an unknown id is
        // drawn as a question mark.
        list.push_back(
            {QStringLiteral("average-error"),
             QStringLiteral("সাবধান — গড় পদ্ধতিতে বড় ভুল হয়"),
             QStringLiteral("অনেক আমিন বিপরীত দুই দিকের মাপ যোগ করে অর্ধেক করেন। জমি সামান্য বাঁকা "
                            "হলেই এই নিয়মে জমির পরিমাণ বাস্তবের চেয়ে অনেক বেশি আসে। দলিলের কাজে এটি "
                            "ব্যবহার করবেন না।"),
             {row("যে নিয়মটি বাদ দেবেন", "((উত্তর + দক্ষিণ) ÷ ২) × ((পূর্ব + পশ্চিম) ÷ ২)",
                  "শুধু একদম সোজা চারকোনা জমিতেই এটি কাছাকাছি আসে।", "wrong-quad"),
              row("যে নিয়মটি ঠিক", "কর্ণ মেপে জমিকে দুই ভাগ করুন, দুই ভাগের ক্ষেত্রফল যোগ করুন",
                  "প্রতিটি ভাগের ক্ষেত্রফল হেরনের সূত্রে বের হয়।", "right-quad")},
             QStringLiteral("গড় ভুল আমিন সতর্কতা কর্ণ diagonal চতুর্ভুজ"),
             true});
        list.push_back(
            {QStringLiteral("triangle"),
             QStringLiteral("তিন কোণা জমি — সবচেয়ে কাজের সূত্র"),
             QStringLiteral("জমি যত আঁকাবাঁকাই হোক, কোণাকুণি ফিতা টেনে তিন-কোণা অংশে ভাগ করে নিলে "
                            "একদম নির্ভুল মাপ পাওয়া যায়। মাঠের ৯৯ ভাগ জমি এভাবেই মাপা হয়।"),
             {row("ধাপ ১ — অর্ধপরিসীমা", "s = (ক + খ + গ) ÷ ২", "ক, খ, গ হলো তিন দিকের মাপ।"),
              row("ধাপ ২ — ক্ষেত্রফল", "√( s × (s−ক) × (s−খ) × (s−গ) )", "একেই হেরনের সূত্র বলে।",
                  "heron"),
              row("সমকোণী ত্রিভুজ", "ক্ষেত্রফল = ভূমি × উচ্চতা ÷ ২",
                  "একটি কোণ ঠিক ৯০ ডিগ্রি (ইংরেজি L অক্ষরের মতো) হলে।", "right-triangle")},
             QStringLiteral("ত্রিভুজ হেরন হিরণ সমকোণী triangle heron"),
             false});
        list.push_back(
            {QStringLiteral("trapezium"),
             QStringLiteral("ট্রাপিজিয়াম — প্লট ভাগ করার সূত্র"),
             QStringLiteral("যে জমির দুই বিপরীত আইল রেললাইনের মতো সোজা ও সমান্তরাল, কিন্তু বাকি দুই "
                            "আইল বাঁকা — সেটিই ট্রাপিজিয়াম। ভাইয়ে-ভাইয়ে বা ক্রেতা-বিক্রেতার মধ্যে প্লট "
                            "ভাগ করার সময় এই সূত্রটিই সবচেয়ে বেশি কাজে লাগে।"),
             {row("ক্ষেত্রফল", "(সমান্তরাল দুই বাহুর যোগফল ÷ ২) × লম্ব",
                  "h = লম্ব দূরত্ব, a, b = সমান্তরাল বাহু।", "trapezium")},
             QStringLiteral("ট্রাপিজিয়াম সমান্তরাল লম্ব উচ্চতা ভাগ বন্টন trapezium"),
             false});
        list.push_back({QStringLiteral("rect"),
                        QStringLiteral("আয়তক্ষেত্র ও বর্গক্ষেত্র"),
                        std::nullopt,
                        {row("আয়তক্ষেত্র", "লম্বা দিক × চওড়া দিক", nullptr, "rectangle"),
                         row("বর্গক্ষেত্র", "বাহু × বাহু", "চারটি দিকই সমান।", "square")},
                        QStringLiteral("আয়তক্ষেত্র বর্গক্ষেত্র দৈর্ঘ্য প্রস্থ rectangle square"),
                        false});
        list.push_back({QStringLiteral("para"),
                        QStringLiteral("সামান্তরিক ও রম্বস"),
                        std::nullopt,
                        {row("সামান্তরিক", "ভূমি × উচ্চতা", nullptr, "parallelogram"),
                         row("রম্বস", "দুই কর্ণের গুণফল ÷ ২", "d1, d2 হলো দুটি কর্ণ।", "rhombus")},
                        QStringLiteral("সামান্তরিক রম্বস ভূমি উচ্চতা কর্ণ parallelogram rhombus"),
                        false});
        list.push_back(
            {QStringLiteral("circle"),
             QStringLiteral("গোল ও ডিম্বাকার জমি"),
             std::nullopt,
             {row("গোল জমি", "π × ব্যাসার্ধ × ব্যাসার্ধ", "π = ৩.১৪১৬, r = ব্যাসার্ধ", "circle"),
              row("ডিম্বাকার জমি", "π × বড় ব্যাসার্ধ × ছোট ব্যাসার্ধ", "a = বড় ব্যাসার্ধ, b = ছোট ব্যাসার্ধ",
                  "ellipse")},
             QStringLiteral("বৃত্ত উপবৃত্ত ব্যাসার্ধ পাই circle ellipse radius"),
             false});
        list.push_back(
            {QStringLiteral("field"),
             QStringLiteral("মাঠে মাপার নিয়ম"),
             std::nullopt,
             {row("স্কেল ঠিক করুন", "নকশা থেকে মাপলে গান্টার্স স্কেল (গুনিয়া) দিয়ে লিংককে ফুটে আনুন",
                  "১ লিংক = ০.৬৬ ফুট।"),
              row("ফিতা সোজা রাখুন", "আইল বরাবর টান টান করে ধরুন",
                  "ফিতা মাঝখানে ঝুলে থাকলে জমির মাপ বেশি আসে।"),
              row("কর্ণ মাপা বাধ্যতামূলক",
                  "শুধু চার পাশের মাপে হবে না — এক কোণা থেকে উল্টো কোণার মাপ নিন",
                  "তারপর তিন-কোণা ভাগ করে হিসাব করুন।"),
              row("নদীভাঙা বা বাঁকা সীমানা", "একটি সোজা লাইন টেনে নির্দিষ্ট দূরত্ব পর পর লম্ব মেপে নিন",
                  "এরপর সিম্পসনের নিয়মে হিসাব করুন।")},
             QStringLiteral("মাঠ ফিতা নকশা স্কেল গুনিয়া অফসেট practical offset"),
             false});
        return list;
    }();
    return topics;
}

// The numbers are part of the title text and are not computed. Filtering therefore leaves gaps:
// entries 2 and 13 have no slug, so availableToolLinks drops them and number 3 can directly follow
// number 1. Inserting an entry means renumbering the later titles by hand.
const std::vector<SmartToolLink>& smartToolLinks() {
    static const std::vector<SmartToolLink> links = {
        {QStringLiteral("১. ভূমি ক্যালকুলেটর"), QStringLiteral("যেকোনো আকৃতি এঁকে জমি পরিমাপ করুন।"),
         "land-measurement"},
        {QStringLiteral("২. জমির ভাগ-বন্টন (ত্রিভুজ)"),
         QStringLiteral("মূল ত্রিভুজ জমির ভিতর নতুন প্লট তৈরী করুন।"), std::nullopt},
        {QStringLiteral("৩. জমির ভাগ-বন্টন (চতুর্ভুজ)"),
         QStringLiteral("মূল চতুর্ভুজ জমির ভিতর নতুন প্লট তৈরী করুন।"), "tetrawise"},
        {QStringLiteral("৪. ক্ষেত্রফল/অজানাবাহু নির্ণয়"),
         QStringLiteral("বিভিন্ন আকৃতির জমির ক্ষেত্রফল বা অজানা বাহু নির্ধারণ করুন।"), "area-calculator"},
        {QStringLiteral("৫. জমির সকল সূত্র"),
         QStringLiteral("জমি পরিমাপের সকল গাণিতিক ফর্মুলা এক জায়গায়।"), "land-formula"},
        {QStringLiteral("৬. উত্তরাধিকার (মুসলিম)"),
         QStringLiteral("ফারায়েজ অনুযায়ী মুসলিম সম্পত্তির বন্টন হিসাব।"), "inheritance-muslim"},
        {QStringLiteral("৭. উত্তরাধিকার (হিন্দু)"),
         QStringLiteral("দায়ভাগ আইন অনুযায়ী হিন্দু সম্পত্তির বন্টন হিসাব।"), "inheritance-hindu"},
        {QStringLiteral("৮. হিস্যা ক্যালকুলেটর"),
         QStringLiteral("খতিয়ানের মোট জমি থেকে নির্দিষ্ট হিস্যার জমি বের করুন।"), "hissa-calculator"},
        {QStringLiteral("৯. তফসিল বন্টন"),
         QStringLiteral("যৌথ নামজারি বা খতিয়ানের তফসিল নিখুঁতভাবে বন্টন করুন।"), "tofasil-division"},
        {QStringLiteral("১০. আনা-গন্ডা কনভার্টার"),
         QStringLiteral("আনা-গণ্ডা-কড়া-ক্রান্তি থেকে দশমিকে রূপান্তর করুন।"), "ana-gonda"},
        {QStringLiteral("১১. অনুপাত ক্যালকুলেটর"),
         QStringLiteral("জমি বা যেকোনো কিছুর গাণিতিক আনুপাতিক হার বের করুন।"), "ratio-calculator"},
        {QStringLiteral("১২. অত্র খতিয়ানের অংশ"),
         QStringLiteral("দাগের মোট জমির মধ্যে আপনার খতিয়ানের অংশ বের করুন।"), "dag-portion"},
        {QStringLiteral("১৩. ওয়ারিশ সনদ ফরমেট"),
         QStringLiteral("ইউনিয়ন/পৌরসভা থেকে ওয়ারিশ সনদ তোলার স্ট্যান্ডার্ড ফরমেট।"), std::nullopt},
    };
    return links;
}

// The order matters beyond display, since quickConversions takes a position in this list as the
// selected unit. Each entry holds name, square feet per unit and decimals shown. The bigha is 20
// katha of 720 square feet, 14400, so a change to the katha must be carried into it by hand.
const std::vector<QuickAreaUnit>& quickAreaUnits() {
    static const std::vector<QuickAreaUnit> units = {
        {QStringLiteral("শতাংশ"), 435.6, 3},  {QStringLiteral("কাঠা"), 720.0, 3},
        {QStringLiteral("বিঘা"), 14400.0, 3}, {QStringLiteral("একর"), 43560.0, 3},
        {QStringLiteral("বর্গফুট"), 1.0, 2},    {QStringLiteral("বর্গমিটার"), 10.7639, 2},
    };
    return units;
}

// Converts in two steps, amount to square feet and square feet to the target. With "2" and unit 0
// selected, 2 × 435.6 gives 871.2 square feet; the second unit then gets 871.2 ÷ 720 = 1.21 before
// formatting, and the fourth 871.2 ÷ 43560 = 0.02.
std::vector<QuickConversion> quickConversions(const QString& amountText, int selectedUnit) {
    const std::vector<QuickAreaUnit>& units = quickAreaUnits();
    // The string view passed to the parser points into this byte array and owns nothing, so the
    // array has to stay alive until parsing is done.
    const QByteArray utf8 = amountText.toUtf8();
    const double amount =
        parseBengaliDecimal(std::string_view(utf8.constData(), utf8.size())).value_or(0.0);
    // An index outside the table must not reach units[selectedUnit]. In that case the amount
    // counts as square feet, and because the loop below finds no index to skip, the result has six
    // cards instead of five.
    const bool validSelection = selectedUnit >= 0 && selectedUnit < static_cast<int>(units.size());
    const double fromSquareFeet = validSelection ? units[selectedUnit].squareFeetPerUnit : 1.0;
    std::vector<QuickConversion> out;
    for (int i = 0; i < static_cast<int>(units.size()); ++i) {
        if (i == selectedUnit) continue;
        const double value = amount * fromSquareFeet / units[i].squareFeetPerUnit;
        out.push_back({units[i].name,
                       QString::fromStdString(formatGroupedBengali(units[i].decimals, value))});
    }
    return out;
}

// The trimmed search is one substring, not a set of words. "Triangle Heron" finds the triangle
// topic because its keywords contain "triangle heron" in that order, while "heron triangle" does
// not match them.
bool topicMatchesSearch(const FormulaTopic& topic, const QString& search) {
    const QString q = search.trimmed();
    if (q.isEmpty()) return true;
    const QString lower = q.toLower();
    // The cheap topic-level texts come first and the rows are scanned only if these fail. The
    // description is tested before it is dereferenced because several topics, such as "rect", have
    // none.
    if (containsText(topic.title.toLower(), lower) ||
        containsText(topic.keywords.toLower(), lower) ||
        (topic.description && containsText(topic.description->toLower(), lower)))
        return true;
    for (const FormulaEntry& r : topic.rows) {
        if (containsText(r.label.toLower(), lower) || containsText(r.formula.toLower(), lower) ||
            (r.note && containsText(r.note->toLower(), lower)))
            return true;
    }
    return false;
}

// Tries the section's heading, then its keywords, then the texts of the links. It walks the full
// link table, so links without a slug count here too.
bool toolsSectionMatchesSearch(const QString& search) {
    const QString q = search.trimmed();
    if (q.isEmpty()) return true;
    if (QStringLiteral("প্রয়োজনীয় স্মার্ট টুলস").contains(q)) return true;
    // Only the search side is lower-cased, which works as long as the Latin words in this literal
    // stay in lower case: "Tools" is found as "tools". An upper-case letter added here could not
    // be matched.
    if (QStringLiteral("টুলস ক্যালকুলেটর উত্তরাধিকার নামজারি হিস্যা আনা গণ্ডা tools calculator "
                       "software")
            .contains(q.toLower()))
        return true;
    // The links' own texts are compared as typed.
    for (const SmartToolLink& link : smartToolLinks()) {
        if (link.title.contains(q) || link.description.contains(q)) return true;
    }
    return false;
}

// Returns copies in table order, so the caller may keep or alter them without touching the shared
// table.
std::vector<SmartToolLink> availableToolLinks(
    const std::function<bool(const std::string&)>& available) {
    std::vector<SmartToolLink> out;
    for (const SmartToolLink& link : smartToolLinks()) {
        // The order of the tests matters. A link without a slug must be rejected before *link.slug
        // is read, and an empty callback before it is called, since calling an empty std::function
        // throws. With an empty callback the result is an empty list.
        if (link.slug && available && available(*link.slug)) out.push_back(link);
    }
    return out;
}

}  // namespace quillmark
