/*
 * Keeps the program's notification icons in one list and turns clicks on them into events for
 * their owner windows. shellNotifyIcon() checks a record, then adds, changes or removes the entry
 * with that window and id. Clicks from the desktop's tray and from clickNotifyIcon() both end in
 * post(), so a window can't tell them apart. An entry without a tray icon behaves the same except
 * that nothing is shown.
 */
#include "platform/qt/notifyicon.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace platform::qt {

namespace {

struct Icon {
    // Turns null by itself when the widget is destroyed. The entry stays in the list, so code
    // walking the list or posting has to test this first.
    QPointer<QWidget> window;
    std::uint32_t id = 0;
    std::uint32_t callbackMessage = 0;
    // Kept apart from the number so that a callback message of 0 still counts as set.
    bool hasCallback = false;
    std::string tip;
    std::unique_ptr<QSystemTrayIcon> tray; // when the desktop has a notification area
};

// Never destroyed: an icon a program leaves in the area must not outlive Qt at exit.
std::vector<std::unique_ptr<Icon>>& icons() {
    static auto* all = new std::vector<std::unique_ptr<Icon>>;
    return *all;
}

Icon* find(QWidget* window, std::uint32_t id) {
    for (auto& icon : icons())
        if (icon->window == window && icon->id == id)
            return icon.get();
    return nullptr;
}

void post(const Icon& icon, std::uint32_t mouseMessage) {
    // The event is queued, not delivered here, so the window handles it later from the event loop.
    // Qt takes ownership of the event and deletes it.
    if (icon.window && icon.hasCallback)
        QCoreApplication::postEvent(icon.window,
                                    new NotifyIconEvent(icon.callbackMessage, icon.id, mouseMessage));
}

std::uint32_t mouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Context:
        return WM_RBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONDOWN;
    default:
        return WM_LBUTTONDOWN;
    }
}

// Touches just the fields whose flag is set, so NIM_MODIFY with NIF_TIP alone leaves the callback
// and the picture as they were.
void apply(Icon& icon, const NotifyIconData& data) {
    if (data.flags & NIF_MESSAGE) {
        icon.callbackMessage = data.callbackMessage;
        icon.hasCallback = true;
    }
    if (data.flags & NIF_TIP)
        icon.tip = data.tip.substr(0, kTipLength);
    // The callback and the tip are stored before this point because they're needed without a tray
    // too; the picture is used by the tray alone.
    if (!icon.tray)
        return;
    if (data.flags & NIF_ICON)
        icon.tray->setIcon(data.icon);
    if (data.flags & NIF_TIP)
        icon.tray->setToolTip(QString::fromStdString(icon.tip));
}

bool add(const NotifyIconData& data) {
    if (find(data.window, data.id))
        return false;
    auto icon = std::make_unique<Icon>();
    icon->window = data.window;
    icon->id = data.id;
    // Decided once, when the icon is added: a later NIM_MODIFY doesn't create a tray icon.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        icon->tray = std::make_unique<QSystemTrayIcon>();
        // The lambda may hold this address because the Icon stays put on the heap when its
        // unique_ptr moves into the list or the list grows. The Icon also owns the tray that emits
        // the signal, so the connection ends with it.
        Icon* raw = icon.get();
        QObject::connect(
            icon->tray.get(), &QSystemTrayIcon::activated,
            [raw](QSystemTrayIcon::ActivationReason reason) { post(*raw, mouseMessageOf(reason)); });
    }
    // Done before show(), so that the tray icon appears with its picture and tip already set.
    apply(*icon, data);
    if (icon->tray)
        icon->tray->show();
    icons().push_back(std::move(icon));
    return true;
}

bool remove(const NotifyIconData& data) {
    auto& all = icons();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& icon) {
        return icon->window == data.window && icon->id == data.id;
    });
    if (it == all.end())
        return false;
    all.erase(it);
    return true;
}

} // namespace

QEvent::Type NotifyIconEvent::eventType() {
    // Registered on first use and then shared, so a receiver can compare an event's type with
    // eventType().
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool shellNotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    // A null window has to be refused before any lookup, since entries whose window was destroyed
    // also compare equal to null.
    if ((data.cbSize != kNotifyIconDataSize && data.cbSize != kNotifyIconDataSizeV1) || !data.window)
        return false;
    switch (message) {
    case NIM_ADD:
        return add(data);
    case NIM_MODIFY:
        if (Icon* icon = find(data.window, data.id)) {
            apply(*icon, data);
            return true;
        }
        return false;
    case NIM_DELETE:
        return remove(data);
    default:
        return false;
    }
}

std::vector<NotifyIconState> notifyIcons() {
    std::vector<NotifyIconState> states;
    for (const auto& icon : icons())
        if (icon->window)
            states.push_back({icon->window, icon->id, icon->tip, icon->tray != nullptr});
    return states;
}

bool clickNotifyIcon(bool rightButton) {
    auto& all = icons();
    // Walks from the newest entry back, passing over those whose window is gone. The first live
    // one decides: if it has no callback, the result is false and older icons aren't tried.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->window)
            continue;
        if (!(*it)->hasCallback)
            return false;
        post(**it, rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
        return true;
    }
    return false;
}

} // namespace platform::qt
