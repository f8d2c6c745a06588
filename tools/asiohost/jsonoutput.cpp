#include "tools/asiohost/jsonoutput.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace asiohost {

void writeJson(const Json& document) {
    std::string text = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
}

Json rateJson(double rate) {
    if (std::isfinite(rate) && rate == std::trunc(rate) && std::fabs(rate) < 1e15)
        return static_cast<int64_t>(rate);
    return rate; // JSON has no infinities: the library writes null for them
}

} // namespace asiohost
