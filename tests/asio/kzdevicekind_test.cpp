/*
 * Checks the driver's answers about a USB id, from kind and byte order to name override, against
 * the simulation's catalogue. Each row of kProducts names a product and a mode, from which the
 * first test builds the id it asks about; the second test tries the other arcus12 modes and
 * another maker's id.
 */
#include "asio/kzdevicekind.h"

#include "sim/catalog/products.h"

#include <gtest/gtest.h>

namespace {

// The driver keeps its own identifiers; they must name the same products the simulation plugs in.
struct Expected {
    const char* product;
    int mode;
    int kind; // -1: none
    bool reorders, bigEndian, split;
    const char* nameOverride;
};

const Expected kProducts[] = {
    {"arcus12", 5, 4, false, false, false, nullptr},    {"arcus12", 3, -1, false, false, false, nullptr},
    {"tarvo4", 0, 0, false, false, false, nullptr},     {"tarvo5", 0, 1, false, false, false, nullptr},
    {"quillen", 0, 2, false, false, false, nullptr},    {"quillen_c1", 0, 2, false, false, false, nullptr},
    {"quillen_c2", 0, 2, false, false, false, nullptr}, {"short1", 0, 3, false, false, false, nullptr},
    {"short2", 0, 3, false, false, false, nullptr},     {"short3", 0, 3, true, false, false, nullptr},
    {"short4", 0, 3, true, false, false, nullptr},      {"vantrel", 0, -1, false, false, false, "Vantrel"},
    {"orsalin", 0, -1, false, false, false, "Orsalin"}, {"bigendian", 0, -1, false, true, false, nullptr},
    {"splitorder", 0, -1, false, false, true, nullptr},
};

TEST(DeviceKind, MatchesTheSimulatedCatalogue) {
    for (const Expected& e : kProducts) {
        SCOPED_TRACE(e.product);
        const sim::Product* product = sim::findProduct(e.product);
        ASSERT_NE(product, nullptr);
        const sim::Personality* personality = sim::findPersonality(*product, e.mode);
        ASSERT_NE(personality, nullptr);
        // The vendor number comes from the product but the product number from the mode, which is
        // how arcus12 can be kind 4 in mode 5 and no kind in mode 3.
        KzUsbId id{product->vendorId, personality->productId};
        // Goes one past each end of the kinds in use, 0 to 4; asking for -1 must fail even in rows
        // that expect -1.
        for (int kind = -1; kind <= 5; ++kind)
            EXPECT_EQ(kzIsKind(id, kind), kind >= 0 && kind == e.kind) << "kind " << kind;
        EXPECT_EQ(kzReordersOutput(id), e.reorders);
        EXPECT_EQ(kzIsBigEndianProduct(id), e.bigEndian);
        EXPECT_EQ(kzIsSplitOrderProduct(id), e.split);
        // Null becomes an empty string on both sides below, so no override and an empty one count
        // as equal.
        const char* name = kzProductNameOverride(id);
        EXPECT_STREQ(name ? name : "", e.nameOverride ? e.nameOverride : "");
    }
}

TEST(DeviceKind, OtherArcusModesAndVendorsBelongToNoKind) {
    const sim::Product* arcus = sim::findProduct("arcus12");
    ASSERT_NE(arcus, nullptr);
    for (const auto& p : arcus->personalities)
        EXPECT_EQ(kzIsKind({arcus->vendorId, p.productId}, 4), p.mode == 5) << p.mode;
    // Same product number, other maker.
    EXPECT_FALSE(kzIsKind({kzid::kVendorB, kzid::kTarvoUnit4.product}, 0));
}

} // namespace
