// The small home-screen mends: the header menu's tooltip, the support dialog's failure texts,
// the compact dialog opener, the calculators' plain records, and texts whose ya with nukta is the
// precomposed letter as the app's wording has it.

#include <QLabel>
#include <QPushButton>

#include "calculators/khatian/calculator_records.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "guides_fixture.h"
#include "shell/home/notices_entry.h"
#include "shell/home_panels/survey_slides_hero.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/launcher/print_header_footer.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/settings/support_contact.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Checks small home-screen pieces, each test building its own objects. Texts and JSON records are
// compared as plain values, while tests with widgets call ensureApp() first and wait with
// pumpUntil() for what appears later. The two dialog tests share showBlankPage(): the dialog's
// builder hands its body out through a captured pointer, the route is looked up from that body,
// and closing the body completes the future that showCompactDialog() returned.
TEST(SmallFixesTest, HeaderMenuButtonSaysMenuUnlessGivenItsOwnTooltip) {
    ensureApp();
    struct Case {
        const char* name;
        bool entries;
        bool action;
        QString tooltip;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"entries", true, false, QString(), QStringLiteral("মেনু")},
        {"action default", false, true, QStringLiteral("মেনু"), QStringLiteral("মেনু")},
        {"action own", false, true, QStringLiteral("ওয়ার্কস্পেস মেনু"),
         QStringLiteral("ওয়ার্কস্পেস মেনু")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolHeaderBarConfig config;
        config.title = QStringLiteral("টুল");
        if (c.entries) config.menuEntries.push_back(framework::MenuEntry{});
        if (c.action) config.menuAction = [] {};
        // A null tooltip leaves the config's own default in place, so the entries case proves that
        // default reaches the button without being set here.
        if (!c.tooltip.isNull()) config.menuTooltip = c.tooltip;
        ToolHeaderBar bar(config);
        ASSERT_TRUE(bar.moreButton());
        EXPECT_EQ(bar.moreButton()->objectName(), QStringLiteral("tool-header-more"));
        EXPECT_EQ(bar.moreButton()->toolTip(), c.expected);
    }
    EXPECT_EQ(ToolHeaderBarConfig{}.menuTooltip, QStringLiteral("মেনু"));
}

TEST(SmallFixesTest, SupportDialogFailureTexts) {
    EXPECT_EQ(supportCallFailedMessage("01711000000"), "কল করা যায়নি। 01711000000 নম্বরে কল করুন।");
    EXPECT_EQ(supportEmailFailedMessage("help@x.bd"), "ইমেইল খোলা যায়নি: help@x.bd");
    // The WhatsApp text turns the number into Bengali digits, 017 becoming ০১৭, while the call
    // text above keeps the digits as they were given.
    EXPECT_EQ(supportWhatsAppFailedMessage("017"), "WhatsApp খোলা যায়নি। ০১৭ নম্বরে মেসেজ করুন।");
}

TEST(SmallFixesTest, CallThatCannotBePlacedSaysSo) {
    ensureApp();
    framework::MessageHost host;
    auto* content = new QWidget();
    host.setContent(content);
    host.resize(600, 400);
    host.show();
    // The two spellings differ on purpose: the expected message quotes the second, with its space,
    // so a message built from the hyphenated one would not match.
    callContactNumber(content, {"01711-000000", "01711 000000"});
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* bar = host.currentBar();
        // No bar yet means keep pumping, since the failure may be reported some event-loop turns
        // after the call.
        if (!bar) return false;
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("কল করা যায়নি। 01711 000000 নম্বরে কল করুন।")) {
                return true;
            }
        }
        return false;
    }));
}

// The navigator shown at `size` over a blank page, as a window a compact dialog opens over.
void showBlankPage(framework::Navigator& navigator, QSize size) {
    navigator.resize(size);
    navigator.push(std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new QWidget(parent); }, framework::RouteSettings{}));
    navigator.show();
    pumpTurns();
}

TEST(SmallFixesTest, CompactDialogOpensOverABarrierAndGrowsFrom96Percent) {
    ensureApp();
    framework::NavigatorKey key;
    framework::Navigator navigator(nullptr, &key);
    showBlankPage(navigator, QSize(800, 600));
    // Stays null until the builder runs, which is why the wait below tests the pointer before
    // asking whether it is visible.
    QWidget* body = nullptr;
    auto answer = showCompactDialog(&navigator, [&](QWidget* parent) {
        body = new QWidget(parent);
        body->setMinimumSize(100, 120);
        framework::setKey(body, QStringLiteral("compact-body"));
        return body;
    });
    ASSERT_TRUE(pumpUntil([&] { return body && body->isVisible(); }));
    auto* route = dynamic_cast<CompactDialogRoute*>(framework::Route::of(body));
    ASSERT_TRUE(route);
    EXPECT_EQ(route->maxWidth(), 360);
    EXPECT_EQ(route->barrierColor(), QColor(0, 0, 0, 191));
    EXPECT_TRUE(route->barrierDismissible());
    EXPECT_EQ(route->transitionDuration(), std::chrono::milliseconds(150));
    EXPECT_EQ(body->parentWidget()->accessibleName(), QStringLiteral("বন্ধ করুন"));
    // The box is still growing until progress reaches 1, so its width and position are read after
    // that.
    ASSERT_TRUE(pumpUntil([&] { return route->progress() >= 1.0; }, 3000));
    EXPECT_EQ(body->width(), 360);
    EXPECT_EQ(body->geometry().left(), (800 - 360) / 2);

    const QRect settled(100, 100, 300, 200);
    // At progress 0 the width is 300 * 0.96 = 288. Columns 100 to 399 have the integer centre 249,
    // and so do columns 106 to 393, so the box grows about a fixed centre.
    const QRect start = CompactDialogRoute::grownRect(settled, 0);
    EXPECT_EQ(start.width(), 288);
    EXPECT_EQ(start.center(), settled.center());
    EXPECT_EQ(CompactDialogRoute::grownRect(settled, 1), settled);

    framework::closeModal(body, std::any(7));
    ASSERT_TRUE(awaitFuture(answer));
    // any_cast throws unless the held type is exactly int, so this checks that the value passed to
    // closeModal() arrives with its type unchanged.
    EXPECT_EQ(std::any_cast<int>(answer.value()), 7);
}

// In a window narrower than the body's widest, the body keeps 10 pixels from each side.
TEST(SmallFixesTest, CompactDialogKeepsTenPixelsFromTheSidesOfANarrowWindow) {
    ensureApp();
    struct Case {
        QSize window;
        QSize bodyMinimum;
        int width;
    };
    // Both windows are too narrow for the 360-pixel body: 370 - 2 * 10 = 350 and 300 - 2 * 10 =
    // 280. The body's minimum of 100 is below both, so it does not decide the width.
    const Case cases[] = {
        {{370, 600}, {100, 120}, 350},
        {{300, 500}, {100, 120}, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        framework::NavigatorKey key;
        framework::Navigator navigator(nullptr, &key);
        showBlankPage(navigator, c.window);
        QWidget* body = nullptr;
        auto answer = showCompactDialog(&navigator, [&](QWidget* parent) {
            body = new QWidget(parent);
            body->setMinimumSize(c.bodyMinimum);
            return body;
        });
        ASSERT_TRUE(pumpUntil([&] { return body && body->isVisible(); }));
        auto* route = dynamic_cast<CompactDialogRoute*>(framework::Route::of(body));
        ASSERT_TRUE(route);
        ASSERT_TRUE(pumpUntil([&] { return route->progress() >= 1.0; }, 3000));
        EXPECT_EQ(body->geometry().left(), 10);
        EXPECT_EQ(body->width(), c.width);
        framework::closeModal(body);
        // Waits for the close to finish before the navigator and its key, both local to this pass,
        // are destroyed.
        ASSERT_TRUE(awaitFuture(answer));
    }
}

TEST(SmallFixesTest, CalculatorRecordsWriteAndReadTheirJson) {
    KhatianLocation location;
    location.district = "ঢাকা";
    location.jl = "12";
    location.analyzeCount = "2";
    // The dump is compared as text, so the order of the keys counts, and fields left unset must be
    // written as empty strings rather than left out.
    EXPECT_EQ(
        location.toJson().dump(),
        R"({"district":"ঢাকা","upazila":"","mouza":"","jl":"12","khatianType":"","khatianTypeCustom":"","khatianNo":"","totalOwners":"","analyzeCount":"2"})");
    EXPECT_EQ(KhatianLocation::fromJson(location.toJson()), location);
    // Reading accepts values of other JSON types: numbers and booleans become their text, null
    // becomes an empty string, and a top-level array gives a default record.
    const KhatianLocation lenient = KhatianLocation::fromJson(
        Json::parse(R"({"jl": 12, "totalOwners": 1.5, "khatianNo": true, "mouza": null})"));
    EXPECT_EQ(lenient.jl, "12");
    EXPECT_EQ(lenient.totalOwners, "1.5");
    EXPECT_EQ(lenient.khatianNo, "true");
    EXPECT_EQ(lenient.mouza, "");
    EXPECT_EQ(KhatianLocation::fromJson(Json::array()), KhatianLocation{});

    ReporterInfo reporter{"করিম", "আমিন", "01711000000"};
    EXPECT_EQ(reporter.toJson().dump(), R"({"name":"করিম","title":"আমিন","mobile":"01711000000"})");
    EXPECT_EQ(ReporterInfo::fromJson(reporter.toJson()), reporter);
    EXPECT_EQ(TofsilOwnerRow{}, (TofsilOwnerRow{"", ""}));
}

// Ya with nukta as one letter, never ya followed by the nukta sign.
bool precomposedOnly(const QString& text) {
    // U+09DF and the pair U+09AF U+09BC look alike but compare unequal. Unicode normalisation, NFC
    // included, yields the pair, so normalised text fails here. Text without any such letter fails
    // too.
    return text.contains(QChar(0x09DF)) && !text.contains(QStringLiteral("\u09AF\u09BC"));
}

TEST(SmallFixesTest, TextsUseThePrecomposedYa) {
    ensureApp();
    EXPECT_EQ(PrintHeaderFooter{}.footerNote,
              QStringLiteral("সার্ভে\u09DFারের স্বাক্ষরের জন্য নির্ধারিত অংশ"));
    const auto& slides = surveySlides();
    // Stops the test before the indexing below could run past the end of a shorter list.
    ASSERT_GE(slides.size(), 3u);
    EXPECT_EQ(slides[0].text, QStringLiteral("নকশা, প্লট ও পরিমাপ এক জা\u09DFগা\u09DF।"));
    EXPECT_TRUE(precomposedOnly(slides[0].pictureDescription));
    EXPECT_EQ(slides[1].text, QStringLiteral("সার্ভের ফাইল ও নকশা নি\u09DFে কাজ করুন।"));
    AppNoticesEntry entry(NoticesEntrySources{});
    bool found = false;
    for (QLabel* label : entry.findChildren<QLabel*>()) {
        found = found || label->text() == QStringLiteral("নির্দেশনা প\u09DCুন ও popup চালু/বন্ধ করুন");
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace quillmark::testing
