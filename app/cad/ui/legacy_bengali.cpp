#include "cad/ui/legacy_bengali.h"

#include <QFile>
#include <algorithm>
#include <numeric>
#include <optional>

#include "cad/cad_packed_record.h"
#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "shell/frame/app_logo.h"
#include "storage/core/storage_errors.h"

namespace quillmark::cad {

namespace {

using Json = nlohmann::ordered_json;

const QChar kHasant(0x09CD);
const QChar kRa(0x09B0);
const QChar kEKar(0x09C7);
const QChar kAaKar(0x09BE);
const QChar kOKar(0x09CB);
const QChar kAuLengthMark(0x09D7);
const QChar kAuKar(0x09CC);
const QChar kChandrabindu(0x0981);
const QChar kA(0x0985);
const QChar kAa(0x0986);

QString q(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const Json& member(const Json& object, const char* key, const char* where) {
    if (!object.is_object() || !object.contains(key)) {
        throw LegacyTableError(std::string("conversion table: ") + where + key + " is missing");
    }
    return object[key];
}

QString textMember(const Json& object, const char* key, const char* where) {
    const Json& value = member(object, key, where);
    if (!value.is_string()) {
        throw LegacyTableError(std::string("conversion table: ") + where + key + " is not a text");
    }
    return q(value.get<std::string>());
}

std::set<QString> textListMember(const Json& object, const char* key, const char* where) {
    const Json& value = member(object, key, where);
    if (!value.is_array()) {
        throw LegacyTableError(std::string("conversion table: ") + where + key + " is not a list");
    }
    std::set<QString> out;
    for (const Json& item : value) {
        if (!item.is_string()) {
            throw LegacyTableError(std::string("conversion table: ") + where + key +
                                   " holds a value that is not a text");
        }
        out.insert(q(item.get<std::string>()));
    }
    return out;
}

// The character at `i`, or the empty text outside the text.
QString at(const QString& s, qsizetype i) {
    if (i < 0 || i >= s.size()) return QString();
    return QString(s[i]);
}

bool is(const QString& s, qsizetype i, QChar c) {
    return i >= 0 && i < s.size() && s[i] == c;
}

QString recordText(const Json& record) {
    if (!record.contains("text_value")) return QString();
    const Json& value = record["text_value"];
    if (value.is_null()) return QString();
    if (value.is_string()) return q(value.get<std::string>());
    return q(value.dump());
}

bool holdsBengali(const QString& text) {
    // Surrogate halves lie far above the Bengali block, so looking at code units is enough.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x0980 && c.unicode() <= 0x09FF; });
}

bool isCandidate(const Json& record) {
    return record.is_object() && record.contains("quillmarkLegacyFont") &&
           !record["quillmarkLegacyFont"].is_null();
}

// ---- the process-wide converter ----

using ConverterPtr = std::shared_ptr<const LegacyBanglaConverter>;

LegacyTableLoader& tableLoader() {
    static LegacyTableLoader loader;
    return loader;
}

std::optional<framework::Future<ConverterPtr>>& pendingConverter() {
    static std::optional<framework::Future<ConverterPtr>> pending;
    return pending;
}

framework::Future<std::string> readTableAsset() {
    const QString path = assetFilePath(QString::fromLatin1(kLegacyTableAsset));
    return framework::runInBackground(path, [](QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(std::string("the asset ") + kLegacyTableAsset +
                                     " could not be read: " + in.errorString().toStdString());
        }
        return in.readAll().toStdString();
    });
}

framework::Future<ConverterPtr> sharedConverter() {
    auto& pending = pendingConverter();
    if (!pending) {
        framework::Future<std::string> text;
        try {
            text = tableLoader() ? tableLoader()() : readTableAsset();
        } catch (...) {
            text = framework::Future<std::string>::failed(std::current_exception());
        }
        pending = text.then([](const std::string& table) -> ConverterPtr {
            return std::make_shared<const LegacyBanglaConverter>(table);
        });
    }
    return *pending;
}

}  // namespace

QRegularExpression longestFirstPattern(const std::vector<QString>& texts) {
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return texts[a].size() > texts[b].size();
    });
    QStringList alternatives;
    for (std::size_t i : order) alternatives.push_back(QRegularExpression::escape(texts[i]));
    return QRegularExpression(alternatives.join(QLatin1Char('|')));
}

LegacyBanglaConverter::LegacyBanglaConverter(const std::string& tableText) {
    Json table;
    try {
        table = parseJsonLimited<Json>(tableText);
    } catch (const Json::parse_error& e) {
        throw LegacyTableError(std::string("conversion table is not JSON: ") + e.what());
    }
    const Json& bijoy = member(table, "bijoy", "");
    const Json& mappings = member(bijoy, "mappings", "bijoy → ");
    if (!mappings.is_object())
        throw LegacyTableError("conversion table: bijoy → mappings is not an object");
    std::vector<QString> legacyTexts;
    for (const auto& [unicode, legacy] : mappings.items()) {
        if (!legacy.is_string()) {
            throw LegacyTableError("conversion table: the mapping of " + unicode +
                                   " is not a text");
        }
        const QString from = q(legacy.get<std::string>());
        // An empty legacy text would match between every two characters.
        if (from.isEmpty()) continue;
        if (!inverse_.contains(from)) legacyTexts.push_back(from);
        inverse_.insert(from, q(unicode));
    }
    prekar_ = textListMember(bijoy, "prekar", "bijoy → ");
    postkar_ = textListMember(bijoy, "postkar", "bijoy → ");
    consonants_ = textMember(bijoy, "banjonborno", "bijoy → ");
    const Json& exceptions = member(bijoy, "exceptions", "bijoy → ");
    if (!exceptions.is_object())
        throw LegacyTableError("conversion table: bijoy → exceptions is not an object");
    halant_ = textMember(exceptions, "halant", "bijoy → exceptions → ");
    if (exceptions.contains("nukta")) {
        const Json& nukta = exceptions["nukta"];
        if (nukta.is_string()) {
            nuktas_.push_back(q(nukta.get<std::string>()));
        } else if (nukta.is_array()) {
            for (const QString& text :
                 textListMember(exceptions, "nukta", "bijoy → exceptions → ")) {
                nuktas_.push_back(text);
            }
        } else if (!nukta.is_null()) {
            throw LegacyTableError(
                "conversion table: bijoy → exceptions → nukta is neither a text nor a list");
        }
    }
    const Json& avro = member(table, "avro", "");
    kar_ = textListMember(avro, "kar", "avro → ");
    hasPattern_ = !legacyTexts.empty();
    std::vector<std::size_t> order(legacyTexts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return legacyTexts[a].size() > legacyTexts[b].size();
    });
    for (const std::size_t i : order) {
        const QString& from = legacyTexts[i];
        byFirst_[from.front().unicode()].emplace_back(from, inverse_.value(from));
    }
}

bool LegacyBanglaConverter::isNukta(const QString& c) const {
    return !c.isEmpty() && std::find(nuktas_.begin(), nuktas_.end(), c) != nuktas_.end();
}

QString LegacyBanglaConverter::replaceLegacySequences(const QString& legacy) const {
    if (!hasPattern_) return legacy;
    // As longestFirstPattern's matches replace them, left to right: at each place the longest
    // sequence that starts there, else the character as it is. The table's texts come from UTF-8,
    // so none starts inside a surrogate pair and comparing code units is comparing characters.
    QString out;
    out.reserve(legacy.size());
    const QStringView text(legacy);
    qsizetype last = 0;
    for (qsizetype at = 0; at < text.size();) {
        const auto candidates = byFirst_.constFind(text[at].unicode());
        const std::pair<QString, QString>* found = nullptr;
        if (candidates != byFirst_.cend()) {
            for (const auto& candidate : *candidates) {
                if (text.sliced(at).startsWith(candidate.first)) {
                    found = &candidate;
                    break;
                }
            }
        }
        if (!found) {
            ++at;
            continue;
        }
        out += text.mid(last, at - last);
        out += found->second;
        at += found->first.size();
        last = at;
    }
    out += text.mid(last);
    return out;
}

QString LegacyBanglaConverter::convert(const QString& legacy) const {
    QString converted = reorderLegacyVowelSigns(*this, replaceLegacySequences(legacy));
    converted.replace(QString(kA) + kAaKar, QString(kAa));
    return converted;
}

QString reorderLegacyVowelSigns(const LegacyBanglaConverter& c, QString s) {
    const QString& halant = c.halant();
    for (qsizetype j = 0; j < s.size(); ++j) {
        // A: a vowel sign or nukta written before a hasant goes after the letter that follows.
        if (j > 0 && is(s, j, kHasant) && (c.isKar(at(s, j - 1)) || c.isNukta(at(s, j - 1))) &&
            j < s.size() - 1) {
            const QString moved = QString(s[j]) + s[j + 1] + s[j - 1];
            s.replace(j - 1, 3, moved);
        }
        // B: a vowel sign after a reph goes before it.
        if (j > 0 && j < s.size() - 1 && is(s, j, kHasant) && is(s, j - 1, kRa) &&
            !is(s, j - 2, kHasant) && c.isKar(at(s, j + 1))) {
            const QString moved = QString(s[j + 1]) + s[j - 1] + s[j];
            s.replace(j - 1, 3, moved);
        }
        // C: the reph goes in front of the consonant cluster (and its vowel sign) it sits on.
        if (j > 0 && j < s.size() - 1 && is(s, j, kRa) && at(s, j + 1) == halant &&
            at(s, j - 1) != halant) {
            qsizetype l = 1;
            while (true) {
                if (j - l < 0) break;
                if (c.isConsonant(at(s, j - l)) && j - l - 1 >= 0 && at(s, j - l - 1) == halant) {
                    l += 2;
                    continue;
                }
                if (l != 1) break;
                if (c.isKar(at(s, j - 1))) {
                    l = 2;
                    continue;
                }
                break;
            }
            const qsizetype g = j - std::min(j, l);
            const QString moved = QString(s[j]) + s[j + 1] + s.mid(g, j - g);
            s.replace(g, j + 2 - g, moved);
            continue;
        }
        // D: a vowel sign stored before its consonant cluster goes after it; e-kar joins a
        // following aa-kar or au length mark into o-kar or au-kar.
        if (j < s.size() - 1 && c.isPrekar(at(s, j)) && at(s, j + 1) != QStringLiteral(" ")) {
            const qsizetype n = s.size();
            qsizetype l = 1;
            QString t;
            while (true) {
                if (!c.isConsonant(at(s, j + l))) break;
                t = at(s, j + l + 1);
                if (t != halant) break;
                l += 2;
            }
            const qsizetype k = j + std::min(n - j - 1, l);
            QString sign = at(s, j);
            bool joined = false;
            if (s[j] == kEKar && t == QString(kAaKar)) {
                sign = QString(kOKar);
                joined = true;
            } else if (s[j] == kEKar && t == QString(kAuLengthMark)) {
                sign = QString(kAuKar);
                joined = true;
            }
            const QString rebuilt =
                s.left(j) + s.mid(j + 1, k - j) + sign + s.mid(joined ? k + 2 : k + 1);
            s = rebuilt;
            j = k;
        }
        // E: a chandrabindu written before a vowel sign goes after it.
        if (j < s.size() - 1 && is(s, j, kChandrabindu) && c.isPostkar(at(s, j + 1))) {
            std::swap(s[j], s[j + 1]);
        }
    }
    return s;
}

namespace {

// Adds the Unicode form to one marked record; false when it has nothing to convert.
bool convertRecordText(Json& record, const LegacyBanglaConverter& converter) {
    if (!isCandidate(record)) return false;
    const QString text = recordText(record);
    if (text.isEmpty() || holdsBengali(text)) return false;
    try {
        const QString converted = converter.convert(text);
        record["quillmarkUnicode"] = converted.toStdString();
        record["quillmarkOriginalFont"] = record["quillmarkLegacyFont"];
        return true;
    } catch (...) {
        // This text stays as it was typed; the others are still converted.
        return false;
    }
}

// The same on a record as the reader packs it, read and added to in its packed bytes: whether it
// was converted, or none for a record the map's route must judge (bytes that are no packed map,
// a text value of another kind, or a record already holding a key the conversion sets, which
// setting it on the map would change where it stands).
std::optional<bool> convertPackedRecordText(Json::binary_t& packed,
                                            const LegacyBanglaConverter& converter) {
    if (packed.has_subtype()) return std::nullopt;
    const std::optional<std::vector<CadPackedEntry>> entries = cadPackedEntries(packed);
    if (!entries) return std::nullopt;
    const CadPackedEntry* font = nullptr;
    const CadPackedEntry* value = nullptr;
    for (const CadPackedEntry& entry : *entries) {
        if (entry.key == "quillmarkUnicode" || entry.key == "quillmarkOriginalFont") {
            return std::nullopt;
        }
        if (!font && entry.key == "quillmarkLegacyFont") font = &entry;
        if (!value && entry.key == "text_value") value = &entry;
    }
    if (!font || isCadPackedNull(font->value)) return false;
    if (!value || isCadPackedNull(value->value)) return false;
    const std::optional<std::string_view> legacy = cadPackedTextOf(value->value);
    if (!legacy) return std::nullopt;
    const QString text = QString::fromUtf8(legacy->data(), static_cast<qsizetype>(legacy->size()));
    if (text.isEmpty() || holdsBengali(text)) return false;
    try {
        const std::vector<std::uint8_t> unicode =
            packCadRecord(Json(converter.convert(text).toStdString()));
        // As on the map: the Unicode form, then a copy of the font's value, after the others.
        const CadPackedEntry more[] = {{"quillmarkUnicode", unicode},
                                       {"quillmarkOriginalFont", font->value}};
        std::vector<std::uint8_t> converted = cadPackedWithEntries(packed, entries->size(), more);
        packed = Json::binary_t(std::move(converted));
        return true;
    } catch (...) {
        // This text stays as it was typed; the others are still converted.
        return false;
    }
}

template <class Records>
void convertRecordTexts(Records& records, const LegacyBanglaConverter& converter) {
    for (Json& record : records) convertRecordText(record, converter);
}

template <class Records>
bool anyTextToConvert(const Records& records) {
    for (const Json& record : records) {
        if (!isCandidate(record)) continue;
        const QString text = recordText(record);
        if (!text.isEmpty() && !holdsBengali(text)) return true;
    }
    return false;
}

// Answers `value` once `convert(value, converter)` has run, the converter loaded first.
template <class T, class Convert>
framework::Future<T> convertedWhenLoaded(T value, Convert convert) {
    auto shared = std::make_shared<T>(std::move(value));
    framework::Promise<T> promise;
    sharedConverter().onComplete(
        [promise, shared, convert](const framework::Future<ConverterPtr>& loaded) {
            if (loaded.hasError()) {
                try {
                    std::rethrow_exception(loaded.error());
                } catch (const storage::MissingNativeMethodError&) {
                    // No native side to read the table from: the texts stay as typed.
                } catch (const storage::NativeCallError&) {
                    // The table could not be fetched: the texts stay as typed.
                } catch (...) {
                    promise.completeError(std::current_exception());
                    return;
                }
                promise.complete(std::move(*shared));
                return;
            }
            convert(*shared, *loaded.value());
            promise.complete(std::move(*shared));
        });
    return promise.future();
}

bool holdsRecordList(const CadObjectList& list) {
    if (!list.is_object()) return false;
    const auto records = list.find("OBJECTS");
    return records != list.end() && records->is_array();
}

}  // namespace

void convertLegacyCadTextsWith(CadObjectList& list, const LegacyBanglaConverter& converter) {
    if (!holdsRecordList(list)) return;
    convertRecordTexts(list["OBJECTS"], converter);
}

void convertLegacyCadTextsWith(DxfDrawing& drawing, const LegacyBanglaConverter& converter) {
    // A text the conversion changes is never held compactly: it is a map record, or a packed one
    // the reader noted, which is converted in its packed bytes (unpacked for its conversion and
    // packed again when those cannot judge it).
    convertRecordTexts(drawing.records, converter);
    for (const std::size_t index : drawing.legacyTexts) {
        if (index >= drawing.records.size() || !drawing.records[index].is_binary()) continue;
        if (convertPackedRecordText(drawing.records[index].get_binary(), converter).has_value()) {
            continue;
        }
        Json& record = drawing.mapRecord(index);
        convertRecordText(record, converter);
        record = Json::binary(packCadRecord(record));
    }
}

framework::Future<CadObjectList> convertLegacyCadTexts(CadObjectList list) {
    if (!holdsRecordList(list) || !anyTextToConvert(list["OBJECTS"])) {
        return framework::readyFuture(std::move(list));
    }
    return convertedWhenLoaded(std::move(list),
                               [](CadObjectList& held, const LegacyBanglaConverter& converter) {
                                   convertLegacyCadTextsWith(held, converter);
                               });
}

framework::Future<DecodedDxf> convertLegacyCadTexts(DecodedDxf drawing) {
    if (!drawing || (drawing->legacyTexts.empty() && !anyTextToConvert(drawing->records))) {
        return framework::readyFuture(std::move(drawing));
    }
    return convertedWhenLoaded(std::move(drawing),
                               [](DecodedDxf& held, const LegacyBanglaConverter& converter) {
                                   convertLegacyCadTextsWith(*held, converter);
                               });
}

void setLegacyTableLoader(LegacyTableLoader loader) {
    tableLoader() = std::move(loader);
    pendingConverter().reset();
}

}  // namespace quillmark::cad
