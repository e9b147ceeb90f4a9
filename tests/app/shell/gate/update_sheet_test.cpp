// The update sheet the gate shows after a check, the notification offer, and the backdrop blur.
#include "shell/gate/update_sheet.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "framework/navigator.h"
#include "gate_fixture.h"
#include "services/updates/push_messaging.h"
#include "services/updates/update_check_installer.h"
#include "services/updates/update_checker.h"
#include "services/updates/update_offer_body.h"
#include "shell/common/bengali_text.h"
#include "tests/app/services/client/fake_web_service.h"
#include "shell/app_keys.h"
#include "shell/gate/backdrop_blur.h"
#include "shell/tabs/tab_commands.h"

using namespace quillmark;
using namespace std::chrono_literals;
using framework::AppLifecycleState;
using framework::findByKey;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

UpdateCheckResult updateResult(bool mandatory) {
    UpdateCheckResult r;
    r.available = true;
    r.mandatory = mandatory;
    WindowsUpdateEntry w;
    w.versionName = "3.1.0";
    w.versionCode = 310;
    w.mandatory = mandatory;
    w.changelog = "নতুন টুল";
    r.windowsEntry = w;
    return r;
}

class OfferPlatform final : public PushMessagingPlatform {
  public:
    bool available() const override { return true; }
    framework::Future<bool> permissionGranted() override { return framework::readyFuture(granted); }
    framework::Future<bool> requestPermission() override {
        ++requests;
        granted = true;
        return framework::readyFuture(true);
    }
    framework::Future<void> unregisterDevice(const AuthSession&) override {
        return framework::readyFuture();
    }
    framework::Future<void> deleteToken() override { return framework::readyFuture(); }
    framework::Future<void> syncRegistration(const std::optional<AuthSession>&) override {
        return framework::readyFuture();
    }
    bool granted = false;
    int requests = 0;
};

}  // namespace

class UpdateSheetTest : public quillmark::testing::RootGateFixture {
  protected:
    framework::Navigator* navigator() const { return rootNavigatorKey().currentState(); }
    QWidget* sheet() const { return findByKey<QWidget>(view.get(), "update-sheet"); }
    QWidget* barrier() const { return findByKey<QWidget>(view.get(), "update-sheet-barrier"); }
    QWidget* body() const { return findByKey<QWidget>(view.get(), "update-offer-body"); }
    UpdateSheetRoute* route() const {
        return navigator() ? dynamic_cast<UpdateSheetRoute*>(navigator()->currentRoute()) : nullptr;
    }
    void tapOutside() {
        QTest::mouseClick(barrier(), Qt::LeftButton, {}, QPoint(10, 10));
        pumpTurns();
    }
    // Offers the optional update of a 50,000-byte installer whose answer `service` holds open,
    // and starts its download with a click on the offer.
    void startHeldDownload(quillmark::testing::FakeWebService& service);
};

TEST_F(UpdateSheetTest, RequiredUpdateShowsABlockingSheetThatATapOutsideDoesNotClose) {
    updates->answer = updateResult(true);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr && route() != nullptr; }));
    EXPECT_EQ(route()->settings().name, "/update");
    EXPECT_TRUE(route()->offer().blocking);
    EXPECT_EQ(route()->offer().appEntry.version, "3.1.0") << "the Windows entry is offered";
    ASSERT_TRUE(route()->offer().windowsEntry.has_value());
    EXPECT_EQ(route()->offer().windowsEntry->versionCode, 310);
    EXPECT_FALSE(route()->barrierDismissible());
    EXPECT_TRUE(barrier()->accessibleName().isEmpty()) << "no barrier label";
    EXPECT_EQ(findByKey<QWidget>(view.get(), "update-offer-close"), nullptr);

    tapOutside();
    EXPECT_NE(route(), nullptr) << "a tap outside does not close the blocking sheet";
    EXPECT_TRUE(gateState()->updateCheckRunning()) << "the check waits for the sheet";

    navigator()->pop();
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
}

// The window's back actions (an Escape nobody took, Alt+Left, the back key and the mouse's back
// button) go back on the root navigator: a required offer refuses them.
TEST_F(UpdateSheetTest, TheWindowsBackActionLeavesARequiredOfferOpen) {
    updates->answer = updateResult(true);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr && route() != nullptr; }));
    pumpTurns(4);
    popRootRoute();
    pumpTurns(4);
    EXPECT_NE(route(), nullptr) << "the back action does not close a required offer";
    EXPECT_NE(sheet(), nullptr);
    EXPECT_TRUE(gateState()->updateCheckRunning()) << "the check waits for the sheet";

    navigator()->pop();
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
}

TEST_F(UpdateSheetTest, TheWindowsBackActionClosesAnOptionalOffer) {
    updates->answer = updateResult(false);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr && route() != nullptr; }));
    pumpTurns(4);
    popRootRoute();
    ASSERT_TRUE(pumpUntil([&] { return route() == nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
}

TEST_F(UpdateSheetTest, OptionalUpdateShowsASheetThatATapOutsideCloses) {
    updates->answer = updateResult(false);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return route() != nullptr; }));
    EXPECT_FALSE(route()->offer().blocking);
    EXPECT_TRUE(route()->barrierDismissible());
    EXPECT_EQ(barrier()->accessibleName(), "বন্ধ করুন");

    tapOutside();
    ASSERT_TRUE(pumpUntil([&] { return route() == nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
}

// The service's manifest offering build 120 over an installed 100, optional.
class ManifestService {
  public:
    explicit ManifestService(quillmark::testing::FakeClock& clock) {
        http->fallback = quillmark::testing::FakeHttpClient::ok(
            R"({"windows":{"version_name":"1.2.0","version_code":120,)"
            R"("url":"https://quillmark.example/downloads/Quillmark-Setup-120.exe",)"
            R"("sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",)"
            R"("size":1234,"mandatory":false}})");
        ServiceUpdateChecker::Collaborators c;
        c.webHost = "https://quillmark.example";
        c.http = http;
        c.packageInfo = [] {
            return framework::readyFuture(std::optional<ClientHeaders::PackageInfo>(
                ClientHeaders::PackageInfo{"100", "com.quillmark.windows"}));
        };
        c.appDataFolder = fixedFolder(folder.path().toStdString());
        c.clock = clock.clock();
        checker = std::make_unique<ServiceUpdateChecker>(std::move(c));
    }
    std::size_t fetches() const { return http->requests.size(); }

    QTemporaryDir folder;
    std::shared_ptr<quillmark::testing::FakeHttpClient> http =
        std::make_shared<quillmark::testing::FakeHttpClient>();
    std::unique_ptr<ServiceUpdateChecker> checker;
};

TEST_F(UpdateSheetTest, AnOptionalOfferDoesNotComeBackEachTimeTheWindowRegainsFocus) {
    ManifestService service(clock);
    configure(native.call());
    // The gate and the checker share the app data folder, as in the program.
    rootGateEnvironment().updates = service.checker.get();
    rootGateEnvironment().appDataFolder = fixedFolder(service.folder.path().toStdString());
    start();
    ASSERT_TRUE(pumpUntil([&] { return route() != nullptr; })) << "the start-up check is forced";
    EXPECT_EQ(service.fetches(), 1u);
    tapOutside();
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));

    auto refocus = [&] {
        lifecycle.moveTo(AppLifecycleState::inactive);
        lifecycle.moveTo(AppLifecycleState::resumed);
        pumpTurns(6);
    };
    clock.advance(std::chrono::minutes(29));
    refocus();
    refocus();
    timers.fire(1800s);
    pumpTurns(6);
    EXPECT_EQ(service.fetches(), 1u) << "29 minutes after the last fetch nothing is asked";
    EXPECT_EQ(route(), nullptr) << "and the dismissed offer stays away";

    clock.advance(std::chrono::minutes(2));
    refocus();
    EXPECT_EQ(service.fetches(), 2u) << "more than 30 minutes later the check runs again";
    ASSERT_TRUE(pumpUntil([&] { return route() != nullptr; }));
    tapOutside();
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    refocus();
    EXPECT_EQ(service.fetches(), 2u) << "that fetch is the new reference";
}

TEST_F(UpdateSheetTest, AnUnreadableLastCheckDoesNotHoldTheCheckBack) {
    ManifestService service(clock);
    configure(native.call());
    rootGateEnvironment().updates = service.checker.get();
    rootGateEnvironment().appDataFolder = fixedFolder(service.folder.path().toStdString());
    start();
    ASSERT_TRUE(pumpUntil([&] { return route() != nullptr; }));
    tapOutside();
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    for (const char* state : {R"({"last_check":"gestern"})", R"({"last_check":17})", "[1]"}) {
        QFile file(service.folder.path() + "/update_state.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(state);
        file.close();
        const std::size_t before = service.fetches();
        lifecycle.moveTo(AppLifecycleState::inactive);
        lifecycle.moveTo(AppLifecycleState::resumed);
        ASSERT_TRUE(pumpUntil([&] { return route() != nullptr; })) << state;
        EXPECT_EQ(service.fetches(), before + 1) << state;
        tapOutside();
        ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    }
}

TEST_F(UpdateSheetTest, NoUpdateShowsNothing) {
    UpdateCheckResult current;
    current.available = false;
    updates->answer = current;
    configure(native.call());
    start();
    settle();
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(UpdateSheetTest, SheetSitsAtTheBottomCentreAtMostFiveHundredSixtyWide) {
    updates->answer = updateResult(false);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return route() != nullptr && body() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !navigator()->isTransitioning(); }));
    EXPECT_EQ(route()->transitionDuration(), 320ms);
    EXPECT_DOUBLE_EQ(route()->easedProgress(), 1.0);
    EXPECT_EQ(sheet()->size(), navigator()->size()) << "the sheet fills the window";
    const QRect b = body()->geometry();
    EXPECT_EQ(b.width(), 560);
    EXPECT_EQ(b.left(), (sheet()->width() - 560) / 2);
    EXPECT_EQ(b.bottom(), sheet()->height() - 1);
    EXPECT_EQ(findByKey<QLabel>(body(), "update-offer-version")->text(), "Quillmark 3.1.0");

    view->resize(500, 600);
    navigator()->resize(500, 600);
    pumpTurns();
    EXPECT_EQ(body()->width(), 500) << "narrower windows give the body their width";
}

TEST_F(UpdateSheetTest, TheUpdatesLayerSuppliesTheOffersBody) {
    UpdateOffer seen;
    updateOfferBodyBuilder() = [&](QWidget* parent, const UpdateOffer& offer) -> QWidget* {
        seen = offer;
        auto* w = new QLabel("offer", parent);
        framework::setKey(w, "custom-offer");
        w->setMinimumHeight(200);
        return w;
    };
    updates->answer = updateResult(true);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(view.get(), "custom-offer"); }));
    EXPECT_TRUE(seen.blocking);
    EXPECT_EQ(seen.appEntry.version, "3.1.0");
    updateOfferBodyBuilder() = nullptr;
    navigator()->pop();
    pumpTurns();
}

TEST_F(UpdateSheetTest, SheetEasesOutWhileOpeningAndInWhileClosing) {
    framework::setPlatformDisableAnimations(false);
    updates->answer = updateResult(false);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return route() != nullptr; }));
    UpdateSheetRoute* opening = route();
    ASSERT_TRUE(pumpUntil([&] { return opening->easedProgress() > 0.0; }));
    // On the way in the eased value runs ahead of the linear one (ease-out), on the way out it
    // lags behind (ease-in).
    const double in = opening->easedProgress();
    EXPECT_GE(in, opening->progress());
    ASSERT_TRUE(pumpUntil([&] { return !navigator()->isTransitioning(); }, 3000));
    auto sheetRoute = navigator()->currentRoute();
    navigator()->pop();
    ASSERT_TRUE(pumpUntil([&] { return opening->easedProgress() < 1.0; }));
    EXPECT_LE(opening->easedProgress(), opening->progress());
    (void)sheetRoute;
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->updateCheckRunning(); }, 3000));
}

TEST_F(UpdateSheetTest, OfferShowsOnceWherePushIsAvailableAndAllowingAsksPermission) {
    auto platform = std::make_shared<OfferPlatform>();
    usePushPlatform(platform);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(view.get(), "push-offer-dialog"); }));
    EXPECT_EQ(findByKey<QLabel>(view.get(), "push-offer-title")->text(),
              "ফোনে নোটিফিকেশন চালু করবেন?");
    EXPECT_EQ(findByKey<QLabel>(view.get(), "push-offer-text")->text(),
              "Quillmark-এর প্রকাশিত নোটিশ ফোনের notification bar-এ পেতে পারেন। চালু করলে "
              "Android-এর অনুমতির popup খুলবে। Popup নোটিশের পছন্দ আলাদা থাকবে।");
    EXPECT_EQ(findByKey<QPushButton>(view.get(), "push-offer-later")->text(), "এখন নয়");
    auto* allow = findByKey<QPushButton>(view.get(), "push-offer-allow");
    EXPECT_EQ(allow->text(), "অনুমতি দিন");
    EXPECT_TRUE(push->offerShown()) << "marked as shown before it is answered";
    EXPECT_TRUE(gateState()->notificationOfferRunning());
    gateState()->offerNotifications();

    QTest::mouseClick(allow, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->notificationOfferRunning(); }));
    EXPECT_EQ(count("push.allow"), 1);
    EXPECT_EQ(platform->requests, 1);
    EXPECT_TRUE(push->consent());
    EXPECT_EQ(findByKey<QWidget>(view.get(), "push-offer-dialog"), nullptr);

    gateState()->offerNotifications();
    pumpTurns(10);
    EXPECT_EQ(findByKey<QWidget>(view.get(), "push-offer-dialog"), nullptr)
        << "the offer shows once";
}

TEST_F(UpdateSheetTest, DecliningTheOfferAsksNothing) {
    auto platform = std::make_shared<OfferPlatform>();
    usePushPlatform(platform);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return findByKey<QWidget>(view.get(), "push-offer-later"); }));
    QTest::mouseClick(findByKey<QPushButton>(view.get(), "push-offer-later"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !gateState()->notificationOfferRunning(); }));
    EXPECT_EQ(count("push.allow"), 0);
    EXPECT_EQ(platform->requests, 0);
    EXPECT_FALSE(push->consent());
}

TEST(BackdropBlurTest, SpreadsLightEvenlyAndKeepsFlatAreasFlat) {
    QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(90, 120, 150));
    const QImage flatBlurred = gaussianBlurred(flat, 6.0);
    EXPECT_EQ(flatBlurred.size(), flat.size());
    EXPECT_EQ(flatBlurred.pixelColor(0, 0), QColor(90, 120, 150));
    EXPECT_EQ(flatBlurred.pixelColor(20, 15), QColor(90, 120, 150));

    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::black);
    dot.setPixelColor(20, 20, Qt::white);
    const QImage spread = gaussianBlurred(dot, 2.0);
    EXPECT_LT(spread.pixelColor(20, 20).red(), 255);
    EXPECT_GT(spread.pixelColor(22, 20).red(), 0);
    EXPECT_EQ(spread.pixelColor(22, 20).red(), spread.pixelColor(18, 20).red()) << "symmetric";
    EXPECT_EQ(spread.pixelColor(20, 22).red(), spread.pixelColor(22, 20).red());
    EXPECT_GT(spread.pixelColor(21, 20).red(), spread.pixelColor(22, 20).red());

    const QImage half = backdropBlurred(flat, 6.0);
    EXPECT_EQ(half.size(), QSize(20, 15));
}

namespace {

// In-app installation switched on for one case, with the update folder in a private temporary
// folder and the offer's body of the updates layer.
class InAppInstall {
  public:
    InAppInstall() {
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_.path().toUtf8());
        inAppInstallBuildSwitch() = true;
        installUpdateOfferBody();
    }
    ~InAppInstall() {
        updateOfferBodyBuilder() = nullptr;
        inAppInstallBuildSwitch() = false;
        if (savedTmp_.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", savedTmp_);
        }
    }
    QString updateFolder() const { return tmp_.path() + "/Quillmark-update"; }
    QStringList files() const { return QDir(updateFolder()).entryList(QDir::Files); }

  private:
    QTemporaryDir tmp_;
    QByteArray savedTmp_;
};

constexpr const char* kInstallerPath = "/downloads/Quillmark-Setup-120.exe";

// The offer of build 120 whose installer the fake service serves.
UpdateCheckResult servedUpdate(const quillmark::testing::FakeWebService& service,
                               const std::string& payload, bool mandatory) {
    UpdateCheckResult r;
    r.available = true;
    r.mandatory = mandatory;
    WindowsUpdateEntry w;
    w.versionName = "1.2.0";
    w.versionCode = 120;
    w.url = service.origin() + kInstallerPath;
    w.size = static_cast<std::int64_t>(payload.size());
    w.sha256 = QCryptographicHash::hash(QByteArray::fromStdString(payload),
                                        QCryptographicHash::Sha256)
                   .toHex()
                   .toStdString();
    w.mandatory = mandatory;
    r.windowsEntry = w;
    return r;
}

QString shownText(QWidget* root, const char* key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<none>");
}

bool shown(QWidget* root, const char* key) {
    auto* widget = findByKey<QWidget>(root, key);
    return widget && widget->isVisibleTo(root);
}

}  // namespace

TEST_F(UpdateSheetTest, InAppUpdateDownloadsTheInstallerAndHandsItToTheNativeUpdater) {
    InAppInstall inApp;
    quillmark::testing::FakeWebService service;
    const std::string payload = std::string(300'000, 'q') + "-setup";
    service.route("GET", kInstallerPath, quillmark::testing::ScriptedReply::raw(200, payload));
    service.route("GET", std::string(kInstallerPath) + ".p7s",
                  quillmark::testing::ScriptedReply::raw(200, "signature-bytes"));
    updates->answer = servedUpdate(service, payload, false);

    embedding::MessageHub channels;
    embedding::MethodChannel updater(&channels.platformSide(), "quillmark/updater");
    std::vector<embedding::MethodCall> calls;
    std::unique_ptr<embedding::MethodResult> pending;
    updater.setMethodCallHandler(
        [&](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            calls.push_back(call);
            pending = std::move(result);
        });
    configure(native.call());
    start(&channels.appSide());
    ASSERT_TRUE(pumpUntil([&] { return body() != nullptr; }));
    auto* offer = dynamic_cast<UpdateOfferBody*>(body());
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->inAppMode());
    auto* update = findByKey<QPushButton>(body(), "update-offer-update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "এখনই আপডেট করুন");
    EXPECT_TRUE(shown(body(), "update-offer-later"));
    EXPECT_FALSE(shown(body(), "update-offer-website"));
    ASSERT_TRUE(pumpUntil([&] { return !navigator()->isTransitioning(); }));

    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }, 10000));
    pumpTurns();
    EXPECT_EQ(shownText(body(), "update-progress-text"), "ফাইলটি আসল Quillmark কিনা যাচাই হচ্ছে…");
    EXPECT_FALSE(shown(body(), "update-offer-update"));
    EXPECT_FALSE(shown(body(), "update-offer-cancel"));
    EXPECT_FALSE(shown(body(), "update-offer-later"));
    tapOutside();
    EXPECT_NE(route(), nullptr) << "a running installation keeps the optional offer open";

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "installUpdate");
    const auto* args = calls[0].arguments.getIf<embedding::EncodableMap>();
    ASSERT_NE(args, nullptr);
    auto arg = [&](const char* key) { return args->at(embedding::EncodableValue(key)); };
    const QString installer = inApp.updateFolder() + "/Quillmark-Setup-120.exe";
    EXPECT_EQ(arg("path"), embedding::EncodableValue(installer.toStdString()));
    EXPECT_EQ(arg("sha256"), embedding::EncodableValue(updates->answer->windowsEntry->sha256));
    EXPECT_EQ(arg("size"), embedding::EncodableValue(static_cast<std::int64_t>(payload.size())));
    EXPECT_EQ(arg("publisher"), embedding::EncodableValue(installerPublisherSetting()));
    const std::string log = (inApp.updateFolder() + "/install-120.log").toStdString();
    EXPECT_EQ(arg("arguments"),
              embedding::EncodableValue(embedding::EncodableList{
                  embedding::EncodableValue("/VERYSILENT"),
                  embedding::EncodableValue("/SUPPRESSMSGBOXES"),
                  embedding::EncodableValue("/NORESTART"),
                  embedding::EncodableValue("/CLOSEAPPLICATIONS"),
                  embedding::EncodableValue("/LOG=\"" + log + "\"")}));
    QFile file(installer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), payload);
    QFile signature(installer + ".p7s");
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    EXPECT_EQ(signature.readAll(), "signature-bytes") << "the signature lies beside the installer";
    EXPECT_EQ(inApp.files(), (QStringList{"Quillmark-Setup-120.exe", "Quillmark-Setup-120.exe.p7s"}));

    pending->success(embedding::EncodableValue(embedding::EncodableMap{
        {embedding::EncodableValue("launched"), embedding::EncodableValue(true)}}));
    ASSERT_TRUE(pumpUntil([&] { return offer->phase() == UpdateInstallPhase::launching; }));
    pumpTurns();
    EXPECT_EQ(shownText(body(), "update-progress-text"),
              "ইনস্টল শুরু হয়েছে। Quillmark এখন বন্ধ হয়ে নতুন সংস্করণে আপডেট হবে।");
    auto* bar = findByKey<QProgressBar>(body(), "update-progress-bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the bar is full";
    updater.setMethodCallHandler(nullptr);
    stopApp();
    channels.shutdown();
}

TEST_F(UpdateSheetTest, InAppUpdateFailuresShowTheirTextAndARetryTriesAgain) {
    struct Case {
        const char* code;  // the updater's error, or empty when nobody answers the method
        std::string text;
    };
    const std::vector<Case> cases = {
        {"wrong-publisher", "ফাইলটিতে Quillmark-এর ডিজিটাল স্বাক্ষর পাওয়া যায়নি"},
        {"untrusted", "ফাইলটিতে Quillmark-এর ডিজিটাল স্বাক্ষর পাওয়া যায়নি"},
        {"hash-mismatch", "নামানো ফাইলটি সার্ভারের তথ্যের সাথে মেলেনি"},
        {"launch-failed", "ইনস্টলার চালু করা যায়নি।"},
        {"", "ইনস্টলার চালু করা যায়নি।"},
    };
    InAppInstall inApp;
    quillmark::testing::FakeWebService service;
    const std::string payload = "installer bytes";
    service.route("GET", kInstallerPath, quillmark::testing::ScriptedReply::raw(200, payload));
    updates->answer = servedUpdate(service, payload, true);
    embedding::MessageHub channels;
    embedding::MethodChannel updater(&channels.platformSide(), "quillmark/updater");
    std::size_t next = 0;
    int calls = 0;
    updater.setMethodCallHandler(
        [&](const embedding::MethodCall&, std::unique_ptr<embedding::MethodResult> result) {
            ++calls;
            const char* code = cases[next].code;
            if (*code) {
                result->error(code, "refused");
            } else {
                result->notImplemented();
            }
        });
    configure(native.call());
    start(&channels.appSide());
    ASSERT_TRUE(pumpUntil([&] { return body() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !navigator()->isTransitioning(); }));
    for (next = 0; next < cases.size(); ++next) {
        const Case& c = cases[next];
        auto* update = findByKey<QPushButton>(body(), "update-offer-update");
        ASSERT_TRUE(shown(body(), "update-offer-update")) << c.code;
        QTest::mouseClick(update, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return calls == static_cast<int>(next) + 1; }, 10000))
            << c.code;
        ASSERT_TRUE(pumpUntil([&] { return shown(body(), "update-offer-error"); })) << c.code;
        const QString text = shownText(body(), "update-offer-error-text");
        EXPECT_TRUE(text.startsWith(QString::fromStdString(c.text))) << c.code << ": "
                                                                     << text.toStdString();
        EXPECT_EQ(update->text(), "আবার চেষ্টা করুন") << c.code;
        EXPECT_TRUE(shown(body(), "update-offer-website")) << c.code;
        EXPECT_FALSE(shown(body(), "update-offer-later")) << "a required update cannot wait";
        EXPECT_TRUE(shown(body(), "update-offer-lock")) << c.code;
        EXPECT_FALSE(shown(body(), "update-progress")) << c.code;
    }
    EXPECT_EQ(inApp.files(), QStringList{"Quillmark-Setup-120.exe"})
        << "each attempt starts from an emptied folder; the service has no signature here";
    updater.setMethodCallHandler(nullptr);
    stopApp();
    channels.shutdown();
}

void UpdateSheetTest::startHeldDownload(quillmark::testing::FakeWebService& service) {
    const std::string payload(50'000, 'z');
    service.route("GET", kInstallerPath, quillmark::testing::ScriptedReply::hang());
    updates->answer = servedUpdate(service, payload, false);
    configure(native.call());
    start();
    ASSERT_TRUE(pumpUntil([&] { return body() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return !navigator()->isTransitioning(); }));
    QTest::mouseClick(findByKey<QPushButton>(body(), "update-offer-update"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shown(body(), "update-progress"); }));
}

TEST_F(UpdateSheetTest, CancellingTheInAppDownloadShowsNoErrorAndLeavesNoPartialFile) {
    InAppInstall inApp;
    quillmark::testing::FakeWebService service;
    ASSERT_NO_FATAL_FAILURE(startHeldDownload(service));
    EXPECT_EQ(shownText(body(), "update-progress-text"),
              "নামানো হচ্ছে… ০%  ·  " + QString::fromStdString(formatByteSize(0)) + " / " +
                  QString::fromStdString(formatByteSize(50'000)));
    ASSERT_TRUE(shown(body(), "update-offer-cancel"));
    EXPECT_FALSE(shown(body(), "update-offer-later"));

    QTest::mouseClick(findByKey<QPushButton>(body(), "update-offer-cancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !shown(body(), "update-progress"); }));
    EXPECT_FALSE(shown(body(), "update-offer-error")) << "a cancel is no failure";
    EXPECT_EQ(findByKey<QPushButton>(body(), "update-offer-update")->text(), "এখনই আপডেট করুন");
    EXPECT_TRUE(shown(body(), "update-offer-later"));
    EXPECT_TRUE(inApp.files().isEmpty()) << inApp.files().join(",").toStdString();
    tapOutside();
    ASSERT_TRUE(pumpUntil([&] { return route() == nullptr; })) << "the offer can be put away again";
}

// The program closing over a running download (the offer cannot be put away then) cancels it:
// the installer's connection closes and no partial file stays in the update folder.
TEST_F(UpdateSheetTest, ClosingTheProgramDuringTheDownloadCancelsIt) {
    InAppInstall inApp;
    quillmark::testing::FakeWebService service;
    ASSERT_NO_FATAL_FAILURE(startHeldDownload(service));
    ASSERT_TRUE(pumpUntil([&] { return service.connectionsOpen() > 0; }));
    tapOutside();
    ASSERT_NE(route(), nullptr) << "a running download keeps the offer";

    stopApp();
    // Left running, the download would wait out the 30 s it allows for the answer to start (and
    // over a slow line go on to the end); cancelled, its connection goes within a few turns. The
    // wait allows far more than those turns, so only a download left running outlasts it.
    EXPECT_TRUE(pumpUntil([&] { return service.connectionsOpen() == 0; }, 20000))
        << service.connectionsOpen() << " connection(s) still downloading";
    EXPECT_TRUE(inApp.files().isEmpty()) << inApp.files().join(",").toStdString();
}
