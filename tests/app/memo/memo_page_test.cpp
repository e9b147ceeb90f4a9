// The memo's A4 page read back from its op list: page sizes and copies, the header, customer
// box, items table, totals, land schedule, notes and footer, and the fitting over three attempts.

#include "memo/memo_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "memo_test_support.h"
#include "tests/app/export/report/op_list_reader.h"

namespace quillmark {
namespace {

using testing::FixedMemoClock;
using testing::ReadPage;
using testing::readPage;
using testing::ReadText;

// Colours are 32-bit values written out as literals, so a change to the page's palette fails the
// tests that compare them.
constexpr std::uint32_t kTextColour = 0xFF172033;
constexpr std::uint32_t kMutedColour = 0xFF64748B;
constexpr std::uint32_t kClassicAccent = 0xFF0F766E;

// Takes only the fields the tests vary; whatever else MemoItem holds keeps its default.
MemoItem item(const std::string& name, double qty, double rate,
              const std::string& description = "") {
    MemoItem i;
    i.name = name;
    i.qty = qty;
    i.rate = rate;
    i.description = description;
    return i;
}

// The smallest memo the tests start from: one item of 1 × 5000 and no discount, payment, schedule
// or notes. It is returned by value, so a test can add one feature at a time and look for just
// that text.
SurveyorMemo plainMemo() {
    SurveyorMemo memo;
    memo.memoNo = "2026-001";
    memo.date = QDate(2026, 3, 5);
    memo.customer.name = "রহিম উদ্দিন";
    memo.items = {item("জমি পরিমাপ", 1, 5000)};
    memo.terms = "শর্ত";
    return memo;
}

// The name is deliberately not equal to the company text as a whole, because tests count exact
// matches of "করিম" in the header and the signature.
SurveyorProfile fullProfile() {
    SurveyorProfile p;
    p.name = "করিম";
    p.designation = "আমিন";
    p.company = "করিম সার্ভে";
    p.address = "ঢাকা";
    p.phones = "০১৭";
    return p;
}

// Builds a one-page memo and reads it back, checking on the way that there is one page and that
// its op list is well formed. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
ReadPage single(const SurveyorMemo& memo, const SurveyorProfile& profile,
                const std::optional<std::string>& label = std::nullopt) {
    const auto pages = buildMemoPages(memo, profile, MemoPrintMode::single, label);
    EXPECT_EQ(pages.size(), 1u);
    ReadPage page = readPage(pages.front());
    EXPECT_TRUE(page.wellFormed) << page.problem;
    return page;
}

// Matches whole strings, not parts of them: counting "১" finds a serial or a quantity of one but
// not the "১" inside "৳ ৩,০০১". The table tests depend on this.
int countText(const ReadPage& page, const std::string& text) {
    return static_cast<int>(std::count_if(page.texts.begin(), page.texts.end(),
                                          [&](const ReadText& t) { return t.text == text; }));
}

TEST(MemoPageText, DatesAndWrapping) {
    // Days and years use Bengali digits, the day has no leading zero, and a missing date gives an
    // empty string rather than a placeholder.
    EXPECT_EQ(formatMemoDate(QDate(2026, 3, 5)), "৫ মার্চ, ২০২৬");
    EXPECT_EQ(formatMemoDate(QDate(2025, 12, 31)), "৩১ ডিসেম্বর, ২০২৫");
    EXPECT_EQ(formatMemoDate(std::nullopt), "");

    // Widths: 0.5 per Latin lower-case letter, 0.28 per space; bold 4 % wider.
    EXPECT_DOUBLE_EQ(memoTextWidth("ab c", 10, false), 17.8);
    // Three letters and a space make 3 × 0.5 + 0.28 = 1.78, so 17.8 at size 10; bold brings that
    // to 18.512.
    EXPECT_DOUBLE_EQ(memoTextWidth("ab c", 10, true), 17.8 * 1.04);

    struct Case {
        std::string text;
        double width;
        bool bold;
        std::vector<std::string> lines;
    };
    // Width 23 is chosen to fall between the two weights: "aa bb" takes 22.8 in regular and fits,
    // but 23.712 in bold and breaks. Ten letters take 50, yet stay on one line at width 10, since
    // a word is never split. "\r\n" counts as one break, so the text with "\r\n\n" has one empty
    // line in the middle, and empty text still gives one line.
    const std::vector<Case> cases = {
        {"aa bb cc", 1000, false, {"aa bb cc"}},
        {"aa bb cc", 23, false, {"aa bb", "cc"}},  // "aa bb" is 22.8 wide
        {"aa bb cc", 23, true, {"aa", "bb", "cc"}},
        {"aaaaaaaaaa b", 10, false, {"aaaaaaaaaa", "b"}},
        {"a\r\n\nb", 1000, false, {"a", "", "b"}},
        {"", 1000, false, {""}},
        // Empty words (from two spaces in a row) leave an empty line empty: a line never starts
        // with the space that would join them.
        {"  ab", 1000, false, {"ab"}},
        {"aaaa  bbbb", 20.5, false, {"aaaa", "bbbb"}},  // "aaaa " is 22.8 wide
        {"aa  bb", 1000, false, {"aa  bb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapMemoText(c.text, c.width, 10, c.bold), c.lines) << c.text;
}

TEST(MemoPageText, MetricsByAttempt) {
    struct Case {
        bool half;
        int attempt;
        double left, top, bottom, companySize, detailsSize, totalsPadH, itemsSize;
    };
    // The values do not simply shrink with the attempt: on the half sheet the left margin goes 9,
    // 10, 9 and detailsSize rises from 6.6 to 7 on the third. That is why the six sets are listed
    // in full.
    const Case cases[] = {
        {false, 1, 14, 13, 13, 24, 8.5, 2.5, 9}, {false, 2, 14, 10, 9, 20, 8.5, 2.5, 8},
        {false, 3, 14, 10, 9, 17, 7, 1.8, 7},    {true, 1, 9, 9, 10, 16, 6.6, 1.5, 6.9},
        {true, 2, 10, 7, 10, 14, 6.6, 1.5, 6.4}, {true, 3, 9, 6, 5, 13, 7, 1.8, 6},
    };
    for (const Case& c : cases) {
        const MemoPageMetrics m = memoPageMetrics(c.half, c.attempt);
        EXPECT_EQ(m.left, c.left);
        // The side margins are equal, so the table has no column for the right one.
        EXPECT_EQ(m.right, c.left);
        EXPECT_EQ(m.top, c.top);
        EXPECT_EQ(m.bottom, c.bottom);
        EXPECT_EQ(m.companySize, c.companySize);
        EXPECT_EQ(m.detailsSize, c.detailsSize);
        EXPECT_EQ(m.totalsPadH, c.totalsPadH);
        EXPECT_EQ(m.itemsSize, c.itemsSize);
        // Only the half sheet limits the height of the notes, and only the full page has the ring,
        // whatever the attempt.
        EXPECT_EQ(m.notesLimit.has_value(), c.half);
        EXPECT_EQ(m.ring, !c.half);
    }
}

TEST(MemoPage, SinglePageCarriesOneLabelledCopy) {
    // The default arguments must give single mode with the customer copy's label.
    const auto pages = buildMemoPages(plainMemo(), fullProfile());
    ASSERT_EQ(pages.size(), 1u);
    // A4 in points, rounded to four decimals. The comparison allows only a few units in the last
    // place, so 210 × 72 / 25.4 = 595.27559… would not pass.
    EXPECT_DOUBLE_EQ(pages[0].width(), 595.2756);
    EXPECT_DOUBLE_EQ(pages[0].height(), 841.8898);
    const ReadPage page = readPage(pages[0]);
    ASSERT_TRUE(page.wellFormed) << page.problem;
    const ReadText* label = page.findText("গ্রাহক কপি");
    ASSERT_NE(label, nullptr);
    // The label hangs from the bottom right corner, 7 mm in and 6 mm up; y grows downward from the
    // top of the page. With align 2, x is the right end of the text.
    EXPECT_NEAR(label->x, memoMm(210 - 7), 1e-6);
    EXPECT_NEAR(label->y, memoMm(297 - 6), 1e-6);
    EXPECT_EQ(label->align, 2);
    EXPECT_EQ(label->font, 1);
    EXPECT_EQ(label->colour, kClassicAccent);
    EXPECT_NE(single(plainMemo(), fullProfile(), std::string("নমুনা কপি")).findText("নমুনা কপি"),
              nullptr);
    // The copy is one clipped, translated frame.
    EXPECT_EQ(page.clips, 1);
    // Must hold before the first matrix is read below. That matrix is the identity because a
    // single copy starts at the page's origin.
    ASSERT_FALSE(page.concats.empty());
    EXPECT_EQ(page.concats[0], (std::vector<double>{1, 0, 0, 1, 0, 0}));
}

TEST(MemoPage, MetaRowsCustomerBoxAndSignature) {
    SurveyorMemo memo = plainMemo();
    // A phone of spaces only counts as blank. Its row stays and shows a dash, whereas the rows for
    // e-mail, reference and address are left out when empty.
    memo.customer.phone = "  ";
    // With an empty profile there is no name to sign with, so the signature falls back to the seal
    // caption.
    ReadPage page = single(memo, SurveyorProfile());
    EXPECT_NE(page.findText("৫ মার্চ, ২০২৬"), nullptr);
    EXPECT_NE(page.findText("নির্ধারিত"), nullptr) << "the work status's label";
    EXPECT_EQ(page.findText("নির্ধারিত তারিখ"), nullptr) << "no scheduled date: three meta rows";
    EXPECT_NE(page.findText("—"), nullptr) << "a blank phone shows a dash";
    EXPECT_EQ(page.findText("ইমেইল:"), nullptr);
    EXPECT_EQ(page.findText("রেফারেন্স:"), nullptr);
    EXPECT_EQ(page.findText("ঠিকানা:"), nullptr);
    const ReadText* seal = page.findText("স্বাক্ষর ও সীল");
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ(seal->colour, kMutedColour);
    EXPECT_DOUBLE_EQ(seal->size, 0.95 * 8);
    EXPECT_EQ(seal->font, 0);

    memo.scheduledDate = QDate(2026, 3, 10);
    memo.customer.email = "x@y.z";
    memo.reference = "সুপারিশ";
    memo.customer.address = "গ্রাম";
    // The page is replaced here, so texts are looked up anew and no pointer found in the earlier
    // page is used after this.
    page = single(memo, fullProfile());
    EXPECT_NE(page.findText("নির্ধারিত তারিখ"), nullptr);
    EXPECT_NE(page.findText("১০ মার্চ, ২০২৬"), nullptr);
    // The e-mail and the reference share the second pair row.
    const ReadText* email = page.findText("ইমেইল:");
    const ReadText* reference = page.findText("রেফারেন্স:");
    ASSERT_TRUE(email && reference);
    EXPECT_DOUBLE_EQ(email->y, reference->y);
    EXPECT_LT(email->x, reference->x);
    ASSERT_NE(page.findText("ঠিকানা:"), nullptr);
    // A larger y is further down the page, so the address comes below the e-mail row.
    EXPECT_GT(page.findText("ঠিকানা:")->y, email->y);
    // The profile's name signs in bold, its designation below it.
    ASSERT_GE(countText(page, "করিম"), 2);  // the header and the signature
    EXPECT_EQ(page.findText("স্বাক্ষর ও সীল"), nullptr);
}

TEST(MemoPage, HeaderNameAndDesignationShareALineOrWrap) {
    SurveyorProfile p = fullProfile();
    ReadPage page = single(plainMemo(), p);
    const ReadText* name = page.findText("করিম");
    const ReadText* tail = page.findText(" — আমিন");
    ASSERT_TRUE(name && tail);
    EXPECT_DOUBLE_EQ(name->y, tail->y);
    // The designation starts exactly where the bold name ends. The space and dash belong to its
    // own text, so no extra gap is added to the name's measured width.
    EXPECT_NEAR(tail->x, name->x + memoTextWidth("করিম", 12, true), 1e-9);
    EXPECT_DOUBLE_EQ(tail->size, 0.83 * 12);

    p.name = std::string(60, 'N');  // too wide for the block beside the meta column
    page = single(plainMemo(), p);
    // Once the designation moves to its own line the joining dash goes too, so the text to look
    // for is the bare word.
    EXPECT_EQ(page.findText(" — আমিন"), nullptr);
    const ReadText* alone = page.findText("আমিন");
    ASSERT_NE(alone, nullptr);
    EXPECT_GT(alone->y, page.findText(p.name)->y);

    // Only contact fields: no left block; the contact line ends at the right margin.
    SurveyorProfile contactOnly;
    contactOnly.phones = "০১৭১১";
    page = single(plainMemo(), contactOnly);
    const ReadText* phone = page.findText("মোবাইল: ০১৭১১");
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->align, 2);
    // The right margin is at 210 − 14 = 196 mm, 14 being the side margin of the full page's first
    // attempt.
    EXPECT_NEAR(phone->x, memoMm(210 - 14), 1e-6);
}

TEST(MemoPage, ItemsTableRowsSerialsAndAmounts) {
    SurveyorMemo memo = plainMemo();
    // The unnamed items stand before and between the named ones, so a serial taken from the
    // position in the list would give 2 and 4 instead of 1 and 2. A name of one space counts as
    // unnamed.
    memo.items = {
        item("", 1, 900), item("প্রথম", 2, 1500.5), item(" ", 1, 0),
        item("দ্বিতীয় কাজ", 1.25, 1000,
             "অনেক লম্বা বিবরণ যা কয়েক লাইনে ভেঙে যাবে কারণ এর শব্দগুলো সংখ্যায় অনেক বেশি এবং "
             "কলামটি সরু, তাই বিবরণটি আরও একবার লেখা হলো যাতে এটি নিশ্চিতভাবে কয়েক লাইনে ভাঙে")};
    const ReadPage page = single(memo, fullProfile());
    // Both unnamed items have quantity 1, so a single "১" also shows that their rows are not
    // drawn.
    EXPECT_EQ(countText(page, "১"), 1) << "only named items take a serial";
    EXPECT_EQ(countText(page, "২"), 2) << "the second serial and the first quantity";
    EXPECT_EQ(page.findText("৩"), nullptr);
    EXPECT_NE(page.findText("৳ ৩,০০১"), nullptr) << "2 × 1500.5";
    EXPECT_NE(page.findText("১.২৫"), nullptr);
    EXPECT_NE(page.findText("৳ ১,২৫০"), nullptr) << "1.25 × 1000";
    EXPECT_EQ(page.findText("৳ ৯০০"), nullptr) << "unnamed items are not printed";

    // Serial, quantity, rate and amount sit on the row's first baseline, the description below.
    const ReadText* serial = page.findText("২");
    const ReadText* name = page.findText("দ্বিতীয় কাজ");
    ASSERT_TRUE(serial && name);
    const double secondRowBaseline = name->y;
    EXPECT_EQ(page.findText("৳ ১,২৫০")->y, secondRowBaseline);
    int descriptionLines = 0;
    // Description lines are recognised by the muted colour, a place below the name's baseline and
    // exactly the name's x. Drawing them with an indent would make this count zero.
    for (const ReadText& t : page.texts) {
        if (t.colour == kMutedColour && t.y > secondRowBaseline && t.x == name->x)
            ++descriptionLines;
    }
    EXPECT_GE(descriptionLines, 2);
    // Header captions in white.
    const ReadText* caption = page.findText("কাজের বিবরণ");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->colour, 0xFFFFFFFFu);
    // The even row is filled with the zebra colour.
    const bool zebra = std::any_of(page.paths.begin(), page.paths.end(),
                                   [](const auto& p) { return p.fill == 0xFFF8FAFCu; });
    EXPECT_TRUE(zebra);
}

TEST(MemoPage, TotalsRows) {
    SurveyorMemo memo = plainMemo();
    memo.paymentReference = "   ";
    ReadPage page = single(memo, fullProfile());
    EXPECT_EQ(page.findText("ছাড়"), nullptr);
    EXPECT_EQ(page.findText("লেনদেন রেফারেন্স"), nullptr);
    // The paid row is printed even with no payments, and then names cash as the method.
    EXPECT_NE(page.findText("পরিশোধ (নগদ)"), nullptr);
    ASSERT_NE(page.findText("বাকি"), nullptr);
    EXPECT_EQ(page.findText("বাকি")->colour, 0xFFB91C1Cu);
    // The paid row does not add to the count, as nothing has been paid.
    EXPECT_EQ(countText(page, "৳ ৫,০০০"), 5) << "rate, amount, subtotal, total and due";

    memo.discount = 500;
    // The two payments differ only in amount, yet the label below changes to the one for several
    // payments. The paid row shows their sum, 1000 + 500 = 1500.
    memo.payments = {MemoPayment(), MemoPayment()};
    memo.payments[0].amount = 1000;
    memo.payments[1].amount = 500;
    memo.paymentReference = "TXN-9";
    page = single(memo, fullProfile());
    // The sign is the typographic minus, not a hyphen, and the match is on the exact string.
    const ReadText* discount = page.findText("− ৳ ৫০০");
    ASSERT_NE(discount, nullptr);
    EXPECT_NE(page.findText("পরিশোধ (একাধিক)"), nullptr);
    EXPECT_NE(page.findText("লেনদেন রেফারেন্স"), nullptr);
    EXPECT_NE(page.findText("TXN-9"), nullptr);
    EXPECT_NE(page.findText("৳ ১,৫০০"), nullptr);
    EXPECT_NE(page.findText("৳ ৩,০০০"), nullptr) << "due 5000 − 500 − 1500";
    const ReadText* total = page.findText("সর্বমোট");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->colour, 0xFFFFFFFFu);
    EXPECT_DOUBLE_EQ(total->size, 11);
}

TEST(MemoPage, LandScheduleNeedsTheSwitchAndContent) {
    SurveyorMemo memo = plainMemo();
    memo.scheduleEnabled = true;
    // The switch alone prints nothing while the schedule's fields are empty. The page is a
    // temporary, so the found pointer is only compared within this expression.
    EXPECT_EQ(single(memo, fullProfile()).findText("জমির তফসিল"), nullptr);
    memo.schedule.mouza = "চরপাড়া";
    memo.schedule.dag = "১২৫";
    memo.schedule.details = "উত্তরে রাস্তা";
    ReadPage page = single(memo, fullProfile());
    ASSERT_NE(page.findText("জমির তফসিল"), nullptr);
    const ReadText* mouza = page.findText("মৌজা:");
    const ReadText* dag = page.findText("দাগ নং:");
    ASSERT_TRUE(mouza && dag);
    EXPECT_DOUBLE_EQ(mouza->y, dag->y) << "the filled fields close up into one row";
    EXPECT_EQ(page.findText("জেলা:"), nullptr);
    ASSERT_NE(page.findText("বিবরণ:"), nullptr);
    EXPECT_GT(page.findText("বিবরণ:")->y, mouza->y);
    // The reverse case: the content is still there, but the switch is off.
    memo.scheduleEnabled = false;
    EXPECT_EQ(single(memo, fullProfile()).findText("জমির তফসিল"), nullptr);
}

TEST(MemoPage, NotesBlocks) {
    SurveyorMemo memo = plainMemo();
    // Paragraphs holding only a space or nothing count as no notes, so the heading is dropped as
    // well.
    memo.notesHtml = "<p> </p><p></p>";
    EXPECT_EQ(single(memo, fullProfile()).findText("বিস্তারিত মন্তব্য"), nullptr);

    // The lists number 1, 2 and then 1 again after the paragraph between them, which gives two
    // "১." and one "২.". The dot keeps these apart from the serial in the items table.
    memo.notesHtml =
        "<ol><li>এক</li><li>দুই</li></ol><p>মাঝে</p><ol><li>আবার</li></ol>"
        "<ul><li>বিন্দু</li></ul><p><em>বাঁকা</em> <u>নিচে</u></p>"
        "<p style=\"text-align:right\">ডানে</p><h2>বড়</h2>";
    const ReadPage page = single(memo, fullProfile());
    ASSERT_NE(page.findText("বিস্তারিত মন্তব্য"), nullptr);
    EXPECT_EQ(countText(page, "১."), 2) << "a paragraph restarts the numbering";
    EXPECT_EQ(countText(page, "২."), 1);
    EXPECT_EQ(countText(page, "•"), 1);
    const ReadText* numbered = page.findText("এক");
    ASSERT_NE(numbered, nullptr);
    EXPECT_NEAR(numbered->x, memoMm(14 + 5), 1e-6) << "list items are indented";
    const ReadText* right = page.findText("ডানে");
    ASSERT_NE(right, nullptr);
    // Notes text is placed by its left end even when aligned right, so x plus the measured width
    // must reach the margin at 196 mm.
    EXPECT_NEAR(right->x + memoTextWidth("ডানে", 9, false), memoMm(210 - 14), 1e-6);
    ASSERT_NE(page.findText("বড়"), nullptr);
    EXPECT_DOUBLE_EQ(page.findText("বড়")->size, 14);
    EXPECT_EQ(page.findText("বড়")->font, 1);
    // The third number of the matrix shifts x by −0.21 × y. As y grows downward, a point 10 above
    // the baseline moves 2.1 to the right, which leans the letters forward.
    const bool slanted = std::any_of(page.concats.begin(), page.concats.end(),
                                     [](const auto& c) { return c[0] == 1 && c[2] == -0.21; });
    EXPECT_TRUE(slanted) << "italic text is drawn slanted";
}

TEST(MemoPage, HalfSheetClipsLongNotes) {
    SurveyorMemo memo = plainMemo();
    std::string html;
    // The numbers are added in Latin digits and looked for in the same form below, since notes
    // text is printed as written.
    for (int i = 0; i < 40; ++i) html += "<p>লাইন " + std::to_string(i) + "</p>";
    memo.notesHtml = html;
    const auto pages = buildMemoPages(memo, fullProfile(), MemoPrintMode::double_);
    ASSERT_EQ(pages.size(), 1u);
    const ReadPage page = readPage(pages[0]);
    ASSERT_TRUE(page.wellFormed) << page.problem;
    EXPECT_EQ(page.clips, 4) << "two copies, each clipped and with its notes clipped";
    EXPECT_EQ(countText(page, "লাইন 0"), 2);
    // Clipping alone would still leave the text in the op list. A count of zero shows that drawing
    // stops before this block.
    EXPECT_EQ(countText(page, "লাইন 39"), 0) << "blocks beyond the 36 mm limit are skipped";
}

TEST(MemoPage, DoubleSheetHasTwoCopiesAndACutLine) {
    // The double sheet uses its own two labels, so a label passed by the caller must have no
    // effect.
    const auto pages = buildMemoPages(plainMemo(), fullProfile(), MemoPrintMode::double_,
                                      std::string("ignored"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_DOUBLE_EQ(pages[0].width(), 841.8898);
    EXPECT_DOUBLE_EQ(pages[0].height(), 595.2756);
    const ReadPage page = readPage(pages[0]);
    ASSERT_TRUE(page.wellFormed) << page.problem;
    EXPECT_NE(page.findText("প্রদানকারী কপি"), nullptr);
    EXPECT_NE(page.findText("গ্রাহক কপি"), nullptr);
    EXPECT_EQ(page.findText("ignored"), nullptr);
    EXPECT_NE(page.findText("এখানে কাটুন"), nullptr);
    // The copies sit at 0 and 153.5 mm; the cut line is turned a quarter turn.
    bool right = false;
    bool turned = false;
    for (const auto& c : page.concats) {
        // 153.5 mm × 72 / 25.4 = 435.1181 points, found in the fifth number of the matrix, the x
        // shift.
        right = right || (c[0] == 1 && std::abs(c[4] - 435.1181) < 1e-3);
        // The cosine of a quarter turn comes out as a tiny number rather than zero, hence the
        // tolerance on the first value.
        turned = turned || (std::abs(c[0]) < 1e-12 && c[1] == 1 && c[2] == -1);
    }
    EXPECT_TRUE(right);
    EXPECT_TRUE(turned);
    int dashed = 0;
    for (const auto& p : page.paths) {
        if (p.dashes == std::vector<double>{3, 2.5}) {
            ++dashed;
            // 148.5 mm is half of the sheet's 297 mm width, so the cut falls in the middle.
            EXPECT_NEAR(p.points()[0].x, memoMm(148.5), 1e-6);
        }
    }
    EXPECT_EQ(dashed, 2);
    // Both copies got the same fit: the item name is drawn twice at one size.
    std::vector<double> sizes;
    for (const ReadText& t : page.texts) {
        if (t.text == "জমি পরিমাপ") sizes.push_back(t.size);
    }
    ASSERT_EQ(sizes.size(), 2u);
    // Compared exactly, because itemsSize differs between the half sheet's attempts (6.9, 6.4 and
    // 6) and copies fitted separately could end up with different sizes.
    EXPECT_EQ(sizes[0], sizes[1]);
}

TEST(MemoPage, FittingTightensAtMostThreeTimes) {
    const SurveyorMemo shortMemo = plainMemo();
    DrawingRecording page(kMemoA4Short, kMemoA4Long);
    // The result is the number of the attempt that was kept, so 1 means the first, most generous
    // metrics were enough.
    EXPECT_EQ(layoutMemoCopy(page, {0, 0}, shortMemo, fullProfile(), "x", false), 1);

    // Twelve items with long descriptions and long notes cannot fit even the tightest metrics.
    SurveyorMemo longMemo = plainMemo();
    longMemo.items.clear();
    std::string words;
    for (int i = 0; i < 60; ++i) words += "শব্দ ";
    for (int i = 0; i < 12; ++i) longMemo.items.push_back(item("কাজ " + words, 1, 100, words));
    std::string html;
    for (int i = 0; i < 30; ++i) html += "<p>" + words + "</p>";
    longMemo.notesHtml = html;
    DrawingRecording crowded(kMemoA4Short, kMemoA4Long);
    // The third attempt is kept although it does not fit either; there is no fourth and no error.
    EXPECT_EQ(layoutMemoCopy(crowded, {0, 0}, longMemo, fullProfile(), "x", false), 3);
    // Drawing directly with the tightest metrics returns false, which confirms that the 3 above
    // was a last resort and not a fit.
    EXPECT_FALSE(
        drawMemoCopy(crowded, {0, 0}, longMemo, fullProfile(), "x", memoPageMetrics(false, 3)));
    // The recording now holds two overfull drawings, and its ops must still be well formed after
    // both.
    EXPECT_TRUE(readPage(crowded).wellFormed);
    EXPECT_EQ(buildMemoPages(longMemo, fullProfile()).size(), 1u) << "never a second page";

    // Notes grown a paragraph at a time: the first one too many for the generous metrics is
    // taken by the second attempt.
    SurveyorMemo medium = plainMemo();
    std::string notes;
    int attempt = 1;
    // The loop ends at the first memo that leaves attempt 1; the limit of 80 only keeps it finite.
    // Growing by one short paragraph keeps the overflow small, so the second attempt can absorb it
    // and the third is not reached.
    for (int n = 1; n <= 80 && attempt == 1; ++n) {
        notes += "<p>অনুচ্ছেদ " + std::to_string(n) + "</p>";
        medium.notesHtml = notes;
        // A new recording for each length keeps earlier drawings out of this one.
        DrawingRecording r(kMemoA4Short, kMemoA4Long);
        attempt = layoutMemoCopy(r, {0, 0}, medium, fullProfile(), "x", false);
    }
    EXPECT_EQ(attempt, 2);
}

}  // namespace
}  // namespace quillmark
