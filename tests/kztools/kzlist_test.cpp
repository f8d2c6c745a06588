/*
 * Exercises the reference-counted object base and the lists built on it. Adding an element takes a
 * reference and taking it out drops one; the clearing and deleting calls destroy an element when
 * its last reference goes, while plain removal leaves it alive. Probes that bump a shared counter
 * in their destructor make those deletions visible. Probes on the stack must be taken out with
 * removeAll() before their list dies, because the list's destructor clears and would delete an
 * object that was never on the heap.
 */
#include "kztools/inc/kzlist.h"
#include "kztools/inc/kzsortedlist.h"
#include "kztools/inc/kzstring.h"
#include "kztools/inc/kztypedlist.h"
#include "tests/kztools/kzprobe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// first() and last() place the iterator outside the elements, so the first next() or previous()
// returns an end element rather than its neighbour. The walk stops at null and leaves the iterator
// there, which lets a caller check that one more step still gives null.
std::vector<KzObject*> walk(KzList& list, bool forward) {
    std::vector<KzObject*> seen;
    if (forward)
        list.first();
    else
        list.last();
    while (KzObject* element = forward ? list.next() : list.previous())
        seen.push_back(element);
    return seen;
}

} // namespace

TEST(KzObject, TypeNumbersOfTheBaseClasses) {
    KzObject object;
    KzList list;
    KzTypedList typed;
    KzSortedList sorted;
    KzString string;
    // The table holds base class references, so typeNumber() is called the way code knowing only
    // KzObject calls it.
    const struct {
        const KzObject& object;
        int32_t expected;
    } cases[] = {{object, 30000}, {list, 30001}, {typed, 30002}, {sorted, 30003}, {string, 30023}};
    for (const auto& c : cases)
        EXPECT_EQ(c.object.typeNumber(), c.expected);
}

TEST(KzObject, CountsReferencesWithoutDeleting) {
    int destructions = 0;
    {
        Probe probe(1, &destructions);
        EXPECT_EQ(probe.referenceCount(), 0);
        EXPECT_TRUE(probe.isUnreferenced());
        probe.retain();
        EXPECT_FALSE(probe.isUnreferenced());
        probe.release();
        // One release more than there were retains takes the count from 0 to -1. Nothing is
        // deleted, and isUnreferenced() has to hold below zero as well as at zero.
        probe.release();
        EXPECT_EQ(probe.referenceCount(), -1);
        EXPECT_TRUE(probe.isUnreferenced());
        // A copy is a new object with no references of its own.
        probe.retain();
        // Two retains bring the count from -1 to 1, so a copy that took over its source's count
        // would show 1 instead of 0.
        probe.retain();
        Probe copy(probe);
        EXPECT_EQ(copy.referenceCount(), 0);
        // Assignment must leave the target's own count alone, since it tells how many holders the
        // target has, not the source.
        copy = probe;
        EXPECT_EQ(copy.referenceCount(), 0);
        EXPECT_EQ(destructions, 0);
    }
    // The copy carries the same counter pointer, so both objects leaving the block add up to two.
    EXPECT_EQ(destructions, 2);
}

TEST(KzList, ElementSharedByTwoListsLivesUntilBothClear) {
    int destructions = 0;
    auto* probe = new Probe(7, &destructions);
    KzList a;
    KzList b;
    ASSERT_TRUE(a.add(probe));
    ASSERT_TRUE(b.add(probe));
    EXPECT_EQ(probe->referenceCount(), 2);

    a.clear();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(destructions, 0);
    // Reading the probe here is valid because b still holds it.
    EXPECT_EQ(probe->referenceCount(), 1);

    b.clear();
    EXPECT_EQ(destructions, 1);
}

TEST(KzList, RemovalReleasesAndDeletesOnlyWhenAsked) {
    int destructions = 0;
    auto* kept = new Probe(1, &destructions);
    auto* shared = new Probe(2, &destructions);
    auto* dropped = new Probe(3, &destructions);
    Probe outsider(4);
    KzList list;
    KzList other;
    for (Probe* probe : {kept, shared, dropped})
        ASSERT_TRUE(list.add(probe));
    // The second list raises this element to 2 references, while kept and dropped stay at 1.
    other.add(shared);

    EXPECT_FALSE(list.removeAndDelete(&outsider));
    EXPECT_FALSE(list.removeAndDelete(nullptr));
    // True means the element was taken out, not that it was deleted: shared falls from 2 to 1 and
    // lives on in the other list.
    EXPECT_TRUE(list.removeAndDelete(shared));
    EXPECT_EQ(destructions, 0);
    EXPECT_TRUE(list.removeAndDelete(dropped));
    EXPECT_EQ(destructions, 1);

    EXPECT_TRUE(list.remove(kept));
    EXPECT_FALSE(list.remove(kept));
    // At zero references the element still exists, and whoever called remove() owns it again.
    EXPECT_EQ(kept->referenceCount(), 0);
    EXPECT_EQ(destructions, 1);

    list.add(kept);
    // removeAll() drops references without deleting, unlike clear(), so the test has to delete
    // kept itself below.
    list.removeAll();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(kept->referenceCount(), 0);
    EXPECT_EQ(destructions, 1);
    delete kept;
    other.clear();
    // One each for dropped, kept and shared, the last deleted when the other list gave up the
    // final reference.
    EXPECT_EQ(destructions, 3);
}

TEST(KzList, ClearDeletesAnElementListedTwiceOnce) {
    int destructions = 0;
    auto* probe = new Probe(1, &destructions);
    {
        KzList list;
        list.add(probe);
        list.add(probe);
        EXPECT_EQ(probe->referenceCount(), 2);
        // Takes out one occurrence and one reference, leaving the other entry valid.
        EXPECT_TRUE(list.remove(probe));
        EXPECT_EQ(list.count(), 1);
        EXPECT_EQ(destructions, 0);
        list.add(probe);
    } // the destructor clears
    EXPECT_EQ(destructions, 1);
}

TEST(KzList, AddRefusesNull) {
    KzList list;
    EXPECT_FALSE(list.add(nullptr));
    EXPECT_FALSE(list.addUnique(nullptr));
    EXPECT_FALSE(list.addIfNoEqual(nullptr));
    EXPECT_EQ(list.count(), 0);
}

TEST(KzList, GrowsByDoublingFromFive) {
    Probe probe;
    KzList list;
    // The capacity doubles when an add finds the list full: the 6th element turns 5 into 10, the
    // 11th turns 10 into 20. The rows must ascend, because one list grows through all of them.
    const struct {
        int32_t count;
        int32_t capacity;
    } steps[] = {{0, 5}, {5, 5}, {6, 10}, {10, 10}, {11, 20}, {21, 40}, {41, 80}};
    for (const auto& step : steps) {
        while (list.count() < step.count)
            ASSERT_TRUE(list.add(&probe));
        EXPECT_EQ(list.capacity(), step.capacity) << "at count " << step.count;
    }
    list.removeAll();
}

TEST(KzList, InitialCapacityAboveFiveThousandStartsAtFive) {
    // The limit of 5000 is itself accepted; zero and negative requests fall back to five just as
    // too large ones do.
    const struct {
        int32_t requested;
        int32_t capacity;
    } cases[] = {{1, 1}, {5, 5}, {64, 64}, {5000, 5000}, {5001, 5}, {100000, 5}, {0, 5}, {-3, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(KzList(c.requested).capacity(), c.capacity) << "requested " << c.requested;
}

TEST(KzList, HoldsAtMost32766Elements) {
    int destructions = 0;
    auto* probe = new Probe(1, &destructions);
    KzList list;
    for (int32_t i = 0; i < KzList::kMaxCount; ++i)
        ASSERT_TRUE(list.add(probe)) << "at " << i;
    EXPECT_EQ(list.count(), 32766);
    // Doubling from 5 reaches 20480, and the next step would be 40960, so growth has to be cut to
    // the limit.
    EXPECT_LE(list.capacity(), 32766);
    EXPECT_FALSE(list.add(probe));
    EXPECT_EQ(list.count(), 32766);
    // The refused add must not have taken a reference, or clear() would leave the probe at 1 and
    // never delete it.
    EXPECT_EQ(probe->referenceCount(), 32766);
    list.clear();
    EXPECT_EQ(destructions, 1);
}

TEST(KzList, IteratesBothWaysAndStopsAtTheEnds) {
    Probe a(1), b(2), c(3);
    KzList list;
    list.add(&a);
    list.add(&b);
    list.add(&c);
    EXPECT_EQ(walk(list, true), (std::vector<KzObject*>{&a, &b, &c}));
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_EQ(walk(list, false), (std::vector<KzObject*>{&c, &b, &a}));
    EXPECT_EQ(list.previous(), nullptr);

    KzList empty;
    EXPECT_EQ(empty.next(), nullptr); // never positioned
    EXPECT_TRUE(walk(empty, true).empty());
    EXPECT_TRUE(walk(empty, false).empty());
    list.removeAll();
}

TEST(KzList, RemoveKeepsTheIteratorOnItsElement) {
    Probe a(1), b(2), c(3), d(4);
    KzList list;
    for (Probe* probe : {&a, &b, &c, &d})
        list.add(probe);

    // Removing the element just returned while walking forward does not skip its successor.
    list.first();
    EXPECT_EQ(list.next(), &a);
    EXPECT_EQ(list.next(), &b);
    list.remove(&b);
    // After the removal c sits at index 1, where b was. A position kept as a bare index would pass
    // over it and return d.
    EXPECT_EQ(list.next(), &c);
    // Removing one behind the iterator does not move it off its element.
    list.remove(&a);
    EXPECT_EQ(list.next(), &d);
    EXPECT_EQ(list.next(), nullptr);

    // Walking backwards, removing the returned element leaves the walk intact.
    list.last();
    EXPECT_EQ(list.previous(), &d);
    list.remove(&d);
    // With a and b already gone, c is the last element left, so the next step back gives null.
    EXPECT_EQ(list.previous(), &c);
    EXPECT_EQ(list.previous(), nullptr);
    list.removeAll();
}

TEST(KzList, IndexingOutsideTheElementsGivesNull) {
    Probe a(1), b(2);
    KzList list;
    list.add(&a);
    list.add(&b);
    // The two extreme values catch a range check whose own arithmetic overflows.
    const struct {
        int32_t index;
        KzObject* expected;
    } cases[] = {{-1, nullptr}, {0, &a}, {1, &b}, {2, nullptr}, {INT32_MIN, nullptr}, {INT32_MAX, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.at(c.index), c.expected) << c.index;
        EXPECT_EQ(list[c.index], c.expected) << c.index;
    }
    EXPECT_EQ(list.indexOf(&b), 1);
    EXPECT_EQ(list.indexOf(nullptr), -1);
    // Has the same value as a, but indexOf() and contains() compare pointers, so it is not found.
    Probe absent(1);
    EXPECT_EQ(list.indexOf(&absent), -1);
    EXPECT_FALSE(list.contains(&absent));
    list.removeAll();
}

TEST(KzList, EqualityNeedsTheSameTypeNumber) {
    // twoAgain equals two in value and differs in its last argument, which equality ignores;
    // foreignTwo has the value but another type.
    Probe one(1), two(2), twoAgain(2, nullptr, 9);
    OtherProbe foreignTwo(2);
    KzList list;
    list.add(&one);
    list.add(&two);

    EXPECT_EQ(list.indexOfEqual(&twoAgain), 1);
    EXPECT_EQ(list.findEqual(&twoAgain), &two);
    EXPECT_EQ(list.indexOfEqual(&foreignTwo), -1);
    EXPECT_EQ(list.findEqual(&foreignTwo), nullptr);
    EXPECT_EQ(list.indexOfEqual(nullptr), -1);

    EXPECT_FALSE(list.addIfNoEqual(&twoAgain));
    EXPECT_TRUE(list.addIfNoEqual(&foreignTwo));
    EXPECT_FALSE(list.addUnique(&two));
    // addUnique() turns away just the same pointer, so an equal but distinct object gets in where
    // addIfNoEqual() refused it.
    EXPECT_TRUE(list.addUnique(&twoAgain));
    EXPECT_EQ(list.count(), 4);
    list.removeAll();
}

TEST(KzList, CopiesTakeTheirOwnReferences) {
    int destructions = 0;
    auto* a = new Probe(1, &destructions);
    auto* b = new Probe(2, &destructions);
    auto* c = new Probe(3, &destructions);
    KzList original;
    original.add(a);
    original.add(b);
    {
        KzList copy(original);
        EXPECT_EQ(copy.count(), 2);
        EXPECT_EQ(copy.at(0), a);
        EXPECT_EQ(copy.at(1), b);
        // The copy points to the same elements instead of cloning them, and holds one reference of
        // its own on each.
        EXPECT_EQ(a->referenceCount(), 2);

        KzList assigned;
        assigned.add(c);
        assigned.add(a);
        assigned = original; // drops c (deleted) and its old hold on a
        EXPECT_EQ(destructions, 1);
        // One reference each from original, copy and assigned.
        EXPECT_EQ(a->referenceCount(), 3);
        // Self-assignment must not clear first: that would empty the list and leave a at 2.
        assigned = assigned;
        EXPECT_EQ(a->referenceCount(), 3);
    }
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(destructions, 1);
    original.clear();
    EXPECT_EQ(destructions, 3);
}

TEST(KzList, ForEachBroadcastsToEveryElement) {
    Probe a(1), b(2);
    KzList list;
    list.add(&a);
    list.add(&b);
    list.add(&a);
    list.forEach(3, -4);
    using Calls = std::vector<std::pair<int32_t, int32_t>>;
    // An element listed twice is called twice, once per entry.
    EXPECT_EQ(a.broadcasts, (Calls{{3, -4}, {3, -4}}));
    EXPECT_EQ(b.broadcasts, (Calls{{3, -4}}));
    list.removeAll();
}

TEST(KzTypedList, TakesOnlyItsElementType) {
    Probe plain(1);
    OtherProbe other(2);
    KzString text("x");

    KzTypedList defaults;
    EXPECT_EQ(defaults.elementType(), 30000);
    EXPECT_TRUE(defaults.add(&plain));
    EXPECT_FALSE(defaults.add(&other));
    // The type number must match exactly: a KzString is a KzObject too, yet 30023 is not 30000.
    EXPECT_FALSE(defaults.add(&text));
    EXPECT_FALSE(defaults.add(nullptr));
    EXPECT_EQ(defaults.count(), 1);

    KzTypedList strings(KzString::kTypeNumber);
    EXPECT_TRUE(strings.add(&text));
    EXPECT_FALSE(strings.add(&plain));
    EXPECT_EQ(text.referenceCount(), 1);
    // The single reference comes from defaults; the refusal by strings took none.
    EXPECT_EQ(plain.referenceCount(), 1);

    // Through the base class the typed add still decides.
    KzList& asList = strings;
    EXPECT_FALSE(asList.add(&other));
    EXPECT_FALSE(asList.addUnique(&plain));

    KzTypedList copy(strings);
    // The element type travels with the copy, so the copy refuses the same objects.
    EXPECT_EQ(copy.elementType(), KzString::kTypeNumber);
    EXPECT_FALSE(copy.add(&plain));
    copy.removeAll();
    strings.removeAll();
    defaults.removeAll();
}
