// The shared elements of the account pages offscreen: the text field's message line, the
// buttons' loading and disabled looks, the tabs, the strength meter, the digit filter, the brand
// lockup on light and dark, and the splash pieces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "services/account/account_motion.h"
#include "services/account/auth_buttons.h"
#include "services/account/auth_notice_banner.h"
#include "services/account/auth_tabs.h"
#include "services/account/auth_text_field.h"
#include "services/account/password_strength.h"
#include "services/account/registration_terms_note.h"
#include "services/account/support_chat_row.h"
#include "shell/app_services.h"
#include "shell/frame/brand_lockup.h"
#include "shell/frame/splash_pieces.h"
#include "shell/settings/service_links.h"
#include "tests/toolkit/framework/test_support.h"
#include "typing.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;

namespace {

class AuthElements : public ::testing::Test {
  protected:
    // Widgets cannot be built without a QApplication, so it has to exist before a test body makes
    // its first one.
    void SetUp() override { ensureApp(); }
};

TEST_F(AuthElements, TextFieldShowsTheErrorOverTheHelpTextAndTheHelpTextComesBack) {
    AuthTextFieldOptions options;
    // The key becomes the widget's object name, by which the pages and tests find the field again.
    options.key = QStringLiteral("register-email");
    options.helpText = QStringLiteral("এই ইমেইলে ৬ ডিজিটের যাচাই কোড যাবে");
    AuthTextField field(options);
    EXPECT_EQ(field.objectName(), QStringLiteral("register-email"));
    EXPECT_EQ(field.shownMessage(), options.helpText);
    EXPECT_FALSE(field.showsError());

    field.setError(QStringLiteral("ইমেইল ঠিকানা দিন"));
    EXPECT_EQ(field.shownMessage(), QStringLiteral("ইমেইল ঠিকানা দিন"));
    EXPECT_TRUE(field.showsError());
    // Besides no value, an empty string also counts as no error.
    field.setError(QString());  // an empty error shows the help text
    EXPECT_EQ(field.shownMessage(), options.helpText);
    field.setError(std::nullopt);
    EXPECT_EQ(field.shownMessage(), options.helpText);

    // A field without help text has nothing to fall back to once its error is gone.
    AuthTextFieldOptions bare;
    bare.key = QStringLiteral("login-password");
    AuthTextField plain(bare);
    plain.setError(std::nullopt);
    EXPECT_TRUE(plain.shownMessage().isEmpty());
    // isHidden() is asked because the field itself was never shown: isVisible() would be false
    // here even if the message line still took up room.
    EXPECT_TRUE(plain.findChild<QWidget*>(QStringLiteral("auth-field-message"))->isHidden());
}

TEST_F(AuthElements, HiddenTextFieldsEchoBulletsAndTheToggleNamesItsAction) {
    AuthTextFieldOptions options;
    options.key = QStringLiteral("login-password");
    options.hidden = true;
    AuthTextField field(options);
    EXPECT_EQ(field.input()->echoMode(), QLineEdit::Password);
    // Only the echo mode changes; the field can be hidden and shown again at run time by its
    // owner.
    field.setTextHidden(false);
    EXPECT_EQ(field.input()->echoMode(), QLineEdit::Normal);

    int presses = 0;
    PasswordVisibilityToggle toggle(true, [&] { ++presses; });
    // The tooltip names what a press will do and not the present state: while the password is
    // hidden it offers to show it.
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("পাসওয়ার্ড দেখুন"));
    toggle.setPasswordHidden(false);
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("পাসওয়ার্ড লুকান"));
    // The toggle reports the press through its callback. It holds no field, so the owner has to
    // change both the field and the toggle.
    toggle.click();
    EXPECT_EQ(presses, 1);
}

TEST_F(AuthElements, DigitFilterDropsOtherCharactersAndRefusesAnExtraDigit) {
    AuthTextFieldOptions options;
    options.key = QStringLiteral("register-mobile");
    // The limit counts the accepted digits, Latin and Bengali together.
    options.inputFilters = {digitEntryFilter(6)};
    AuthTextField field(options);
    field.show();
    field.input()->setFocus();
    // The blank, the letter and the hyphen are dropped. The Bengali digit stays as it was typed:
    // the filter does not turn it into a Latin one.
    quillmark::testing::typeKeys(field.input(), QStringLiteral("1 a২-3"));
    EXPECT_EQ(field.text(), QStringLiteral("1২3"));
    // Three more digits bring the field from three to exactly the limit of six.
    quillmark::testing::typeKeys(field.input(), QStringLiteral("৪56"));
    EXPECT_EQ(field.text(), QStringLiteral("1২3৪56"));
    quillmark::testing::typeKeys(field.input(), QStringLiteral("7"));
    EXPECT_EQ(field.text(), QStringLiteral("1২3৪56")) << "a seventh digit is not accepted";
}

TEST_F(AuthElements, PrimaryButtonIsEnabledOnlyWithAnActionAndWithoutLoading) {
    int presses = 0;
    AuthPrimaryButton button(QStringLiteral("প্রবেশ করুন"), AccountGlyph::login, [&] { ++presses; });
    // isVisible() is true only inside a shown window, so the checks on the two contents need the
    // button to be shown.
    button.show();
    auto* idle = framework::findByKey<QWidget>(&button, QStringLiteral("auth-button-idle"));
    auto* loading = framework::findByKey<QWidget>(&button, QStringLiteral("auth-button-loading"));
    // Both contents exist from the start; loading only changes which one is shown.
    ASSERT_TRUE(idle && loading);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(idle->isVisible());
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(button.contentOpacity(), 1.0);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("প্রবেশ করুন"));
    button.click();
    EXPECT_EQ(presses, 1);

    button.setLoading(true);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(loading->isVisible());
    // The idle content fades out as the loading one comes.
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return idle->isHidden(); }));
    EXPECT_EQ(button.contentOpacity(), 1.0) << "the loading look is not dimmed";
    EXPECT_EQ(loading->findChild<QLabel*>()->text(), QStringLiteral("অপেক্ষা করুন…"));
    // click() on a disabled button does nothing, so the count stays at 1.
    button.click();
    EXPECT_EQ(presses, 1);

    // Loading ends first, so that the missing action is the only reason left for the button being
    // disabled.
    button.setLoading(false);
    button.setOnPressed({});
    EXPECT_FALSE(button.isEnabled());
    // A button without an action is dimmed to 0.6, unlike the loading one, which is disabled too
    // but stays at full opacity.
    EXPECT_DOUBLE_EQ(button.contentOpacity(), 0.6);
}

TEST_F(AuthElements, TabsReportTheChosenSegmentAndShowTheOwnersChoice) {
    std::vector<int> chosen;
    AuthTabs tabs(0, {QStringLiteral("লগইন"), QStringLiteral("নতুন অ্যাকাউন্ট")},
                  [&](int index) { chosen.push_back(index); });
    EXPECT_TRUE(tabs.segment(0)->isChecked());
    // A click reports the index and leaves the choice as it was. The selection moves only when the
    // owner calls setSelected(), so an owner that refuses the change needs no step back.
    tabs.segment(1)->click();
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(tabs.segment(1)->isChecked()) << "the owner decides the selection";
    tabs.setSelected(1);
    EXPECT_TRUE(tabs.segment(1)->isChecked());
    EXPECT_FALSE(tabs.segment(0)->isChecked());
}

TEST_F(AuthElements, StrengthMeterFillsBarsAndNamesTheStrength) {
    // Weak, fair and strong fill one, two and three bars. The values are set out of order below,
    // so the bars have to be able to empty again as well as fill.
    PasswordStrengthMeter meter(PasswordStrength::weak);
    EXPECT_EQ(meter.filledBars(), 1);
    EXPECT_EQ(meter.text(),
              QStringLiteral("পাসওয়ার্ড ") + passwordStrengthLabel(PasswordStrength::weak));
    meter.setStrength(PasswordStrength::strong);
    EXPECT_EQ(meter.filledBars(), 3);
    EXPECT_EQ(meter.accessibleName(),
              QStringLiteral("পাসওয়ার্ড ") + passwordStrengthLabel(PasswordStrength::strong));
    meter.setStrength(PasswordStrength::fair);
    EXPECT_EQ(meter.filledBars(), 2);
}

TEST_F(AuthElements, NoticeBannerCloseButtonRunsItsAction) {
    int closed = 0;
    AuthNoticeBanner banner(QStringLiteral("ভুল"), AuthNoticeKind::error, [&] { ++closed; });
    EXPECT_EQ(banner.closeButton()->toolTip(), QStringLiteral("বন্ধ করুন"));
    banner.closeButton()->click();
    EXPECT_EQ(closed, 1);
    // The same banner takes a new text and kind, so a page need not build another one for its next
    // notice.
    banner.setNotice(QStringLiteral("তথ্য"), AuthNoticeKind::info);
    EXPECT_EQ(banner.text(), QStringLiteral("তথ্য"));
    EXPECT_EQ(banner.kind(), AuthNoticeKind::info);
}

TEST_F(AuthElements, SupportRowAndTermsNoteRunTheirActions) {
    int taps = 0;
    SupportChatRow row(QStringLiteral("০১৭১১০০০০০০"), [&] { ++taps; });
    // The spoken name leaves out the colon that the visible text has. The number appears in both
    // with the digits it was given.
    EXPECT_EQ(row.accessibleName(), QStringLiteral("সমস্যা হলে WhatsApp ০১৭১১০০০০০০"));
    EXPECT_EQ(row.plainText(), QStringLiteral("সমস্যা হলে WhatsApp: ০১৭১১০০০০০০"));
    // Asked of the size hint, so a layout gives the row this height even though its text is a
    // single line.
    EXPECT_GE(row.sizeHint().height(), 48);
    row.click();
    EXPECT_EQ(taps, 1);

    int terms = 0;
    RegistrationTermsNote note([&] { ++terms; });
    auto* link = framework::findByKey<QPushButton>(&note, QStringLiteral("auth-terms-link"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("শর্তাবলী ও গোপনীয়তা নীতি"));
    link->click();
    EXPECT_EQ(terms, 1);
}

// On the dark theme's button surface the Google mark stands in its white 30-pixel disc: white
// inside the disc beside the mark, the dark surface just outside it.
TEST_F(AuthElements, TheGoogleMarkSitsInAWhiteDiscOnTheDarkButton) {
    QWidget host;
    // The theme is set on the host, so that the button inside it takes the dark surface whatever
    // theme the application has.
    framework::overrideTheme(&host, framework::ThemeData::fromPalette(framework::Brightness::dark));
    host.resize(400, 120);
    auto* button = new GoogleSignInButton(
        QStringLiteral("Google দিয়ে লগইন করুন"), 18, [] {}, &host);
    button->setGeometry(10, 10, 380, 56);
    host.show();
    pumpTurns();
    auto* disc = button->findChild<QWidget*>(QStringLiteral("google-mark-disc"));
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->size(), QSize(30, 30));
    // The picture is in the button's own coordinates. The disc's geometry is relative to its
    // parent, so it fits this picture only while that parent lies at the button's origin.
    const QImage drawn = button->grab().toImage();
    const QPoint centre = disc->geometry().center();
    // Between the disc's edge and the 18-pixel mark.
    const QColor inside = drawn.pixelColor(centre + QPoint(0, 12));
    // The disc has a radius of 15 and the mark reaches 9 from the centre. An offset of 12
    // therefore falls on the bare disc, and one of 18 lands 3 pixels beyond its edge.
    const QColor outside = drawn.pixelColor(centre + QPoint(0, 18));
    // Lightness runs from 0 to 255; the wide bounds leave room for the exact shade of the dark
    // surface.
    EXPECT_GT(inside.lightness(), 240) << inside.name().toStdString();
    EXPECT_LT(outside.lightness(), 120) << outside.name().toStdString();
}

TEST_F(AuthElements, LockupWordmarkIsPrimaryOnLightAndWhiteOnDark) {
    QWidget host;
    framework::overrideTheme(&host,
                             framework::ThemeData::fromPalette(framework::Brightness::light));
    // Both lockups stand under the same light theme, so the white of the second one comes from its
    // own arguments and not from the theme.
    auto* onLight = new BrandLockup(40, 19, false, false, &host);
    auto* onDark = new BrandLockup(52, 26, true, true, &host);
    EXPECT_EQ(onLight->wordmarkColour(), framework::themeOf(&host).primary);
    EXPECT_EQ(onDark->wordmarkColour(), QColor(Qt::white));
    EXPECT_EQ(onLight->wordmark()->text(), QStringLiteral("Quillmark"));
    EXPECT_EQ(onLight->tagline(), nullptr);
    // The tagline label is missing altogether when it is not asked for, so it has to be checked
    // for null before its text is read.
    ASSERT_NE(onDark->tagline(), nullptr);
    EXPECT_EQ(onDark->tagline()->text(), QStringLiteral("জমি পরিমাপ ও মৌজা ম্যাপ"));
}

// The wordmark is set on a line 1.05 times its size (27.3 pixels at 26, 19.95 at 19), not on the
// font's own taller line, and the word is drawn whole inside it: its ink is as tall as the same
// word drawn with room to spare.
TEST_F(AuthElements, TheWordmarkStandsOnALineOfOnePointZeroFiveTimesItsSize) {
    // Gives the distance between the first and last row with ink, which is one less than the
    // number of rows. Both pictures are measured the same way, so only equality matters. A picture
    // without ink gives a negative number, as bottom stays at -1 and top at the height.
    const auto inkRows = [](const QImage& image) {
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Leaves out nearly transparent pixels and the light ones of the background and of
                // the letters' soft edges. It relies on the wordmark being dark, which is why the
                // light theme is used.
                if (c.alpha() > 100 && c.lightness() < 140) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return bottom - top;
    };
    // The logo and wordmark sizes used in the lockup test above; their lines are rounded up to
    // whole pixels, 27.3 to 28 and 19.95 to 20.
    for (const auto& [logo, size] : {std::pair{52.0, 26.0}, std::pair{40.0, 19.0}}) {
        QWidget host;
        framework::overrideTheme(&host,
                                 framework::ThemeData::fromPalette(framework::Brightness::light));
        auto* lockup = new BrandLockup(logo, size, false, false, &host);
        host.resize(400, 120);
        host.show();
        pumpTurns();
        QLabel* mark = lockup->wordmark();
        EXPECT_EQ(mark->height(), int(std::ceil(1.05 * size))) << size;
        QImage roomy(400, 200, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be filled before it is painted on and
        // measured.
        roomy.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is read below.
            QPainter painter(&roomy);
            painter.setFont(mark->font());
            painter.setPen(lockup->wordmarkColour());
            // Given as a point, the position is the start of the baseline. At y = 100 in a picture
            // 200 high, neither the tall letters nor the descending ones can be cut.
            painter.drawText(QPointF(10, 100), mark->text());
        }
        // The words stand at different heights in the two pictures, which does not matter because
        // only the extent of the ink is compared.
        EXPECT_EQ(inkRows(mark->grab().toImage()), inkRows(roomy)) << size;
    }
}

TEST_F(AuthElements, SplashProgressFillsAQuarterAtStartAndTheWholeBarAtTheEnd) {
    // The service's host is set to something else than the maker's address, so a line taken from
    // the wrong one would show.
    appServiceSeams().webHost = "https://quillmark.example";
    EXPECT_DOUBLE_EQ(SplashProgress::fillWidthFor(0), 30);
    EXPECT_DOUBLE_EQ(SplashProgress::fillWidthFor(1), 120);
    // The fill runs evenly from 30 to 120: half way is 30 + 0.5 * 90 = 75.
    EXPECT_DOUBLE_EQ(SplashProgress::fillWidthFor(0.5), 75);
    EXPECT_DOUBLE_EQ(SplashProgress::fillWidthFor(2), 120) << "values are clamped";
    // Under the bar: the maker's web address, not the service's host.
    const std::string savedAddress = serviceLinks().makerWebAddress;
    // The links are shared by the whole process, so the address has to be put back for the tests
    // that follow.
    serviceLinks().makerWebAddress = "maker.example";
    SplashProgress progress(0.4);
    // Restored before the check: the line keeps the address it read when the progress was built.
    serviceLinks().makerWebAddress = savedAddress;
    EXPECT_EQ(progress.hostLine()->text(), QStringLiteral("maker.example"));
    // The order matters as well as the words, because the lists are compared element by element.
    EXPECT_EQ(splashChipTexts(),
              (QStringList{QStringLiteral("মাপ"), QStringLiteral("নকশা"), QStringLiteral("ভাগবণ্টন"),
                           QStringLiteral("রিপোর্ট")}));
    SplashLogo logo;
    EXPECT_EQ(logo.objectName(), QStringLiteral("splash-logo"));
    EXPECT_EQ(logo.size(), QSize(230, 200));
}

TEST_F(AuthElements, SplashBackdropDropsItsBlobsInTheDarkTheme) {
    QWidget host;
    host.resize(800, 900);
    framework::ThemeHost* theme = framework::overrideTheme(
        &host, framework::ThemeData::fromPalette(framework::Brightness::light));
    auto* backdrop = new SplashBackdrop(&host);
    backdrop->resize(800, 900);
    host.show();
    pumpTurns();
    EXPECT_FALSE(backdrop->dark());
    // Stops the test on a wrong count, since the checks below index up to the sixth blob.
    ASSERT_EQ(backdrop->blobs().size(), 6);
    EXPECT_EQ(backdrop->blobs()[0]->diameter(), 360);
    EXPECT_EQ(backdrop->blobs()[0]->pos(), QPoint(-110, -140));
    // A blob 320 wide reaching 120 past the right edge of the 800-wide backdrop starts at x = 600.
    EXPECT_EQ(backdrop->blobs()[1]->pos(), QPoint(800 + 120 - 320, -40))
        << "held by the right edge";
    // Likewise a blob 400 high that hangs 160 below the bottom edge starts at y = 900 + 160 - 400
    // = 660.
    EXPECT_EQ(backdrop->blobs()[5]->pos().y(), 900 + 160 - 400) << "held by the bottom edge";

    // Changes the theme of the standing backdrop, which has to follow without being built anew.
    theme->setData(framework::ThemeData::fromPalette(framework::Brightness::dark));
    pumpTurns();
    EXPECT_TRUE(backdrop->dark());
    // The blobs are gone from the list and not merely hidden.
    EXPECT_TRUE(backdrop->blobs().isEmpty());
}

}  // namespace

namespace {

// The opacity a content of the button is painted at: its fade's, else whole while shown.
double shownOpacity(QWidget* part) {
    // A hidden content counts as 0 before its effect is looked at, since an effect's value says
    // nothing about a widget that is not painted.
    if (part->isHidden()) return 0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Going into loading and back, the leaving content fades out while the arriving one fades in
// over 150 ms, both in the middle of the button; without motion they change places at once.
TEST_F(AuthElements, ThePrimaryButtonsContentsCrossFadeWhileMotionIsOn) {
    // The same steps run with motion first and then without it, each round in a fresh window.
    for (const bool animationsOff : {false, true}) {
        QWidget host;
        framework::MediaSettings media;
        media.disableAnimations = animationsOff;
        // The settings are put on the host, from which the button inside takes them; they stand
        // before the button is made.
        framework::MediaSettingsHost settings(&host, media);
        auto* button =
            new AuthPrimaryButton(QStringLiteral("প্রবেশ করুন"), AccountGlyph::login, [] {}, &host);
        button->resize(320, 54);
        host.resize(320, 54);
        host.show();
        pumpTurns();
        auto* idle = framework::findByKey<QWidget>(button, QStringLiteral("auth-button-idle"));
        auto* busy = framework::findByKey<QWidget>(button, QStringLiteral("auth-button-loading"));
        ASSERT_TRUE(idle && busy);
        // The second round starts from the settled end of the first, so the way back is tested on
        // the same button.
        for (const bool loading : {true, false}) {
            QWidget* arriving = loading ? busy : idle;
            QWidget* leaving = loading ? idle : busy;
            button->setLoading(loading);
            // Looked up after the change and allowed to be null: without motion there need not be
            // an animation object at all.
            auto* fade = button->findChild<QVariantAnimation*>(
                QStringLiteral("auth-button-cross-fade"));
            const bool fading = fade && fade->state() == QAbstractAnimation::Running;
            EXPECT_EQ(fading, !animationsOff) << "animations off: " << animationsOff;
            if (fading) {
                EXPECT_EQ(fade->duration(), 150);
                // Paused and set to 75 of 150 ms, the fade is read exactly half way, however
                // slowly the test runs.
                fade->pause();
                fade->setCurrentTime(75);
                pumpTurns();
                EXPECT_NEAR(shownOpacity(arriving), 0.5, 0.05) << loading;
                EXPECT_NEAR(shownOpacity(leaving), 0.5, 0.05) << loading;
                // The two lie over each other, not side by side.
                EXPECT_EQ(arriving->geometry(), leaving->geometry()) << loading;
                const QPoint middle = button->rect().center();
                for (QWidget* part : {arriving, leaving}) {
                    // Joins the rectangles of the content's shown children, starting from an empty
                    // one. The content itself fills a wider area, so its own centre would not tell
                    // whether the glyph and text stand in the middle.
                    QRect ink;
                    for (QWidget* child : part->findChildren<QWidget*>()) {
                        if (!child->isHidden()) ink |= child->geometry();
                    }
                    // Two pixels of tolerance allow for the rounding of odd widths.
                    EXPECT_LE(std::abs(part->mapTo(button, ink.center()).x() - middle.x()), 2)
                        << loading;
                }
                // The fade has to run to its real end, because the settled look checked below is
                // set up there.
                fade->resume();
                ASSERT_TRUE(quillmark::testing::pumpUntil(
                    [&] { return fade->state() != QAbstractAnimation::Running; }));
                pumpTurns();
            }
            // Holds for both rounds: with motion after the fade has ended, without it directly
            // after setLoading().
            EXPECT_TRUE(arriving->isVisible()) << loading;
            EXPECT_FALSE(leaving->isVisible()) << loading;
            EXPECT_EQ(arriving->graphicsEffect(), nullptr) << "a settled content has no effect";
        }
    }
}

TEST_F(AuthElements, TheFieldMessageFadesInOnlyWhileMotionIsOn) {
    for (const bool animationsOff : {false, true}) {
        QWidget host;
        framework::MediaSettings media;
        media.disableAnimations = animationsOff;
        framework::MediaSettingsHost settings(&host, media);
        AuthTextFieldOptions options;
        options.key = QStringLiteral("register-name");
        auto* field = new AuthTextField(options, &host);
        host.show();
        pumpTurns();
        // Set only once the field is shown, so the message arrives on a visible page, as it does
        // when a form is checked.
        field->setError(QStringLiteral("আপনার নাম দিন"));
        auto* message = field->findChild<QWidget*>(QStringLiteral("auth-field-message"));
        // Asked right after setError() with no turns pumped in between, or the fade could already
        // be over.
        EXPECT_EQ(isFading(message), !animationsOff) << "animations off: " << animationsOff;
        // The message is there at once in both cases; motion changes only how it appears.
        EXPECT_TRUE(message->isVisible());
    }
}

}  // namespace
