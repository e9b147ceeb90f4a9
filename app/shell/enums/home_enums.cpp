#include "shell/enums/home_enums.h"

#include <array>

namespace quillmark {
const TitleBarButtonData& dataOf(TitleBarButton value) {
    static constexpr std::array<TitleBarButtonData, 3> kData{{
        {"minimize"},        // minimize
        {"toggleMaximize"},  // maximize
        {"close"},           // close
    }};
    return kData[enumPosition(value)];
}

const ToolStatusBadgeData& dataOf(ToolStatusBadge value) {
    static constexpr std::array<ToolStatusBadgeData, 3> kData{{
        {"রক্ষণাবেক্ষণ", "tool-status-maintenance"},  // maintenance
        {"শুধু অ্যাডমিন", "tool-status-adminOnly"},    // adminOnly
        {"নতুন", "tool-status-isNew"},               // isNew
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
