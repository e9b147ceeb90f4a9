// The join wizard offscreen against the fake web service: its steps, checks and messages, the
// area choices with their fallbacks, the review rows, the submission with its service errors, and
// how the page closes.
#include "community/experts/join_expert_wizard.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/community_kit/community_badges.h"

#include "my_expert_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::experts;

namespace {

using Input = JoinExpertWizard::Input;

// State for someone who has no profile yet: `expert` stays unset, which is what makes the wizard
// treat the visit as a new application. The third value of each category ends up in the name of
// its chip, so `survey` is clicked as `join-cat-survey`.
MyExpertState joining(int minCategories = 1) {
    MyExpertState me;
    me.categories = {NamedItem{2, QStringLiteral("জরিপ"), "survey"},
                     NamedItem{3, QStringLiteral("নামজারি"), "mutation"}};
    me.minCategories = minCategories;
    return me;
}

// A profile with deliberate gaps: no WhatsApp number and no e-mail, and category 77, which
// `joining()` does not offer. Its upazila is one that `routeAreas()` serves, so with those routes
// it opens as a list choice and not as typed text.
MyExpertProfile existing() {
    MyExpertProfile p;
    p.id = 8;
    p.status = "approved";
    p.name = "করিম উদ্দিন";
    p.designation = "ভূমি জরিপ সহকারী";  // written on the web site, not one of the choices
    p.division = "Dhaka";
    p.district = "Gazipur";
    p.upazila = "কালীগঞ্জ";
    p.mobile = "01712345678";
    p.photoUrl = "https://img.test/p.jpg";
    p.categoryIds = {2, 77};
    return p;
}

class JoinWizardTest : public MyExpertPagesFixture {
  protected:
    // Waits for the page and then for `started()`, so the first loads have ended before a test
    // looks at anything. Routes must therefore be set before this call. It returns null when the
    // page never appears, which is why the tests assert on the result.
    JoinExpertWizard* open(const MyExpertState& me) {
        result = openJoinExpertWizard(root, me, client.get());
        pumpUntil([&] { return find<JoinExpertWizard>(QStringLiteral("join-expert-wizard")); });
        wizard = find<JoinExpertWizard>(QStringLiteral("join-expert-wizard"));
        if (wizard) awaitFuture(wizard->started());
        pumpTurns(4);
        return wizard;
    }
    // The inputs can be written whichever step is on the screen; `EachStepRefusesWhatItCannotSend`
    // types a mobile number while step 0 is showing.
    void type(Input which, const QString& text) { wizard->input(which)->setText(text); }
    // Waits for the row before clicking, because a sheet may follow a load or another sheet. The
    // turns after the click let the sheet close and the next one of a chain open. It returns void
    // because ASSERT macros need that.
    void pickSheet(const QString& text) {
        ASSERT_TRUE(waitShown(QStringLiteral("pick-") + text)) << text.toStdString();
        click(QStringLiteral("pick-") + text);
        // Needs a freshly opened wizard on step 0, the lists of `routeAreas()` and a minimum of
        // one category, since it ticks only one. The steps are asserted on the way, so a refused
        // Next shows up where it happened.
        pumpTurns(6);
    }
    // Fills steps 0..4 of a new application and stands on the review.
    void fillNewApplication() {
        type(Input::name, QStringLiteral("রহিম"));
        click(QStringLiteral("join-designation"));
        pickSheet(QStringLiteral("আমিন"));
        click(QStringLiteral("join-next"));
        ASSERT_EQ(wizard->step(), 1);
        // The upazila field first asks for the division and the district.
        click(QStringLiteral("join-upazila"));
        pickSheet(QStringLiteral("ঢাকা"));
        pickSheet(QStringLiteral("গাজীপুর"));
        // The third sheet of the chain is the upazila one, known by its row for writing the name
        // oneself. It is dismissed here, so the later click can show that the field opens this
        // sheet directly once division and district are set.
        ASSERT_TRUE(waitShown(QStringLiteral("pick-অন্যান্য (নিজে লিখুন)")));
        navigator->pop();
        // Dismissing the sheet keeps the loaded list and the two earlier choices.
        ASSERT_TRUE(pumpUntil([&] { return wizard->upazilas().size() == 2u; }));
        pumpTurns(6);
        click(QStringLiteral("join-upazila"));
        pickSheet(QStringLiteral("কালীগঞ্জ"));
        click(QStringLiteral("join-next"));
        ASSERT_EQ(wizard->step(), 2);
        // The two numbers lead with a phone and a chat icon of the icon font.
        for (const auto& [which, glyph] :
             {std::pair{Input::mobile, "phone"}, std::pair{Input::whatsapp, "chat"}}) {
            QStringList marks;
            for (QAction* action : wizard->input(which)->actions())
                marks << action->property("glyph").toString();
            EXPECT_TRUE(marks.contains(QString::fromLatin1(glyph))) << glyph;
        }
        // Typed in Bengali digits on purpose: the form is later expected to hold 01712345678.
        type(Input::mobile, QStringLiteral("০১৭১২৩৪৫৬৭৮"));
        // Copies the mobile number, so it has to come after the mobile number is typed.
        click(QStringLiteral("join-whatsapp-same"));
        type(Input::email, QStringLiteral("r@x.bd"));
        click(QStringLiteral("join-next"));
        ASSERT_EQ(wizard->step(), 3);
        click(QStringLiteral("join-cat-survey"));
        click(QStringLiteral("join-next"));
        // The queued pick must be in place before the button is clicked, as the click is what
        // consumes it. The flag says whether picking worked; an empty file with false is the
        // failure case.
        picks.push_back({pickedFile("me.png", 100), true});
        click(QStringLiteral("join-photo-pick"));
        click(QStringLiteral("join-next"));
        // The first Next leaves the photo step and this one passes the certificate step, which may
        // stay empty. If either were refused, the step below would not be 6.
        click(QStringLiteral("join-next"));
        ASSERT_EQ(wizard->step(), 6);
    }
    // The lists carry Bengali names. The form stores "Dhaka" and "Gazipur" for the picks ঢাকা and
    // গাজীপুর, whereas an upazila is kept in the spelling the list gives. Tests that leave these
    // routes out get the built-in tables instead.
    void routeAreas() {
        service.route("GET", directoryPath("/geo/divisions"),
                      ScriptedReply::json(200, R"(["ঢাকা","খুলনা"])"));
        service.route("GET", directoryPath("/geo/districts"),
                      ScriptedReply::json(200, R"(["গাজীপুর","নরসিংদী"])"));
        service.route("GET", directoryPath("/geo/upazilas"),
                      ScriptedReply::json(200, R"(["কালীগঞ্জ","কাপাসিয়া"])"));
    }

    // Completes when the page closes: true after a finished submission, false when the user backs
    // out.
    framework::Future<bool> result;
    // Belongs to the page, not to the fixture. It is looked up again by each `open()` and must not
    // be followed after its page is popped.
    JoinExpertWizard* wizard = nullptr;
};

TEST_F(JoinWizardTest, StartsOnTheFirstStepAndWalksForward) {
    routeAreas();
    ASSERT_NE(open(joining()), nullptr);
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_FALSE(wizard->submitting());
    EXPECT_FALSE(wizard->done());
    EXPECT_FALSE(wizard->error().has_value());
    EXPECT_EQ(text(QStringLiteral("join-step-title")), QStringLiteral("পরিচিতি"));
    // Steps count from 0 in the code and from 1 on the screen, so step 0 reads 1 of 7 and the
    // review, step 6, reads 7 of 7.
    EXPECT_EQ(text(QStringLiteral("join-step-counter")), QStringLiteral("ধাপ ১/৭"));
    EXPECT_FALSE(shown(QStringLiteral("join-prev")));
    EXPECT_TRUE(shown(QStringLiteral("join-step-0")));
    EXPECT_EQ(wizard->divisions(), (std::vector<QString>{"ঢাকা", "খুলনা"}));

    fillNewApplication();
    EXPECT_EQ(text(QStringLiteral("join-step-counter")), QStringLiteral("ধাপ ৭/৭"));
    EXPECT_EQ(text(QStringLiteral("join-submit")), QStringLiteral("জমা দিন"));
    EXPECT_EQ(wizard->form().division, "Dhaka");
    EXPECT_EQ(wizard->form().district, "Gazipur");
    EXPECT_EQ(wizard->form().mobile, "01712345678");
    EXPECT_EQ(wizard->form().whatsapp, "01712345678");
    // The review turns the stored English names back into Bengali and goes from the smallest area
    // to the largest.
    EXPECT_EQ(text(QStringLiteral("join-review-value-2")), QStringLiteral("কালীগঞ্জ, গাজীপুর, ঢাকা"));

    // A review row opens its step; Next walks on from there.
    click(QStringLiteral("join-review-0"));
    // Row numbers are not step numbers in general: row 0 leads to step 0, but row 3 leads to step
    // 2, because a step can fill several rows.
    EXPECT_EQ(wizard->step(), 0);
    click(QStringLiteral("join-next"));
    EXPECT_EQ(wizard->step(), 1);
}

// The rows form one running script. Each adds to what the earlier rows typed, and the check
// reports the first thing still missing, so their order matters and a row cannot be moved or
// dropped alone.
TEST_F(JoinWizardTest, EachStepRefusesWhatItCannotSend) {
    ASSERT_NE(open(joining(2)), nullptr);
    const struct {
        int step;
        std::function<void()> fill;
        std::optional<QString> error;
    } cases[] = {
        {0, [&] { type(Input::name, QStringLiteral(" রহ ")); }, "আপনার পুরো নাম লিখুন"},
        {0, [&] { type(Input::name, QStringLiteral("রহি")); }, "পদবি বেছে নিন"},
        {1, [] {}, "বিভাগ বেছে নিন"},
        {2, [&] { type(Input::mobile, QStringLiteral("01212345678")); },
         "সঠিক মোবাইল নম্বর লিখুন (১১ সংখ্যা, যেমন ০১৭১২৩৪৫৬৭৮)"},
        {2, [&] { type(Input::mobile, QStringLiteral("+880 1712-345678")); },
         "WhatsApp নম্বর লিখুন (মোবাইলের মতো হলে \"মোবাইলের মতো\" চাপুন)"},
        {2, [&] { type(Input::whatsapp, QStringLiteral("123")); },
         "WhatsApp নম্বরটি ঠিক নয় (১১ সংখ্যা)"},
        {2, [&] { type(Input::whatsapp, QStringLiteral("01812345678")); }, "ইমেইল ঠিকানা লিখুন"},
        {2, [&] { type(Input::email, QStringLiteral("a@b")); }, "ইমেইল ঠিকানাটি ঠিক নয়"},
        {2, [&] { type(Input::email, QStringLiteral("a@b.bd")); }, std::nullopt},
        {3, [] {}, "কমপক্ষে ২টি কাজের ক্যাটাগরি বেছে নিন"},
        {4, [] {}, "প্রোফাইলের ছবি দিন (JPG/PNG) — তালিকায় ছবি ছাড়া প্রোফাইল দেখানো হয় না"},
        {5, [] {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Checking a step does not move the wizard there; it is still on step 0 when the loop
        // ends.
        c.fill();
        EXPECT_EQ(wizard->validateJoinStep(c.step), c.error) << c.step;
    }
    // The form keeps the number as it was typed, even though the check accepted it with its
    // country code and separators.
    EXPECT_EQ(wizard->form().mobile, "+880 1712-345678");
    // Shown under the step, and cleared by a step change.
    click(QStringLiteral("join-next"));
    // The rows above left a valid name and no designation, so this is the first complaint of step
    // 0.
    EXPECT_EQ(text(QStringLiteral("join-error")), QStringLiteral("পদবি বেছে নিন"));
    EXPECT_EQ(wizard->step(), 0);
}

TEST_F(JoinWizardTest, EditingKeepsAWrittenDesignationAndSkipsOptionalSteps) {
    routeAreas();
    MyExpertState me = joining();
    me.expert = existing();
    ASSERT_NE(open(me), nullptr);
    EXPECT_EQ(text(QStringLiteral("join-title")), QStringLiteral("প্রোফাইল এডিট"));
    // A designation outside the choices is split in two: the form takes the choice অন্যান্য and
    // the written text goes into the custom input. Without the second half an edit would lose the
    // user's own wording.
    EXPECT_EQ(wizard->form().designation, "অন্যান্য");
    EXPECT_EQ(wizard->input(Input::designationCustom)->text(), QStringLiteral("ভূমি জরিপ সহকারী"));
    EXPECT_TRUE(shown(QStringLiteral("join-designation-custom")));
    EXPECT_FALSE(wizard->upazilaFreeText());
    // An id the list does not offer still counts.
    EXPECT_EQ(wizard->validateJoinStep(3), std::nullopt);
    // Without WhatsApp and e-mail an edit passes.
    EXPECT_EQ(wizard->validateJoinStep(2), std::nullopt);
    wizard->goToStep(4);
    pumpTurns(4);
    // Only an edit offers to skip the photo: the new application in
    // `PicksAreCheckedAndBackOnTheFirstStepCloses` shows the plain label on the same step.
    EXPECT_EQ(text(QStringLiteral("join-next")), QStringLiteral("পরবর্তী (এড়িয়ে যান)"));
    // The picture already on the profile counts as one, so the button speaks of another picture
    // though nothing was picked here.
    EXPECT_EQ(text(QStringLiteral("join-photo-pick")), QStringLiteral("অন্য ছবি বাছুন"));
    click(QStringLiteral("join-next"));
    EXPECT_EQ(wizard->step(), 5);
    EXPECT_EQ(text(QStringLiteral("join-next")), QStringLiteral("পরবর্তী (এড়িয়ে যান)"));
    EXPECT_EQ(text(QStringLiteral("join-cert-status")), QStringLiteral("এখনও কোনো সনদ দেওয়া হয়নি"));
    click(QStringLiteral("join-next"));
    EXPECT_EQ(text(QStringLiteral("join-submit")), QStringLiteral("সংরক্ষণ করুন"));
    // The row itself carries no text; its content sits in a separate value label, which is the one
    // to read.
    EXPECT_EQ(text(QStringLiteral("join-review-1")).isEmpty(), true);
    // The review shows the written designation and not the placeholder choice that the form holds.
    EXPECT_EQ(text(QStringLiteral("join-review-value-1")), QStringLiteral("ভূমি জরিপ সহকারী"));

    service.route("POST", communityPath("/experts/me"),
                  ScriptedReply::json(200, R"({"expert":{"id":8,"status":"approved"}})"));
    click(QStringLiteral("join-submit"));
    ASSERT_TRUE(pumpUntil([&] { return wizard->done(); }));
    pumpTurns(4);
    // With no new photo the profile is sent as JSON and can be parsed. As soon as a photo is
    // picked the body is multipart, as the certificate test shows.
    const Json sent = Json::parse(requestsTo(communityPath("/experts/me")).at(0).body);
    EXPECT_EQ(sent["designation"], "অন্যান্য");
    EXPECT_EQ(sent["designation_custom"], "ভূমি জরিপ সহকারী");
    // Category 77 is sent back although the list does not offer it, so saving an edit does not
    // drop it silently.
    EXPECT_EQ(sent["category_ids"], Json({2, 77}));
    ASSERT_TRUE(waitShown(QStringLiteral("join-result")));
    QStringList texts;
    for (QLabel* l : find(QStringLiteral("join-result"))->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("প্রোফাইল সংরক্ষণ হয়েছে")));
    EXPECT_TRUE(texts.contains(QStringLiteral("আপনার পরিবর্তন এখনই তালিকায় দেখা যাচ্ছে।")));
    // The page stays open on its result after a success; the future completes only through this
    // button.
    click(QStringLiteral("join-done"));
    ASSERT_TRUE(awaitFuture(result));
    EXPECT_TRUE(result.value());
}

TEST_F(JoinWizardTest, AreaChoicesEmptyWhatDependsOnThemAndFallBack) {
    // No area lists on the service: the full tables stand in, the upazila is typed.
    ASSERT_NE(open(joining()), nullptr);
    EXPECT_EQ(wizard->divisions().size(), 8u);
    wizard->goToStep(1);
    pumpTurns(4);
    EXPECT_EQ(text(QStringLiteral("join-upazila")), QStringLiteral("আগে জেলা বেছে নিন"));
    click(QStringLiteral("join-district"));
    pickSheet(QStringLiteral("ঢাকা"));
    ASSERT_TRUE(pumpUntil([&] { return wizard->districts().size() == 64u; }));
    pickSheet(QStringLiteral("গাজীপুর"));
    ASSERT_TRUE(pumpUntil([&] { return wizard->upazilaFreeText(); }));
    pumpTurns(4);
    EXPECT_TRUE(shown(QStringLiteral("join-upazila-text")));
    // With no upazila list loaded there is nothing to go back to, so the button for it stays
    // hidden.
    EXPECT_FALSE(shown(QStringLiteral("join-upazila-list")));
    type(Input::upazila, QStringLiteral(" Sadar "));
    // The form gets the trimmed text, while the input may still hold the spaces.
    EXPECT_EQ(wizard->form().upazila, "Sadar");
    EXPECT_EQ(wizard->validateJoinStep(1), std::nullopt);

    // A new division empties district, upazila and both lists.
    click(QStringLiteral("join-division"));
    pickSheet(QStringLiteral("খুলনা"));
    EXPECT_EQ(wizard->form().division, "Khulna");
    EXPECT_TRUE(wizard->form().district.empty());
    EXPECT_TRUE(wizard->form().upazila.empty());
    EXPECT_TRUE(wizard->upazilas().empty());
    EXPECT_FALSE(wizard->upazilaFreeText());
    // The input has to be emptied along with the form, or the old upazila would still stand in the
    // field under a new division.
    EXPECT_TRUE(wizard->input(Input::upazila)->text().isEmpty());

    // Dismissing the chain's first sheet stops it.
    click(QStringLiteral("join-district"));
    ASSERT_TRUE(waitShown(QStringLiteral("pick-খুলনা")));
    navigator->pop();
    pumpTurns(6);
    // A dismissed sheet changes nothing: the division chosen earlier stays and the district
    // remains open.
    EXPECT_EQ(wizard->form().division, "Khulna");
    EXPECT_TRUE(wizard->form().district.empty());
}

TEST_F(JoinWizardTest, AnUpazilaNotInTheListOpensTyped) {
    routeAreas();
    MyExpertState me = joining();
    me.expert = existing();
    me.expert->upazila = "টঙ্গী";
    ASSERT_NE(open(me), nullptr);
    // The list did load with its two names, but টঙ্গী is not among them. Typed mode keeps the
    // stored name visible where a list choice could not show it.
    EXPECT_TRUE(wizard->upazilaFreeText());
    EXPECT_EQ(wizard->upazilas().size(), 2u);
    wizard->goToStep(1);
    pumpTurns(4);
    EXPECT_EQ(wizard->input(Input::upazila)->text(), QStringLiteral("টঙ্গী"));
    // The way back to the list leads with a list mark.
    auto* fromList = find<QAbstractButton>(QStringLiteral("join-upazila-list"));
    ASSERT_NE(fromList, nullptr);
    EXPECT_EQ(fromList->text(), QStringLiteral("তালিকা থেকে বাছুন"));
    EXPECT_EQ(fromList->property("glyph").toString(), QStringLiteral("list"));
    EXPECT_FALSE(fromList->icon().isNull());
    click(QStringLiteral("join-upazila-list"));
    pickSheet(QStringLiteral("কাপাসিয়া"));
    // Picking from the list ends typed mode, and the form takes the picked name in place of the
    // typed one.
    EXPECT_FALSE(wizard->upazilaFreeText());
    EXPECT_EQ(wizard->form().upazila, "কাপাসিয়া");
    EXPECT_TRUE(shown(QStringLiteral("join-upazila")));
}

TEST_F(JoinWizardTest, ServiceErrorsLeadToTheStepOfTheirField) {
    routeAreas();
    // The second row names the field `name`, which lives on step 0, yet expects step 3: the code
    // `category_required` wins over the field. Replies that name no field leave the user on the
    // review, step 6, with a message of the wizard's own.
    const struct {
        ScriptedReply reply;
        int step;
        QString error;
    } cases[] = {
        {ScriptedReply::json(
             422, R"({"code":"bad","message":"জেলা ঠিক নয়","data":{"field":"district"}})"),
         1, "জেলা ঠিক নয়"},
        {ScriptedReply::json(
             422, R"({"code":"category_required","message":"ক্যাটাগরি","data":{"field":"name"}})"),
         3, "ক্যাটাগরি"},
        {ScriptedReply::json(404, ""), 6, "এই সুবিধাটি এখনও চালু হয়নি — ওয়েবসাইট থেকে আবেদন করুন"},
        {ScriptedReply::json(403, R"({"code":"rest_not_logged_in"})"), 6, "আবার লগইন করুন"},
    };
    int n = 0;
    for (const auto& c : cases) {
        startCase(++n);
        routeAreas();
        service.route("POST", communityPath("/experts/me"), c.reply);
        // In the first round there is no page yet. Later rounds must close the previous wizard,
        // since `open()` finds the page by name and could otherwise return the old one.
        if (wizard) navigator->pop();
        pumpTurns(4);
        ASSERT_NE(open(joining()), nullptr);
        fillNewApplication();
        click(QStringLiteral("join-submit"));
        ASSERT_TRUE(pumpUntil([&] { return wizard->error().has_value(); })) << n;
        // A failed submission has to release the wizard again, so that the user can correct the
        // field and send once more.
        EXPECT_FALSE(wizard->submitting());
        EXPECT_FALSE(wizard->done());
        EXPECT_EQ(wizard->step(), c.step) << n;
        EXPECT_EQ(*wizard->error(), c.error) << n;
    }
}

// The certificate travels in a request of its own. Here the profile is accepted and the file
// refused with 413; the application still counts as submitted, and the user learns of the refusal
// from a message.
TEST_F(JoinWizardTest, ASubmissionWithAFailedCertificateStillEnds) {
    routeAreas();
    service.route("POST", communityPath("/experts/me"),
                  ScriptedReply::json(200, R"({"expert":{"id":8,"status":"pending"}})"));
    service.route("POST", communityPath("/experts/me/certificate"), ScriptedReply::json(413, ""));
    ASSERT_NE(open(joining()), nullptr);
    fillNewApplication();
    // Returns from the review to add the file, as `fillNewApplication()` leaves the certificate
    // step empty.
    wizard->goToStep(5);
    pumpTurns(4);
    picks.push_back({pickedFile("cert.pdf", 500), true});
    click(QStringLiteral("join-cert-pick"));
    EXPECT_TRUE(text(QStringLiteral("join-cert-status")).startsWith(QStringLiteral("cert.pdf (")));
    click(QStringLiteral("join-next"));
    EXPECT_EQ(text(QStringLiteral("join-review-value-8")), QStringLiteral("cert.pdf"));
    click(QStringLiteral("join-submit"));
    ASSERT_TRUE(pumpUntil([&] { return wizard->done(); }));
    EXPECT_TRUE(waitMessage(
        QStringLiteral("সনদ আপলোড হয়নি: ফাইলটি খুব বড়, ছোট ফাইল দিন — প্রোফাইল থেকে আবার দিন")));
    const RecordedRequest saved = requestsTo(communityPath("/experts/me")).at(0);
    EXPECT_NE(saved.body.find("name=\"photo\"; filename=\"me.png\""), std::string::npos);
    // The number was typed in Bengali digits and leaves in ASCII digits, inside a multipart field
    // because a photo goes along.
    EXPECT_NE(saved.body.find("name=\"mobile\"\r\n\r\n01712345678\r\n"), std::string::npos);
    ASSERT_TRUE(waitShown(QStringLiteral("join-result")));
    QStringList texts;
    for (QLabel* l : find(QStringLiteral("join-result"))->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("আবেদন জমা হয়েছে")));
    // The saved profile also reaches the state kept for this client, so other readers of it see id
    // 8 without this page.
    EXPECT_EQ(myExpertState(*client)->expert->id, 8);
}

TEST_F(JoinWizardTest, PicksAreCheckedAndBackOnTheFirstStepCloses) {
    ASSERT_NE(open(joining()), nullptr);
    // `goToStep` makes no checks: steps 0 to 3 are still empty here, and Next would have been
    // refused on the first of them.
    wizard->goToStep(4);
    pumpTurns(4);
    EXPECT_EQ(text(QStringLiteral("join-next")), QStringLiteral("পরবর্তী"));
    picks.push_back({pickedFile("me.pdf", 100), true});
    click(QStringLiteral("join-photo-pick"));
    // The picker is asked for images only, but the wizard checks the file it gets as well, and a
    // PDF is turned away.
    EXPECT_EQ(pickedMimeTypes.back(), (std::vector<std::string>{"image/*"}));
    EXPECT_EQ(text(QStringLiteral("join-error")), QStringLiteral("শুধু JPG বা PNG ছবি দেওয়া যায়"));
    EXPECT_FALSE(wizard->photo().has_value());
    picks.push_back({std::nullopt, false});
    click(QStringLiteral("join-photo-pick"));
    EXPECT_EQ(text(QStringLiteral("join-error")), QStringLiteral("ছবি বাছাই করা যায়নি"));
    // Bytes that are no picture: taken, with the person mark as its preview.
    picks.push_back({pickedFile("me.jpg", 100), true});
    click(QStringLiteral("join-photo-pick"));
    EXPECT_TRUE(wizard->photo().has_value());
    // A successful pick clears the message left by the failed one before it.
    EXPECT_FALSE(shown(QStringLiteral("join-error")));
    EXPECT_TRUE(shown(QStringLiteral("join-photo-preview")));
    EXPECT_FALSE(find(QStringLiteral("join-photo-preview"))->property("showsPhoto").toBool());
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The buffer writes into this array, so the array must outlive it. The buffer has to be open
    // before `save` can write.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Only the name matters here; the bytes are replaced by the encoded picture on the next line.
    storage::PickedFile real = pickedFile("real.png", 0);
    real.bytes.assign(png.begin(), png.end());
    picks.push_back({real, true});
    click(QStringLiteral("join-photo-pick"));
    QWidget* preview = find(QStringLiteral("join-photo-preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->property("showsPhoto").toBool());
    EXPECT_EQ(preview->size(), QSize(140, 140));
    EXPECT_EQ(text(QStringLiteral("join-photo-pick")), QStringLiteral("অন্য ছবি বাছুন"));
    click(QStringLiteral("join-photo-clear"));
    EXPECT_FALSE(wizard->photo().has_value());

    // Going back makes no checks either: no category was ever ticked, and the step still changes.
    click(QStringLiteral("join-prev"));
    EXPECT_EQ(wizard->step(), 3);
    wizard->goToStep(0);
    pumpTurns(4);
    click(QStringLiteral("join-back"));
    ASSERT_TRUE(awaitFuture(result));
    EXPECT_FALSE(result.value());
}


// The main button leads with its arrow, the last step's with a send mark, and while the
// submission runs a small turning ring stands in the icon's place.
TEST_F(JoinWizardTest, TheMainButtonCarriesItsIconAndARingWhileSending) {
    routeAreas();
    // The reply never arrives, which holds the wizard in its sending state long enough to look at
    // it.
    service.route("POST", communityPath("/experts/me"), ScriptedReply::hang());
    ASSERT_NE(open(joining()), nullptr);
    auto* next = find<QAbstractButton>(QStringLiteral("join-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->property("glyph").toString(), QStringLiteral("arrow_forward"));
    EXPECT_FALSE(next->icon().isNull());
    fillNewApplication();
    auto* submit = find<QAbstractButton>(QStringLiteral("join-submit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->property("glyph").toString(), QStringLiteral("send"));
    EXPECT_FALSE(shown(QStringLiteral("join-busy")));
    click(QStringLiteral("join-submit"));
    ASSERT_TRUE(pumpUntil([&] { return wizard->submitting(); }));
    pumpTurns(4);
    // Looked up again because the step may have been built anew when sending began, which would
    // leave the earlier pointer dangling.
    submit = find<QAbstractButton>(QStringLiteral("join-submit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->text(), QStringLiteral("জমা হচ্ছে…"));
    EXPECT_TRUE(submit->icon().isNull());
    EXPECT_TRUE(shown(QStringLiteral("join-busy")));
}

// Step 4's preview: the picture fills a square with rounded corners; the listing's own photo
// shows when none is picked, and an address that gives no picture leaves the person mark.
TEST_F(JoinWizardTest, ThePhotoPreviewFillsItsRoundedSquare) {
    // Positions are given in widget units and scaled to the grabbed image: at a device ratio of 2,
    // (70, 70) reads pixel (140, 140). The loose limits leave room for smoothing at the edges.
    const auto blueIn = [](QWidget* w, QPoint at) {
        const QImage shot = w->grab().toImage();
        const QColor c = shot.pixelColor(at * shot.devicePixelRatio());
        return c.blue() > 200 && c.red() < 60 && c.green() < 60;
    };
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    CommunityPictures& pictures = communityPictures();
    // The hooks are reached by reference and outlive this test, so a copy is kept and put back at
    // the end; later tests in the same process would otherwise get these pictures.
    const CommunityPictures saved = pictures;
    // One address is answered at once from here. Any other falls through to `load`, which is ready
    // immediately but empty, the case of an address that gives no picture.
    pictures.cached = [picture](const QString& address) -> std::optional<QImage> {
        if (address == QStringLiteral("https://img.test/p.jpg")) return picture;
        return std::nullopt;
    };
    pictures.load = [](const QString&) {
        return framework::readyFuture(std::optional<QImage>());
    };
    MyExpertState me = joining();
    me.expert = existing();
    ASSERT_NE(open(me), nullptr);
    wizard->goToStep(4);
    pumpTurns(4);
    QWidget* preview = find(QStringLiteral("join-photo-preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->size(), QSize(140, 140));
    EXPECT_TRUE(preview->property("showsPhoto").toBool());
    EXPECT_TRUE(blueIn(preview, {70, 70}));
    // This point tells filling from fitting: 300 by 200 fitted into 140 would be about 93 high and
    // leave some 23 empty units above, so blue at height 2 means the picture was cropped to the
    // square.
    EXPECT_TRUE(blueIn(preview, {70, 2}));
    EXPECT_FALSE(blueIn(preview, {2, 2})) << "the corner is rounded";

    // The first page must go before the second opens, as both use the same object names.
    navigator->pop();
    pumpTurns(4);
    me.expert->photoUrl = "https://img.test/missing.jpg";
    ASSERT_NE(open(me), nullptr);
    wizard->goToStep(4);
    pumpTurns(4);
    preview = find(QStringLiteral("join-photo-preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->property("showsPhoto").toBool());
    EXPECT_FALSE(blueIn(preview, {70, 70}));
    pictures = saved;
}

// Ticking a category builds the step again without scrolling it back to its top; another step
// opens at its top.
TEST_F(JoinWizardTest, TickingACategoryKeepsTheStepWhereItWasScrolled) {
    MyExpertState me = joining();
    me.categories.clear();
    for (int i = 0; i < 60; ++i)
        me.categories.push_back(NamedItem{100 + i, QStringLiteral("ক্যাটাগরি নম্বর %1").arg(i),
                                          "c" + std::to_string(i)});
    // A small window, set before the page opens, makes sixty chips overflow the step. Without
    // something to scroll, the position checks below would prove nothing.
    window->resize(480, 420);
    pumpTurns(4);
    ASSERT_NE(open(me), nullptr);
    wizard->goToStep(3);
    pumpTurns(4);
    auto* area = find<QScrollArea>(QStringLiteral("join-step-3"));
    ASSERT_NE(area, nullptr);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const int position = area->verticalScrollBar()->value();
    pumpTurns(2);
    QWidget* chip = find(QStringLiteral("join-cat-c59"));
    ASSERT_NE(chip, nullptr);
    click(QStringLiteral("join-cat-c59"));
    pumpTurns(4);
    // The last chip, c59, carries id 100 + 59 = 159.
    EXPECT_TRUE(wizard->form().hasCategory(159));
    // The tick rebuilt the step, so the scroll area is fetched again instead of using the old
    // pointer.
    area = find<QScrollArea>(QStringLiteral("join-step-3"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->value(), position);
    // The single tick meets the minimum of one, so Next really leaves the step and coming back
    // counts as a new visit.
    click(QStringLiteral("join-next"));
    wizard->goToStep(3);
    pumpTurns(4);
    area = find<QScrollArea>(QStringLiteral("join-step-3"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

// A chosen value longer than its field stands on one line cut with an ellipsis.
TEST_F(JoinWizardTest, APickerFieldCutsALongValueOnOneLine) {
    // The run of forty letters has no space in it, so wrapping at words could not make it fit.
    const QString longName = QStringLiteral("ময়মনসিংহ বিভাগের উত্তর-পূর্বাঞ্চলীয় প্রশাসনিক এলাকা ") +
                             QString(40, QLatin1Char('x'));
    // The body is put together by hand, which works because the name contains no quote or
    // backslash.
    service.route("GET", directoryPath("/geo/divisions"),
                  ScriptedReply::json(200, "[\"" + longName.toStdString() + "\"]"));
    ASSERT_NE(open(joining()), nullptr);
    wizard->goToStep(1);
    pumpTurns(4);
    click(QStringLiteral("join-division"));
    pickSheet(longName);
    QWidget* field = find(QStringLiteral("join-division"));
    ASSERT_NE(field, nullptr);
    auto* value = field->findChild<QLabel*>(QStringLiteral("picker-value"));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->text().endsWith(QChar(0x2026))) << value->text().toStdString();
    EXPECT_FALSE(value->text().contains(QLatin1Char('\n')));
    // The long value must not push the field wider than the window.
    EXPECT_LE(field->width(), window->width());
}

}  // namespace


// The numbers' fields keep one leading icon however often their step is built again: after a
// refused Next (the step shows its error) and after a visit from the review.
TEST_F(JoinWizardTest, TheContactFieldsKeepOneIconAcrossRebuilds) {
    routeAreas();
    ASSERT_NE(open(joining()), nullptr);
    fillNewApplication();
    click(QStringLiteral("join-review-3"));
    ASSERT_EQ(wizard->step(), 2);
    type(Input::mobile, QStringLiteral("123"));
    // The refused Next stays on the step and builds it again with the error, the first chance for
    // a second icon to be added.
    click(QStringLiteral("join-next"));
    ASSERT_EQ(wizard->step(), 2);
    ASSERT_TRUE(shown(QStringLiteral("join-error")));
    // Leaving backwards is allowed with the bad number still in the field. Step 1 is complete, so
    // the following Next enters step 2 once more and builds it again.
    click(QStringLiteral("join-prev"));
    click(QStringLiteral("join-next"));
    ASSERT_EQ(wizard->step(), 2);
    for (const auto& [which, glyph] :
         {std::pair{Input::mobile, "phone"}, std::pair{Input::whatsapp, "chat"}}) {
        QLineEdit* field = wizard->input(which);
        // Visibility is asked relative to the window, so the answer does not depend on the window
        // itself being on a screen.
        ASSERT_TRUE(field->isVisibleTo(window.get())) << glyph;
        int marks = 0;
        for (QAction* action : field->actions())
            if (action->property("glyph").toString() == QLatin1String(glyph)) ++marks;
        EXPECT_EQ(marks, 1) << glyph;
        // The count above looks for one glyph only; the total also rules out a leftover action
        // with a different one.
        EXPECT_EQ(field->actions().size(), 1) << glyph << ": one icon in front of the number";
    }
}
