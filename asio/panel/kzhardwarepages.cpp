#include "asio/panel/kzhardwarepages.h"

#include <array>

namespace {

// No hardware page is built yet: the Controls, Tarvo and Quillen pages join this table as rows.
constexpr std::array<KzHardwarePageKind, 0> kKinds{};

} // namespace

std::span<const KzHardwarePageKind> kzHardwarePageKinds() {
    return kKinds;
}
