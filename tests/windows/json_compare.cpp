/*
 * Walks two JSON values together by recursion, pairing object fields by key and array elements by
 * index, and records differences as non-fatal failures so the walk continues past them.
 */
#include "tests/windows/json_compare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace arcus_test {

void expectSameJson(const nlohmann::json& windows, const nlohmann::json& linux, const std::string& path) {
    if (windows.is_object() && linux.is_object()) {
        for (const auto& [key, value] : linux.items())
            if (windows.contains(key))
                expectSameJson(windows[key], value, path + "." + key);
            else
                ADD_FAILURE() << path << "." << key << " is missing from the Windows build's answer";
        for (const auto& [key, value] : windows.items())
            if (!linux.contains(key))
                ADD_FAILURE() << path << "." << key << " is only in the Windows build's answer";
        return;
    }
    if (windows.is_array() && linux.is_array()) {
        EXPECT_EQ(windows.size(), linux.size()) << path;
        // Stops at the shorter array: with sizes 3 and 2, elements 0 and 1 are still compared.
        for (std::size_t i = 0; i < std::min(windows.size(), linux.size()); ++i)
            expectSameJson(windows[i], linux[i], path + "[" + std::to_string(i) + "]");
        return;
    }
    // Mismatched kinds, such as an object against an array, also end here and fail.
    EXPECT_EQ(windows, linux) << path;
}

} // namespace arcus_test
