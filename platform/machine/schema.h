#pragma once

// The tables of a machine's database and the marker that tells a machine from any other SQLite
// file. Internal to the platform library.

namespace platform::schema {

constexpr const char* kMarkerName = "marker";
constexpr const char* kMarkerValue = "arcus12-machine";
constexpr const char* kFormatName = "format";
constexpr const char* kFormatValue = "1";
// How the lookup names of registry rows are folded (platform/registry/names.h). Machines made
// before it was set folded ASCII letters only, or ("utf8-upper") folded every letter that has an
// upper case, and are refolded when opened.
constexpr const char* kNamesName = "names";
constexpr const char* kNamesValue = "windows-upper";
// The collation that orders registry names as the hive does (compareNames in names.h); every
// connection of the platform has it.
constexpr const char* kNameCollation = "regname";

// Registry keys form a tree by parent id; `lname` is the folded name (foldName in
// platform/registry/names.h) used for lookups beside the name as created. Ids grow, so ordering by id is
// creation order. Ids 1 and 2 are the roots HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
constexpr const char* kCreateTables = R"(
CREATE TABLE machine(name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE reg_keys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER REFERENCES reg_keys(id),
    name TEXT NOT NULL,
    lname TEXT NOT NULL,
    UNIQUE(parent, lname));
CREATE TABLE reg_values(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key INTEGER NOT NULL REFERENCES reg_keys(id),
    name TEXT NOT NULL,
    lname TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, lname));
CREATE TABLE message_boxes(
    sequence INTEGER PRIMARY KEY AUTOINCREMENT,
    text TEXT NOT NULL, caption TEXT NOT NULL, icon TEXT NOT NULL,
    buttons TEXT NOT NULL, answer TEXT NOT NULL);
CREATE TABLE message_box_answers(id INTEGER PRIMARY KEY AUTOINCREMENT, answer INTEGER NOT NULL);
INSERT INTO reg_keys(id, parent, name, lname) VALUES (1, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine');
INSERT INTO reg_keys(id, parent, name, lname) VALUES (2, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user');
)";

// Devices attached to the machine (attached_devices.h). Instance numbers are never reused
// (AUTOINCREMENT); the single revision row is the change counter every program polls. The claims
// of streaming programs (device_streams.h) change no revision: no program reloads anything for
// them. Machines made before these tables existed get the missing ones when opened; every
// statement below may run again.
constexpr const char* kDeviceTableNames[] = {"attached_devices", "device_revision", "device_streams"};
constexpr const char* kCreateDeviceTables = R"(
CREATE TABLE IF NOT EXISTS attached_devices(
    instance INTEGER PRIMARY KEY AUTOINCREMENT,
    product TEXT NOT NULL,
    mode INTEGER NOT NULL,
    state BLOB NOT NULL,
    revision INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS device_revision(id INTEGER PRIMARY KEY CHECK (id = 1), revision INTEGER NOT NULL);
INSERT OR IGNORE INTO device_revision(id, revision) VALUES (1, 0);
CREATE TABLE IF NOT EXISTS device_streams(
    instance INTEGER PRIMARY KEY,
    process INTEGER NOT NULL,
    process_started INTEGER NOT NULL,
    active INTEGER NOT NULL,
    underruns INTEGER NOT NULL,
    overruns INTEGER NOT NULL);
)";

// Device nodes: those removed (as the installer removes them) while their devices stay attached,
// and the driver each attached device's node was bound to when the machine enumerated it. The next
// restart clears both. Machines made before these tables existed get them when opened.
constexpr const char* kNodeTablesName = "device_drivers";
constexpr const char* kCreateNodeTables = R"(
CREATE TABLE IF NOT EXISTS removed_device_nodes(instance INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS device_drivers(
    instance INTEGER PRIMARY KEY,
    service TEXT NOT NULL, class TEXT NOT NULL, class_guid TEXT NOT NULL, description TEXT NOT NULL);
)";

constexpr long long kLocalMachineId = 1;
constexpr long long kCurrentUserId = 2;

} // namespace platform::schema
