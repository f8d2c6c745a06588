#pragma once

// The settings panel through the real dialog: a panel built as controlPanel builds it, run
// modally while a script plays into it, kept afterwards so a test can read what its pages show.
// Scripts may be cut into segments with a step of the test between them (playSegments), run on
// the panel's thread inside its modal loop: a change on the device, a poll of a page.

#include "asio/panel/kzsettingspanel.h"
#include "asio/resources/kzpanelres.h"
#include "kztools/inc/kzbutton.h"
#include "kztools/inc/kzresourcestore.h"
#include "kztools/inc/kztabctrl.h"
#include "tests/asio/enginehost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace arcus_test {

// Where scripts click: tabs (the panel's tabs share its width), list arrows, and the rows of an
// open list (13 pixels each, the first 2 pixels below the list box).
inline constexpr const char* kClose = "click 386 298\n";

std::string listRow(int listBottom, int row);
// Opens the list whose arrow is at arrowX and picks a row.
std::string chooseFromList(int arrowX, int listY, int listHeight, int row);
// A click on tab `index` of `count` tabs.
std::string tabClick(int index, int count);

// The control of a class at exactly this rect, depth first; a shown one before a hidden one
// (the units of a selector share their place).
KzControl* controlAt(KzControl* root, KzControlType type, const KzRect& rect);

// A segment of script, then a step of the test run inside the modal loop.
struct PanelSegment {
    std::string script;
    std::function<void()> then;
};

class PanelTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    KzDeviceManager& manager() { return *KzEngineProbe::manager(driver()); }
    KzSettingsPanel& panel();
    // Runs the panel modally while the script plays into it; the modal result.
    int32_t play(const std::string& script);
    int32_t playSegments(std::vector<PanelSegment> segments);
    // controlPanel as the host calls it, with the script playing into the panel.
    ASIOError controlPanel(const std::string& script);

    KzControl* at(KzControlType type, KzRect rect) { return controlAt(&panel(), type, rect); }
    const char* textAt(KzControlType type, KzRect rect);
    bool checkedAt(KzRect rect, KzControlType type = KzTypeRadioButton);
    bool enabledAt(KzControlType type, KzRect rect);

    KzResourceStore m_store;
    std::unique_ptr<KzSettingsPanel> m_panel;
};

} // namespace arcus_test
