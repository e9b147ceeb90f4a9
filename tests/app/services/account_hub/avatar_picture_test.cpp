// The profile picture's files and requests: the conversion to a small upright JPEG, the size
// limit, the whole-file write over "avatar.jpg", the multipart upload and its reply, and the
// service copy's deletion, against the fake web service.

#include "services/account_hub/avatar_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "shell/seams/store_saves.h"
#include "tests/app/services/client/service_client_fixture.h"
#include "tests/app/services/client/service_fakes.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Pictures are built in memory, encoded, passed through the avatar functions and decoded again, so
// that results are judged by size and pixels and not by exact JPEG bytes. The base fixture
// supplies a picker that hands over given bytes and a temporary folder that receives avatar.jpg;
// the upload fixture writes that file itself and adds a fake service. Picking, uploading and
// deleting return futures, which have to complete before their value or error is read. A pick that
// fails completes with an error, while an upload that fails completes with an empty value.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QImage decoded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // An orientation tag must not be applied here: the size returned is that of the stored pixels,
    // which the rotation test relies on.
    reader.setAutoTransform(false);
    // Unreadable bytes give a null image of size 0 × 0, so the callers' size comparisons fail.
    return reader.read();
}

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

class AvatarPictureTest : public ::testing::Test {
  protected:
    AvatarPictureTest() { ensureApp(); }

    // Passing no bytes stands for a picker closed without a choice.
    AvatarPickSources sources(std::optional<std::vector<std::uint8_t>> bytes) {
        AvatarPickSources s;
        // The bytes are captured by value because the picker runs after sources() has returned.
        s.pickFile = [bytes]() {
            if (!bytes) return framework::readyFuture(std::optional<storage::PickedFile>());
            storage::PickedFile file;
            // The name has no extension, so the kind of picture can be told only from its bytes.
            file.name = "photo";
            file.bytes = *bytes;
            return framework::readyFuture(std::optional<storage::PickedFile>(file));
        };
        s.appDataFolder = fixedFolder(folder.path().toStdString());
        return s;
    }

    QString avatarPath() const { return folder.filePath("avatar.jpg"); }

    // Deleted with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir folder;
};

}  // namespace

TEST_F(AvatarPictureTest, ConvertsToJpegWithTheLongerSideAtMost1024) {
    struct Row {
        QSize source;
        QSize stored;
    };
    // The shorter side follows the scale and is rounded: 2000 × 1024 / 3000 = 682.7 gives 683, and
    // 1000 × 1024 / 3000 = 341.3 gives 341. Pictures with a longer side of 1024 or less keep their
    // size and are not enlarged.
    const Row rows[] = {{{3000, 2000}, {1024, 683}},
                        {{800, 600}, {800, 600}},
                        {{1000, 3000}, {341, 1024}},
                        {{1024, 10}, {1024, 10}}};
    for (const Row& row : rows) {
        QImage source(row.source, QImage::Format_RGB32);
        source.fill(QColor(30, 120, 200));
        const auto jpeg = prepareAvatarJpeg(encoded(source, "png"));
        ASSERT_TRUE(jpeg.has_value());
        EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));  // a JPEG stream
        EXPECT_EQ(decoded(*jpeg).size(), row.stored);
    }
    // Bytes that cannot be decoded give an empty result, not an empty JPEG.
    EXPECT_FALSE(prepareAvatarJpeg("not a picture at all").has_value());
}

TEST_F(AvatarPictureTest, TransparentAreasBecomeWhite) {
    QImage source(40, 40, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha, so merely dropping the alpha channel would turn
    // the left half black. The right half is painted opaque black to show that real colours stay.
    source.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y) {
        for (int x = 20; x < 40; ++x) source.setPixelColor(x, y, Qt::black);
    }
    EXPECT_TRUE(imageHasAlpha(source));
    EXPECT_FALSE(imageHasAlpha(QImage(4, 4, QImage::Format_RGB32)));
    const auto jpeg = prepareAvatarJpeg(encoded(source, "png"));
    ASSERT_TRUE(jpeg.has_value());
    const QImage stored = decoded(*jpeg);
    // JPEG is lossy, so the greys are compared with bounds. Columns 5 and 35 lie well away from
    // the edge at column 20, where the two halves may blur into each other.
    EXPECT_GT(qGray(stored.pixel(5, 20)), 240);
    EXPECT_LT(qGray(stored.pixel(35, 20)), 15);
}

// A JPEG whose Exif block tags it "turn a quarter clockwise" (orientation 6).
QByteArray withOrientationTag(const QByteArray& jpeg) {
    // The lengths are given explicitly because the data holds zero bytes, at which a plain C
    // string would end.
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8);  // big-endian TIFF, first IFD at 8
    exif += QByteArray("\0\x01", 2);              // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);  // orientation = 6
    exif += QByteArray("\0\0\0\0", 4);                             // no next IFD
    // The length field of a JPEG segment counts its own two bytes but not the marker: 6 + 8 + 2 +
    // 12 + 4 = 32 bytes of Exif give 34, written high byte first.
    const int length = exif.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += exif;
    // The segment goes directly behind the two-byte start marker, ahead of everything the encoder
    // wrote.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST_F(AvatarPictureTest, APortraitWithARotationTagIsStoredUpright) {
    QImage landscape(60, 20, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    const QByteArray tagged = withOrientationTag(encoded(landscape, "jpeg"));
    // Stored 60 × 20 and tagged to turn: upright it is 20 × 60.
    ASSERT_EQ(decoded(tagged).size(), QSize(60, 20));
    const auto jpeg = prepareAvatarJpeg(tagged);
    ASSERT_TRUE(jpeg.has_value());
    // decoded() ignores tags, so this size shows that the pixels themselves were turned.
    EXPECT_EQ(decoded(*jpeg).size(), QSize(20, 60));
}

TEST_F(AvatarPictureTest, PickingWritesTheWholeFileAndKeepsTheLimitOf64MiB) {
    QImage source(30, 30, QImage::Format_RGB32);
    source.fill(Qt::red);
    QByteArray png = encoded(source, "png");
    // Bytes after a PNG's end are ignored by decoders: exactly 64 MiB is still a picture.
    QByteArray atLimit = png;
    // The padding is exactly what the PNG lacks to reach the limit, so the single byte appended
    // further down makes the smallest source that is refused.
    atLimit.append(QByteArray(kMaxAvatarSourceBytes - png.size(), '\0'));
    ASSERT_EQ(atLimit.size(), kMaxAvatarSourceBytes);

    auto picked = pickAvatarImage(sources(bytesOf(atLimit)));
    ASSERT_TRUE(awaitFuture(picked, 30000));
    ASSERT_FALSE(picked.hasError());
    ASSERT_TRUE(picked.value().has_value());
    EXPECT_EQ(QString::fromStdString(*picked.value()), avatarPath());
    EXPECT_EQ(decoded([&] {
                  QFile f(avatarPath());
                  f.open(QIODevice::ReadOnly);
                  return f.readAll();
              }())
                  .size(),
              QSize(30, 30));
    // No part file stays beside the finished picture.
    EXPECT_FALSE(QFile::exists(avatarPath() + ".tmp"));

    // Kept to compare with the file after each refused pick.
    const QByteArray before = [&] {
        QFile f(avatarPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Row {
        QByteArray bytes;
        const char* message;
    };
    QByteArray overLimit = atLimit;
    overLimit.append('\0');
    // The first row is still a decodable picture and is refused for its size alone; the second is
    // tiny but cannot be decoded. Each has its own message.
    const Row refused[] = {{overLimit, "ছবিটি খুব বড়"},
                           {QByteArray("plain text"), "ছবিটি পড়া যায়নি"}};
    for (const Row& row : refused) {
        auto failed = pickAvatarImage(sources(bytesOf(row.bytes)));
        ASSERT_TRUE(awaitFuture(failed, 30000));
        const auto error = failureOf<AvatarFormatError>(failed);
        ASSERT_TRUE(error.has_value());
        EXPECT_STREQ(error->what(), row.message);
        QFile f(avatarPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);  // the earlier picture stays
    }

    // Closing the picker is no failure: the future completes without an error and holds no path.
    auto cancelled = pickAvatarImage(sources(std::nullopt));
    ASSERT_TRUE(awaitFuture(cancelled));
    ASSERT_FALSE(cancelled.hasError());
    EXPECT_FALSE(cancelled.value().has_value());
}

TEST_F(AvatarPictureTest, AFolderThatCannotBeWrittenFailsAndLeavesNoPart) {
    QImage source(10, 10, QImage::Format_RGB32);
    source.fill(Qt::blue);
    AvatarPickSources s = sources(bytesOf(encoded(source, "png")));
    // A missing folder is made; one under a plain file cannot be.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.appDataFolder = fixedFolder(folder.filePath("blocker/deeper").toStdString());
    auto picked = pickAvatarImage(s);
    ASSERT_TRUE(awaitFuture(picked));
    EXPECT_TRUE(picked.hasError());
    // The picture itself was good, so the error must not be the type that reports an unusable
    // picture.
    EXPECT_FALSE(failureOf<AvatarFormatError>(picked).has_value());

    // A folder that is only missing is made for the picture.
    AvatarPickSources missing = sources(bytesOf(encoded(source, "png")));
    // Two folder levels are missing here, and both have to be made.
    missing.appDataFolder = fixedFolder(folder.filePath("missing/deeper").toStdString());
    auto made = pickAvatarImage(missing);
    ASSERT_TRUE(awaitFuture(made));
    ASSERT_FALSE(made.hasError());
    EXPECT_TRUE(QFile::exists(folder.filePath("missing/deeper/avatar.jpg")));
    EXPECT_FALSE(QFile::exists(folder.filePath("missing/deeper/avatar.jpg.tmp")));
}

// uploadAvatarFile reads from disk, so writeFile() puts the content there in place of a pick. The
// tests upload plain bytes, since the upload does not need a decodable picture.
class AvatarUploadTest : public AvatarPictureTest {
  protected:
    AvatarServiceAccess access() {
        return AvatarServiceAccess{service.origin() + "/wp-json/quillmark/v1/avatar",
                                   std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh)};
    }
    std::string writeFile(const QByteArray& content) {
        // The local QFile closes when the function returns, so the content is on disk before the
        // upload opens the path.
        QFile f(avatarPath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return avatarPath().toStdString();
    }
    FakeWebService service;
};

TEST_F(AvatarUploadTest, SendsTheFileAsMultipartAndReadsTheNewAddress) {
    service.route("POST", "/wp-json/quillmark/v1/avatar",
                  ScriptedReply::json(200, R"({"avatar_url":"https://cdn.example/u/7.jpg"})"));
    // The content holds a line break followed by two dashes, the way a boundary line begins, and
    // must arrive unchanged. The length of 31 takes in the literal's closing zero byte, so it has
    // to change together with the text.
    const QByteArray content("\xFF\xD8jpeg-bytes\r\n--not-a-boundary", 31);
    auto sent = uploadAvatarFile(writeFile(content), "Bearer acc", access());
    ASSERT_TRUE(awaitFuture(sent));
    EXPECT_EQ(sent.value(), std::optional<std::string>("https://cdn.example/u/7.jpg"));
    ASSERT_EQ(service.requests.size(), 1u);
    const RecordedRequest& request = service.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("authorization"), "Bearer acc");
    const std::string type = request.header("content-type");
    // rfind with position 0 looks only at the start of the string, so this is a prefix test.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u);
    // The boundary is taken from the header, and the body must then use the same one.
    const std::string boundary = type.substr(std::string("multipart/form-data; boundary=").size());
    // The line break in front of the last boundary belongs to the multipart form and not to the
    // file, and the two dashes after that boundary end the body.
    const std::string expected =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"avatar.jpg\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        content.toStdString() + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

// The 30 s limit is the wait for the answer's status and headers, not for the whole exchange: a
// picture sent over a slow line goes on as long as it keeps going.
TEST_F(AvatarUploadTest, TheThirtySecondLimitIsTheWaitForTheAnswersHeaders) {
    auto http = std::make_shared<FakeHttpClient>();
    http->replies.push_back(FakeHttpClient::ok(R"({"avatar_url":"https://cdn.example/u/8.jpg"})"));
    AvatarServiceAccess fake = access();
    // Only the client is exchanged, for one that records the request's time limit; the address
    // stays that of access().
    fake.http = http;
    auto sent = uploadAvatarFile(writeFile("jpeg"), "Bearer acc", fake);
    ASSERT_TRUE(awaitFuture(sent));
    EXPECT_EQ(sent.value(), std::optional<std::string>("https://cdn.example/u/8.jpg"));
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(http->requests[0].timeout, std::chrono::milliseconds(30000));
    EXPECT_TRUE(http->requests[0].limitHeadersOnly);
}

TEST_F(AvatarUploadTest, AnythingButATextAddressInA200ObjectGivesNone) {
    struct Row {
        const char* name;
        ScriptedReply reply;
        std::optional<std::string> expected;
    };
    // The byte E9 is é in Latin-1 and not valid UTF-8 in this place. With no charset in the header
    // the reply is read as Latin-1, so the address comes out with the UTF-8 bytes C3 A9.
    ScriptedReply latin1 = ScriptedReply::raw(200, "{\"avatar_url\":\"https://x/caf\xe9.jpg\"}");
    latin1.headers.emplace_back("Content-Type", "application/json");
    const Row rows[] = {
        {"NumberAddress", ScriptedReply::json(200, R"({"avatar_url":5})"), std::nullopt},
        {"Missing", ScriptedReply::json(200, R"({"url":"https://x"})"), std::nullopt},
        {"NotObject", ScriptedReply::json(200, R"(["https://x"])"), std::nullopt},
        {"ServerError", ScriptedReply::json(500, R"({"avatar_url":"https://x"})"), std::nullopt},
        {"Dropped", ScriptedReply::drop(), std::nullopt},
        {"Latin1WithoutCharset", latin1, std::string("https://x/caf\xc3\xa9.jpg")},
    };
    const std::string path = writeFile("jpeg");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a service of its own, which also keeps the fixture's service free of
        // requests for the last check.
        FakeWebService one;
        one.route("POST", "/wp-json/quillmark/v1/avatar", row.reply);
        auto sent =
            uploadAvatarFile(path, "Bearer a",
                             {one.origin() + "/wp-json/quillmark/v1/avatar",
                              std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh)});
        ASSERT_TRUE(awaitFuture(sent));
        // Even a dropped connection completes without an error; the caller sees only that there is
        // no address.
        ASSERT_FALSE(sent.hasError());
        EXPECT_EQ(sent.value(), row.expected);
    }
    auto missingFile =
        uploadAvatarFile(folder.filePath("none.jpg").toStdString(), "Bearer a", access());
    ASSERT_TRUE(awaitFuture(missingFile));
    EXPECT_FALSE(missingFile.value().has_value());
    // The rows above used other services, so an empty list here shows that a file that cannot be
    // read sends no request.
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(AvatarUploadTest, DeletesTheServiceCopyWithOnlyTheAuthorizationAndIgnoresTheAnswer) {
    service.route("DELETE", "/wp-json/quillmark/v1/avatar", ScriptedReply::json(500, "{}"));
    auto deleted = deleteServerAvatar("Bearer z", access());
    ASSERT_TRUE(awaitFuture(deleted));
    // The 500 reply is not reported: the deletion counts as done once the exchange is over.
    EXPECT_FALSE(deleted.hasError());
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "DELETE");
    EXPECT_EQ(service.requests[0].header("authorization"), "Bearer z");
    EXPECT_TRUE(service.requests[0].body.empty());

    // A failed connection is treated like the 500 before it, so the future again completes without
    // an error.
    auto unreachable = deleteServerAvatar(
        "Bearer z", {FakeWebService::closedOrigin() + "/avatar",
                     std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh)});
    ASSERT_TRUE(awaitFuture(unreachable));
    EXPECT_FALSE(unreachable.hasError());
}

TEST_F(AvatarPictureTest, APictureStillBeingWrittenIsFinishedByTheStoreSavesWait) {
    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(Qt::blue);
    // The pick returns at once; the conversion and the write run on after it, counted.
    auto picked = pickAvatarImage(sources(bytesOf(encoded(source, "png"))));
    EXPECT_GE(storeSavesUnderWay(), 1);
    // picked is not awaited in this test, so waiting for the store saves has to carry the
    // conversion and the write to their end.
    ASSERT_TRUE(waitForStoreSaves(30000));
    EXPECT_EQ(storeSavesUnderWay(), 0);
    // The count reaching zero must also mean that the future has completed, not just that the file
    // is there.
    ASSERT_TRUE(picked.isCompleted());
    ASSERT_FALSE(picked.hasError());
    QFile written(avatarPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Both sides are under 1024, so the complete file decodes at the source's own size.
    EXPECT_EQ(decoded(written.readAll()).size(), QSize(40, 20));
}
