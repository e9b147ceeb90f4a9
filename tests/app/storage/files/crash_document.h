#pragma once
// The documents of the crash test: number `seq` and a fill that depends only on it.
#include <string>

inline std::string crashFill(long long seq) {
    return std::string(static_cast<std::size_t>(2000 + (seq * 7919) % 60000),
                       static_cast<char>('a' + seq % 26));
}

inline std::string crashDocument(long long seq) {
    return "{\"seq\":" + std::to_string(seq) + ",\"fill\":\"" + crashFill(seq) + "\"}";
}
