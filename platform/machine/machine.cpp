/*
 * Creates and opens the folder that stands for one Windows computer, and holds the process's
 * current machine. Creating lays out the drive first, then fills a new database in one
 * transaction, and ends by going through the same open path as an existing machine. Opening proves
 * the marker row before it upgrades anything, then adds tables and refolds lookup names, and reads
 * the Windows version last. Programs come in through boot, which strips its own options from the
 * command line, opens the folder and makes it current; replacing the current machine tells the
 * listeners before and after.
 */
#include "platform/machine/machine.h"
#include "platform/debuglog/debuglog.h"
#include "platform/devices/driverdatabase.h"
#include "platform/machine/database.h"
#include "platform/machine/schema.h"
#include "platform/machine/version.h"
#include "platform/process/commandline.h"
#include "platform/registry/names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// clearMachine spells these file and folder names out again, together with SQLite's companion
// files, so a name changed here must change there too.
constexpr const char* kRegistryFileName = "registry.db";
constexpr const char* kDebugLogFileName = "debug.log";
constexpr const char* kDriveFolderName = "drive_c";
constexpr const char* kDefaultFolder = "machine";

// The folders a fresh Windows installation has on its C: drive.
constexpr const char* kDriveFolders[] = {"WINDOWS",     "WINDOWS/SYSTEM32", "WINDOWS/SYSTEM32/DRIVERS",
                                         "WINDOWS/INF", "WINDOWS/TEMP",     "Program Files"};

// Replaced only by setCurrent, which destroys the machine held before; a pointer from current() is
// good until then.
std::unique_ptr<Machine> g_current;

std::string notAMachine(const fs::path& folder, const std::string& why) {
    return folder.string() + " is not a machine (" + why + "); create one with: machine --machine " +
           folder.string() + " init";
}

ErrorOr<std::string> readSetting(Database& db, const char* name) {
    Statement st(db, "SELECT value FROM machine WHERE name = ?");
    st.bind(1, std::string_view(name));
    if (st.step())
        return st.text(0);
    // step() gives false both for no row and for a failed statement, and ok() tells them apart, so
    // a missing setting and a database failure get different errors.
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return Error(db.file().string() + ": machine setting \"" + name + "\" is missing");
}

ErrorOr<void> writeSetting(Database& db, const char* name, const std::string& value) {
    // The name is the table's primary key, so the same statement serves a fresh machine and a
    // later change of version.
    Statement st(db, "INSERT OR REPLACE INTO machine(name, value) VALUES (?, ?)");
    st.bind(1, std::string_view(name)).bind(2, value);
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return {};
}

ErrorOr<std::uint32_t> readNumber(Database& db, const char* name) {
    std::string text = TRY(readSetting(db, name));
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    // Empty text has to be tested by itself, because strtoull then stops at the terminator as if
    // all had been read. "2600" passes, "26x" stops at the x, and 4294967296 is one above the
    // limit. A number too long even for strtoull comes back as its largest value, so the range
    // test refuses that as well.
    if (text.empty() || *end != '\0' || n > 0xFFFFFFFFull)
        return Error(db.file().string() + ": machine setting \"" + name + "\" is damaged: " + text);
    return static_cast<std::uint32_t>(n);
}

ErrorOr<OsVersion> readOsVersion(Database& db) {
    OsVersion os;
    os.platformId = TRY(readNumber(db, "os.platform"));
    os.major = TRY(readNumber(db, "os.major"));
    os.minor = TRY(readNumber(db, "os.minor"));
    os.build = TRY(readNumber(db, "os.build"));
    os.servicePack = TRY(readSetting(db, "os.servicePack"));
    return os;
}

// These are five separate writes, so both callers put them inside a transaction; otherwise a
// failure part way could leave the major number of one release beside the build of another.
ErrorOr<void> writeOsVersion(Database& db, const OsVersion& os) {
    TRY(writeSetting(db, "os.platform", std::to_string(os.platformId)));
    TRY(writeSetting(db, "os.major", std::to_string(os.major)));
    TRY(writeSetting(db, "os.minor", std::to_string(os.minor)));
    TRY(writeSetting(db, "os.build", std::to_string(os.build)));
    TRY(writeSetting(db, "os.servicePack", os.servicePack));
    return {};
}

// Lays down a key path below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER while the machine is made,
// before the registry service can work in it; returns the id of the last key.
ErrorOr<std::int64_t> addKeyPath(Database& db, std::int64_t parent, const std::string& path) {
    // Takes one name per pass. For "SOFTWARE\Microsoft" (18 characters) the first pass ends at 8
    // and sets start to 9; the second finds no backslash, ends at 18 and sets start to 19, which
    // stops the loop. An empty path or a trailing backslash would still make a pass with an empty
    // name.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        start = end + 1;
        // Paths share their upper keys, so an existing key is left as it is, with the spelling it
        // was first given. An ignored insert yields no new id, which is why the id is always
        // looked up afterwards.
        Statement insert(db, "INSERT OR IGNORE INTO reg_keys(parent, name, lname) VALUES (?, ?, ?)");
        insert.bind(1, parent).bind(2, name).bind(3, registry::foldName(name));
        insert.step();
        Statement find(db, "SELECT id FROM reg_keys WHERE parent = ? AND lname = ?");
        find.bind(1, parent).bind(2, registry::foldName(name));
        // When the insert failed, its code is the one reported, since a lookup that then finds
        // nothing is only the consequence.
        if (!find.step() || !insert.ok())
            return Error(db.describeFailure(insert.ok() ? find.code() : insert.code()));
        parent = find.integer(0);
    }
    return parent;
}

ErrorOr<void> addStringValue(Database& db, std::int64_t key, const std::string& name,
                             const std::string& text) {
    // The data includes the terminating zero, so "Onboard Audio", 13 characters, is stored as 14
    // bytes. Unlike addKeyPath this is a plain insert: a second value with the same folded name
    // under one key breaks the UNIQUE rule and is returned as an error.
    Statement st(db, "INSERT INTO reg_values(key, name, lname, type, data) VALUES (?, ?, ?, 1, ?)");
    st.bind(1, key)
        .bind(2, name)
        .bind(3, registry::foldName(name))
        .bindBlob(4, text.c_str(), text.size() + 1);
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return {};
}

// What a fresh installation's user finds: the DirectX of the release, the computer's own sound
// device as the sound mapper's choice for playback and recording, and United States English.
ErrorOr<void> addSystemSettings(Database& db, const OsVersion& os) {
    // For a release with no shipped DirectX version the key itself is left out too, not just its
    // value.
    if (std::string directX = shippedDirectXVersion(os); !directX.empty()) {
        std::int64_t key = TRY(addKeyPath(db, schema::kLocalMachineId, "SOFTWARE\\Microsoft\\DirectX"));
        TRY(addStringValue(db, key, "Version", directX));
    }
    std::int64_t mapper =
        TRY(addKeyPath(db, schema::kCurrentUserId, "Software\\Microsoft\\Multimedia\\Sound Mapper"));
    TRY(addStringValue(db, mapper, "Playback", "Onboard Audio"));
    TRY(addStringValue(db, mapper, "Record", "Onboard Audio"));
    std::int64_t international = TRY(addKeyPath(db, schema::kCurrentUserId, "Control Panel\\International"));
    TRY(addStringValue(db, international, "Locale", "00000409"));
    return {};
}

ErrorOr<void> addStandardKeys(Database& db, const OsVersion& os) {
    std::int64_t cv =
        TRY(addKeyPath(db, schema::kLocalMachineId, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    TRY(addStringValue(db, cv, "ProgramFilesDir", "C:\\Program Files"));
    TRY(addKeyPath(db, schema::kLocalMachineId, "SYSTEM\\CurrentControlSet"));
    // Keys every Windows has, where installers and the system add entries and take them away.
    TRY(addKeyPath(db, schema::kLocalMachineId, "SOFTWARE\\Classes\\CLSID"));
    TRY(addKeyPath(db, schema::kLocalMachineId, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
    TRY(addKeyPath(db, schema::kLocalMachineId, "SYSTEM\\CurrentControlSet\\Control\\DeviceClasses"));
    // Only the NT family gets this key; a machine made as Windows 98 has platform 1 and starts
    // without it.
    if (os.platformId == 2)
        TRY(addKeyPath(db, schema::kLocalMachineId, "SYSTEM\\CurrentControlSet\\Control\\Session Manager"));
    TRY(addKeyPath(db, schema::kCurrentUserId, "Software"));
    return addSystemSettings(db, os);
}

ErrorOr<void> fillDatabase(Database& db, const OsVersion& os) {
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    // Has to run before the keys are added: it also inserts the two root rows, ids 1 and 2, from
    // which addKeyPath starts.
    TRY(db.execute(schema::kCreateTables));
    TRY(db.execute(schema::kCreateDeviceTables));
    TRY(db.execute(schema::kCreateNodeTables));
    TRY(writeOsVersion(db, os));
    TRY(addStandardKeys(db, os));
    TRY(writeSetting(db, schema::kFormatName, schema::kFormatValue));
    // With this row in place, refoldNames returns at its first check when create() goes on to open
    // the new machine.
    TRY(writeSetting(db, schema::kNamesName, schema::kNamesValue));
    // The marker is committed together with the tables and keys, so open() does not accept a
    // database whose filling stopped half way.
    TRY(writeSetting(db, schema::kMarkerName, schema::kMarkerValue));
    if (int rc = tx.commit(); rc != 0)
        return Error(db.describeFailure(rc));
    return {};
}

// Copies a tree shipped beside the platform library into the Windows folder; one that was not
// built is simply not there.
ErrorOr<void> copyShippedTree(const fs::path& shipped, const fs::path& windows) {
    std::error_code ec;
    if (!fs::is_directory(shipped, ec))
        return {};
    // The target folder already exists, so the contents of the shipped tree merge into it, and
    // files already there under the same path are replaced.
    fs::copy(shipped, windows, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec)
        return Error("cannot copy " + shipped.string() + " into " + windows.string() + ": " + ec.message());
    return {};
}

ErrorOr<void> layOutDrive(const fs::path& drive, bool bare) {
    for (const char* sub : kDriveFolders) {
        std::error_code ec;
        // Parents are made as needed and a folder that already exists is no error, so the order of
        // the list does not matter.
        fs::create_directories(drive / sub, ec);
        if (ec)
            return Error("cannot create " + (drive / sub).string() + ": " + ec.message());
    }
    TRY(copyShippedTree(devices::plainWindowsFolder(), drive / "WINDOWS"));
    // Copied second, so where both trees hold the same path the driver tree's file is the one that
    // stays.
    if (!bare)
        TRY(copyShippedTree(devices::inBoxDriverFolder(), drive / "WINDOWS"));
    return {};
}

// Removes what a previous machine left in the folder; only our own files, never anything else
// the user keeps there.
ErrorOr<void> clearMachine(const fs::path& folder) {
    // The -wal and -shm files belong to the old SQLite database and must go with it, or they would
    // lie beside a new registry.db they do not match. A name that is not there counts as removed,
    // and drive_c goes with everything in it.
    for (const char* name :
         {"registry.db", "registry.db-wal", "registry.db-shm", "debug.log", "drive_c", "file_shares.lock"}) {
        std::error_code ec;
        fs::remove_all(folder / name, ec);
        if (ec)
            return Error("cannot remove " + (folder / name).string() + ": " + ec.message());
    }
    return {};
}

// Adds a table to a machine made before it existed.
ErrorOr<void> addTableIfMissing(Database& db, const char* name, const char* sql) {
    Statement st(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bind(1, std::string_view(name));
    if (st.step())
        return {};
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return db.execute(sql);
}

// Adds the device and node tables to a machine made before they existed.
ErrorOr<void> addMissingTables(Database& db) {
    // One missing name runs the whole script. A machine that lacks only device_streams gets that
    // table, while its other two tables and its revision row stay, because each statement in the
    // script tolerates what exists. A table added to the script needs its name in the list, or
    // older machines that have the others never get it.
    for (const char* name : schema::kDeviceTableNames)
        TRY(addTableIfMissing(db, name, schema::kCreateDeviceTables));
    // One name stands for both node tables: device_drivers is the last the script creates.
    return addTableIfMissing(db, schema::kNodeTablesName, schema::kCreateNodeTables);
}

// False covers both a machine without the row and one whose row names an earlier folding.
ErrorOr<bool> namesFolded(Database& db) {
    Statement st(db, "SELECT 1 FROM machine WHERE name = ? AND value = ?");
    st.bind(1, std::string_view(schema::kNamesName)).bind(2, std::string_view(schema::kNamesValue));
    if (st.step())
        return true;
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return false;
}

// The rows of `table` whose lookup name is not the folded name.
ErrorOr<std::vector<std::pair<std::int64_t, std::string>>> staleNames(Database& db,
                                                                      const std::string& table) {
    // The stale rows are gathered before any is updated, so the caller does not change the table
    // while this query is still reading it. A table name cannot be bound as a parameter, so it is
    // joined into the text; the caller passes only two fixed names.
    std::vector<std::pair<std::int64_t, std::string>> stale;
    Statement st(db, ("SELECT id, name, lname FROM " + table).c_str());
    while (st.step())
        if (std::string folded = registry::foldName(st.text(1)); folded != st.text(2))
            stale.emplace_back(st.integer(0), std::move(folded));
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return stale;
}

// Refolds the lookup names of a machine made under an earlier folding, once, in one
// transaction. Names that were two then and are one now both stay, under their old lookup names
// for all but the first: each still lists, and a tree delete above them removes them.
ErrorOr<void> refoldNames(Database& db) {
    // This first look spares an up-to-date machine the transaction each time it is opened.
    if (TRY(namesFolded(db)))
        return {};
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    // Another program opening the machine at the same time may have been first.
    if (TRY(namesFolded(db)))
        return {};
    for (const char* table : {"reg_keys", "reg_values"}) {
        for (const auto& [id, folded] : TRY(staleNames(db, table))) {
            Statement update(db, (std::string("UPDATE ") + table + " SET lname = ? WHERE id = ?").c_str());
            update.bind(1, folded).bind(2, id);
            update.step();
            // A constraint failure is the expected clash of two names. If sibling keys "Ä" and "ä"
            // were distinct under ASCII folding, the second now folds to "Ä" too; its update
            // breaks the UNIQUE rule, it keeps its old lookup name, and the transaction goes on.
            if (!update.ok() && update.code() != SQLITE_CONSTRAINT)
                return Error(db.describeFailure(update.code()));
        }
    }
    // Written in the same transaction as the new names, so an interrupted run leaves the row unset
    // and the next open does the work again.
    TRY(writeSetting(db, schema::kNamesName, schema::kNamesValue));
    if (int rc = tx.commit(); rc != 0)
        return Error(db.describeFailure(rc));
    return {};
}

std::mutex g_listenerMutex;
std::vector<Machine::CurrentMachineListener> g_listeners;

// Returns a copy so that listeners are called without the mutex held; one that adds another
// listener would otherwise deadlock.
std::vector<Machine::CurrentMachineListener> listeners() {
    std::lock_guard lock(g_listenerMutex);
    return g_listeners;
}

} // namespace

struct Machine::Impl {
    fs::path folder;
    std::unique_ptr<Database> db;
    OsVersion os;
    int debugFd = -1;

    // Runs before the members are destroyed; -1 means the log was never opened and there is
    // nothing to close.
    ~Impl() {
        if (debugFd >= 0)
            ::close(debugFd);
    }
};

Machine::Machine(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
    // Needs m_impl already set, because the path is built from its folder.
    auto log = debugLogFile();
    // A failure is not reported: the descriptor is then -1 and the machine works without its log.
    // O_APPEND puts each write at the end of the file even when several programs share it, and
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    m_impl->debugFd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Defined here because destroying m_impl needs the complete Impl, which the header only declares.
Machine::~Machine() = default;

ErrorOr<std::unique_ptr<Machine>> Machine::open(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Error(notAMachine(folder, "no such folder"));
    fs::path file = folder / kRegistryFileName;
    if (!fs::exists(file, ec))
        return Error(notAMachine(folder, "it has no " + std::string(kRegistryFileName)));
    auto db = TRY(Database::open(file, false));
    {
        // The inner block finishes this query before the steps below write to the same database.
        Statement st(*db, "SELECT value FROM machine WHERE name = ?");
        st.bind(1, std::string_view(schema::kMarkerName));
        bool found = st.step();
        // A missing table is another program's database; anything else is damage.
        if (!st.ok() && st.code() != 1)
            return Error(db->describeFailure(st.code()));
        if (!found || st.text(0) != schema::kMarkerValue)
            return Error(notAMachine(folder, file.string() + " is not a machine's registry"));
    }
    TRY(db->shareWithOtherPrograms());
    TRY(addMissingTables(*db));
    TRY(refoldNames(*db));
    auto impl = std::make_unique<Impl>();
    // Made absolute so that a later change of working directory does not move the machine:
    // "./machine" opened from /work becomes /work/machine.
    impl->folder = fs::absolute(folder).lexically_normal();
    impl->os = TRY(readOsVersion(*db));
    impl->db = std::move(db);
    return std::unique_ptr<Machine>(new Machine(std::move(impl)));
}

ErrorOr<std::unique_ptr<Machine>> Machine::create(const fs::path& folder, const OsVersion& os, bool force,
                                                  bool bare) {
    std::error_code ec;
    fs::path file = folder / kRegistryFileName;
    // Only registry.db makes a folder a machine; a folder holding other files is taken as it is,
    // without force.
    if (fs::exists(file, ec)) {
        if (!force)
            return Error(folder.string() +
                         " is already a machine; add --force to replace it with a fresh one");
        TRY(clearMachine(folder));
    }
    fs::create_directories(folder, ec);
    if (ec)
        return Error("cannot create " + folder.string() + ": " + ec.message());
    // The drive comes before the database, so if copying fails there is no registry.db yet and
    // create can be run again without force.
    TRY(layOutDrive(folder / kDriveFolderName, bare));
    {
        // This connection lives only inside the block, so open() below starts with one of its own.
        auto db = TRY(Database::open(file, true));
        TRY(db->shareWithOtherPrograms());
        TRY(fillDatabase(*db, os));
    }
    return open(folder);
}

// Shifts the kept arguments down over the removed ones. With prog --machine m run, argc goes from
// 4 to 2, argv[1] becomes "run" and argv[2] null. The last --machine given wins, and one at the
// very end without a value stays in argv.
fs::path Machine::folderFromCommandLine(int& argc, char** argv) {
    fs::path folder;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--machine" && i + 1 < argc) {
            folder = argv[++i];
            continue;
        }
        if (arg.rfind("--machine=", 0) == 0) {
            folder = arg.substr(10);
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    // An empty value, as in "--machine=", counts as not given and falls through to the
    // environment; an empty variable falls through to the default in turn.
    if (!folder.empty())
        return folder;
    if (const char* env = std::getenv("ARCUS12_MACHINE"); env && *env)
        return env;
    return kDefaultFolder;
}

Machine* Machine::current() {
    return g_current.get();
}

void Machine::setCurrent(std::unique_ptr<Machine> machine) {
    for (auto listener : listeners())
        listener(g_current.get(), false);
    // The old machine is destroyed here, so a listener must have stopped using it by the time its
    // first call returns.
    g_current = std::move(machine);
    for (auto listener : listeners())
        listener(g_current.get(), true);
}

// A new listener is not told of a machine that is already current; it first hears of the next
// setCurrent.
void Machine::addCurrentMachineListener(CurrentMachineListener listener) {
    std::lock_guard lock(g_listenerMutex);
    g_listeners.push_back(listener);
}

Machine& Machine::boot(int& argc, char** argv) {
    fs::path folder = folderFromCommandLine(argc, argv);
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--debug") == 0)
            setDebugEcho(true);
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    // Comes after both passes over argv, so the remembered arguments hold neither the machine
    // option nor --debug.
    rememberArguments(argc, argv);
    auto machine = open(folder);
    if (machine.isError()) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "program", machine.error().message().c_str());
        std::exit(2);
    }
    setCurrent(machine.releaseValue());
    return *current();
}

const fs::path& Machine::folder() const {
    return m_impl->folder;
}
fs::path Machine::registryFile() const {
    return m_impl->folder / kRegistryFileName;
}
fs::path Machine::driveC() const {
    return m_impl->folder / kDriveFolderName;
}
fs::path Machine::debugLogFile() const {
    return m_impl->folder / kDebugLogFileName;
}
int Machine::debugLogDescriptor() const {
    return m_impl->debugFd;
}
Database& Machine::database() const {
    return *m_impl->db;
}

// Returns a copy under the lock, since setOsVersion may be replacing the fields, a string among
// them, on another thread. The value is the one read at open or last set by this process; a change
// made by another program does not show here.
OsVersion Machine::osVersion() const {
    auto lock = m_impl->db->lock();
    return m_impl->os;
}

// Rewrites only the version settings. Registry entries that create() chose by version, such as the
// DirectX version and the Session Manager key, stay as they were.
ErrorOr<void> Machine::setOsVersion(const OsVersion& os) {
    auto lock = m_impl->db->lock();
    Transaction tx(*m_impl->db);
    if (tx.begun() != 0)
        return Error(m_impl->db->describeFailure(tx.begun()));
    TRY(writeOsVersion(*m_impl->db, os));
    if (int rc = tx.commit(); rc != 0)
        return Error(m_impl->db->describeFailure(rc));
    // Updated only after the commit, so a failed write leaves the version in memory as it was.
    m_impl->os = os;
    return {};
}

} // namespace platform
