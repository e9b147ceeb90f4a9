/*
 * Holds the Bengali help texts of the sheet tools and shows the chosen set in a bottom sheet.
 * sheetToolGuide picks one of two fixed tables, and showSheetToolGuide walks it section by
 * section, laying a heading and then one card per item into a scrolling column. The keys of
 * headings, cards and texts are made from positions in the table, so moving or inserting a section
 * or item changes the keys of those after it.
 */
#include "tools/sheet_common/sheet_tools_guide.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark::sheets {

namespace {

// The map splice guide: six sections with 21 items. The table is built on the first call and lives
// until the program ends, so callers may hold the reference.
const std::vector<GuideSection>& spliceGuide() {
    // Each section is a title and its items, and each item a title and a text. Neighbouring string
    // literals join with nothing between them, so a text broken over lines needs its space inside
    // the quotes. The step numbers of the first section are part of the titles; a step put in the
    // middle means renumbering the later ones by hand.
    static const std::vector<GuideSection> sections = {
        {"ধাপে ধাপে",
         {
             {"১. সিট ১ আপলোড",
              "নিচের “সিট ১” কার্ডে ট্যাপ করে রেফারেন্স সিট আপলোড করুন, স্কেল দিন। সিট ১ রেফারেন্স "
              "হিসেবে থাকবে, মুছে ফেলা যায় না।"},
             {"২. অন্য সিট যোগ",
              "“+” চেপে বাকি সিটগুলো যোগ করুন — একসাথে কয়েকটি ফাইল বা PDF-এর সব পাতা নেওয়া যায়। নতুন "
              "সিট পাশে বসে।"},
             {"৩. জয়েন্ট করুন",
              "রেফারেন্স ম্যাপ ও যে ম্যাপটি যুক্ত করবেন—দুটির একই স্থানের পয়েন্ট নির্বাচন করুন। কমপক্ষে ২টি "
              "পয়েন্ট দিলে ম্যাপ স্বয়ংক্রিয়ভাবে মিলে যাবে; বেশি পয়েন্টে মিল আরও নিখুঁত হবে।"},
             {"৪. সিম যাচাই",
              "প্রতিটি জয়েন্টের পয়েন্ট-ত্রুটি (পিক্সেল ও ফুট), সিটের ওভারল্যাপ ও ফাঁক দেখুন।"},
             {"৫. সেভ / পাঠান",
              "প্রজেক্ট ZIP-এ মূল সিটগুলো আলাদা থাকে। Primer-এ পাঠালে সব সিট আসল মানে ও স্কেলে খুলবে।"},
         }},
        {"ম্যাপ ম্যানেজমেন্ট",
         {
             {"ম্যাপ পরিষ্কার করুন",
              "স্লাইডার টেনে ম্যাপের ব্যাকগ্রাউন্ড দাগ দূর করুন। পরে প্যানেল থেকেও পুনরায় বদলাতে পারবেন।"},
             {"রোটেট করুন",
              "আপলোডের সাথে সাথেই রোটেট ধাপ চলে আসবে যাতে ম্যাপ সোজা করে নেওয়া যায়। কন্ট্রোল প্যানেল "
              "থেকেও যেকোনো সময় রোটেট করা যাবে।"},
             {"সিট লক",
              "কার্ডের তালা চিহ্নে চাপ দিয়ে সিট লক/আনলক করুন। জয়েন্টের পর সিট নিজে থেকেই লক হয়।"},
             {"সিট তালিকা", "কোন সিট উপরে থাকবে, কোনটি লুকানো থাকবে — সিট তালিকা থেকে ঠিক করুন।"},
         }},
        {"টুলস",
         {
             {"স্ন্যাপ ও লুপ",
              "পয়েন্ট দেওয়ার সময় সিট/ক্রপের কোণ ও আগের পয়েন্টে স্ন্যাপ হয়। পয়েন্ট টেনে সরালে বড় করে "
              "দেখার লুপ আসে।"},
             {"সিট ক্রপ",
              "সিটের বাড়তি মার্জিন কেটে দিন (আয়তক্ষেত্র বা পেন) যাতে পাশের সিট পরিষ্কারভাবে মেলে। মূল "
              "ফাইল অপরিবর্তিত।"},
             {"স্কেল ঠিক করুন",
              "যেকোনো ম্যাপের স্কেল পরিবর্তন করুন। যেমন ১৬ ইঞ্চি = ১ মাইল থেকে ৩২ ইঞ্চি = ১ মাইলে নিয়ে "
              "যাওয়া।"},
             {"পরিমাপ",
              "“পরিমাপ করুন” চাপলে জোড়া লাগানো সিটগুলো মূল মান ও সঠিক স্কেলে সরাসরি Primer Measure-এ "
              "খুলবে।"},
         }},
        {"ক্যানভাস",
         {
             {"ক্রপ", "ম্যাপের অপ্রয়োজনীয় অংশ ড্র্যাগ করে কেটে ফেলুন।"},
             {"সিলেক্ট", "ম্যাপের কোনো অংশ সিলেক্ট করে মুছে ফেলুন বা সেভ করুন।"},
             {"ইরেজ", "ম্যাপের যেকোনো অংশ ইরেজার দিয়ে মুছুন। আনডু/রিডু সাপোর্ট আছে।"},
             {"বাইন্ড / আনবাইন্ড",
              "বাইন্ড চালু থাকলে সব ম্যাপ একসাথে সরে। আনবাইন্ডে আলাদাভাবে সরানো যায়।"},
         }},
        {"অ্যানোটেশন / লেয়ার",
         {
             {"টেক্সট", "ম্যাপের উপর টেক্সট লেবেল যুক্ত করুন। রঙ, বোল্ড, ইটালিক, স্ট্রোক সাপোর্ট আছে।"},
             {"অ্যারো (তীর)", "ম্যাপের নির্দিষ্ট স্থান চিহ্নিত করতে তীর চিহ্ন আঁকুন।"},
         }},
        {"সেভ ও এক্সপোর্ট",
         {
             {"প্রজেক্ট সেভ (ZIP)",
              "হেডারের মেনু থেকে ZIP ফাইলে সেভ করুন। মূল সিট ফাইলগুলো অপরিবর্তিত ও আলাদা থাকে। কাজ বন্ধ "
              "করলেও শেষ অবস্থা নিজে থেকে ফিরে আসে।"},
             {"PDF / ছবি / প্রিন্ট",
              "প্রিন্ট / সেভ থেকে রেজোলিউশন বেছে আসল স্কেলে PDF, JPG, PNG তৈরি বা প্রিন্ট করুন।"},
         }},
    };
    return sections;
}

// The guide for the rescaler: six sections with 17 items, kept in the same way as the other table.
// It has no step-by-step section but has one on navigation and zoom.
const std::vector<GuideSection>& rescalerGuide() {
    // The items on cleaning, rotating and setting the scale, and the whole canvas and annotation
    // sections, repeat the splice guide's wording as separate copies, so a change meant for both
    // tools has to be made twice. Sections also sit at different positions: the canvas section is
    // number 3 there and number 2 here, counted from zero, and its keys differ accordingly.
    static const std::vector<GuideSection> sections = {
        {"ম্যাপ ম্যানেজমেন্ট",
         {
             {"ম্যাপ যুক্ত করুন",
              "ফুটার বারের ম্যাপ স্লটে ট্যাপ করুন। PDF, ছবি (JPG/PNG/WEBP) অথবা TIFF আপলোড করুন। প্রথমে "
              "স্কেল নির্বাচন, তারপর পরিষ্কার এবং সবশেষে রোটেট করার সুযোগ পাবেন।"},
             {"ম্যাপ পরিষ্কার করুন",
              "স্লাইডার টেনে ম্যাপের ব্যাকগ্রাউন্ড দাগ দূর করুন। পরে প্যানেল থেকেও পুনরায় বদলাতে পারবেন।"},
             {"রোটেট করুন",
              "আপলোডের সাথে সাথেই রোটেট ধাপ চলে আসবে যাতে ম্যাপ সোজা করে নেওয়া যায়। কন্ট্রোল প্যানেল "
              "থেকেও যেকোনো সময় রোটেট করা যাবে।"},
         }},
        {"টুলস",
         {
             {"পয়েন্ট মেলান (রেজিস্ট্রেশন)",
              "সাবেক ও হাল ম্যাপের একই স্থানের পয়েন্ট নির্বাচন করুন। কমপক্ষে ২টি পয়েন্ট দিলে ম্যাপ "
              "স্বয়ংক্রিয়ভাবে মিলে যাবে — চাইলে ইচ্ছামতো আরও বেশি পয়েন্ট দিয়ে আরও নিখুঁতভাবে মেলাতে "
              "পারবেন।"},
             {"স্কেল ঠিক করুন",
              "যেকোনো ম্যাপের স্কেল পরিবর্তন করুন। যেমন ১৬ ইঞ্চি = ১ মাইল থেকে ৩২ ইঞ্চি = ১ মাইলে নিয়ে "
              "যাওয়া।"},
             {"পরিমাপ",
              "“পরিমাপ করুন” চাপলে মেলানো ম্যাপগুলো মূল মান ও সঠিক স্কেলে সরাসরি Primer Measure-এ "
              "খুলবে।"},
             {"তুলনা", "অপাসিটি কমিয়ে অথবা Split দিয়ে বাম-ডান ভাগ করে দুই ম্যাপের পার্থক্য দেখুন।"},
         }},
        {"ক্যানভাস",
         {
             {"ক্রপ", "ম্যাপের অপ্রয়োজনীয় অংশ ড্র্যাগ করে কেটে ফেলুন।"},
             {"সিলেক্ট", "ম্যাপের কোনো অংশ সিলেক্ট করে মুছে ফেলুন বা সেভ করুন।"},
             {"ইরেজ", "ম্যাপের যেকোনো অংশ ইরেজার দিয়ে মুছুন। আনডু/রিডু সাপোর্ট আছে।"},
             {"বাইন্ড / আনবাইন্ড",
              "বাইন্ড চালু থাকলে সব ম্যাপ একসাথে সরে। আনবাইন্ডে আলাদাভাবে সরানো যায়।"},
         }},
        {"অ্যানোটেশন / লেয়ার",
         {
             {"টেক্সট", "ম্যাপের উপর টেক্সট লেবেল যুক্ত করুন। রঙ, বোল্ড, ইটালিক, স্ট্রোক সাপোর্ট আছে।"},
             {"অ্যারো (তীর)", "ম্যাপের নির্দিষ্ট স্থান চিহ্নিত করতে তীর চিহ্ন আঁকুন।"},
         }},
        {"নেভিগেশন ও জুম",
         {
             {"প্যান (সরানো)", "ম্যাপের খালি জায়গায় ড্র্যাগ করুন বা দুই আঙুলে স্ক্রোল করুন।"},
             {"জুম", "ডানদিকের + / − বাটন বা পিঞ্চ জেশচার ব্যবহার করুন।"},
         }},
        {"সেভ ও এক্সপোর্ট",
         {
             {"প্রজেক্ট সেভ (ZIP)",
              "হেডারের মেনু থেকে ZIP ফাইলে সেভ করুন। পরে খুলতে ZIP ইম্পোর্ট করুন। মূল ম্যাপ ফাইল অপরিবর্তিত "
              "থাকে।"},
             {"PDF ডাউনলোড", "প্রিন্ট / সেভ থেকে মূল স্কেলে PDF, JPG বা PNG তৈরি করুন।"},
         }},
    };
    return sections;
}

// Makes a label without a parent; it gets one when it is added to a layout that belongs to a
// widget. Wrapping lets long Bengali texts grow downwards instead of forcing the column wider. The
// text format stays at Qt's automatic choice, so a string that looks like HTML would be shown as
// HTML.
QLabel* guideLabel(const std::string& text, const QString& style) {
    auto* l = new QLabel(QString::fromStdString(text));
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

}  // namespace

// Only mapSplice has its own branch; any other value, including one added to the enum later, gets
// the rescaler guide.
const std::vector<GuideSection>& sheetToolGuide(SheetToolKind tool) {
    return tool == SheetToolKind::mapSplice ? spliceGuide() : rescalerGuide();
}

// The builder captures just the tool, by value, so it depends on nothing local to this call. The
// future completes when the sheet closes and does not tell how it was closed.
framework::Future<void> showSheetToolGuide(QWidget* context, SheetToolKind tool) {
    auto builder = [tool](QWidget*) -> QWidget* {
        auto* scroll = new QScrollArea();
        framework::setKey(scroll, QStringLiteral("tools-guide"));
        // The page follows the width of the view, so labels wrap to it, and it grows in height,
        // which is what scrolls.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget();
        // A sheet without a selector also reaches the widgets inside. The cards set their own tint
        // over this white, and the labels in a card take the card's sheet, as the nearer one wins.
        page->setStyleSheet(QStringLiteral("background: white;"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 10, 16, 24);
        column->setSpacing(6);
        // The bottom sheet draws the drag handle above this content.
        auto* title =
            guideLabel("টুলস নির্দেশিকা", QStringLiteral("font-size: 17px; font-weight: 600;"));
        framework::setKey(title, QStringLiteral("tools-guide-title"));
        column->addWidget(title);
        // A reference to the static table, so the texts are not copied each time the guide opens.
        const std::vector<GuideSection>& sections = sheetToolGuide(tool);
        for (std::size_t s = 0; s < sections.size(); ++s) {
            // The 10-pixel top margin adds to the column's spacing of 6, so a section title stands
            // 16 below the card before it, while cards are 6 apart.
            auto* heading =
                guideLabel(sections[s].title, QStringLiteral("font-size: 11px; font-weight: 700; "
                                                             "letter-spacing: 1px; color: #4F46E5; "
                                                             "margin-top: 10px;"));
            framework::setKey(heading, QStringLiteral("tools-guide-section-%1").arg(s));
            column->addWidget(heading);
            for (std::size_t i = 0; i < sections[s].items.size(); ++i) {
                const GuideItem& item = sections[s].items[i];
                auto* card = new QWidget();
                card->setAttribute(Qt::WA_StyledBackground);
                card->setStyleSheet(QStringLiteral("background: #F1F5F9; border-radius: 12px;"));
                // Both positions count from zero, and the item count starts again in each section.
                // In the splice guide the seat lock item is the third of the second section, so
                // its card is "tools-guide-card-1-2" and its text "tools-guide-text-1-2"; in the
                // rescaler guide the same keys belong to the measuring item.
                framework::setKey(card, QStringLiteral("tools-guide-card-%1-%2").arg(s).arg(i));
                auto* inner = new QVBoxLayout(card);
                inner->setContentsMargins(10, 10, 10, 10);
                inner->addWidget(
                    guideLabel(item.title, QStringLiteral("font-size: 14px; font-weight: 600;")));
                // The text runs at a line height of 1.45, which only the rich-text layout sets.
                QLabel* text = guideLabel(std::string(), QStringLiteral("font-size: 13px;"));
                // Set outright, so the label does not have to guess from the content whether it
                // holds HTML.
                text->setTextFormat(Qt::RichText);
                // Escaping makes characters such as < and & show as written instead of being read
                // as markup. The % in 145% is followed by a quote, not a digit, so arg() replaces
                // only %1. Rich text folds line breaks into spaces, so a newline in a guide text
                // would not start a new line.
                text->setText(QStringLiteral("<div style=\"line-height:145%\">%1</div>")
                                  .arg(QString::fromStdString(item.text).toHtmlEscaped()));
                framework::setKey(text, QStringLiteral("tools-guide-text-%1-%2").arg(s).arg(i));
                inner->addWidget(text);
                column->addWidget(card);
            }
        }
        // The answer true only serves to close the sheet; the continuation at the end ignores it.
        auto* close = dialogAnswerButton(QString::fromUtf8("বুঝেছি, বন্ধ করুন"), std::any(true),
                                         DialogButtonKind::filled);
        framework::setKey(close, QStringLiteral("tools-guide-close"));
        column->addSpacing(10);
        column->addWidget(close);
        // Takes up the spare height when the guide is shorter than the view, so the cards stay
        // together at the top instead of being spread out.
        column->addStretch(1);
        // Comes after the page has its layout, as QScrollArea requires: a layout added later would
        // leave the page unseen. The scroll area owns the page from here on.
        scroll->setWidget(page);
        return scroll;
    };
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("tools-guide-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 20;
    options.fullHeight = true;
    options.extent = framework::SheetExtent{0.8, 0.25, 0.95};
    // The empty continuation drops the sheet's answer and turns the result into a Future<void>.
    return framework::showAppBottomSheet(context, builder, options).then([](const std::any&) {});
}

}  // namespace quillmark::sheets
