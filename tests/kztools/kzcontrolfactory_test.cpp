/*
 * Writes controls to stream records, reads them back through the registered factory and checks
 * what survives. Most tests go through a byte buffer into createFromStream, and the caller owns
 * the control that comes back. Whole trees are compared recursively, while damaged or extreme
 * input is made by patching or assembling the bytes of valid records. Together the tests fix which
 * state is stored, which type codes are refused, how deep records may nest and how stored rects
 * are limited.
 */
#include "kztools/inc/kzarrowbutton.h"
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzcheckbox.h"
#include "kztools/inc/kzcontrolfactory.h"
#include "kztools/inc/kzgroupbox.h"
#include "kztools/inc/kzlistbox.h"
#include "kztools/inc/kzpicture.h"
#include "kztools/inc/kzradiobutton.h"
#include "kztools/inc/kzslider.h"
#include "kztools/inc/kzstatictext.h"
#include "kztools/inc/kztabctrl.h"
#include "kztools/inc/kztabpane.h"
#include "tests/kztools/kzdialogharness.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace kztest;

namespace {

class FactoryTest : public DialogTest {
protected:
    // The test framework builds a new fixture for each test, so the registration is renewed every
    // time, whatever an earlier test left in place.
    FactoryTest() { kzRegisterControlFactory(); }

    // Reads a record written into a fresh buffer back through the factory.
    std::unique_ptr<KzControl> roundTrip(const KzControl& control, int* unread = nullptr) {
        KzByteBuffer buffer;
        control.writeRecord(buffer);
        KzByteBuffer view(buffer.data(), buffer.writePosition());
        std::unique_ptr<KzControl> read(createFromStream(&m_store, view, KzModalDialog::kNoOwner));
        // What is left in the view shows whether reading stopped early; 0 means that the whole
        // record was consumed.
        if (unread)
            *unread = view.remaining();
        return read;
    }
};

// The same tree: classes, ids, rects, texts, flags and class fields, child by child.
void expectSameTree(KzControl& a, KzControl& b) {
    // The traces stack up through the recursion, so a failure deep in the tree prints the type and
    // id of every ancestor on the way down.
    SCOPED_TRACE(std::string(a.typeName()) + " " + std::to_string(a.id()));
    // Equal type codes are what allow the casts of b below to be used without a null check.
    ASSERT_EQ(a.typeCode(), b.typeCode());
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.textId(), b.textId());
    EXPECT_STREQ(a.text().c_str(), b.text().c_str());
    EXPECT_EQ(a.rect(), b.rect());
    EXPECT_EQ(a.isEnabled(), b.isEnabled());
    EXPECT_EQ(a.isVisible(), b.isVisible());
    EXPECT_EQ(a.tabStop(), b.tabStop());
    EXPECT_EQ(a.tabIndex(), b.tabIndex());
    EXPECT_STREQ(a.name().c_str(), b.name().c_str());
    if (auto* button = dynamic_cast<KzButton*>(&a)) {
        auto* other = dynamic_cast<KzButton*>(&b);
        EXPECT_EQ(button->isDefault(), other->isDefault());
        EXPECT_EQ(button->isCancel(), other->isCancel());
        EXPECT_EQ(button->isChecked(), other->isChecked());
    }
    if (auto* text = dynamic_cast<KzStaticText*>(&a)) {
        auto* other = dynamic_cast<KzStaticText*>(&b);
        EXPECT_EQ(text->verticalAlignment(), other->verticalAlignment());
        EXPECT_EQ(text->horizontalAlignment(), other->horizontalAlignment());
    }
    if (auto* slider = dynamic_cast<KzSlider*>(&a)) {
        auto* other = dynamic_cast<KzSlider*>(&b);
        EXPECT_EQ(slider->minimum(), other->minimum());
        EXPECT_EQ(slider->maximum(), other->maximum());
        EXPECT_EQ(slider->step(), other->step());
        EXPECT_EQ(slider->liveTracking(), other->liveTracking());
    }
    if (auto* list = dynamic_cast<KzListBox*>(&a)) {
        auto* other = dynamic_cast<KzListBox*>(&b);
        ASSERT_EQ(list->itemCount(), other->itemCount());
        for (int32_t i = 0; i < list->itemCount(); ++i)
            EXPECT_STREQ(list->itemText(i), other->itemText(i));
        return; // the arrow button is rebuilt, not stored
    }
    if (auto* dialog = dynamic_cast<KzModalDialog*>(&a)) {
        auto* other = dynamic_cast<KzModalDialog*>(&b);
        EXPECT_EQ(dialog->windowRect(), other->windowRect());
        EXPECT_STREQ(dialog->font().face.c_str(), other->font().face.c_str());
        EXPECT_EQ(dialog->font().height, other->font().height);
    }
    // The counts must match before the loop, since it indexes the children of b by those of a.
    ASSERT_EQ(a.childCount(), b.childCount());
    for (int32_t i = 0; i < a.childCount(); ++i)
        expectSameTree(*a.child(i), *b.child(i));
}

TEST_F(FactoryTest, DialogReadsBackAsTheSameTree) {
    auto* ok = add(new KzButton(kCaptionOk, KzRect(10, 200, 80, 24), true, false));
    add(new KzButton(kCaptionCancel, KzRect(100, 200, 80, 24), false, true));
    auto* group = add(new KzGroupBox(kCaptionOk, KzRect(10, 10, 140, 80)));
    auto* check = new KzCheckBox(kCaptionOk, KzRect(20, 30, 100, 20));
    check->setChecked(true);
    group->addChild(check);
    group->addChild(new KzRadioButton(kCaptionCancel, KzRect(20, 55, 100, 20)));
    auto* text = add(new KzStaticText(kCaptionCancel, KzRect(160, 10, 100, 20)));
    text->setVerticalAlignment(KzStaticText::Top);
    text->setHorizontalAlignment(KzStaticText::Right);
    auto* tabs = add(new KzTabCtrl(KzRect(160, 40, 150, 150)));
    // A negative minimum and values that differ from each other make a swapped or unsigned field
    // show up in the comparison.
    tabs->createPane(kCaptionOk)->addChild(new KzSlider(KzRect(170, 70, 120, 30), -20, 300, true, 20));
    tabs->createPane(kCaptionCancel)->addChild(new KzStaticText(0, KzRect(170, 70, 100, 20)));
    auto* list = add(new KzListBox(KzRect(10, 100, 140, 20)));
    for (const char* item : {"alpha", "beta", "gamma"})
        list->addItem(item);
    ok->setEnabled(false);
    // Brings the tab indices up to date before they are written, as expectSameTree compares them
    // too.
    dialog->renumberTabOrder();

    std::unique_ptr<KzControl> read = roundTrip(*dialog);
    ASSERT_NE(read, nullptr);
    expectSameTree(*dialog, *read);
    // Children keep the order of adding: ok 0, cancel 1, group 2, text 3, tabs 4, list 5.
    auto* readTabs = static_cast<KzTabCtrl*>(read->child(4));
    // Both panes come back, but none of them is selected after reading.
    EXPECT_EQ(readTabs->selectedIndex(), -1);
}

TEST_F(FactoryTest, ReadControlsStartAtRest) {
    auto* slider = new KzSlider(KzRect(0, 0, 100, 30), 0, 50, false, 5);
    slider->setValue(30);
    // The slider never gets a parent, so this pointer is what deletes it.
    std::unique_ptr<KzControl> owner(slider);
    std::unique_ptr<KzControl> read = roundTrip(*slider);
    ASSERT_NE(read, nullptr);
    // The 30 set above is not restored; a slider that has been read starts at 0, while its range
    // and step do come from the record.
    EXPECT_EQ(static_cast<KzSlider*>(read.get())->value(), 0);

    KzStaticText text(0, KzRect(0, 0, 10, 10));
    text.setWrap(false);
    read = roundTrip(text);
    ASSERT_NE(read, nullptr);
    // Wrapping was switched off before writing and is on again here, so a reader of the record has
    // to set it anew.
    EXPECT_TRUE(static_cast<KzStaticText*>(read.get())->wrap());
}

TEST_F(FactoryTest, OtherCodesGiveNothingAndConsumeNothing) {
    // 14 is the code of KzPicture, which has a type name but is not built from a record; 99 is the
    // code the other tests use for their own control.
    for (int32_t code : {0, 8, 9, 10, 14, 15, 16, 99, -1}) {
        SCOPED_TRACE(code);
        KzByteBuffer buffer;
        buffer.writeInt32(code);
        buffer.writeInt32(1234);
        KzByteBuffer view(buffer.data(), buffer.writePosition());
        EXPECT_EQ(createFromStream(&m_store, view, KzModalDialog::kNoOwner), nullptr);
        // The position must stay at 0 even though eight bytes are available, so that whoever
        // called can still see the refused record.
        EXPECT_EQ(view.readPosition(), 0);
    }
    // The first three bytes of a button's type code, one too few: the code must not be completed
    // from beyond the buffer.
    uint8_t shortRecord[3] = {1, 0, 0};
    KzByteBuffer view(shortRecord, 3);
    EXPECT_EQ(createFromStream(&m_store, view, KzModalDialog::kNoOwner), nullptr);
    EXPECT_EQ(view.readPosition(), 0);
}

TEST_F(FactoryTest, PictureEndsTheReadingOfItsParentsChildren) {
    KzGroupBox group(kCaptionOk, KzRect(0, 0, 200, 100));
    group.addChild(new KzCheckBox(kCaptionOk, KzRect(10, 10, 80, 20)));
    group.addChild(new KzPicture(73, KzRect(10, 40, 20, 20)));
    // A valid record, placed after the picture to show that reading ends there instead of skipping
    // to the next child.
    group.addChild(new KzCheckBox(kCaptionCancel, KzRect(10, 70, 80, 20)));
    int unread = 0;
    std::unique_ptr<KzControl> read = roundTrip(group, &unread);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->childCount(), 1);
    EXPECT_EQ(read->child(0)->typeCode(), KzTypeCheckBox);
    EXPECT_GT(unread, 0); // the picture's record and what follows stay in the buffer
}

// Group boxes nested depth deep, each holding the next. Written byte by byte: a tree that deep
// built in code would take as deep a recursion to write as to read.
std::vector<uint8_t> nestedGroupBoxes(int32_t depth) {
    KzGroupBox box(0, KzRect(0, 0, 10, 10));
    KzByteBuffer single;
    box.writeRecord(single);
    // A group box record ends with its child count; no class fields follow.
    std::vector<uint8_t> leaf(single.data(), single.data() + single.writePosition());
    const uint8_t oneChild[4] = {1, 0, 0, 0};
    std::vector<uint8_t> bytes;
    // Each round writes one level whose count of 0 is replaced by 1, and the untouched leaf closes
    // the chain. A depth of 3 gives two such levels and the leaf. All levels share one id, which
    // reading accepts.
    for (int32_t level = 1; level < depth; ++level) {
        bytes.insert(bytes.end(), leaf.begin(), leaf.end() - 4);
        bytes.insert(bytes.end(), oneChild, oneChild + 4);
    }
    bytes.insert(bytes.end(), leaf.begin(), leaf.end());
    return bytes;
}

// Counts the control itself, so a leaf has depth 1. It follows first children only, which is
// enough for a chain with one child per level, and loops rather than recursing.
int32_t depthOf(const KzControl& control) {
    int32_t depth = 1;
    for (const KzControl* node = &control; node->childCount() > 0; node = node->child(0))
        ++depth;
    return depth;
}

TEST_F(FactoryTest, StoredRecordsNestOnlySoDeep) {
    constexpr int32_t kDeepest = KzControl::kMaxRecordDepth;
    const struct {
        int32_t stored;
        int32_t built;
    } cases[] = {{kDeepest, kDeepest}, {kDeepest + 1, kDeepest}, {20000, kDeepest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::vector<uint8_t> bytes = nestedGroupBoxes(c.stored);
        KzByteBuffer view(bytes.data(), int(bytes.size()));
        std::unique_ptr<KzControl> read(createFromStream(&m_store, view, KzModalDialog::kNoOwner));
        // Too deep a record is cut short, not rejected: the outer levels still come back.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(depthOf(*read), c.built);
    }
}

// Where the 32-bit values follow each other in a written record, for overwriting them.
uint8_t* findFields(std::vector<uint8_t>& bytes, std::initializer_list<int32_t> values) {
    std::vector<uint8_t> pattern(values.size() * 4);
    std::memcpy(pattern.data(), values.begin(), pattern.size());
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return at == bytes.end() ? nullptr : &*at;
}

std::vector<uint8_t> bytesOf(const KzControl& control) {
    KzByteBuffer written;
    control.writeRecord(written);
    return std::vector<uint8_t>(written.data(), written.data() + written.writePosition());
}

TEST_F(FactoryTest, AChildStoredWithIdZeroIsKept) {
    KzGroupBox group(kCaptionOk, KzRect(0, 0, 200, 100));
    auto* check = new KzCheckBox(kCaptionOk, KzRect(10, 10, 80, 20));
    group.addChild(check);
    std::vector<uint8_t> bytes = bytesOf(group);
    // A record begins with its type code and id, so this pair finds the child's head and not the
    // group's.
    uint8_t* head = findFields(bytes, {KzTypeCheckBox, check->id()});
    ASSERT_NE(head, nullptr);
    // Skips the type code and zeroes the id. addChild returns the child's id on success and 0 on
    // refusal, so for this child the result looks like a refusal; a reader that trusted it would
    // lose the child.
    std::memset(head + 4, 0, 4);

    KzByteBuffer view(bytes.data(), int(bytes.size()));
    std::unique_ptr<KzControl> read(createFromStream(&m_store, view, KzModalDialog::kNoOwner));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->childCount(), 1);
    EXPECT_EQ(read->child(0)->id(), 0);
    EXPECT_EQ(read->child(0)->typeCode(), KzTypeCheckBox);
    EXPECT_EQ(read->child(0)->parent(), read.get());
}

TEST_F(FactoryTest, StoredRectsAreKeptWithinTheCoordinateRange) {
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    const struct {
        KzRect stored;
        // Each field is limited on its own: positions to -32768 through 32767, sizes to 0 through
        // 32767. The far edge is not limited, so x and width may both be 32767, and a size of -5
        // becomes 0.
        KzRect kept;
    } cases[] = {
        {{kLow, kLow, kHigh, kHigh}, {-32768, -32768, 32767, 32767}},
        {{kHigh, kHigh, kHigh, kHigh}, {32767, 32767, 32767, 32767}},
        {{-691089258, 0, 1902729013, 20}, {-32768, 0, 32767, 20}},
        {{10, 20, -5, -7}, {10, 20, 0, 0}},
        {{40, 30, 200, 120}, {40, 30, 200, 120}},
    };
    // A dialog's window rect and a list box's rect, found by their distinctive values.
    KzModalDialog model(&m_store, KzModalDialog::kNoOwner, 0, KzRect(1234, 2345, 345, 456));
    model.addChild(new KzListBox(KzRect(11, 22, 333, 44)));
    std::vector<uint8_t> bytes = bytesOf(model);
    uint8_t* windowRect = findFields(bytes, {1234, 2345, 345, 456});
    uint8_t* listRect = findFields(bytes, {11, 22, 333, 44});
    ASSERT_NE(windowRect, nullptr);
    ASSERT_NE(listRect, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.x);
        const int32_t fields[4] = {c.stored.x, c.stored.y, c.stored.width, c.stored.height};
        // Both rects are overwritten in place in every round. The vector keeps its size, so the
        // two pointers stay valid for all cases.
        std::memcpy(windowRect, fields, sizeof fields);
        std::memcpy(listRect, fields, sizeof fields);
        KzByteBuffer view(bytes.data(), int(bytes.size()));
        std::unique_ptr<KzControl> read(createFromStream(&m_store, view, KzModalDialog::kNoOwner));
        // A null result from reading stays null through the cast, so the one assertion below
        // covers both a failed read and a wrong class.
        auto* dialog = dynamic_cast<KzModalDialog*>(read.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowRect(), c.kept);
        // The dialog's own rect starts at the origin and takes its size from the limited window
        // rect, so the stored 10,20,-5,-7 gives 0,0,0,0.
        EXPECT_EQ(dialog->rect(), KzRect(0, 0, c.kept.width, c.kept.height));
        ASSERT_EQ(dialog->childCount(), 1);
        EXPECT_EQ(dialog->child(0)->rect(), c.kept);
    }
}

TEST_F(FactoryTest, ClassNames) {
    const std::pair<int32_t, const char*> names[] = {
        {1, "KzButton"},  {2, "KzCheckBox"}, {3, "KzRadioButton"}, {4, "KzTabCtrl"},
        {5, "KzTabPane"}, {6, "KzGroupBox"}, {7, "KzListBox"},     {8, "Unknown"},
        {9, "Unknown"},   {10, "Unknown"},   {11, "KzStaticText"}, {12, "KzModalDialog"},
        {13, "KzSlider"}, {14, "KzPicture"}, {15, "Unknown"},      {16, "Unknown"},
    };
    for (auto [code, name] : names)
        EXPECT_STREQ(KzControl::typeName(code), name) << code;
    KzArrowButton arrow(KzRect(0, 0, 10, 10), 1);
    // The arrow button has no name of its own in the table; a list box rebuilds its arrow button
    // instead of reading it from a record.
    EXPECT_STREQ(arrow.typeName(), "Unknown");
}

} // namespace
