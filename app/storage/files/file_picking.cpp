/*
 * Opens the native file chooser and reads the chosen files through the same channel. The chooser's
 * reply holds only URIs; each one is then read by its own "readFile" call, and the reply map is
 * turned into a PickedFile. The small readers at the top take that map apart and tolerate missing
 * or mistyped fields; only the bytes are indispensable. The last functions turn a failure into the
 * text to show and derive a file's extension.
 */
#include "storage/files/file_picking.h"

#include <QString>
#include <memory>
#include <string_view>
#include <utility>

#include "embedding/encodable_value.h"
#include "shell/common/number_text.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark::storage {

namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

constexpr const char* kChooserChannel = "quillmark/file_chooser";
constexpr const char* kUnreadable = "ফাইল পড়া যায়নি";
constexpr const char* kOpenFailed = "ফাইল খোলা যায়নি। আবার চেষ্টা করুন।";
// The native reader's answer for a file above its limit, as it words it.
constexpr const char* kOverLimitAnswer = "File exceeds 256 MB";

const EncodableValue* field(const EncodableValue& map, const char* key) {
    return embedding::findStringKey(map, key);
}

// The text form of a reply value, as a name that arrived as some other kind is shown.
std::string textOf(const EncodableValue& value) {
    // The kinds are tried in turn; one with no text form here, such as a list, gives the same
    // "file" as a missing name.
    if (const auto* text = value.getIf<std::string>()) return *text;
    if (const auto* flag = value.getIf<bool>()) return *flag ? "true" : "false";
    if (value.is<int32_t>() || value.is<int64_t>()) return std::to_string(value.longValue());
    if (const auto* number = value.getIf<double>()) return runtimeDoubleText(*number);
    return "file";
}

std::string nameOf(const EncodableValue& reply) {
    const EncodableValue* name = field(reply, "name");
    // Only a missing or null name is replaced; an empty text stays empty.
    if (!name || name->isNull()) return "file";
    return textOf(*name);
}

// None means that the reply did not say, which is kept apart from a clear false.
std::optional<bool> writableOf(const EncodableValue& reply) {
    const EncodableValue* writable = field(reply, "writable");
    if (writable && writable->is<bool>()) return writable->as<bool>();
    return std::nullopt;
}

std::optional<std::string> textField(const EncodableValue& reply, const char* key) {
    const EncodableValue* value = field(reply, key);
    if (value && value->is<std::string>()) return value->as<std::string>();
    return std::nullopt;
}

// The pointer leads into `reply` and is valid only as long as that lives, so callers copy the
// bytes into their PickedFile.
const std::vector<std::uint8_t>* bytesOf(const EncodableValue& reply) {
    const EncodableValue* bytes = field(reply, "bytes");
    return bytes ? bytes->getIf<std::vector<std::uint8_t>>() : nullptr;
}

framework::Future<EncodableValue> readFileCall(const std::string& uri) {
    return invokeNativeMethod(kChooserChannel, "readFile",
                              EncodableValue(EncodableMap{{"uri", uri}}));
}

// Reads the URIs from `next` on, appending to `files`; one read at a time.
framework::Future<std::vector<PickedFile>> readInOrder(
    std::shared_ptr<std::vector<std::string>> uris, std::size_t next,
    std::shared_ptr<std::vector<PickedFile>> files) {
    // Each continuation returns the next read, so the chain ends here once `next` has passed the
    // last URI. The shared pointers keep both lists alive between the asynchronous steps.
    if (next >= uris->size()) return framework::readyFuture(*files);
    return readFileCall((*uris)[next]).then([uris, next, files](const EncodableValue& reply) {
        // A reply without bytes is left out and the reading goes on: three chosen files with the
        // second one unreadable in this way give two, still in the order chosen.
        if (const auto* bytes = bytesOf(reply)) {
            files->push_back(
                PickedFile{nameOf(reply), *bytes, textField(reply, "uri"), writableOf(reply)});
        }
        return readInOrder(uris, next + 1, files);
    });
}

}  // namespace

framework::Future<std::vector<PickedFile>> chooseFiles(std::vector<std::string> mimeTypes,
                                                       bool allowMultiple) {
    EncodableList types;
    for (auto& type : mimeTypes) types.emplace_back(std::move(type));
    const EncodableValue arguments(
        EncodableMap{{"mimeTypes", types}, {"allowMultiple", allowMultiple}});
    return invokeNativeMethod(kChooserChannel, "pickFiles", arguments)
        .then([](const EncodableValue& reply) {
            auto uris = std::make_shared<std::vector<std::string>>();
            // A reply that is not a list gives an empty result, and entries that are not texts are
            // passed over.
            if (const auto* list = reply.getIf<EncodableList>()) {
                for (const EncodableValue& item : *list) {
                    if (const auto* uri = item.getIf<std::string>()) uris->push_back(*uri);
                }
            }
            return readInOrder(uris, 0, std::make_shared<std::vector<PickedFile>>());
        });
}

framework::Future<std::optional<PickedFile>> pickSingleFile(std::vector<std::string> mimeTypes) {
    return chooseFiles(std::move(mimeTypes), false)
        .then([](const std::vector<PickedFile>& files) -> std::optional<PickedFile> {
            // None covers both an empty selection and a file whose reply held no bytes.
            if (files.empty()) return std::nullopt;
            return files.front();
        });
}

framework::Future<PickedFile> readPickedFile(const std::string& uri) {
    return readFileCall(uri).then([uri](const EncodableValue& reply) {
        const auto* bytes = bytesOf(reply);
        // With a single file there is nothing to go on with, so missing bytes are an error here,
        // unlike in readInOrder.
        if (!bytes) throw StorageFormatError(kUnreadable);
        // Keeps the URI that was asked for and ignores one in the reply, whereas readInOrder takes
        // the reply's.
        return PickedFile{nameOf(reply), *bytes, uri, writableOf(reply)};
    });
}

// An exception_ptr can only be examined by throwing it again, so the error is rethrown and sorted
// by type.
bool isFileOverReadLimit(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const NativeCallError& e) {
        // The limit is recognised by the exact message, so kOverLimitAnswer must match the native
        // wording to the letter; any other text counts as a general failure. The string_view makes
        // this compare characters, not pointers.
        return e.channel() == kChooserChannel && e.method() == "readFile" &&
               std::string_view(e.what()) == kOverLimitAnswer;
    } catch (...) {
        return false;
    }
}

const char* filePickFailureText(const std::exception_ptr& error) {
    return isFileOverReadLimit(error) ? kFileOverReadLimitText : kOpenFailed;
}

std::string fileExtensionOf(const PickedFile& file) {
    // The last dot decides: "a.tar.GZ" gives "gz" and ".profile" gives "profile", while "notes"
    // and "notes." give an empty text.
    const std::size_t dot = file.name.rfind('.');
    if (dot == std::string::npos) return {};
    return QString::fromStdString(file.name.substr(dot + 1)).toLower().toStdString();
}

}  // namespace quillmark::storage
