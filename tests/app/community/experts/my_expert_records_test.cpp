// The user's own expert listing: the lenient reading of "/experts/me", the form's fields, the
// mobile-number forms, the picked-file checks, the image shrinking, and the calls that publish
// their answers into the client's observable state, against the fake web service.
#include "community/experts/my_expert_records.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "community/experts/expert_directory_data.h"
#include "shell/app_services.h"
#include "shell/common/bengali_text.h"
#include "tests/app/services/client/community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::experts;
using Json = nlohmann::ordered_json;

namespace {

// No image decoder accepts these bytes, so a large file of this kind also serves as a broken
// picture.
storage::PickedFile fileOf(const std::string& name, std::size_t size) {
    storage::PickedFile file;
    file.name = name;
    file.bytes.assign(size, 0x20);
    return file;
}

// A noisy picture encodes large in PNG, so it needs shrinking.
QByteArray noisyPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A linear congruential generator with a fixed seed: the unsigned product wraps modulo
            // 2^32, so each run draws the same picture. The shift drops the low bits, which repeat
            // soonest, and leaves 24 bits for red, green and blue under the opaque alpha.
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(MyExpertRecordsTest, ProfileReadsLenientlyAndLowerCasesTheStatus) {
    // The same kind of value arrives in several forms: the id as text, the flags as "yes", 1, "0"
    // and true. The text "4,x,9" is split at its commas and the part that is no number is dropped,
    // which gives {4, 9}.
    const Json map = {{"id", "12"},
                      {"status", "APPROVED"},
                      {"is_verified", "yes"},
                      {"is_published", 1},
                      {"name", "করিম"},
                      {"photo_url", "https://p/x.jpg"},
                      {"category_ids", "4,x,9"},
                      {"has_certificate", "0"},
                      {"certificate_required", true},
                      {"post_office", "Sadar"}};
    const MyExpertProfile p = readMyExpertProfile(map);
    EXPECT_EQ(p.id, 12);
    EXPECT_EQ(p.status, "approved");
    EXPECT_TRUE(p.isVerified);
    EXPECT_TRUE(p.isPublished);
    EXPECT_EQ(p.name, "করিম");
    EXPECT_EQ(p.postOffice, "Sadar");
    EXPECT_EQ(p.categoryIds, (std::vector<std::int64_t>{4, 9}));
    EXPECT_FALSE(p.hasCertificate);
    EXPECT_TRUE(p.certificateRequired);

    // A JSON list is read as well: 0 and -2 are dropped because an id has to be positive, and the
    // text "5" is converted.
    EXPECT_EQ(readMyExpertProfile(Json{{"category_ids", {0, -2, "5"}}}).categoryIds,
              (std::vector<std::int64_t>{5}));
    const MyExpertProfile empty = readMyExpertProfile(Json::object());
    // An answer without a status reads as "pending", so an empty map still gives a usable profile
    // instead of an error.
    EXPECT_EQ(empty.status, "pending");
    EXPECT_TRUE(empty.categoryIds.empty());
    // What the client keeps reads back unchanged.
    EXPECT_EQ(readMyExpertProfile(p.toJson()), p);
}

TEST(MyExpertRecordsTest, StateClampsTheMinimumAndNeedsAMapForTheExpert) {
    // A null minimum means that the key is left out of the map. Missing, unreadable and 0 all give
    // 1, 50 is cut to 20, and the text "3" is accepted.
    const struct {
        Json minimum;
        int expected;
    } minimums[] = {{Json(), 1}, {"x", 1}, {0, 1}, {50, 20}, {"3", 3}};
    for (const auto& c : minimums) {
        Json map = {{"expert", Json::object()}};
        if (!c.minimum.is_null()) map["min_categories"] = c.minimum;
        EXPECT_EQ(readMyExpertState(map).minCategories, c.expected) << c.minimum.dump();
    }
    // Null, a list and a text each leave the expert absent. This tells a user without a listing
    // from one whose listing merely has default fields, such as the empty object above.
    for (const Json& notMap : {Json(), Json::array({1}), Json("x")}) {
        EXPECT_FALSE(readMyExpertState(Json{{"expert", notMap}}).expert.has_value());
    }
    // The bare 7 among the categories is not a map, so it is skipped and one category remains.
    const MyExpertState state = readMyExpertState(
        Json{{"expert", {{"id", 3}}},
             {"categories", {{{"id", 2}, {"name", "জরিপ"}, {"slug", "survey"}}, 7}},
             {"min_categories", 2}});
    ASSERT_EQ(state.categories.size(), 1u);
    EXPECT_EQ(state.categories[0].slug, "survey");
    EXPECT_EQ(readMyExpertState(state.toJson()), state);
    // withExpert gives a new state in which the expert is exchanged while the minimum and the
    // categories are carried over.
    const MyExpertState other = state.withExpert(readMyExpertProfile(Json{{"id", 9}}));
    EXPECT_EQ(other.expert->id, 9);
    EXPECT_EQ(other.minCategories, 2);
    EXPECT_EQ(other.categories, state.categories);
}

TEST(MyExpertRecordsTest, FormFieldsAreTrimmedInOrderWithSortedIds) {
    MyExpertProfile profile;
    profile.name = "  রহিম ";
    profile.categoryIds = {12, 3, 7, 3};
    ExpertProfileForm form = ExpertProfileForm::fromProfile(profile);
    // The form drops the second 3 but keeps the order of the profile. Sorting waits until
    // toFields, which turns 12, 3, 7 into 3, 7, 12.
    EXPECT_EQ(form.categoryIds, (std::vector<std::int64_t>{12, 3, 7}));
    form.mobile = " 01712345678 ";
    const Json fields = form.toFields();
    std::vector<std::string> keys;
    // ordered_json keeps the order of insertion, so the whole sequence can be compared. Fields
    // left empty in the form are in it too.
    for (const auto& item : fields.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "designation", "designation_custom",
                                              "institution", "division", "district", "upazila",
                                              "post_office", "village", "mobile", "whatsapp",
                                              "email", "website", "facebook", "category_ids"}));
    EXPECT_EQ(fields["name"], "রহিম");
    EXPECT_EQ(fields["mobile"], "01712345678");
    EXPECT_EQ(fields["category_ids"], Json({3, 7, 12}));

    // A form part is plain text: a list is joined with commas, numbers and flags are written out,
    // and an empty list becomes an empty text instead of dropping its part.
    const CommunityFields parts = multipartFieldsOf(fields);
    EXPECT_EQ(parts.at("category_ids"), "3,7,12");
    EXPECT_EQ(parts.at("name"), "রহিম");
    EXPECT_EQ(multipartFieldsOf(Json{{"n", 5}, {"b", true}, {"l", Json::array()}}),
              (CommunityFields{{"n", "5"}, {"b", "true"}, {"l", ""}}));

    // 7 is in the form and is taken out; 20 is not and goes to the end. {12, 3, 7} becomes {12, 3,
    // 20}, so toggling does not sort.
    form.toggleCategory(7);
    form.toggleCategory(20);
    EXPECT_EQ(form.categoryIds, (std::vector<std::int64_t>{12, 3, 20}));
}

TEST(MyExpertRecordsTest, MobileNumbersBecomeInternationalDigits) {
    // Separators fall away before the prefix is looked at: "00880 1712-345678" becomes
    // 008801712345678 and, without its 00, 8801712345678. The local 01712345678 gets 88 in front,
    // the form without the zero gets 880. Bengali digits are not taken as digits and leave
    // nothing, and 12345 stays without a prefix.
    const struct {
        const char* typed;
        const char* international;
        bool valid;
    } cases[] = {
        {"01712345678", "8801712345678", true},
        {"1712345678", "8801712345678", true},
        {"+8801712345678", "8801712345678", true},
        {"00880 1712-345678", "8801712345678", true},
        {"01212345678", "8801212345678", false},
        {"0171234567", "880171234567", false},
        {"০১৭১২৩৪৫৬৭৮", "", false},
        {"abc", "", false},
        {"12345", "12345", false},
    };
    for (const auto& c : cases) {
        // Conversion and validity are separate questions. 01212345678 and the number that is one
        // digit short are both converted, yet neither is valid, so a converted result alone does
        // not show that a number can be used.
        EXPECT_EQ(toInternationalBdMobile(c.typed), c.international) << c.typed;
        EXPECT_EQ(isValidBdMobile(c.typed), c.valid) << c.typed;
    }
}

TEST(MyExpertRecordsTest, PickedFilesAreCheckedByExtensionAndSize) {
    // No message means that the file is accepted.
    const std::optional<std::string> ok;
    // A picture may have up to 40 × 1,048,576 = 41,943,040 bytes, that size included, since
    // prepareUploadImage can still shrink it. A PDF is not shrunk: one of 2,097,152 bytes passes
    // and one of 3,000,000 does not. The extension is compared without regard to case, and the
    // text of a refusal depends on whether a PDF would have been allowed.
    const struct {
        std::string name;
        std::size_t size;
        bool allowPdf;
        std::optional<std::string> message;
    } cases[] = {
        {"a.JPG", 41'943'040, false, ok},
        {"a.jpg", 41'943'041, false,
         "ছবিটি খুব বড় (" + formatByteSize(41'943'041) + ") — ছোট ছবি দিন"},
        {"a.webp", 10, true, ok},
        {"c.pdf", 2'097'152, true, ok},
        {"c.pdf", 2'097'152, false, std::string("শুধু JPG বা PNG ছবি দেওয়া যায়")},
        {"c.pdf", 3'000'000, true,
         "PDF-টি " + formatByteSize(3'000'000) +
             " — সর্বোচ্চ ২ MB দেওয়া যায়। ছোট PDF দিন বা সনদের ছবি তুলে দিন"},
        {"noext", 10, true, std::string("শুধু ছবি (JPG/PNG) বা PDF দেওয়া যায়")},
        {"noext", 10, false, std::string("শুধু JPG বা PNG ছবি দেওয়া যায়")},
        {"doc.docx", 10, true, std::string("শুধু ছবি (JPG/PNG) বা PDF দেওয়া যায়")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkPickedUpload(fileOf(c.name, c.size), c.allowPdf), c.message)
            << c.name << " " << c.size;
    }
}

class MyExpertCallsTest : public CommunityServiceFixture {
  protected:
    // The seams are shared by the whole process, so the destructor clears this one; otherwise the
    // next test would inherit this client.
    MyExpertCallsTest() { appServiceSeams().http = http; }
    ~MyExpertCallsTest() override { appServiceSeams().http.reset(); }

    // Takes the short path and completes it with communityPath, unlike the page fixture's method
    // of the same name, which wants the full path.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : service.requests)
            if (r.path == communityPath(path)) out.push_back(r);
        return out;
    }
};

TEST_F(MyExpertCallsTest, ImagesAboveTheLimitAreShrunkToJpegOthersPassUnchanged) {
    // Exactly at the limit still counts as small enough. The filler bytes would fail to decode, so
    // getting the file back also shows that no decoding was tried.
    const storage::PickedFile exact = fileOf("a.png", 2'097'152);
    auto same = prepareUploadImage(exact);
    ASSERT_TRUE(awaitFuture(same));
    EXPECT_EQ(same.value(), exact);
    // A PDF above the limit comes back untouched, because only pictures can be shrunk; refusing it
    // is the work of checkPickedUpload.
    const storage::PickedFile pdf = fileOf("b.pdf", 3'000'000);
    auto pdfOut = prepareUploadImage(pdf);
    ASSERT_TRUE(awaitFuture(pdfOut));
    EXPECT_EQ(pdfOut.value(), pdf);

    const QByteArray png = noisyPng(2400, 1200);
    // Guards the test itself: a PNG within the limit would pass unchanged, and nothing below would
    // then test the shrinking.
    ASSERT_GT(png.size(), 2'097'152);
    storage::PickedFile big;
    // With two dots in the name, the last extension alone is replaced, since the content is now
    // JPEG.
    big.name = "scan.final.png";
    big.bytes.assign(png.begin(), png.end());
    big.uri = "content://x";
    auto shrunk = prepareUploadImage(big);
    ASSERT_TRUE(awaitFuture(shrunk, 60000));
    ASSERT_FALSE(shrunk.hasError());
    const storage::PickedFile out = shrunk.value();
    EXPECT_EQ(out.name, "scan.final.jpg");
    EXPECT_EQ(out.uri, big.uri);
    EXPECT_LE(out.bytes.size(), 2'097'152u);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(out.bytes.data(), static_cast<int>(out.bytes.size()), "JPG"));
    // 2400 × 1200 fitted to a longer side of 1600 is 1600 × 800. The bound and the 2:1 ratio are
    // tested rather than exact sizes, so a smaller picture made to meet the byte limit would be
    // right too.
    EXPECT_LE(std::max(decoded.width(), decoded.height()), 1600);
    EXPECT_EQ(decoded.width(), 2 * decoded.height());

    // One byte above the limit, so decoding is tried and fails on the filler. The failure comes
    // through the future as an error with a text for the user.
    storage::PickedFile broken = fileOf("x.jpg", 2'097'153);
    auto unreadable = prepareUploadImage(broken);
    ASSERT_TRUE(awaitFuture(unreadable));
    auto error = failureOf<CommunityRestError>(unreadable);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "ছবিটি পড়া যায়নি — অন্য ছবি দিন");
}

TEST_F(MyExpertCallsTest, ShrinkingStandsTheImageUprightAndFitsTheLongerSide) {
    // A tall image with a large budget: only the size step applies.
    QImage tall(900, 2000, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tall.save(&buffer, "PNG");
    // Members other than the bytes keep their defaults, among them the longest side, which the
    // result shows to be 1600.
    ShrinkRequest request;
    request.bytes = bytes;
    const std::optional<QByteArray> out = shrinkImageForUpload(request);
    ASSERT_TRUE(out.has_value());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*out, "JPG"));
    // 2000 to 1600 is a factor of 0.8, and 900 × 0.8 = 720.
    EXPECT_EQ(decoded.height(), 1600);
    EXPECT_EQ(decoded.width(), 720);
    // The direct call answers unreadable bytes with an empty optional, where prepareUploadImage
    // fails its future.
    EXPECT_FALSE(shrinkImageForUpload(ShrinkRequest{QByteArray("not an image"), 10, 1600}));
}

TEST_F(MyExpertCallsTest, APhotoWithMorePixelsThanAWholeDecodeTakesIsShrunkToo) {
    // A camera's photo of 35 million pixels: decoded whole it would take 140 MB.
    QByteArray bytes;
    {
        // The inner block frees this picture, 105 MB at three bytes a pixel, before the shrinking
        // starts; the encoded bytes alone live on.
        QImage photo(7000, 5000, QImage::Format_RGB888);
        photo.fill(QColor(0x2e, 0x6b, 0x4f));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&buffer, "JPG", 90));
    }
    const std::optional<QByteArray> out = shrinkImageForUpload(ShrinkRequest{bytes});
    ASSERT_TRUE(out.has_value());
    EXPECT_LE(out->size(), 2'097'152);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*out, "JPG"));
    EXPECT_EQ(decoded.width(), 1600);
    // 5000 × 1600 / 7000 = 1142.86, so the height may be rounded either way.
    EXPECT_GE(decoded.height(), 1142);
    EXPECT_LE(decoded.height(), 1143);
}

TEST_F(MyExpertCallsTest, LoadPublishesTheStateAndSignedOutSendsNothing) {
    service.route("GET", communityPath("/experts/me"),
                  ScriptedReply::json(200, R"({"expert":{"id":5,"name":"করিম"},"min_categories":2,
                    "categories":[{"id":1,"name":"জরিপ","slug":"survey"}]})"));
    int notified = 0;
    auto handle = myExpertStateNotifier(*client).addListener([&] { ++notified; });
    auto loaded = loadMyExpertState(*client);
    ASSERT_TRUE(awaitFuture(loaded));
    ASSERT_FALSE(loaded.hasError());
    EXPECT_EQ(loaded.value().expert->name, "করিম");
    // The caller's value and the published state are the same, and publishing it took a single
    // notification.
    EXPECT_EQ(myExpertState(*client), loaded.value());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(requestsTo("/experts/me")[0].header("authorization"), "Bearer tok");
    // The listener refers to a local counter, while the notifier goes with the client and outlives
    // this scope, so it has to be removed by hand.
    myExpertStateNotifier(*client).removeListener(handle);

    startCase(1);
    session.reset();
    // Puts a listing in place first, so that the failing load has something it could wrongly wipe.
    setMyExpertState(*client, loaded.value());
    auto signedOut = loadMyExpertState(*client);
    ASSERT_TRUE(awaitFuture(signedOut));
    auto error = failureOf<CommunityRestError>(signedOut);
    ASSERT_TRUE(error.has_value());
    // This 401 is made on the client's side: no request goes out, yet callers can treat it like an
    // answer of the service.
    EXPECT_EQ(error->status, 401);
    EXPECT_EQ(error->code, "rest_not_logged_in");
    EXPECT_TRUE(requestsTo("/experts/me").empty());
    // A failed call leaves the published listing as it was.
    EXPECT_EQ(myExpertState(*client), loaded.value());
}

TEST_F(MyExpertCallsTest, EveryPublishedAnswerTellsTheListenersEvenAnEqualOne) {
    service.route("GET", communityPath("/experts/me"),
                  ScriptedReply::json(200, R"({"expert":{"id":5,"name":"করিম"}})"));
    int notified = 0;
    auto handle = myExpertStateNotifier(*client).addListener([&] { ++notified; });
    // The second load brings a value equal to the first and still counts. Listeners are told of
    // each publishing, not of each change, so one that waits for a reload to end is not left
    // waiting by an unchanged answer.
    for (int round = 1; round <= 2; ++round) {
        auto loaded = loadMyExpertState(*client);
        ASSERT_TRUE(awaitFuture(loaded));
        ASSERT_FALSE(loaded.hasError());
        EXPECT_EQ(notified, round);
    }
    // Here the answer is the listing itself, without an "expert" entry around it; the replies to a
    // save have the wrapped form. Both are understood.
    applyMyExpertResponse(*client, Json{{"id", 5}, {"name", "করিম"}});
    EXPECT_EQ(notified, 3);
    myExpertStateNotifier(*client).removeListener(handle);
}

TEST_F(MyExpertCallsTest, SavingSendsJsonWithoutAPhotoAndMultipartWithOne) {
    service.route("POST", communityPath("/experts/me"),
                  ScriptedReply::json(200, R"({"expert":{"id":8,"status":"Pending"}})"));
    ExpertProfileForm form;
    form.name = "রহিম";
    form.categoryIds = {12, 3, 7};
    std::optional<MyExpertState> seen;
    // Reads the state from inside the notification, which shows that the new state is in place
    // before the listeners are called.
    auto handle =
        myExpertStateNotifier(*client).addListener([&] { seen = myExpertState(*client); });
    auto saved = saveMyExpertProfile(*client, form, std::nullopt);
    ASSERT_TRUE(awaitFuture(saved));
    ASSERT_FALSE(saved.hasError());
    EXPECT_EQ(saved.value().id, 8);
    // The vector of requests is temporary, so the request is copied out; at() throws if nothing
    // was sent.
    const RecordedRequest json = requestsTo("/experts/me").at(0);
    EXPECT_NE(json.header("content-type").find("application/json"), std::string::npos);
    EXPECT_EQ(Json::parse(json.body)["category_ids"], Json({3, 7, 12}));
    // The state was absent: the new one has the expert and the minimum 1.
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->expert->id, 8);
    EXPECT_EQ(seen->minCategories, 1);

    auto withPhoto = saveMyExpertProfile(*client, form, fileOf("me.png", 100));
    ASSERT_TRUE(awaitFuture(withPhoto));
    ASSERT_FALSE(withPhoto.hasError());
    const RecordedRequest multipart = requestsTo("/experts/me").at(1);
    EXPECT_NE(multipart.header("content-type").find("multipart/form-data"), std::string::npos);
    // The blank line ends a part's headers and the next line break ends its value, so this matches
    // the whole value and not just its beginning.
    EXPECT_NE(multipart.body.find("name=\"category_ids\"\r\n\r\n3,7,12\r\n"), std::string::npos);
    EXPECT_NE(multipart.body.find("name=\"photo\"; filename=\"me.png\""), std::string::npos);
    myExpertStateNotifier(*client).removeListener(handle);
}

TEST_F(MyExpertCallsTest, AnAnswerKeepsTheKnownCategoriesAndDropsTheDirectoryCaches) {
    MyExpertState before;
    before.categories = {NamedItem{1, QStringLiteral("জরিপ"), "survey"}};
    before.minCategories = 3;
    setMyExpertState(*client, before);
    // "8" is the expert the answer below is about, "9" one it does not touch.
    client->directoryPages()["page"] = "{}";
    client->expertProfiles()["8"] = "{}";
    client->expertProfiles()["9"] = "{}";
    const MyExpertProfile profile =
        applyMyExpertResponse(*client, Json{{"id", 8}, {"status", "rejected"}});
    EXPECT_EQ(profile.status, "rejected");
    const std::optional<MyExpertState> after = myExpertState(*client);
    ASSERT_TRUE(after.has_value());
    // The answer names neither a minimum nor categories, so both are taken over from the state
    // known before.
    EXPECT_EQ(after->minCategories, 3);
    EXPECT_EQ(after->categories, before.categories);
    // A cached page may list the changed expert, so the pages are dropped together; of the cached
    // profiles just the one with the answer's id goes.
    EXPECT_TRUE(client->directoryPages().empty());
    EXPECT_EQ(client->expertProfiles().count("8"), 0u);
    EXPECT_EQ(client->expertProfiles().count("9"), 1u);
}

TEST_F(MyExpertCallsTest, CertificateSendsOnlyTheFilledTextFields) {
    service.route("POST", communityPath("/experts/me/certificate"),
                  ScriptedReply::json(200, R"({"id":8,"has_certificate":true})"));
    // Blanks are trimmed before it is decided whether a field is filled, so "  " and "" both leave
    // their part out of the body.
    auto bare = uploadMyCertificate(*client, fileOf("c.pdf", 50), "  ", "");
    ASSERT_TRUE(awaitFuture(bare));
    ASSERT_FALSE(bare.hasError());
    EXPECT_TRUE(bare.value().hasCertificate);
    auto full = uploadMyCertificate(*client, fileOf("c.pdf", 50), " 123 ", "বোর্ড");
    ASSERT_TRUE(awaitFuture(full));
    const auto sent = requestsTo("/experts/me/certificate");
    // Asserted rather than expected, because the lines below index both requests.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body.find("cert_reg_no"), std::string::npos);
    EXPECT_EQ(sent[0].body.find("cert_board"), std::string::npos);
    EXPECT_NE(sent[0].body.find("name=\"file\"; filename=\"c.pdf\""), std::string::npos);
    EXPECT_NE(sent[1].body.find("name=\"cert_reg_no\"\r\n\r\n123\r\n"), std::string::npos);
    EXPECT_NE(sent[1].body.find("name=\"cert_board\""), std::string::npos);
}

TEST_F(MyExpertCallsTest, CategoriesAreUniqueSortedAndNeverEmpty) {
    service.route("POST", communityPath("/experts/me/categories"),
                  ScriptedReply::json(200, R"({"expert":{"id":8,"category_ids":[2,5]}})"));
    // {5, 2, 5} goes out as {2, 5}.
    auto saved = saveMyCategories(*client, {5, 2, 5});
    ASSERT_TRUE(awaitFuture(saved));
    ASSERT_FALSE(saved.hasError());
    EXPECT_EQ(Json::parse(requestsTo("/experts/me/categories").at(0).body),
              Json({{"category_ids", {2, 5}}}));
    EXPECT_EQ(myExpertState(*client)->expert->categoryIds, (std::vector<std::int64_t>{2, 5}));

    // An empty choice is refused before sending, so the count of requests below stays at 1. The
    // error still has the status and the code of a refusal by the service, and callers need no
    // separate path for it.
    auto none = saveMyCategories(*client, {});
    ASSERT_TRUE(awaitFuture(none));
    auto error = failureOf<CommunityRestError>(none);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "কমপক্ষে একটি ক্যাটাগরি বেছে নিন");
    EXPECT_EQ(error->status, 400);
    EXPECT_EQ(error->code, "category_required");
    EXPECT_EQ(requestsTo("/experts/me/categories").size(), 1u);
}

TEST_F(MyExpertCallsTest, AFailedSaveLeavesTheStateAsItWas) {
    service.route("POST", communityPath("/experts/me"),
                  ScriptedReply::json(422, R"({"code":"bad","message":"ভুল জেলা",
                    "data":{"field":"district"}})"));
    MyExpertState before;
    before.minCategories = 2;
    setMyExpertState(*client, before);
    auto saved = saveMyExpertProfile(*client, ExpertProfileForm(), std::nullopt);
    ASSERT_TRUE(awaitFuture(saved));
    auto error = failureOf<CommunityRestError>(saved);
    ASSERT_TRUE(error.has_value());
    // The nested data.field of the body becomes the error's own field, which lets a form point at
    // the input concerned.
    EXPECT_EQ(error->field, "district");
    EXPECT_EQ(error->message, "ভুল জেলা");
    EXPECT_EQ(myExpertState(*client), before);
}

}  // namespace
