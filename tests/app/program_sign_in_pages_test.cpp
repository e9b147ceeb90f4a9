// The sign-in card and the verification page as the assembled program shows them to someone not
// signed in, against a fake service: the tab switch's sliding fill, the forms' cross-fade with
// the card's height following, the notice's close icon, the terms line wrapping in a narrow
// window and the resend link's refresh icon.
#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>
#include <cstdlib>
#include <set>

#include "tests/app/program_fixture.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

const std::string kLogin = "/wp-json/quillmark/v1/auth/login";
const std::string kRegister = "/wp-json/quillmark/v1/auth/register";

// The fake service, listening before the program starts so that the program's settings name it.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

// The program started against the fake service, looked at from its first moment.
class StartUpTest : public ProgramTest {
  protected:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
    }
};

class SignInPagesTest : public ProgramTest {
  protected:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
        ASSERT_NE(waitShown(QStringLiteral("auth-tabs")), nullptr) << shownKeys();
        // The start-up veil goes before the page takes the pointer.
        ASSERT_TRUE(waitGone(QStringLiteral("splash-tagline")));
        // Each test starts on the login tab at rest.
        if (QWidget* login = findShown(QStringLiteral("auth-tab-0"))) click(login);
        ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("auth-form-1")); }));
        settle();
    }

    // Waits until no slide or switch of the card runs.
    static void settle() {
        ASSERT_TRUE(pumpUntil([] {
            for (const char* name : {"auth-tabs-slide", "auth-form-switch"}) {
                auto* animation =
                    programView()->findChild<QVariantAnimation*>(QString::fromLatin1(name));
                if (animation && animation->state() != QAbstractAnimation::Stopped) return false;
            }
            return true;
        }));
        pumpTurns(4);
    }

    static QVariantAnimation* animationNamed(const char* name) {
        return programView()->findChild<QVariantAnimation*>(QString::fromLatin1(name));
    }

    // Types `text` into the field keyed `fieldKey` with real clicks and keys, replacing what it
    // held (an empty text only clears it).
    static void typeInto(const QString& fieldKey, const QString& text) {
        QWidget* field = waitShown(fieldKey);
        ASSERT_NE(field, nullptr) << fieldKey.toStdString();
        auto* input = field->findChild<QLineEdit*>(QStringLiteral("auth-field-input"));
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, input->rect().center());
        if (!input->text().isEmpty()) {
            input->selectAll();
            QTest::keyClick(input, Qt::Key_Backspace);
        }
        QTest::keyClicks(input, text);
        pumpTurns(2);
    }
};

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// While the program starts, the veil's logo stands in its glow: without the logo asset the
// lockup's dark tile with its green quill, never an empty glow.
TEST_F(StartUpTest, TheStartUpVeilShowsTheLogoTileInItsGlow) {
    QWidget* logo = waitShown(QStringLiteral("splash-logo"));
    ASSERT_NE(logo, nullptr) << shownKeys();
    const QImage drawn = logo->grab().toImage();
    const QPoint centre = logo->rect().center();
    // The tile's very dark fill near its corner, inside the glow.
    const QColor fill = drawn.pixelColor(centre + QPoint(-70, 60));
    EXPECT_LT(fill.lightness(), 40) << fill.name().toStdString();
    int green = 0;
    for (int y = centre.y() - 80; y < centre.y() + 80; ++y) {
        for (int x = centre.x() - 80; x < centre.x() + 80; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.green() > 120 && c.green() > c.red() + 60 && c.green() > c.blue() + 40) ++green;
        }
    }
    EXPECT_GT(green, 200);
    shoot(QStringLiteral("start-up-veil"));
}

// The lockup's tile on the sign-in header glows softly in the brand green: beside the tile the
// band is greener than a little farther out.
TEST_F(SignInPagesTest, TheLockupTileGlowsOnTheBand) {
    QWidget* tile = findShown(QStringLiteral("brand-logo-tile"));
    auto* list = qobject_cast<QScrollArea*>(findShown(QStringLiteral("auth-shell-list")));
    ASSERT_TRUE(tile && list);
    QWidget* band = list->widget();
    const QImage drawn = band->grab().toImage();
    const QRect at(tile->mapTo(band, QPoint(0, 0)), tile->size());
    // The mean green excess over red of a 21-pixel upright strip at x, level with the tile.
    const auto greenness = [&](int x) {
        double total = 0;
        for (int y = at.center().y() - 10; y <= at.center().y() + 10; ++y) {
            const QColor c = drawn.pixelColor(x, y);
            total += c.green() - c.red();
        }
        return total / 21;
    };
    const double near = greenness(at.left() - 3);
    const double far = greenness(at.left() - 90);
    EXPECT_GT(near, far + 6) << near << " " << far;
    // Above the tile too, the glow shows.
    double above = 0;
    double farAbove = 0;
    for (int x = at.center().x() - 10; x <= at.center().x() + 10; ++x) {
        const QColor c = drawn.pixelColor(x, at.top() - 3);
        const QColor d = drawn.pixelColor(x, at.top() - 45);
        above += c.green() - c.red();
        farAbove += d.green() - d.red();
    }
    EXPECT_GT(above / 21, farAbove / 21 + 6) << above / 21 << " " << farAbove / 21;
    shoot(QStringLiteral("sign-in-lockup-glow"));
}

// The tab switch's fill lies under the chosen segment and slides to the other one over 280 ms
// with an ease-out cubic curve: midway it covers the gap between the two segments, which at rest
// shows the track.
TEST_F(SignInPagesTest, TheTabFillSlidesToTheChosenSegment) {
    QWidget* tabs = findShown(QStringLiteral("auth-tabs"));
    QWidget* first = findShown(QStringLiteral("auth-tab-0"));
    QWidget* second = findShown(QStringLiteral("auth-tab-1"));
    ASSERT_TRUE(tabs && first && second);
    // A point inside each segment's fill, clear of its label, and one in the gap between them.
    const QPoint inFirst = first->geometry().topLeft() + QPoint(8, first->height() / 2);
    const QPoint inSecond = second->geometry().topLeft() + QPoint(8, second->height() / 2);
    const QPoint gap((first->geometry().right() + second->geometry().left()) / 2,
                     first->geometry().center().y());
    const QImage atRest = tabs->grab().toImage();
    const QColor fill = atRest.pixelColor(inFirst);
    const QColor track = atRest.pixelColor(inSecond);
    ASSERT_GT(colourDistance(fill, track), 120)
        << fill.name().toStdString() << " " << track.name().toStdString();
    EXPECT_LT(colourDistance(atRest.pixelColor(gap), track), 30);
    shoot(QStringLiteral("sign-in-login"));

    click(second);
    QVariantAnimation* slide = animationNamed("auth-tabs-slide");
    ASSERT_NE(slide, nullptr);
    ASSERT_EQ(slide->state(), QAbstractAnimation::Running);
    EXPECT_EQ(slide->duration(), 280);
    EXPECT_EQ(slide->easingCurve().type(), QEasingCurve::OutCubic);
    // Held halfway, the fill stands over the gap.
    slide->pause();
    slide->setCurrentTime(140);
    const QImage midway = tabs->grab().toImage();
    EXPECT_LT(colourDistance(midway.pixelColor(gap), fill), 30)
        << midway.pixelColor(gap).name().toStdString();
    slide->resume();
    settle();
    const QImage after = tabs->grab().toImage();
    EXPECT_LT(colourDistance(after.pixelColor(inSecond), fill), 30);
    EXPECT_LT(colourDistance(after.pixelColor(inFirst), track), 30);
    EXPECT_LT(colourDistance(after.pixelColor(gap), track), 30);
}

// Switching tabs cross-fades the two forms at the top of the card, and the card's height moves
// from the one form's to the other's, not in one jump.
TEST_F(SignInPagesTest, SwitchingTabsCrossFadesTheFormsAndTheCardFollowsSmoothly) {
    QWidget* card = findShown(QStringLiteral("auth-card"));
    ASSERT_NE(card, nullptr);
    const int loginHeight = card->height();
    click(findShown(QStringLiteral("auth-switch-tab")));
    settle();
    const int registerHeight = card->height();
    ASSERT_GT(registerHeight, loginHeight + 100);
    EXPECT_EQ(findShown(QStringLiteral("auth-form-0")), nullptr);

    click(findShown(QStringLiteral("auth-tab-0")));
    QVariantAnimation* change = animationNamed("auth-form-switch");
    ASSERT_NE(change, nullptr);
    ASSERT_EQ(change->state(), QAbstractAnimation::Running);
    EXPECT_EQ(change->duration(), 280);
    EXPECT_EQ(change->easingCurve().type(), QEasingCurve::OutCubic);
    change->pause();
    change->setCurrentTime(140);
    pumpTurns(4);
    // Both forms show, both at the card's top; the leaving one is mostly faded out.
    QWidget* login = findShown(QStringLiteral("auth-form-0"));
    QWidget* registration = findShown(QStringLiteral("auth-form-1"));
    ASSERT_TRUE(login && registration);
    EXPECT_EQ(login->mapTo(card, QPoint(0, 0)), registration->mapTo(card, QPoint(0, 0)));
    auto* leaving = qobject_cast<QGraphicsOpacityEffect*>(registration->graphicsEffect());
    ASSERT_NE(leaving, nullptr);
    EXPECT_NEAR(leaving->opacity(),
                1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(0.5), 0.02);
    EXPECT_GT(card->height(), loginHeight + 10);
    EXPECT_LT(card->height(), registerHeight - 10);
    // The submit button stays under the forms' holder, inside the card.
    QWidget* submit = findShown(QStringLiteral("auth-submit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_LE(submit->mapTo(card, QPoint(0, submit->height())).y(), card->height());
    shoot(QStringLiteral("sign-in-switch-midway"));
    change->resume();
    settle();
    EXPECT_EQ(card->height(), loginHeight);
    EXPECT_EQ(findShown(QStringLiteral("auth-form-1")), nullptr);
    EXPECT_EQ(registration->graphicsEffect(), nullptr);
}

// A refused login shows the error notice on its tint; its close button carries the close icon
// (no text sign), and a click on it takes the notice away.
TEST_F(SignInPagesTest, TheNoticeClosesWithItsCloseIcon) {
    fakeService().replaceRoute(
        "POST", kLogin,
        ScriptedReply::json(401, R"({"error":{"code":"INVALID_CREDENTIALS","message":"no"}})"));
    typeInto(QStringLiteral("login-identifier"), QStringLiteral("rahim@example.com"));
    typeInto(QStringLiteral("login-password"), QStringLiteral("password1"));
    click(findShown(QStringLiteral("auth-submit")));
    QWidget* notice = waitShown(QStringLiteral("auth-notice"));
    ASSERT_NE(notice, nullptr);
    auto* text = notice->findChild<QLabel*>(QStringLiteral("auth-notice-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("ইমেইল/মোবাইল বা পাসওয়ার্ড মিলছে না। আবার দেখে দিন।"));
    // The banner lies on a light red tint inside a red outline, distinct from the card.
    const QImage banner = notice->grab().toImage();
    const QColor inside = banner.pixelColor(banner.width() / 2, 5);
    const QColor edge = banner.pixelColor(banner.width() / 2, 0);
    EXPECT_GT(inside.red() - inside.green(), 8) << inside.name().toStdString();
    EXPECT_GT(inside.lightness(), 200);
    EXPECT_GT(edge.red() - edge.green(), 80) << edge.name().toStdString();
    auto* close = notice->findChild<QAbstractButton*>(QStringLiteral("auth-notice-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty());
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    QWidget* icon = close->findChild<QWidget*>(QStringLiteral("auth-notice-close-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    // The icon is painted: the close button holds pixels of the notice's ink, not only its tint.
    const QImage drawn = close->grab().toImage();
    const QColor tint = drawn.pixelColor(1, 1);
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (colourDistance(drawn.pixelColor(x, y), tint) > 150) ++inked;
        }
    }
    EXPECT_GT(inked, 10);
    shoot(QStringLiteral("sign-in-notice"));
    click(close);
    EXPECT_TRUE(waitGone(QStringLiteral("auth-notice")));
}

// Pressing the login button turns its label into the waiting look by a cross-fade: halfway the
// button paints both contents over each other, each half faded, unlike its look at rest; the
// service's refusal brings the label back by a cross-fade too.
TEST_F(SignInPagesTest, TheSubmitButtonCrossFadesIntoItsWaitingLookAndBack) {
    fakeService().replaceRoute(
        "POST", kLogin,
        ScriptedReply::json(401, R"({"error":{"code":"INVALID_CREDENTIALS","message":"no"}})"));
    typeInto(QStringLiteral("login-identifier"), QStringLiteral("rahim@example.com"));
    typeInto(QStringLiteral("login-password"), QStringLiteral("password1"));
    QWidget* submit = findShown(QStringLiteral("auth-submit"));
    ASSERT_NE(submit, nullptr);
    auto* fade = submit->findChild<QVariantAnimation*>(QStringLiteral("auth-button-cross-fade"));
    auto* idle = submit->findChild<QWidget*>(QStringLiteral("auth-button-idle"));
    auto* waiting = submit->findChild<QWidget*>(QStringLiteral("auth-button-loading"));
    ASSERT_TRUE(fade && idle && waiting);
    const QImage atRest = submit->grab().toImage();
    // Halfway through the first fade, looked at the moment it starts (the service's answer may
    // come any turn after).
    struct Midway {
        QImage picture;
        bool bothShown = false;
        bool overEachOther = false;
        double idleOpacity = -1, waitingOpacity = -1;
    } midway;
    const auto opacityOf = [](QWidget* part) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    int fades = 0;
    // The watch ends with the test: the button lives on in the program.
    QObject watch;
    QObject::connect(
        fade, &QAbstractAnimation::stateChanged, &watch,
        [&](QAbstractAnimation::State now, QAbstractAnimation::State) {
            if (now != QAbstractAnimation::Running || fades++ > 0) return;
            EXPECT_EQ(fade->duration(), 150);
            fade->setCurrentTime(75);
            midway.picture = submit->grab().toImage();
            midway.bothShown = !idle->isHidden() && !waiting->isHidden();
            midway.overEachOther = idle->geometry() == waiting->geometry();
            midway.idleOpacity = opacityOf(idle);
            midway.waitingOpacity = opacityOf(waiting);
            if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
                programView()->grab().save(dir + QStringLiteral("/sign-in-submit-cross-fade.png"));
            }
        });
    click(submit);
    // The refusal comes; the label is back, at rest and undimmed.
    QWidget* notice = waitShown(QStringLiteral("auth-notice"));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return fade->state() == QAbstractAnimation::Stopped; }));
    EXPECT_TRUE(waiting->isHidden());
    EXPECT_FALSE(idle->isHidden());
    EXPECT_EQ(submit->graphicsEffect(), nullptr);
    EXPECT_EQ(fades, 2) << "one fade into the waiting look, one back";
    EXPECT_TRUE(midway.bothShown);
    EXPECT_TRUE(midway.overEachOther);
    EXPECT_NEAR(midway.idleOpacity, 0.5, 0.05);
    EXPECT_NEAR(midway.waitingOpacity, 0.5, 0.05);
    ASSERT_EQ(midway.picture.size(), atRest.size());
    int differing = 0;
    for (int y = 0; y < atRest.height(); ++y) {
        for (int x = 0; x < atRest.width(); ++x) {
            if (colourDistance(midway.picture.pixelColor(x, y), atRest.pixelColor(x, y)) > 60) {
                ++differing;
            }
        }
    }
    EXPECT_GT(differing, 40) << "halfway the label is already half faded";
    click(notice->findChild<QWidget*>(QStringLiteral("auth-notice-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("auth-notice")));
}

// In a narrow window the terms line under the registration form wraps between words: every
// piece of it, the link too, stays inside the card, on more than one line.
TEST_F(SignInPagesTest, TheTermsLineWrapsInANarrowWindow) {
    const QSize wide = programView()->size();
    programView()->resize(460, 800);
    click(findShown(QStringLiteral("auth-tab-1")));
    settle();
    QWidget* line = waitShown(QStringLiteral("auth-terms-line"));
    QWidget* card = findShown(QStringLiteral("auth-card"));
    ASSERT_TRUE(line && card);
    const QRect cardArea = card->rect();
    std::set<int> rows;
    int pieces = 0;
    for (QWidget* piece : line->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!piece->isVisible()) continue;
        ++pieces;
        const QRect inCard(piece->mapTo(card, QPoint(0, 0)), piece->size());
        EXPECT_TRUE(cardArea.contains(inCard)) << piece->objectName().toStdString();
        rows.insert(inCard.top());
    }
    EXPECT_GT(pieces, 3);
    EXPECT_GE(rows.size(), 2u);
    QWidget* link = findShown(QStringLiteral("auth-terms-link"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parentWidget(), line);
    shootPage(QStringLiteral("sign-in-narrow-register"), QStringLiteral("auth-terms-line"));
    programView()->resize(wide);
    pumpTurns(4);
}

// An error under a field comes with its line growing from nothing over 150 ms (the fields below
// slide down, not jump), and goes by shrinking away; focus alone moves no field.
TEST_F(SignInPagesTest, AFieldErrorLineGrowsInAndShrinksAway) {
    QWidget* identifier = findShown(QStringLiteral("login-identifier"));
    QWidget* password = findShown(QStringLiteral("login-password"));
    ASSERT_TRUE(identifier && password);
    QWidget* message = identifier->findChild<QWidget*>(QStringLiteral("auth-field-message"));
    auto* resize =
        identifier->findChild<QVariantAnimation*>(QStringLiteral("auth-field-message-size"));
    ASSERT_TRUE(message && resize);
    typeInto(QStringLiteral("login-identifier"), QString());
    typeInto(QStringLiteral("login-password"), QString());
    ASSERT_TRUE(pumpUntil([&] { return !message->isVisible(); }));
    QWidget* form = identifier->parentWidget();
    const int passwordTop = password->mapTo(form, QPoint(0, 0)).y();
    // Focusing the field above thickens its outline but moves nothing below it.
    typeInto(QStringLiteral("login-identifier"), QString());
    EXPECT_EQ(password->mapTo(form, QPoint(0, 0)).y(), passwordTop);

    click(findShown(QStringLiteral("auth-submit")));
    ASSERT_EQ(resize->state(), QAbstractAnimation::Running);
    EXPECT_EQ(resize->duration(), 150);
    resize->pause();
    resize->setCurrentTime(75);
    pumpTurns(4);
    const int midway = message->height();
    const int passwordMidway = password->mapTo(form, QPoint(0, 0)).y();
    resize->resume();
    ASSERT_TRUE(pumpUntil([&] { return resize->state() == QAbstractAnimation::Stopped; }));
    pumpTurns(4);
    const int full = message->height();
    auto* text = message->findChild<QLabel*>(QStringLiteral("auth-field-message-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("ইমেইল বা মোবাইল নাম্বার দিন"));
    EXPECT_GT(full, 10);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, full);
    const int passwordAfter = password->mapTo(form, QPoint(0, 0)).y();
    EXPECT_GT(passwordMidway, passwordTop);
    EXPECT_LT(passwordMidway, passwordAfter);

    // Typing clears the error: the line shrinks with its words still in it, then is gone.
    typeInto(QStringLiteral("login-identifier"), QStringLiteral("r"));
    ASSERT_EQ(resize->state(), QAbstractAnimation::Running);
    resize->pause();
    resize->setCurrentTime(75);
    pumpTurns(4);
    EXPECT_TRUE(message->isVisible());
    EXPECT_GT(message->height(), 0);
    EXPECT_LT(message->height(), full);
    EXPECT_EQ(text->text(), QStringLiteral("ইমেইল বা মোবাইল নাম্বার দিন"));
    resize->resume();
    ASSERT_TRUE(pumpUntil([&] { return !message->isVisible(); }));
    pumpTurns(4);
    EXPECT_EQ(password->mapTo(form, QPoint(0, 0)).y(), passwordTop);
}

// The strength meter's bars move to the colours of a new strength over 150 ms: halfway the bar
// that turns from the neutral colour to amber stands between the two.
TEST_F(SignInPagesTest, TheStrengthBarsChangeColourSmoothly) {
    click(findShown(QStringLiteral("auth-tab-1")));
    settle();
    typeInto(QStringLiteral("register-password"), QStringLiteral("abcdefg"));
    QWidget* meter = waitShown(QStringLiteral("register-password-strength"));
    ASSERT_NE(meter, nullptr);
    auto* change = meter->findChild<QVariantAnimation*>(QStringLiteral("strength-bars-change"));
    QWidget* second = meter->findChild<QWidget*>(QStringLiteral("strength-bar-1"));
    ASSERT_TRUE(change && second);
    ASSERT_TRUE(pumpUntil([&] { return change->state() == QAbstractAnimation::Stopped; }));
    pumpTurns(2);
    const auto colourOf = [](QWidget* bar) {
        return bar->grab().toImage().pixelColor(bar->width() / 2, bar->height() / 2);
    };
    const QColor neutral = colourOf(second);

    // The eighth character with a digit makes the password fair: two amber bars. The meter
    // follows on the screen's next build; the change is held halfway the moment it starts.
    bool held = false;
    const QMetaObject::Connection hold =
        QObject::connect(change, &QAbstractAnimation::stateChanged, change,
                         [&](QAbstractAnimation::State now, QAbstractAnimation::State) {
                             if (now != QAbstractAnimation::Running || held) return;
                             held = true;
                             change->pause();
                             change->setCurrentTime(75);
                         });
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    ASSERT_TRUE(pumpUntil([&] { return held; }));
    QObject::disconnect(hold);
    EXPECT_EQ(change->duration(), 150);
    pumpTurns(2);
    const QColor midway = colourOf(second);
    change->resume();
    ASSERT_TRUE(pumpUntil([&] { return change->state() == QAbstractAnimation::Stopped; }));
    pumpTurns(2);
    const QColor amber = colourOf(second);
    ASSERT_GT(colourDistance(neutral, amber), 100);
    EXPECT_GT(colourDistance(midway, neutral), 30) << midway.name().toStdString();
    EXPECT_GT(colourDistance(midway, amber), 30) << midway.name().toStdString();
    EXPECT_LT(colourDistance(colourOf(meter->findChild<QWidget*>(QStringLiteral("strength-bar-0"))),
                             amber),
              30);
    typeInto(QStringLiteral("register-password"), QString());
}

// With no support number configured the sign-in card leaves its WhatsApp row out: no line ends
// blank after "সমস্যা হলে WhatsApp:" and nothing offers a chat that cannot open.
TEST_F(SignInPagesTest, WithoutASupportNumberTheHelpRowIsLeftOut) {
    ASSERT_TRUE(qEnvironmentVariable("QUILLMARK_SUPPORT_NUMBER").isEmpty());
    ASSERT_NE(findKeyed(QStringLiteral("auth-help")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("auth-help")), nullptr);
    for (QLabel* label : programView()->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("WhatsApp")))
                << label->text().toStdString();
        }
    }
    shoot(QStringLiteral("sign-in-no-support-number"));
}

// After the registration is sent, the verification page opens with the code field focused and
// its hint "••••••" shown in it until a digit is typed, and the resend link carries a refresh
// icon beside its text.
TEST_F(SignInPagesTest, TheVerificationPageShowsTheCodeHintAndTheResendIcon) {
    fakeService().replaceRoute("POST", kRegister,
                               ScriptedReply::json(200, R"({"email":"karim@example.com"})"));
    click(findShown(QStringLiteral("auth-tab-1")));
    settle();
    typeInto(QStringLiteral("register-name"), QStringLiteral("Karim Mia"));
    typeInto(QStringLiteral("register-email"), QStringLiteral("karim@example.com"));
    typeInto(QStringLiteral("register-mobile"), QStringLiteral("01711223344"));
    typeInto(QStringLiteral("register-password"), QStringLiteral("Khet-2026a"));
    typeInto(QStringLiteral("register-confirm"), QStringLiteral("Khet-2026a"));
    click(findShown(QStringLiteral("auth-submit")));
    auto* resend = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("verify-resend")));
    ASSERT_NE(resend, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(resend));
    EXPECT_TRUE(resend->text().startsWith(QStringLiteral("আবার কোড পাঠান (")))
        << resend->text().toStdString();
    EXPECT_FALSE(resend->isEnabled());
    ASSERT_FALSE(resend->icon().isNull());
    // The icon is drawn before the text: the button's left part holds the icon's pixels.
    const QImage glyph = resend->icon().pixmap(18, 18, QIcon::Disabled).toImage();
    int opaque = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.pixelColor(x, y).alpha() > 128) ++opaque;
        }
    }
    EXPECT_GT(opaque, 20);
    shoot(QStringLiteral("verify-page"));
    // No support number is configured here: the help row is left out, not shown blank.
    EXPECT_EQ(findShown(QStringLiteral("verify-help")), nullptr);

    QWidget* code = findShown(QStringLiteral("verify-code"));
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return code->hasFocus(); }));
    auto* hint = qobject_cast<QLabel*>(findShown(QStringLiteral("verify-code-hint")));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("••••••"));
    // The hint is painted in the middle of the field: pixels unlike the field's fill there.
    const auto inkedInMiddle = [&] {
        const QImage drawn = code->grab().toImage();
        const QColor fill = drawn.pixelColor(6, drawn.height() / 2);
        int inked = 0;
        for (int x = drawn.width() / 2 - 60; x < drawn.width() / 2 + 60; ++x) {
            if (colourDistance(drawn.pixelColor(x, drawn.height() / 2), fill) > 60) ++inked;
        }
        return inked;
    };
    EXPECT_GT(inkedInMiddle(), 6);
    QTest::keyClicks(code, QStringLiteral("4"));
    pumpTurns(2);
    EXPECT_EQ(findShown(QStringLiteral("verify-code-hint")), nullptr);
    QTest::keyClick(code, Qt::Key_Backspace);
    pumpTurns(2);
    EXPECT_NE(findShown(QStringLiteral("verify-code-hint")), nullptr);
    click(findShown(QStringLiteral("verify-back")));
    EXPECT_TRUE(waitGone(QStringLiteral("verify-resend")));
}

}  // namespace
}  // namespace quillmark::program_test
