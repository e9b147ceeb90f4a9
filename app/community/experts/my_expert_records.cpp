/*
 * Turns the signed-in user's expert listing between the service's JSON, typed records and an
 * editable form, and keeps the newest copy published on the REST client as JSON text. Loading
 * reads the whole state and publishes it; saving the profile, the categories or a certificate
 * sends one request whose answer goes through applyMyExpertResponse, which merges the returned
 * profile into the published state. That state is parsed again whenever it is read, so the toJson
 * methods and the read functions must agree on their keys. Picked files are handled apart from
 * this: one check by extension and size, and one background step that shrinks large images.
 */
#include "community/experts/my_expert_records.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <set>

#include "community/experts/expert_directory_data.h"
#include "framework/background.h"
#include "services/client/community_json.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_limits.h"
#include "shell/images/image_decoding.h"

namespace quillmark::experts {

namespace {

std::string lowerAscii(std::string text) {
    // The lambda takes an unsigned char because std::tolower has undefined behaviour for negative
    // values, and UTF-8 bytes outside ASCII are negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Goes through QString so that Unicode white space at the ends is cut as well as ASCII blanks.
// White space inside the text stays, and a text of blanks becomes empty, which uploadMyCertificate
// relies on to leave a field out.
std::string qtTrimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Accepts the ids as a JSON array or as one comma-joined text, the form multipartFieldsOf
// produces. Another kind of value gives an empty list. Ids of zero or less are dropped; repeats
// are kept here and removed later by ExpertProfileForm::fromProfile.
std::vector<std::int64_t> readCategoryIds(const CommunityJson& value) {
    std::vector<std::int64_t> ids;
    const auto take = [&ids](const CommunityJson& item) {
        const std::int64_t id = jsonInt(item, 0);
        if (id > 0) ids.push_back(id);
    };
    if (value.is_array()) {
        for (const CommunityJson& item : value) take(item);
    } else if (value.is_string() && !value.get<std::string>().empty()) {
        const QStringList parts = QString::fromStdString(value.get<std::string>()).split(',');
        // Wrapping the part as a JSON string lets jsonInt do the number reading for both shapes,
        // so "4,9" and ["4", "9"] take the same path.
        for (const QString& part : parts) take(CommunityJson(part.toStdString()));
    }
    return ids;
}

NamedItem readNamedItem(const CommunityJson& map) {
    NamedItem item;
    item.id = jsonInt(jsonAt(map, "id"));
    item.name = QString::fromStdString(jsonString(jsonAt(map, "name")));
    item.slug = jsonString(jsonAt(map, "slug"));
    return item;
}

// The cached category list of the directory, read without asking the service.
std::vector<NamedItem> cachedCategories(CommunityRestClient& client) {
    // An absent list and one whose parse is discarded both give no categories.
    // applyMyExpertResponse can therefore use the result without a failure path of its own.
    const std::optional<std::string>& cached = client.cachedLists()[0];
    if (!cached) return {};
    const CommunityJson list = parseJsonLimited<CommunityJson>(*cached, nullptr, false);
    if (list.is_discarded()) return {};
    std::vector<NamedItem> out;
    for (const CommunityJson& map : jsonMapList(list)) out.push_back(readNamedItem(map));
    return out;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    // The buffer writes straight into out, which is returned afterwards. A result left empty is
    // passed over by the quality loop of shrinkImageForUpload.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return out;
}

// The name before its last ".", the whole name when it has none.
std::string nameStem(const std::string& name) {
    const auto dot = name.rfind('.');
    // Cutting at the last dot keeps earlier ones: "scan.v2.png" gives "scan.v2", to which
    // prepareUploadImage adds ".jpg".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// ---- records ----

CommunityJson MyExpertProfile::toJson() const {
    // These keys have to match the ones readMyExpertProfile reads. setMyExpertState stores this
    // JSON as text and myExpertState reads it back, so a field missing on either side would fall
    // back to its default each time the listing is published.
    CommunityJson json = CommunityJson::object();
    json["id"] = id;
    json["status"] = status;
    json["is_verified"] = isVerified;
    json["is_published"] = isPublished;
    json["name"] = name;
    json["designation"] = designation;
    json["designation_custom"] = designationCustom;
    json["institution"] = institution;
    json["division"] = division;
    json["district"] = district;
    json["upazila"] = upazila;
    json["post_office"] = postOffice;
    json["village"] = village;
    json["mobile"] = mobile;
    json["whatsapp"] = whatsapp;
    json["email"] = email;
    json["website"] = website;
    json["facebook"] = facebook;
    json["photo_url"] = photoUrl;
    json["category_ids"] = categoryIds;
    json["has_certificate"] = hasCertificate;
    json["certificate_required"] = certificateRequired;
    json["profile_slug"] = profileSlug;
    return json;
}

ExpertProfile MyExpertProfile::toExpertProfile() const {
    ExpertProfile out;
    out.id = id;
    out.photoUrl = photoUrl;
    out.designation = designation;
    out.designationCustom = designationCustom;
    out.name = name;
    out.institution = institution;
    out.division = division;
    out.district = district;
    out.upazila = upazila;
    out.postOffice = postOffice;
    out.village = village;
    out.mobile = mobile;
    out.whatsapp = whatsapp;
    out.email = email;
    out.website = website;
    out.facebook = facebook;
    out.isVerified = isVerified;
    out.profileSlug = profileSlug;
    // The listing has no values for the fields from here on, so they are set to neutral ones. In
    // the other direction status, publication, categories and the certificate flags have no place
    // in the result and are not carried over.
    out.userId = 0;
    out.isMarquee = false;
    out.avgRating = 0;
    out.reviewCount = 0;
    out.taskTypeId = 0;
    out.primaryServices.clear();
    out.createdAt.reset();
    return out;
}

MyExpertProfile readMyExpertProfile(const CommunityJson& map) {
    const auto text = [&map](const char* key) { return jsonString(jsonAt(map, key), ""); };
    MyExpertProfile p;
    p.id = jsonInt(jsonAt(map, "id"), 0);
    // Lower-casing here lets the rest of the code compare with "approved" and "rejected" exactly;
    // an answer of "Approved" would otherwise be shown as pending. An absent status is read as
    // "pending" too.
    p.status = lowerAscii(jsonString(jsonAt(map, "status"), "pending"));
    p.isVerified = jsonBool(jsonAt(map, "is_verified"), false);
    p.isPublished = jsonBool(jsonAt(map, "is_published"), false);
    p.name = text("name");
    p.designation = text("designation");
    p.designationCustom = text("designation_custom");
    p.institution = text("institution");
    p.division = text("division");
    p.district = text("district");
    p.upazila = text("upazila");
    p.postOffice = text("post_office");
    p.village = text("village");
    p.mobile = text("mobile");
    p.whatsapp = text("whatsapp");
    p.email = text("email");
    p.website = text("website");
    p.facebook = text("facebook");
    p.photoUrl = text("photo_url");
    p.categoryIds = readCategoryIds(jsonAt(map, "category_ids"));
    p.hasCertificate = jsonBool(jsonAt(map, "has_certificate"), false);
    p.certificateRequired = jsonBool(jsonAt(map, "certificate_required"), false);
    p.profileSlug = text("profile_slug");
    return p;
}

// Works on a copy, so the categories and the minimum stay as they were while the profile is
// replaced. applyMyExpertResponse needs this because it takes nothing but the profile from a
// save's answer.
MyExpertState MyExpertState::withExpert(MyExpertProfile profile) const {
    MyExpertState copy = *this;
    copy.expert = std::move(profile);
    return copy;
}

CommunityJson MyExpertState::toJson() const {
    CommunityJson json = CommunityJson::object();
    // A missing listing is written as JSON null. readMyExpertState accepts nothing but an object
    // under this key, so null comes back as "no expert" and not as a profile full of defaults.
    json["expert"] = expert ? expert->toJson() : CommunityJson();
    CommunityJson list = CommunityJson::array();
    for (const NamedItem& item : categories)
        list.push_back({{"id", item.id}, {"name", item.name.toStdString()}, {"slug", item.slug}});
    json["categories"] = list;
    json["min_categories"] = minCategories;
    return json;
}

MyExpertState readMyExpertState(const CommunityJson& map) {
    MyExpertState state;
    const CommunityJson& expert = jsonAt(map, "expert");
    if (expert.is_object()) state.expert = readMyExpertProfile(expert);
    for (const CommunityJson& item : jsonMapList(jsonAt(map, "categories")))
        state.categories.push_back(readNamedItem(item));
    // The clamp is done in 64 bits before the narrowing, so a huge number cannot wrap into the
    // range. For example 0 becomes 1, 3 stays 3 and 50 becomes 20.
    state.minCategories = static_cast<int>(
        std::clamp<std::int64_t>(jsonInt(jsonAt(map, "min_categories"), 1), 1, 20));
    return state;
}

// ---- form ----

ExpertProfileForm ExpertProfileForm::fromProfile(const MyExpertProfile& p) {
    ExpertProfileForm form;
    form.name = p.name;
    form.designation = p.designation;
    form.designationCustom = p.designationCustom;
    form.institution = p.institution;
    form.division = p.division;
    form.district = p.district;
    form.upazila = p.upazila;
    form.postOffice = p.postOffice;
    form.village = p.village;
    form.mobile = p.mobile;
    form.whatsapp = p.whatsapp;
    form.email = p.email;
    form.website = p.website;
    form.facebook = p.facebook;
    // Repeated ids are skipped while their first order is kept: 5, 3, 5 becomes 5, 3.
    // toggleCategory depends on this, since it erases a single entry and a second copy would leave
    // the category selected.
    for (std::int64_t id : p.categoryIds)
        if (!form.hasCategory(id)) form.categoryIds.push_back(id);
    return form;
}

bool ExpertProfileForm::hasCategory(std::int64_t id) const {
    return std::find(categoryIds.begin(), categoryIds.end(), id) != categoryIds.end();
}

void ExpertProfileForm::toggleCategory(std::int64_t id) {
    const auto found = std::find(categoryIds.begin(), categoryIds.end(), id);
    if (found == categoryIds.end())
        categoryIds.push_back(id);
    else
        categoryIds.erase(found);
}

CommunityJson ExpertProfileForm::toFields() const {
    CommunityJson fields = CommunityJson::object();
    fields["name"] = qtTrimmed(name);
    fields["designation"] = qtTrimmed(designation);
    fields["designation_custom"] = qtTrimmed(designationCustom);
    fields["institution"] = qtTrimmed(institution);
    fields["division"] = qtTrimmed(division);
    fields["district"] = qtTrimmed(district);
    fields["upazila"] = qtTrimmed(upazila);
    fields["post_office"] = qtTrimmed(postOffice);
    fields["village"] = qtTrimmed(village);
    fields["mobile"] = qtTrimmed(mobile);
    fields["whatsapp"] = qtTrimmed(whatsapp);
    fields["email"] = qtTrimmed(email);
    fields["website"] = qtTrimmed(website);
    fields["facebook"] = qtTrimmed(facebook);
    // Sorts a copy, so the form keeps the order in which the ids were added while the same
    // selection gives the same JSON whatever the order of ticking. Texts that are empty after
    // trimming are still sent under their keys.
    std::vector<std::int64_t> sorted = categoryIds;
    std::sort(sorted.begin(), sorted.end());
    fields["category_ids"] = sorted;
    return fields;
}

// Flattens the JSON fields into plain texts, which is what a multipart form carries. The ids [3,
// 5, 9] become "3,5,9", an empty array becomes an empty text under its key, and a value that is
// not an object gives no fields.
CommunityFields multipartFieldsOf(const CommunityJson& fields) {
    CommunityFields out;
    if (!fields.is_object()) return out;
    for (const auto& [key, value] : fields.items()) {
        if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (value.is_array()) {
            std::string joined;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) joined += ",";
                joined += jsonString(value[i]);
            }
            out[key] = joined;
        } else {
            out[key] = jsonString(value);
        }
    }
    return out;
}

// ---- mobile numbers ----

std::string toInternationalBdMobile(const std::string& text) {
    // The order of the steps matters. Non-digits go first, so "+", blanks and dashes do no harm,
    // then a leading "00" is cut before the single "0" is tested. "01700000000" gets "88" in front
    // and "1700000000" gets "880"; both give "8801700000000". Digits that match no rule come back
    // as they are, for isValidBdMobile to judge.
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.empty()) return {};
    if (digits.rfind("00", 0) == 0) digits.erase(0, 2);
    if (digits.rfind("880", 0) == 0) return digits;
    if (digits.rfind("0", 0) == 0) return "88" + digits;
    if (digits.size() == 10 && digits[0] == '1') return "880" + digits;
    return digits;
}

bool isValidBdMobile(const std::string& text) {
    static const QRegularExpression pattern(QStringLiteral("^8801[3-9][0-9]{8}$"));
    return pattern.match(QString::fromStdString(toInternationalBdMobile(text))).hasMatch();
}

// ---- picked files ----

bool isImageUpload(const storage::PickedFile& file) {
    const std::string ext = storage::fileExtensionOf(file);
    return ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "webp";
}

// Images may be up to 40 MiB (41,943,040 bytes) because prepareUploadImage can shrink them later.
// A PDF cannot be shrunk here, so it must already be within the 2 MiB upload limit. The kind is
// decided by the file extension, not by the content.
std::optional<std::string> checkPickedUpload(const storage::PickedFile& file, bool allowPdf) {
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    if (isImageUpload(file)) {
        if (size <= kMaxPickedImageBytes) return std::nullopt;
        return "ছবিটি খুব বড় (" + formatByteSize(size) + ") — ছোট ছবি দিন";
    }
    if (!allowPdf) return std::string("শুধু JPG বা PNG ছবি দেওয়া যায়");
    if (storage::fileExtensionOf(file) == "pdf") {
        if (size <= kMaxUploadBytes) return std::nullopt;
        return "PDF-টি " + formatByteSize(size) +
               " — সর্বোচ্চ ২ MB দেওয়া যায়। ছোট PDF দিন বা সনদের ছবি তুলে দিন";
    }
    return std::string("শুধু ছবি (JPG/PNG) বা PDF দেওয়া যায়");
}

std::optional<QByteArray> shrinkImageForUpload(const ShrinkRequest& request) {
    // The EXIF orientation is applied, so the pixels stand upright. A camera's photo may hold
    // more pixels than a whole decode may take; a larger one is decoded already reduced to twice
    // the longest side sent, which the steps below then bring down as for any other.
    const int box = std::max(1, request.maxSide) * 2;
    QImage image = decodeImageBytes(request.bytes,
                                    ImageDecodeLimits().upright().fittingWithin(QSize(box, box)));
    if (image.isNull()) return std::nullopt;

    static constexpr int kQualities[] = {85, 72, 60, 48, 36};
    // Tries falling qualities at one side length before making the picture smaller. From 1600 the
    // sides are 1600, 1120, 784 and 549, each scaled from the result of the pass before. Images
    // already within the side are not enlarged.
    int side = request.maxSide;
    for (int pass = 0; pass < 4; ++pass) {
        const int longer = std::max(image.width(), image.height());
        if (longer > side) {
            image = image.height() > image.width()
                        ? image.scaledToHeight(side, Qt::SmoothTransformation)
                        : image.scaledToWidth(side, Qt::SmoothTransformation);
        }
        for (int quality : kQualities) {
            QByteArray encoded = encodeJpeg(image, quality);
            // The first encoding that fits wins, and since the qualities fall it is the best of
            // the listed ones at this size.
            if (!encoded.isEmpty() && encoded.size() <= request.maxBytes) return encoded;
        }
        side = static_cast<int>(std::lround(side * 0.7));
        // Stops before a side under 320 is used. With maxSide 400 the next side would be 280, so
        // the loop ends after one size and the last encoding below is made from the 400 pixel
        // image.
        if (side < 320) break;
    }
    return encodeJpeg(image, 30);
}

framework::Future<storage::PickedFile> prepareUploadImage(const storage::PickedFile& file) {
    // PDFs and images within the limit come back untouched, with no work on a background thread. A
    // file that is neither is not refused here; that is the task of checkPickedUpload.
    if (!isImageUpload(file) || static_cast<std::int64_t>(file.bytes.size()) <= kMaxUploadBytes)
        return framework::readyFuture(file);
    ShrinkRequest request;
    // This constructor copies the bytes, so the request owns its data and can be moved to the
    // worker while the caller's file goes away. The callback captures the file by value for the
    // same reason.
    request.bytes = QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                               static_cast<qsizetype>(file.bytes.size()));
    return framework::runInBackground(std::move(request),
                                      [](ShrinkRequest& r) { return shrinkImageForUpload(r); })
        .then([file](const std::optional<QByteArray>& result) {
            if (!result)
                throw CommunityRestError("ছবিটি পড়া যায়নি — অন্য ছবি দিন", 0, "", "", false);
            // The last resort of shrinkImageForUpload is returned whatever its length, so the
            // limit is tested once more here. Both failures use CommunityRestError, whose message
            // the certificate sheet shows as it stands.
            if (result->size() > kMaxUploadBytes)
                throw CommunityRestError("ছবিটি ছোট করা যায়নি — অন্য ছবি দিন", 0, "", "", false);
            storage::PickedFile out;
            out.name = nameStem(file.name) + ".jpg";
            out.bytes.assign(result->begin(), result->end());
            out.uri = file.uri;
            out.writable = file.writable;
            return out;
        });
}

// ---- the observable state ----
// The client keeps the state as JSON text; every answer published tells the listeners, an equal
// one too, since each is news that the listing was read or saved.

framework::ChangeNotifier& myExpertStateNotifier(CommunityRestClient& client) {
    return client.ownExpertProfile();
}

// Parses the stored text on each call and returns a separate value, so changing the result does
// not change what is published. Callers that want a change seen must go through setMyExpertState.
std::optional<MyExpertState> myExpertState(CommunityRestClient& client) {
    const std::optional<std::string>& text = client.ownExpertProfile().value();
    if (!text) return std::nullopt;
    const CommunityJson json = parseJsonLimited<CommunityJson>(*text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return readMyExpertState(json);
}

void setMyExpertState(CommunityRestClient& client, const std::optional<MyExpertState>& state) {
    // The state is compared in its serialized form. Equal text takes the branch that notifies by
    // hand, different text goes through setValue, and no state clears the published one.
    std::optional<std::string> text =
        state ? std::optional<std::string>(state->toJson().dump()) : std::nullopt;
    if (text == client.ownExpertProfile().value()) {
        client.ownExpertProfile().notifyListeners();
        return;
    }
    client.ownExpertProfile().setValue(std::move(text));
}

// ---- calls ----

framework::Future<MyExpertState> loadMyExpertState(CommunityRestClient& client) {
    // The callback keeps a pointer to the client, so the client must outlive the request. The
    // state is published before it is returned, which means listeners run before the caller's own
    // continuation.
    CommunityRestClient* owner = &client;
    // A failure leaves the published state as it was; sign-out empties it with the caches.
    return client.getJson(communityAddress(client, "/experts/me"), {}, RestAuthMode::required)
        .then([owner](const std::optional<CommunityJson>& body) {
            MyExpertState state = readMyExpertState(jsonBodyMap(body));
            setMyExpertState(*owner, state);
            return state;
        });
}

MyExpertProfile applyMyExpertResponse(CommunityRestClient& client,
                                      const std::optional<CommunityJson>& body) {
    CommunityJson map = jsonBodyMap(body);
    const CommunityJson& expert = jsonAt(map, "expert");
    // The answer may hold the profile under "expert" or be the profile itself. Both shapes end as
    // one map, so the reading below is the same for them.
    if (expert.is_object()) map = jsonBodyMap(expert);
    MyExpertProfile profile = readMyExpertProfile(map);
    if (std::optional<MyExpertState> current = myExpertState(client)) {
        setMyExpertState(client, current->withExpert(profile));
    } else {
        MyExpertState fresh;
        fresh.expert = profile;
        // With no published state there are no categories to keep, so the cached directory list
        // stands in and the minimum is 1. An empty list here makes openCategoryUpdate load the
        // state again when it is asked to use it.
        fresh.categories = cachedCategories(client);
        fresh.minCategories = 1;
        setMyExpertState(client, fresh);
    }
    forgetExpert(client, profile.id);
    return profile;
}

framework::Future<MyExpertProfile> saveMyExpertProfile(
    CommunityRestClient& client, const ExpertProfileForm& form,
    const std::optional<storage::PickedFile>& photo) {
    // The fields are built before the request starts, so the form need not live until the answer
    // comes. The photo is sent as given: shrinking it with prepareUploadImage is a separate step
    // that has to come before this call.
    const CommunityJson fields = form.toFields();
    const std::string address = communityAddress(client, "/experts/me");
    CommunityRestClient* owner = &client;
    const auto publish = [owner](const std::optional<CommunityJson>& body) {
        return applyMyExpertResponse(*owner, body);
    };
    if (!photo)
        return postJson(client, address, RestAuthMode::required, std::nullopt, fields)
            .then(publish);
    return uploadMultipart(client, address, multipartFieldsOf(fields), *photo, "photo")
        .then(publish);
}

framework::Future<MyExpertProfile> uploadMyCertificate(CommunityRestClient& client,
                                                       const storage::PickedFile& file,
                                                       const std::string& regNo,
                                                       const std::string& board) {
    CommunityFields fields;
    // The texts are trimmed first and a blank one adds no key, so the request says nothing about a
    // registration number or board the user left empty.
    if (const std::string reg = qtTrimmed(regNo); !reg.empty()) fields["cert_reg_no"] = reg;
    if (const std::string b = qtTrimmed(board); !b.empty()) fields["cert_board"] = b;
    CommunityRestClient* owner = &client;
    return uploadMultipart(client, communityAddress(client, "/experts/me/certificate"), fields,
                           file)
        .then([owner](const std::optional<CommunityJson>& body) {
            return applyMyExpertResponse(*owner, body);
        });
}

framework::Future<MyExpertProfile> saveMyCategories(CommunityRestClient& client,
                                                    const std::vector<std::int64_t>& ids) {
    // The set removes repeats and sorts in one step: 5, 3, 5 is sent as [3, 5]. An empty selection
    // fails before a request is made, with the same error type a service failure has, so callers
    // handle both in one place.
    const std::set<std::int64_t> unique(ids.begin(), ids.end());
    if (unique.empty()) {
        return framework::Future<MyExpertProfile>::failed(
            std::make_exception_ptr(CommunityRestError("কমপক্ষে একটি ক্যাটাগরি বেছে নিন", 400, "",
                                                       "category_required", false)));
    }
    CommunityJson body = CommunityJson::object();
    body["category_ids"] = std::vector<std::int64_t>(unique.begin(), unique.end());
    CommunityRestClient* owner = &client;
    return postJson(client, communityAddress(client, "/experts/me/categories"),
                    RestAuthMode::required, std::nullopt, body)
        .then([owner](const std::optional<CommunityJson>& body) {
            return applyMyExpertResponse(*owner, body);
        });
}

}  // namespace quillmark::experts
