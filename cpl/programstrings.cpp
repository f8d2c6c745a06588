#include "cpl/programstrings.h"

#include "cpl/phonograph.h"

#include "framework/text.h"

#include <array>

namespace cpl {

namespace {

constexpr std::array kStrings{
    fw::StringResource{CPhonoGraph::kNotFoundString, "TheARCUS 12 USB device could not be found!"},
};

} // namespace

void registerProgramStrings() {
    fw::SetStringTable(kStrings);
}

} // namespace cpl
