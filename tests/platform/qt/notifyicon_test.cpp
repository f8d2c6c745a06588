// The notification area: icons added once and deleted once, tips held to their length, and a
// click on the newest icon reaching its window as the callback message.

#include "platform/qt/notifyicon.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform::qt;

namespace {

// Collects callback message, icon id and mouse message for each click, in order of delivery.
class Owner : public QWidget {
public:
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> callbacks;

protected:
    bool event(QEvent* e) override {
        if (e->type() != NotifyIconEvent::eventType())
            return QWidget::event(e);
        auto* n = static_cast<NotifyIconEvent*>(e);
        callbacks.emplace_back(n->callbackMessage(), n->id(), n->mouseMessage());
        return true;
    }
};

// Builds a record that is accepted as it stands when window is not null; cbSize keeps its default.
// Tests spoil one field at a time to see that field refused.
NotifyIconData record(QWidget* window, std::uint32_t id, std::string tip = "ARCUS 12 USB") {
    NotifyIconData data;
    data.window = window;
    data.id = id;
    data.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.callbackMessage = 0x04F4;
    data.tip = std::move(tip);
    return data;
}

} // namespace

TEST(NotifyIcon, AddedOnceDeletedOnceAndClickedThroughItsWindow) {
    Owner owner;
    EXPECT_FALSE(clickNotifyIcon(false));
    EXPECT_TRUE(shellNotifyIcon(NIM_ADD, record(&owner, 1)));
    // The same window and id name the same icon, so a second add is refused and the list stays at
    // one entry.
    EXPECT_FALSE(shellNotifyIcon(NIM_ADD, record(&owner, 1)));
    ASSERT_EQ(notifyIcons().size(), 1u);
    EXPECT_EQ(notifyIcons()[0].tip, "ARCUS 12 USB");
    EXPECT_FALSE(notifyIcons()[0].inSystemTray) << "offscreen has no notification area";

    // The argument picks the button: false arrives as WM_LBUTTONDOWN and true as WM_RBUTTONDOWN,
    // as the expected list below shows.
    EXPECT_TRUE(clickNotifyIcon(false));
    EXPECT_TRUE(clickNotifyIcon(true));
    EXPECT_TRUE(owner.callbacks.empty()) << "posted, as the shell posts it";
    QCoreApplication::sendPostedEvents();
    using Callback = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
    EXPECT_EQ(owner.callbacks,
              (std::vector<Callback>{{0x04F4, 1, WM_LBUTTONDOWN}, {0x04F4, 1, WM_RBUTTONDOWN}}));

    EXPECT_TRUE(shellNotifyIcon(NIM_DELETE, record(&owner, 1)));
    EXPECT_FALSE(shellNotifyIcon(NIM_DELETE, record(&owner, 1)));
    // With the only icon deleted there is nothing to click, just as before the first add.
    EXPECT_FALSE(clickNotifyIcon(true));
    EXPECT_TRUE(notifyIcons().empty());
}

TEST(NotifyIcon, BadRecordsAreRefusedAndTipsAreCut) {
    Owner owner;
    NotifyIconData wrongSize = record(&owner, 1);
    wrongSize.cbSize = 100;
    EXPECT_FALSE(shellNotifyIcon(NIM_ADD, wrongSize));
    EXPECT_FALSE(shellNotifyIcon(NIM_ADD, record(nullptr, 1)));
    // The adds above were refused, so there is no icon with id 1 to modify.
    EXPECT_FALSE(shellNotifyIcon(NIM_MODIFY, record(&owner, 1)));
    EXPECT_FALSE(shellNotifyIcon(7, record(&owner, 1)));
    // An overlong tip does not fail the add: 300 characters go in and the first kTipLength are
    // kept.
    ASSERT_TRUE(shellNotifyIcon(NIM_ADD, record(&owner, 2, std::string(300, 't'))));
    EXPECT_EQ(notifyIcons().at(0).tip, std::string(kTipLength, 't'));
    EXPECT_TRUE(shellNotifyIcon(NIM_MODIFY, record(&owner, 2, "short")));
    EXPECT_EQ(notifyIcons().at(0).tip, "short");
    // The icon list is reached without naming an owner, and the other test begins by expecting no
    // icon, so this one removes what it added.
    EXPECT_TRUE(shellNotifyIcon(NIM_DELETE, record(&owner, 2)));
}
