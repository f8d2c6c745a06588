/*
 * Plays scripts of clicks into a settings panel while its modal loop runs, and finds the panel's
 * controls again by class and rectangle. playSegments starts the first script, then a thread
 * timer, then the modal loop; each timer tick reaches the current SegmentRun through g_run and
 * moves it on. The panel is made on first use and kept until TearDown, so the lookups that follow
 * a run see the state the script left.
 */
#include "tests/asio/panelfixture.h"

#include "platform/kernel/processpriority.h"
#include "platform/messagebox/messagebox.h"
#include "platform/script/windowscript.h"
#include "platform/window/message.h"

namespace arcus_test {

namespace {

std::vector<platform::script::ScriptStep> steps(const std::string& script) {
    std::vector<platform::script::ScriptStep> steps;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT can only return from a void function; after a parse
    // error the steps are still returned.
    EXPECT_TRUE(platform::script::parseScript(script, steps, error)) << error;
    return steps;
}

// The segments playing on the panel's thread: one player at a time; when it is done the test's
// step runs and the next segment's player starts. Polled from a thread timer of that thread.
struct SegmentRun {
    std::vector<PanelSegment> segments;
    std::size_t next = 0;
    std::unique_ptr<WindowScriptPlayer> player;
    uintptr_t timer = 0;

    void startNext() {
        player = std::make_unique<WindowScriptPlayer>(steps(segments[next].script), "test", stderr);
        player->start();
    }
    void tick(bool closed = false) {
        if (!closed && !player->done())
            return;
        // An empty step is allowed: play passes nullptr here.
        if (auto& then = segments[next].then)
            then();
        // next reaches segments.size() only after the last step has run. The timer ends there
        // because another tick would index past the vector.
        if (++next < segments.size())
            startNext();
        else
            platform::killTimer(0, timer);
    }
};

// The timer callback gets no pointer of ours, so it finds the run here; null outside playSegments.
SegmentRun* g_run = nullptr;

void segmentTick(uintptr_t, uint32_t, uintptr_t, uint32_t) {
    if (g_run)
        g_run->tick();
}

} // namespace

std::string listRow(int listBottom, int row) {
    // The 6 aims at the middle of a 13-pixel row: with the list's bottom at 100, row 2 gives 100 +
    // 2 + 26 + 6 = 134.
    return std::to_string(listBottom + 2 + 13 * row + 6);
}

std::string chooseFromList(int arrowX, int listY, int listHeight, int row) {
    return "click " + std::to_string(arrowX) + " " + std::to_string(listY + listHeight / 2) + "\nclick " +
           std::to_string(arrowX - 40) + " " + listRow(listY + listHeight, row) + "\n";
}

std::string tabClick(int index, int count) {
    // Integer division, so count must not be 0. With 4 tabs the width is 105, and tab 1 is clicked
    // at x = 2 + 105 + 52 = 159.
    int width = 422 / count;
    return "click " + std::to_string(2 + width * index + width / 2) + " 55\n";
}

namespace {

KzControl* findAt(KzControl* root, KzControlType type, const KzRect& rect, bool visibleOnly) {
    for (int32_t i = 0; i < root->childCount(); ++i) {
        KzControl* c = root->child(i);
        const KzRect& r = c->rect();
        if (c->typeCode() == type && r.x == rect.x && r.y == rect.y && r.width == rect.width &&
            r.height == rect.height && (!visibleOnly || c->isVisible()))
            return c;
        // Descends even when the control itself is hidden or doesn't match.
        if (KzControl* found = findAt(c, type, rect, visibleOnly))
            return found;
    }
    return nullptr;
}

} // namespace

KzControl* controlAt(KzControl* root, KzControlType type, const KzRect& rect) {
    KzControl* shown = findAt(root, type, rect, true);
    return shown ? shown : findAt(root, type, rect, false);
}

void PanelTest::SetUp() {
    EngineTest::SetUp();
    KzByteBuffer packed;
    xgf_buildResources(packed);
    ASSERT_TRUE(m_store.load(packed));
    platform::clearMessageBoxes();
}

void PanelTest::TearDown() {
    platform::setPriorityClass(platform::PriorityClass::Normal);
    // The panel holds pointers to the driver and its manager, so it goes before the base class
    // tears down.
    m_panel.reset();
    EngineTest::TearDown();
}

KzSettingsPanel& PanelTest::panel() {
    if (!m_panel)
        m_panel = std::make_unique<KzSettingsPanel>(&m_store, KzModalDialog::kNoOwner, &manager(), &driver());
    return *m_panel;
}

int32_t PanelTest::play(const std::string& script) {
    return playSegments({{script, nullptr}});
}

int32_t PanelTest::playSegments(std::vector<PanelSegment> segments) {
    KzSettingsPanel& p = panel();
    SegmentRun run;
    run.segments = std::move(segments);
    g_run = &run;
    run.startNext();
    run.timer = platform::setTimer(0, 0, 5, &segmentTick);
    manager().setPanel(&p);
    int32_t result = p.doModal();
    manager().setPanel(nullptr);
    // Needed when the panel closes before the last tick has stopped the timer.
    platform::killTimer(0, run.timer);
    // A last step that closed the panel ended the loop before its wait was over.
    if (run.next < run.segments.size() && run.player->finished())
        run.tick(true);
    g_run = nullptr;
    // With two segments, a panel closed during the first leaves next below 2 and fails here.
    EXPECT_EQ(run.next, run.segments.size()) << "the panel closed before the script's end";
    return result;
}

ASIOError PanelTest::controlPanel(const std::string& script) {
    WindowScriptPlayer player(steps(script), "test", stderr);
    player.start();
    return driver().controlPanel();
}

const char* PanelTest::textAt(KzControlType type, KzRect rect) {
    KzControl* c = at(type, rect);
    return c ? c->text().c_str() : "(none)";
}

bool PanelTest::checkedAt(KzRect rect, KzControlType type) {
    auto* c = static_cast<KzButton*>(at(type, rect));
    // False also when no such button is found.
    return c && c->isChecked();
}

bool PanelTest::enabledAt(KzControlType type, KzRect rect) {
    KzControl* c = at(type, rect);
    return c && c->isEnabled();
}

} // namespace arcus_test
