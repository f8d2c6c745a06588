/*
 * Checks a list that keeps its elements in ascending order, using probes that compare by key and
 * carry a tag to tell equal ones apart. Adding inserts by order while the sorted flag is set and
 * appends once it is clear; sorting sets the flag again. The lists refer to objects owned by the
 * test, so they must be emptied before those objects go away.
 */
#include "kztools/inc/kzsortedlist.h"
#include "kztools/inc/kzstring.h"
#include "tests/kztools/kzprobe.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace {

// Owns the probes; the lists under test only hold references.
class KzSortedListTest : public testing::Test {
protected:
    // The list keeps the returned pointer. A deque leaves existing elements where they are when it
    // grows at the end, which a vector would not.
    Probe* make(int32_t key, int32_t tag = 0) { return &m_probes.emplace_back(key, nullptr, tag); }

    // (key, tag) of each element in list order.
    static std::vector<std::pair<int32_t, int32_t>> contents(const KzList& list) {
        // Every element must be a Probe, since the cast is unchecked.
        std::vector<std::pair<int32_t, int32_t>> result;
        for (int32_t i = 0; i < list.count(); ++i) {
            auto* probe = static_cast<Probe*>(list.at(i));
            result.emplace_back(probe->key, probe->tag);
        }
        return result;
    }

    // Members are destroyed in reverse order, so m_probes goes before m_list. Without this call
    // the list would still refer to probes that no longer exist.
    void TearDown() override { m_list.removeAll(); }

    KzSortedList m_list;

private:
    std::deque<Probe> m_probes;
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

} // namespace

TEST_F(KzSortedListTest, KeepsAscendingOrder) {
    EXPECT_TRUE(m_list.isSorted());
    for (int32_t key : {5, 1, 9, 3, 7, 2, 8})
        ASSERT_TRUE(m_list.add(make(key)));
    EXPECT_EQ(contents(m_list), (Pairs{{1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {8, 0}, {9, 0}}));
}

TEST_F(KzSortedListTest, NewEqualItemGoesInFrontAndLookupFindsTheFirst) {
    for (auto [key, tag] : Pairs{{1, 0}, {4, 1}, {9, 0}, {4, 2}, {4, 3}, {2, 0}})
        ASSERT_TRUE(m_list.add(make(key, tag)));
    EXPECT_EQ(contents(m_list), (Pairs{{1, 0}, {2, 0}, {4, 3}, {4, 2}, {4, 1}, {9, 0}}));

    // Tag 99 occurs nowhere in the list, so a hit shows that the key alone decides equality. Of
    // the three 4s at indexes 2 to 4, the first is returned, which is the one added last.
    Probe wanted(4, nullptr, 99);
    EXPECT_EQ(m_list.indexOfEqual(&wanted), 2);
    EXPECT_EQ(static_cast<Probe*>(m_list.findEqual(&wanted))->tag, 3);

    // Covers misses below, between and above the keys, and hits at both ends.
    const struct {
        int32_t key;
        int32_t index;
    } lookups[] = {{0, -1}, {1, 0}, {2, 1}, {3, -1}, {9, 5}, {10, -1}};
    for (const auto& lookup : lookups) {
        Probe probe(lookup.key);
        EXPECT_EQ(m_list.indexOfEqual(&probe), lookup.index) << "key " << lookup.key;
    }
    EXPECT_EQ(m_list.indexOfEqual(nullptr), -1);
}

TEST_F(KzSortedListTest, FirstOfManyEqualsIsFoundFromAnyBisectionHit) {
    // A long run of equal keys, so the bisection lands in its middle.
    m_list.add(make(0));
    // The run fills indexes 1 to 40 of 42 elements. A search that starts in the middle meets a 5
    // at once and still has to work back to index 1, where the last one added, tag 39, stands.
    for (int32_t tag = 0; tag < 40; ++tag)
        m_list.add(make(5, tag));
    m_list.add(make(9));
    Probe wanted(5);
    EXPECT_EQ(m_list.indexOfEqual(&wanted), 1);
    EXPECT_EQ(static_cast<Probe*>(m_list.at(1))->tag, 39);
}

TEST_F(KzSortedListTest, RefusesOtherTypesAndNull) {
    // The list is empty, so a refusal cannot depend on elements already present. A refused object
    // must not keep a reference, and a refused unsorted append must leave the sorted flag set.
    OtherProbe foreign(1);
    KzString text("a");
    EXPECT_FALSE(m_list.add(&foreign));
    EXPECT_FALSE(m_list.add(&text));
    EXPECT_FALSE(m_list.add(nullptr));
    EXPECT_FALSE(m_list.appendUnsorted(&foreign));
    EXPECT_FALSE(m_list.appendUnsorted(nullptr));
    EXPECT_TRUE(m_list.isSorted());
    EXPECT_EQ(m_list.count(), 0);
    EXPECT_EQ(foreign.referenceCount(), 0);
}

TEST_F(KzSortedListTest, UnsortedAppendsUntilSortedAgain) {
    for (int32_t key : {3, 1})
        m_list.add(make(key));
    ASSERT_TRUE(m_list.appendUnsorted(make(0)));
    EXPECT_FALSE(m_list.isSorted());
    m_list.add(make(2)); // the flag is clear: appended
    EXPECT_EQ(contents(m_list), (Pairs{{1, 0}, {3, 0}, {0, 0}, {2, 0}}));

    // Without the flag, the lookup is the plain linear one.
    Probe zero(0);
    EXPECT_EQ(m_list.indexOfEqual(&zero), 2);

    // Setting the flag sorts the elements at once, so ordered lookup can rely on it from here on.
    m_list.setSorted(true);
    EXPECT_TRUE(m_list.isSorted());
    EXPECT_EQ(contents(m_list), (Pairs{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(m_list.indexOfEqual(&zero), 0);

    // With the flag clear, -1 is appended at the end. sort() moves it to the front and sets the
    // flag.
    m_list.setSorted(false);
    m_list.add(make(-1));
    m_list.sort();
    EXPECT_TRUE(m_list.isSorted());
    EXPECT_EQ(contents(m_list).front(), (std::pair<int32_t, int32_t>{-1, 0}));
}

TEST_F(KzSortedListTest, InsertionDuringAWalkNeitherRepeatsNorSkips) {
    for (int32_t key : {10, 20, 30})
        m_list.add(make(key));
    std::vector<int32_t> seen;
    m_list.first();
    while (KzObject* element = m_list.next()) {
        int32_t key = static_cast<Probe*>(element)->key;
        seen.push_back(key);
        // Inserting 5 shifts 20 and 30 up by one. The walk's position has to shift along, or 20
        // would be returned a second time.
        if (key == 20)
            m_list.add(make(5)); // lands before the walk's position
        if (key == 30)
            m_list.add(make(40)); // appended at the end: still visited
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30, 40}));

    seen.clear();
    m_list.last();
    while (KzObject* element = m_list.previous()) {
        int32_t key = static_cast<Probe*>(element)->key;
        seen.push_back(key);
        // 15 takes the index where 20 stood, and 20 moves up by one. The position must follow 20:
        // otherwise the walk would return 15 next and skip 20.
        if (key == 30)
            m_list.add(make(15)); // at the walk's position: 20 is still next
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{40, 30, 20, 15, 10, 5}));
}

TEST(KzSortedList, OrdersStringsByTheirText) {
    KzSortedList list(KzString::kTypeNumber);
    KzString b("b"), a("a"), c("c"), alsoB("b");
    for (KzString* text : {&b, &a, &c})
        ASSERT_TRUE(list.add(text));
    EXPECT_EQ(list.at(0), &a);
    EXPECT_EQ(list.at(2), &c);
    // alsoB is a different object that was never added, so the match is by text.
    EXPECT_EQ(list.findEqual(&alsoB), &b);
    // The strings are declared after the list and are destroyed before it, so the list has to let
    // go of them here.
    list.removeAll();
}
