/*
 * Walks the product catalogue to compare vendors per family and look for repeated identities, then
 * looks single products up by name and mode. Both tests only read the catalogue, so they need no
 * set-up and can run in either order.
 */
#include "sim/catalog/products.h"
#include "sim/usb/usb_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace sim;

TEST(Products, FamiliesHaveTheirMembersAndEveryIdentityIsUnique) {
    // Filled once per personality, not per product, so a vendor counts as often as its family has
    // modes under that vendor.
    std::map<Family, std::multiset<uint16_t>> vendorsOf;
    std::set<std::pair<uint16_t, uint16_t>> identities;
    size_t personalities = 0;
    for (const auto& p : productCatalogue()) {
        for (const auto& personality : p.personalities) {
            vendorsOf[p.family].insert(p.vendorId);
            identities.insert({p.vendorId, personality.productId});
            ++personalities;
        }
    }
    // The set drops duplicates, so it ends up smaller than the count as soon as two personalities
    // share a vendor and product pair.
    EXPECT_EQ(identities.size(), personalities);
    using namespace usbid;
    EXPECT_EQ(vendorsOf[Family::TarvoUnit4], (std::multiset<uint16_t>{kVendorA}));
    EXPECT_EQ(vendorsOf[Family::TarvoUnit5], (std::multiset<uint16_t>{kVendorA}));
    EXPECT_EQ(vendorsOf[Family::Quillen], (std::multiset<uint16_t>{kVendorB, kVendorC, kVendorC}));
    EXPECT_EQ(vendorsOf[Family::ShortTransfer],
              (std::multiset<uint16_t>{kVendorA, kVendorA, kVendorA, kVendorA}));
    EXPECT_EQ(vendorsOf[Family::NameOverride], (std::multiset<uint16_t>{kVendorD, kVendorD}));
    EXPECT_EQ(vendorsOf[Family::BigEndian], (std::multiset<uint16_t>{kVendorE}));
    EXPECT_EQ(vendorsOf[Family::SplitOrder], (std::multiset<uint16_t>{kVendorF}));
    EXPECT_EQ(vendorsOf[Family::Plain], (std::multiset<uint16_t>{kVendorG, kVendorG, kVendorG, kVendorG}));
}

TEST(Products, TheInterfaceHasOneProductIdentifierPerMode) {
    const Product* arcus = findProduct("arcus12");
    ASSERT_NE(arcus, nullptr);
    for (int mode = 1; mode <= 6; ++mode) {
        const Personality* p = findPersonality(*arcus, mode);
        ASSERT_NE(p, nullptr);
        // Mode 1 gives 0x0010 and mode 6 gives 0x0015, the firmware update identity.
        EXPECT_EQ(p->productId, 0x000F + mode);
        EXPECT_EQ(p->isFirmwareUpdate(), mode == 6);
    }
    EXPECT_EQ(findPersonality(*arcus, 0), nullptr); // several personalities: the mode must be named
    EXPECT_EQ(findPersonality(*findProduct("arcus12boot"), 6)->productId, 0x11FF);
    EXPECT_NE(arcus->friendlyName.find("ARCUS 12 U"), std::string::npos);
    // The lookup wants the whole name, so a mere prefix finds nothing.
    EXPECT_EQ(findProduct("arcus"), nullptr);
}
