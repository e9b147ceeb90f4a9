#include "shell/seams/package_reply.h"

#include "embedding/encodable_value.h"

namespace quillmark {

std::optional<PackageReply> readPackageReply(const NativeReply& answer) {
    if (!answer) return std::nullopt;
    const auto* name = embedding::findStringKey(*answer, "packageName");
    const auto* build = embedding::findStringKey(*answer, "buildNumber");
    if (!name || !name->is<std::string>() || !build || !build->is<std::string>()) {
        return std::nullopt;
    }
    const auto* version = embedding::findStringKey(*answer, "version");
    return PackageReply{
        name->as<std::string>(), build->as<std::string>(),
        version && version->is<std::string>() ? version->as<std::string>() : std::string()};
}

}  // namespace quillmark
