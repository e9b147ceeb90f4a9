#include "shell/seams/release_status.h"

namespace quillmark {

framework::ValueNotifier<std::optional<ReleaseWarning>>& releaseWarningHolder() {
    static auto* holder = new framework::ValueNotifier<std::optional<ReleaseWarning>>();
    return *holder;
}

framework::ValueNotifier<std::optional<ReleaseControl>>& releaseControlHolder() {
    static auto* holder = new framework::ValueNotifier<std::optional<ReleaseControl>>();
    return *holder;
}

}  // namespace quillmark
