/*
 * Classifies a device by comparing its vendor and product pair with the constants in kzid; both
 * halves must be equal. It keeps no state, so calls can come in any order.
 */
#include "asio/kzdevicekind.h"

#include <initializer_list>

namespace {

bool same(KzUsbId a, KzUsbId b) {
    return a.vendor == b.vendor && a.product == b.product;
}

bool anyOf(KzUsbId id, std::initializer_list<KzUsbId> members) {
    for (KzUsbId m : members)
        if (same(id, m))
            return true;
    return false;
}

} // namespace

bool kzIsKind(KzUsbId id, int32_t kind) {
    using namespace kzid;
    // The enum has a fixed underlying type, so casting an unknown number is well defined; it
    // matches no case and ends at the final return.
    switch (static_cast<KzDeviceKind>(kind)) {
    case KzDeviceKind::TarvoUnit4:
        return same(id, kTarvoUnit4);
    case KzDeviceKind::TarvoUnit5:
        return same(id, kTarvoUnit5);
    case KzDeviceKind::QuillenMixer:
        return anyOf(id, {kQuillenB, kQuillenC1, kQuillenC2});
    case KzDeviceKind::ShortTransfer:
        // The reordering products are listed here too, so kzReordersOutput being true implies this
        // kind.
        return anyOf(id, {kShort1, kShort2, kShortReorder1, kShortReorder2});
    case KzDeviceKind::OwnAsioMode:
        return same(id, kArcusAsioMode);
    }
    return false;
}

bool kzReordersOutput(KzUsbId id) {
    return anyOf(id, {kzid::kShortReorder1, kzid::kShortReorder2});
}

bool kzIsBigEndianProduct(KzUsbId id) {
    return same(id, kzid::kBigEndian);
}

bool kzIsSplitOrderProduct(KzUsbId id) {
    return same(id, kzid::kSplitOrder);
}

const char* kzProductNameOverride(KzUsbId id) {
    if (same(id, kzid::kVantrel))
        return "Vantrel";
    if (same(id, kzid::kOrsalin))
        return "Orsalin";
    return nullptr;
}
