#pragma once

// The Windows build's JSON against the Linux build's, field by field: each difference is reported
// with its path ("info.channels[2].name"), and so is a field only one side has.

#include <nlohmann/json.hpp>

#include <string>

namespace arcus_test {

void expectSameJson(const nlohmann::json& windows, const nlohmann::json& linux, const std::string& path);

} // namespace arcus_test
