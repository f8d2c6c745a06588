#include "platform/shell/icon_store.h"

#include "platform/kernel/processidentity.h"
#include "platform/machine/database.h"
#include "platform/machine/machine.h"

#include <cstring>
#include <mutex>

namespace platform::shell {

namespace {

constexpr const char* kCreateTables = R"(
CREATE TABLE IF NOT EXISTS notify_icons(
    row INTEGER PRIMARY KEY AUTOINCREMENT,
    process INTEGER NOT NULL, process_started INTEGER NOT NULL,
    window INTEGER NOT NULL, icon_id INTEGER NOT NULL, callback INTEGER NOT NULL,
    icon INTEGER NOT NULL, tip TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS notify_clicks(
    seq INTEGER PRIMARY KEY AUTOINCREMENT, row INTEGER NOT NULL, right INTEGER NOT NULL);
)";

// Without a machine the icons live here.
std::mutex g_mutex;
std::vector<StoredIcon> g_local;
std::vector<std::pair<std::int64_t, bool>> g_localClicks;
std::int64_t g_nextRow = 1;

Database* machineDatabase() {
    Machine* machine = Machine::current();
    if (!machine)
        return nullptr;
    // Each machine gets the tables the first time this process uses it.
    static std::mutex mutex;
    static Database* prepared = nullptr;
    Database& db = machine->database();
    std::lock_guard guard(mutex);
    if (prepared != &db) {
        auto lock = db.lock();
        if (db.execute(kCreateTables).isError())
            return nullptr;
        prepared = &db;
    }
    return &db;
}

bool ownIcon(const NotifyIconInfo& info) {
    return info.process == currentProcess().id;
}

StoredIcon rowOf(Statement& st) {
    StoredIcon icon;
    icon.row = st.integer(0);
    icon.info.process = static_cast<std::uint32_t>(st.integer(1));
    icon.info.window = static_cast<Hwnd>(st.integer(3));
    icon.info.id = static_cast<std::uint32_t>(st.integer(4));
    icon.callback = static_cast<std::uint32_t>(st.integer(5));
    icon.info.icon = static_cast<std::uintptr_t>(st.integer(6));
    icon.info.tip = st.text(7);
    return icon;
}

constexpr const char* kColumns = "row, process, process_started, window, icon_id, callback, icon, tip";

std::vector<StoredIcon> machineIcons(Database& db) {
    std::vector<StoredIcon> icons;
    std::vector<std::int64_t> gone;
    auto lock = db.lock();
    Statement st(db, (std::string("SELECT ") + kColumns + " FROM notify_icons ORDER BY row").c_str());
    while (st.step()) {
        StoredIcon icon = rowOf(st);
        ProcessIdentity owner{icon.info.process, static_cast<std::uint64_t>(st.integer(2))};
        if (processAlive(owner))
            icons.push_back(icon);
        else
            gone.push_back(icon.row);
    }
    for (std::int64_t row : gone) {
        Statement drop(db, "DELETE FROM notify_icons WHERE row = ?");
        drop.bind(1, row).step();
    }
    return icons;
}

} // namespace

bool storeIcon(const StoredIcon& icon) {
    for (const StoredIcon& other : storedIcons())
        if (other.info.window == icon.info.window && other.info.id == icon.info.id && ownIcon(other.info))
            return false;
    Database* db = machineDatabase();
    if (!db) {
        std::lock_guard lock(g_mutex);
        StoredIcon kept = icon;
        kept.row = g_nextRow++;
        g_local.push_back(kept);
        return true;
    }
    ProcessIdentity self = currentProcess();
    auto lock = db->lock();
    Statement st(*db,
                 "INSERT INTO notify_icons(process, process_started, window, icon_id, callback, icon, tip) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, static_cast<std::int64_t>(self.id)).bind(2, static_cast<std::int64_t>(self.started));
    st.bind(3, static_cast<std::int64_t>(icon.info.window)).bind(4, static_cast<std::int64_t>(icon.info.id));
    st.bind(5, static_cast<std::int64_t>(icon.callback)).bind(6, static_cast<std::int64_t>(icon.info.icon));
    st.bind(7, icon.info.tip);
    st.step();
    return st.ok();
}

bool changeIcon(Hwnd window, std::uint32_t id, const NOTIFYICONDATAA& data) {
    for (StoredIcon icon : storedIcons()) {
        if (icon.info.window != window || icon.info.id != id || !ownIcon(icon.info))
            continue;
        if (data.uFlags & NIF_MESSAGE)
            icon.callback = data.uCallbackMessage;
        if (data.uFlags & NIF_ICON)
            icon.info.icon = data.hIcon;
        if (data.uFlags & NIF_TIP)
            icon.info.tip = std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip));
        Database* db = machineDatabase();
        if (!db) {
            std::lock_guard lock(g_mutex);
            for (StoredIcon& kept : g_local)
                if (kept.row == icon.row)
                    kept = icon;
            return true;
        }
        auto lock = db->lock();
        Statement st(*db, "UPDATE notify_icons SET callback = ?, icon = ?, tip = ? WHERE row = ?");
        st.bind(1, static_cast<std::int64_t>(icon.callback))
            .bind(2, static_cast<std::int64_t>(icon.info.icon));
        st.bind(3, icon.info.tip).bind(4, icon.row);
        st.step();
        return st.ok();
    }
    return false;
}

bool dropIcon(Hwnd window, std::uint32_t id) {
    for (const StoredIcon& icon : storedIcons()) {
        if (icon.info.window != window || icon.info.id != id || !ownIcon(icon.info))
            continue;
        Database* db = machineDatabase();
        if (!db) {
            std::lock_guard lock(g_mutex);
            std::erase_if(g_local, [&](const StoredIcon& kept) { return kept.row == icon.row; });
            return true;
        }
        auto lock = db->lock();
        Statement st(*db, "DELETE FROM notify_icons WHERE row = ?");
        st.bind(1, icon.row).step();
        return st.ok();
    }
    return false;
}

std::vector<StoredIcon> storedIcons() {
    if (Database* db = machineDatabase())
        return machineIcons(*db);
    std::lock_guard lock(g_mutex);
    return g_local;
}

bool queueClick(std::int64_t row, bool rightButton) {
    Database* db = machineDatabase();
    if (!db) {
        std::lock_guard lock(g_mutex);
        g_localClicks.push_back({row, rightButton});
        return true;
    }
    auto lock = db->lock();
    Statement st(*db, "INSERT INTO notify_clicks(row, right) VALUES (?, ?)");
    st.bind(1, row).bind(2, rightButton ? 1 : 0).step();
    return st.ok();
}

std::vector<std::pair<StoredIcon, bool>> takeClicks() {
    std::vector<std::pair<std::int64_t, bool>> clicks;
    if (Database* db = machineDatabase()) {
        auto lock = db->lock();
        Statement st(*db,
                     "SELECT c.seq, c.row, c.right FROM notify_clicks c JOIN notify_icons i ON c.row = i.row "
                     "WHERE i.process = ? ORDER BY c.seq");
        st.bind(1, static_cast<std::int64_t>(currentProcess().id));
        std::vector<std::int64_t> taken;
        while (st.step()) {
            taken.push_back(st.integer(0));
            clicks.push_back({st.integer(1), st.integer(2) != 0});
        }
        for (std::int64_t seq : taken) {
            Statement drop(*db, "DELETE FROM notify_clicks WHERE seq = ?");
            drop.bind(1, seq).step();
        }
    } else {
        std::lock_guard lock(g_mutex);
        clicks.swap(g_localClicks);
    }
    std::vector<std::pair<StoredIcon, bool>> out;
    std::vector<StoredIcon> icons = storedIcons();
    for (auto [row, right] : clicks)
        for (const StoredIcon& icon : icons)
            if (icon.row == row)
                out.push_back({icon, right});
    return out;
}

bool processHasIcons() {
    for (const StoredIcon& icon : storedIcons())
        if (ownIcon(icon.info))
            return true;
    return false;
}

} // namespace platform::shell
