#pragma once

// The commands' JSON, through the JSON library: members in the order they are added, the whole
// document on one line.
//
// Threads: the main thread.

#include <nlohmann/json.hpp>

namespace asiohost {

using Json = nlohmann::ordered_json;

// Texts from a driver need not be UTF-8: what is not is replaced, so that the output stays JSON.
void writeJson(const Json& document);
// A rate held in a double, written without a fraction when it has none, as hosts show rates.
Json rateJson(double rate);

} // namespace asiohost
