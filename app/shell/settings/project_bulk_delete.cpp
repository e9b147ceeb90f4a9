/*
 * Asks the native side to delete one project document and folds whatever comes back into a plain
 * bool.
 */
#include "shell/settings/project_bulk_delete.h"

#include "embedding/encodable_value.h"
#include "shell/seams/native_call.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

framework::Future<bool> deleteNativeProjectDocument(const std::string& uri) {
    EncodableMap arguments{{EncodableValue("uri"), EncodableValue(uri)}};
    return callNative("quillmark/native_files", "deleteProjectDocument", EncodableValue(arguments))
        .then([](const NativeReply& answer) {
            // An empty reply and a value of another type both end as a null pointer, so they count
            // as not deleted.
            const bool* deleted = answer ? answer->getIf<bool>() : nullptr;
            return deleted != nullptr && *deleted;
        });
}

}  // namespace quillmark
