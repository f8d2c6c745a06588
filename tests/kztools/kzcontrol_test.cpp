// KzControl on its own and in a dialog: ids, the tree, tab order, text resolution, forwarding of
// notifications, geometry and the stream record.

#include "kzdialogfixture.h"

#include "kztools/inc/kzbytebuffer.h"
#include "kztools/inc/kzstringresource.h"

#include <cstring>

using namespace kztest;

namespace {

// Records the notifications that reach it from below.
class Listener : public TestControl {
public:
    using TestControl::TestControl;
    // None of these overrides calls the base class, so a notification is recorded here once and
    // climbs no further, even if this listener has a parent.
    void onValueChanged(KzControl* s) override { heard.push_back({"value", s}); }
    void onSelectionChanged(KzControl* s) override { heard.push_back({"selection", s}); }
    void onCheckBoxClicked(KzControl* s) override { heard.push_back({"checkbox", s}); }
    void onRadioClicked(KzControl* s) override { heard.push_back({"radio", s}); }
    void onPaneSelected(KzControl* s) override { heard.push_back({"paneselected", s}); }
    void onPaneDeselected(KzControl* s) override { heard.push_back({"panedeselected", s}); }
    void onSpareNotification(KzControl* s) override { heard.push_back({"spare", s}); }
    // The code and both arguments are folded into the text, so code 4 with 12 and 0 is heard as
    // "notify 4 12 0" and can be compared like the plain events.
    void onNotify(int32_t code, KzControl* s, int32_t a, int32_t b) override {
        heard.push_back(
            {"notify " + std::to_string(code) + " " + std::to_string(a) + " " + std::to_string(b), s});
    }
    // Kept in order of arrival; the second member is the sender as passed along, not the control
    // that forwarded the call.
    std::vector<std::pair<std::string, KzControl*>> heard;
};

TEST(KzControl, IdsComeFromOneCounterAndNameTheControl) {
    TestControl a(nullptr, "a", {});
    TestControl b(nullptr, "b", {});
    EXPECT_GT(a.id(), 0);
    // Holds only because nothing creates a control between a and b, as every construction takes
    // the next number.
    EXPECT_EQ(b.id(), a.id() + 1);
    EXPECT_EQ(std::string(b.name().c_str()), "Control" + std::to_string(b.id()));
    EXPECT_TRUE(a.isEnabled());
    EXPECT_TRUE(a.isVisible());
    EXPECT_FALSE(a.tabStop());
    EXPECT_EQ(a.getRoot(), nullptr);
    EXPECT_EQ(a.store(), nullptr);
    EXPECT_FALSE(a.setCapture(&a)) << "no parent, no capture";
}

TEST(KzControl, AddingTheSameChildTwiceReturnsZeroAndKeepsOneEntry) {
    int deleted = 0;
    {
        TestControl parent(nullptr, "parent", {});
        TestControl other(nullptr, "other", {});
        // Children are created with new because addChild hands them to the parent's list, which
        // later deletes them; a control on the stack would be destroyed twice.
        auto* child = new TestControl(nullptr, "child", {});
        EXPECT_EQ(parent.addChild(child), child->id());
        EXPECT_EQ(parent.addChild(child), 0);
        // A child that already has a parent is refused, so other stays empty and the child still
        // belongs to parent, as the checks below confirm.
        EXPECT_EQ(other.addChild(child), 0) << "one parent at a time";
        EXPECT_EQ(parent.addChild(nullptr), 0);
        EXPECT_EQ(parent.addChild(&parent), 0);
        EXPECT_EQ(parent.childCount(), 1);
        EXPECT_EQ(child->parent(), &parent);
        // The refused additions must not take a reference; a count of 2 here would mean that one
        // of them had.
        EXPECT_EQ(child->referenceCount(), 1);
        struct Counting : TestControl {
            Counting(int* n) : TestControl(nullptr, "c", {}), n(n) {}
            ~Counting() override { ++*n; }
            int* n;
        };
        // The counter sits two levels down, so it reaches 1 only if deleting parent deletes child
        // and child in turn deletes its own list.
        child->addChild(new Counting(&deleted));
    }
    EXPECT_EQ(deleted, 1) << "the parent's list deletes what it owns";
}

// The tree is root with children a and b, and a1 below a. A search from root has to descend to
// reach a1, while one from a must not climb to its sibling b.
TEST(KzControl, FindAndRemoveSearchTheWholeSubtree) {
    TestControl root(nullptr, "root", {});
    TestControl* a = new TestControl(nullptr, "a", {});
    TestControl* a1 = new TestControl(nullptr, "a1", {});
    TestControl* b = new TestControl(nullptr, "b", {});
    root.addChild(a);
    a->addChild(a1);
    root.addChild(b);

    EXPECT_EQ(root.findById(a1->id()), a1);
    EXPECT_EQ(root.findById(b->id()), b);
    EXPECT_EQ(root.findById(root.id()), nullptr) << "the node itself is not tested";
    EXPECT_EQ(a->findById(b->id()), nullptr);

    a1->retain(); // keep it alive to look at after removal
    // Asked of the root although a1 hangs under a: the call has to find the real parent, take a1
    // off that list and clear its parent pointer.
    root.removeFromTree(a1);
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(a1->parent(), nullptr);
    EXPECT_EQ(root.findById(a1->id()), nullptr);
    // After the removal the test holds the last reference, so it gives that up and deletes the
    // object itself.
    a1->release();
    delete a1;
}

TEST(KzControl, TabOrderIsNumberedInPreOrderOverTheWholeTree) {
    TestControl root(nullptr, "root", {});
    TestControl* group = new TestControl(nullptr, "group", {});
    TestControl* first = new TestControl(nullptr, "first", {}, true);
    TestControl* inner = new TestControl(nullptr, "inner", {}, true);
    TestControl* last = new TestControl(nullptr, "last", {}, true);
    root.addChild(first);
    root.addChild(group);
    group->addChild(inner); // numbered through the root as soon as it is added
    root.addChild(last);
    // Pre-order visits first, group, inner, last. Only controls with a tab stop use up a number,
    // which gives 0, 1 and 2, and group keeps 0 without taking it from first.
    EXPECT_EQ(first->tabIndex(), 0);
    EXPECT_EQ(inner->tabIndex(), 1);
    EXPECT_EQ(last->tabIndex(), 2);
    EXPECT_EQ(group->tabIndex(), 0);
    EXPECT_EQ(root.findByTabIndex(0), first) << "the group has index 0 but no tab stop";
    EXPECT_EQ(root.findByTabIndex(2), last);
    EXPECT_EQ(root.findByTabIndex(3), nullptr);

    // Clearing the tab stop renumbers the tree by itself: first drops out with index 0, inner
    // moves from 1 to 0 and last from 2 to 1.
    first->setTabStop(false);
    EXPECT_EQ(first->tabIndex(), 0);
    EXPECT_EQ(inner->tabIndex(), 0);
    EXPECT_EQ(last->tabIndex(), 1);
    EXPECT_EQ(root.highestTabIndex(), 1);
    // first still answers canFocus with true, since TestControl fixed that at construction, but
    // without a tab stop it is passed over for inner.
    EXPECT_EQ(root.firstFocusable(), inner);
}

TEST(KzControl, NotificationsTravelUpToWhoeverHandlesThem) {
    Listener top(nullptr, "top", {});
    // TestControl overrides none of the notification methods, so sender and middle both run the
    // base versions, and each call has to climb two levels to be heard by top.
    TestControl* middle = new TestControl(nullptr, "middle", {});
    TestControl* sender = new TestControl(nullptr, "sender", {});
    top.addChild(middle);
    middle->addChild(sender);

    sender->onValueChanged(sender);
    sender->onSelectionChanged(sender);
    sender->onCheckBoxClicked(sender);
    sender->onRadioClicked(sender);
    sender->onPaneSelected(sender);
    sender->onPaneDeselected(sender);
    sender->onSpareNotification(sender);
    sender->onNotify(KzNotifyScrolled, sender, 12, 0);
    const char* expected[] = {"value",        "selection",      "checkbox", "radio",
                              "paneselected", "panedeselected", "spare",    "notify 4 12 0"};
    // Stops the test on a mismatch, because the loop below runs over heard and would index past
    // the end of expected if there were more entries.
    ASSERT_EQ(top.heard.size(), std::size(expected));
    for (size_t i = 0; i < top.heard.size(); ++i) {
        EXPECT_EQ(top.heard[i].first, expected[i]);
        // The sender must arrive unchanged; a level that put itself in its place would show up as
        // middle.
        EXPECT_EQ(top.heard[i].second, sender);
    }
}

TEST(KzControl, MovingShiftsTheWholeSubtree) {
    TestControl root(nullptr, "root", {10, 10, 100, 100});
    TestControl* child = new TestControl(nullptr, "child", {20, 30, 5, 5});
    root.addChild(child);
    // Child rects are in the same coordinates as the parent's, not relative to it, so both get the
    // same offset: root goes from 10,10 to 13,6 and child from 20,30 to 23,26.
    root.moveBy(3, -4);
    EXPECT_EQ(root.rect(), KzRect(13, 6, 100, 100));
    EXPECT_EQ(child->rect(), KzRect(23, 26, 5, 5));
    // An absolute move acts as a shift by the difference, here -13,-6, which takes child from
    // 23,26 to 10,20 rather than to the origin.
    root.moveTo({0, 0});
    EXPECT_EQ(child->rect(), KzRect(10, 20, 5, 5));
}

TEST(KzControl, TypeNames) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{1, "KzButton"},  {2, "KzCheckBox"}, {3, "KzRadioButton"}, {4, "KzTabCtrl"},
                 {5, "KzTabPane"}, {6, "KzGroupBox"}, {7, "KzListBox"},     {8, "Unknown"},
                 {9, "Unknown"},   {10, "Unknown"},   {11, "KzStaticText"}, {12, "KzModalDialog"},
                 {13, "KzSlider"}, {14, "KzPicture"}, {15, "Unknown"},      {16, "Unknown"},
                 {0, "Unknown"},   {-1, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(KzControl::typeName(c.code), c.name) << c.code;
}

TEST_F(DialogTest, TextResolvesThroughTheStoreAndAMissingIdBecomesEmptyAndZero) {
    KzStringResource* known = store.addString("known");
    known->setText("Volume");
    TestControl* labelled = add(dialog.get(), "labelled", {});
    TestControl* missing = add(dialog.get(), "missing", {});
    labelled->setTextId(int32_t(known->id()));
    // An id 100 past the only string this test adds, so the lookup fails.
    missing->setTextId(int32_t(known->id()) + 100);
    EXPECT_STREQ(labelled->text().c_str(), "Volume");
    EXPECT_EQ(labelled->textId(), int32_t(known->id()));
    // The order matters: this text call does the lookup that fails and drops the id, so textId
    // reads 0 only afterwards. A successful lookup keeps the id, as labelled shows.
    EXPECT_STREQ(missing->text().c_str(), "");
    EXPECT_EQ(missing->textId(), 0);
    EXPECT_STREQ(missing->text().c_str(), "") << "and stays so";

    // Direct text replaces the id as well; if the id stayed, a later lookup could bring back
    // "Volume".
    labelled->setText("Direct");
    EXPECT_EQ(labelled->textId(), 0);
    EXPECT_STREQ(labelled->text().c_str(), "Direct");
}

TEST(KzControl, TextWaitsForAStoreBeforeGivingUpItsId) {
    TestControl loose(nullptr, "loose", {});
    loose.setTextId(42);
    EXPECT_STREQ(loose.text().c_str(), "");
    // Without a store the lookup cannot be made, which differs from a failed one. The id must
    // survive so that the text can still resolve once the control gets a store.
    EXPECT_EQ(loose.textId(), 42);
}

// --- Stream record ---

// Builds TestControls (type 99) from their records; anything else ends the children.
class StreamedControl : public TestControl {
public:
    StreamedControl(KzResourceStore* store, KzByteBuffer& record, uintptr_t owner)
        : TestControl(store, record, owner) {}
};

KzControl* testFactory(KzResourceStore* store, KzByteBuffer& record, uintptr_t owner) {
    // Fewer than four bytes cannot hold a type code. The code is only peeked at, because the
    // constructor reads the record from its start, type code included.
    if (record.remaining() < 4 || record.peek(0) != 99)
        return nullptr;
    return new StreamedControl(store, record, owner);
}

class ControlRecordTest : public ::testing::Test {
protected:
    void SetUp() override { KzResourceStore::setControlFactory(testFactory); }
    // The factory is static in KzResourceStore and outlives the fixture, so it is cleared to keep
    // testFactory from serving later tests.
    void TearDown() override { KzResourceStore::setControlFactory(nullptr); }
};

TEST_F(ControlRecordTest, TheBaseRecordRoundTripsWithItsChildren) {
    TestControl root(nullptr, "root", {1, 2, 300, 400});
    root.setTextId(77);
    auto* focusable = new TestControl(nullptr, "f", {5, 6, 7, 8}, true);
    auto* hidden = new TestControl(nullptr, "h", {9, 10, 11, 12});
    root.addChild(hidden);
    root.addChild(focusable);
    hidden->setVisible(false);
    focusable->setEnabled(false);

    KzByteBuffer record;
    root.writeRecord(record);
    // The view ends at the last written byte, so atEnd below proves that the reader consumed
    // exactly what the writer produced, children included.
    KzByteBuffer view(record.data(), record.writePosition());
    StreamedControl copy(nullptr, view, 0);

    EXPECT_TRUE(view.atEnd());
    // The id comes from the record and replaces any number from the counter.
    EXPECT_EQ(copy.id(), root.id());
    EXPECT_EQ(copy.textId(), 77);
    EXPECT_EQ(copy.rect(), KzRect(1, 2, 300, 400));
    EXPECT_EQ(copy.name(), root.name());
    ASSERT_EQ(copy.childCount(), 2);
    // hidden was added first, so it is child 0 although it was created second.
    KzControl* h = copy.child(0);
    KzControl* f = copy.child(1);
    EXPECT_EQ(h->id(), hidden->id());
    EXPECT_FALSE(h->isVisible());
    EXPECT_TRUE(h->isEnabled());
    EXPECT_FALSE(h->tabStop());
    EXPECT_TRUE(f->tabStop());
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(f->rect(), KzRect(5, 6, 7, 8));
    EXPECT_EQ(f->parent(), &copy);

    // Writing the copy again also catches stored fields that have no check of their own above. The
    // sizes are compared first so that memcmp stays inside both buffers.
    KzByteBuffer again;
    copy.writeRecord(again);
    ASSERT_EQ(again.writePosition(), record.writePosition());
    EXPECT_EQ(0, memcmp(again.data(), record.data(), size_t(record.writePosition())));
}

TEST_F(ControlRecordTest, TheBaseRecordLayout) {
    TestControl control(nullptr, "c", {1, 2, 3, 4});
    KzByteBuffer record;
    control.writeRecord(record);
    // Built with the same write calls as the record, so the test fixes the order and type of the
    // fields, not how the buffer encodes a single value.
    KzByteBuffer expected;
    expected.writeInt32(99);
    expected.writeInt32(control.id());
    expected.writeInt32(0);
    expected.writeInt32(0); // empty extension block
    for (int32_t v : {1, 2, 3, 4})
        expected.writeInt32(v);
    expected.writeBool(true);
    expected.writeBool(true);
    expected.writeBool(false);
    expected.writeInt32(0);
    expected.writeBool(false);
    for (const char* s : {"", "", ""})
        expected.writeString(s);
    expected.writeString(control.name());
    // The child count comes last, directly before the child records; there are none here.
    expected.writeInt32(0);
    ASSERT_EQ(record.writePosition(), expected.writePosition());
    EXPECT_EQ(0, memcmp(record.data(), expected.data(), size_t(expected.writePosition())));
}

TEST_F(ControlRecordTest, ChildrenStopAtTheDataEndOrAnUnknownRecord) {
    TestControl root(nullptr, "root", {});
    root.addChild(new TestControl(nullptr, "a", {}));
    root.addChild(new TestControl(nullptr, "b", {}));
    KzByteBuffer record;
    root.writeRecord(record);

    struct Case {
        const char* what;
        int cut;          // bytes dropped from the end
        int32_t claimed;  // child count written over the real one; -1 keeps it
        int32_t children; // children read
    };
    KzByteBuffer single;
    TestControl(nullptr, "x", {}).writeRecord(single);
    // Measured on a childless control and used for a and b too: their labels are not stored, but
    // their names are, so the three names must be equally long.
    int childSize = single.writePosition();
    // The root's record ends with the four-byte count followed by both child records, so stepping
    // back over those lands on the count.
    int countOffset = record.writePosition() - 2 * childSize - 4;
    const Case cases[] = {
        {"whole", 0, -1, 2},
        {"count larger than the data", 0, 1000, 2},
        {"negative count", 0, -5, 0},
        {"second child cut off", childSize, -1, 1},
    };
    // A count of 1000 still gives two children, because the factory returns null once fewer than
    // four bytes remain. Cutting off one record leaves the count at 2 but only one child to read.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(record.data(), record.data() + record.writePosition() - c.cut);
        if (c.claimed != -1)
            memcpy(bytes.data() + countOffset, &c.claimed, 4);
        KzByteBuffer view(bytes.data(), int(bytes.size()));
        StreamedControl copy(nullptr, view, 0);
        EXPECT_EQ(copy.childCount(), c.children) << c.what;
    }

    // A record the factory does not know ends the children there.
    std::vector<uint8_t> bytes(record.data(), record.data() + record.writePosition());
    // Four bytes past the count is the low byte of the first child's type code, which turns from
    // 99 into 14. The second child is intact but is not reached, as reading stops instead of
    // skipping.
    bytes[size_t(countOffset + 4)] = 14;
    KzByteBuffer view(bytes.data(), int(bytes.size()));
    StreamedControl copy(nullptr, view, 0);
    EXPECT_EQ(copy.childCount(), 0);
}

} // namespace
