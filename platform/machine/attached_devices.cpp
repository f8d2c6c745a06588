/*
 * Stores a machine's device table, its revision counter, removed-node marks and driver bindings
 * through SQL statements on the machine's one database. Each public function takes the database
 * lock first; those that write then open a transaction, run their statements and commit last, so
 * an error on the way returns before anything is committed. The helpers in the unnamed namespaces
 * take no lock and expect the caller to hold it. A writer that raises the counter does so within
 * its own transaction, so the new number and the change it announces become visible together.
 */
#include "platform/machine/attached_devices.h"

#include "platform/machine/database.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// rowOf reads columns by position, so both lists must keep this order. The state comes last so
// that positions 0 to 3 mean the same with or without it.
constexpr const char* kColumns = "instance, product, mode, revision";
constexpr const char* kColumnsWithState = "instance, product, mode, revision, state";

// withState must match the column list the statement was built with: column 4 exists only in the
// longer one. Without it the state stays empty, which looks the same as a device whose stored
// state is empty.
AttachedDevice rowOf(const Statement& st, bool withState) {
    AttachedDevice d;
    d.instance = static_cast<std::uint32_t>(st.integer(0));
    d.product = st.text(1);
    d.mode = static_cast<std::int32_t>(st.integer(2));
    d.revision = st.integer(3);
    if (withState)
        d.state = st.blob(4);
    return d;
}

// The counter is the single row with id 1. If that row is missing, step() yields nothing while
// ok() still holds, so code 1 is passed instead to make the absence an error and not a revision of
// 0.
ErrorOr<std::int64_t> readRevision(Database& db) {
    Statement st(db, "SELECT revision FROM device_revision WHERE id = 1");
    if (st.step())
        return st.integer(0);
    return Error(db.describeFailure(st.ok() ? 1 : st.code()));
}

// Raises the machine's revision inside the caller's transaction and returns the new value.
ErrorOr<std::int64_t> raiseRevision(Database& db) {
    // The increment happens in SQL and the value is read back afterwards: a stored 7 becomes 8 and
    // 8 is returned. With no counter row the update matches nothing and still succeeds; the read
    // that follows then reports the error.
    Statement st(db, "UPDATE device_revision SET revision = revision + 1 WHERE id = 1");
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return readRevision(db);
}

// Tells three outcomes apart: a row, an empty optional when the number is unknown, and an error
// when the query failed. It exists apart from findAttachedDevice so that a transaction already
// holding the lock can look up a row without locking again.
ErrorOr<std::optional<AttachedDevice>> findLocked(Database& db, std::uint32_t instance, bool withState) {
    std::string sql = std::string("SELECT ") + (withState ? kColumnsWithState : kColumns) +
                      " FROM attached_devices WHERE instance = ?";
    Statement st(db, sql.c_str());
    st.bind(1, static_cast<std::int64_t>(instance));
    if (st.step())
        return std::optional(rowOf(st, withState));
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return std::optional<AttachedDevice>();
}

ErrorOr<void> commit(Database& db, Transaction& tx) {
    if (int rc = tx.commit(); rc != 0)
        return Error(db.describeFailure(rc));
    return {};
}

} // namespace

ErrorOr<std::int64_t> attachedDevicesRevision(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    return readRevision(db);
}

ErrorOr<std::vector<AttachedDevice>> listAttachedDevices(Machine& machine, bool withState) {
    Database& db = machine.database();
    auto lock = db.lock();
    std::string sql = std::string("SELECT ") + (withState ? kColumnsWithState : kColumns) +
                      " FROM attached_devices ORDER BY instance";
    Statement st(db, sql.c_str());
    std::vector<AttachedDevice> devices;
    while (st.step())
        devices.push_back(rowOf(st, withState));
    // The loop ends both at the last row and on a failure. This check separates the two, so a
    // partly read list is not returned as if it were complete.
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return devices;
}

ErrorOr<std::optional<AttachedDevice>> findAttachedDevice(Machine& machine, std::uint32_t instance,
                                                          bool withState) {
    Database& db = machine.database();
    auto lock = db.lock();
    return findLocked(db, instance, withState);
}

ErrorOr<AttachedDevice> attachDevice(Machine& machine, const std::string& product, std::int32_t mode,
                                     const std::string& state) {
    Database& db = machine.database();
    auto lock = db.lock();
    // Declared after the lock, so it is destroyed before the lock is released, on early returns
    // too.
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    // Raised before the row is built: an early return must not leave a half-built row behind.
    std::int64_t revision = TRY(raiseRevision(db));
    AttachedDevice d{0, product, mode, state, revision};
    Statement st(db, "INSERT INTO attached_devices(product, mode, state, revision) VALUES (?, ?, ?, ?)");
    st.bind(1, product)
        .bind(2, std::int64_t(mode))
        .bindBlob(3, state.data(), state.size())
        .bind(4, d.revision);
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    std::int64_t instance = db.lastInsertId();
    // Instance numbers are 32-bit while row ids are 64-bit: 4294967295 is still accepted,
    // 4294967296 is refused. Checking before the commit keeps the cast below from cutting a number
    // down to one that another device may hold.
    if (instance <= 0 || instance > 0xFFFFFFFFll)
        return Error("no device numbers left in " + machine.folder().string());
    d.instance = static_cast<std::uint32_t>(instance);
    TRY(commit(db, tx));
    return d;
}

ErrorOr<bool> detachDevice(Machine& machine, std::uint32_t instance) {
    Database& db = machine.database();
    auto lock = db.lock();
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    Statement st(db, "DELETE FROM attached_devices WHERE instance = ?");
    st.bind(1, static_cast<std::int64_t>(instance));
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    // Read before the deletes below, which would replace the count. An unknown number leaves here
    // with the revision unraised.
    if (db.changes() == 0)
        return false;
    // Its node records and stream record go with it; the number is never given to another device.
    for (const char* sql :
         {"DELETE FROM removed_device_nodes WHERE instance = ?",
          "DELETE FROM device_drivers WHERE instance = ?", "DELETE FROM device_streams WHERE instance = ?"}) {
        Statement row(db, sql);
        row.bind(1, static_cast<std::int64_t>(instance));
        row.step();
        if (!row.ok())
            return Error(db.describeFailure(row.code()));
    }
    // One raise covers the whole detach, however many dependent rows went with the device.
    TRY(raiseRevision(db));
    TRY(commit(db, tx));
    return true;
}

ErrorOr<AttachedDevice> updateAttachedDevice(Machine& machine, std::uint32_t instance,
                                             const AttachedDeviceChange& change) {
    Database& db = machine.database();
    auto lock = db.lock();
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    // The state is loaded although the caller may change only the mode, because the update below
    // writes both columns; a row read without it would overwrite the stored state with nothing.
    auto found = TRY(findLocked(db, instance, true));
    if (!found)
        return Error("no device " + std::to_string(instance) + " is attached to " +
                     machine.folder().string());
    AttachedDevice row = std::move(*found);
    // Copied before the callback runs, since the callback edits the row in place.
    const std::int32_t oldMode = row.mode;
    // A callback that returns false ends the call here: nothing is written and the revision stays,
    // so other programs see no change.
    if (!change(row))
        return row;
    if (row.mode != oldMode) {
        // Another mode is another hardware identity: the node arrives afresh and is bound to the
        // driver the machine names for that identity, not the one the old identity had.
        Statement forget(db, "DELETE FROM device_drivers WHERE instance = ?");
        forget.bind(1, static_cast<std::int64_t>(instance));
        forget.step();
        if (!forget.ok())
            return Error(db.describeFailure(forget.code()));
    }
    row.revision = TRY(raiseRevision(db));
    Statement st(db, "UPDATE attached_devices SET mode = ?, state = ?, revision = ? WHERE instance = ?");
    st.bind(1, std::int64_t(row.mode)).bindBlob(2, row.state.data(), row.state.size());
    st.bind(3, row.revision).bind(4, static_cast<std::int64_t>(instance));
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    TRY(commit(db, tx));
    // The callback had write access to the whole row, so the number is set again from the
    // argument, the same one the update was keyed on.
    row.instance = instance;
    return row;
}

ErrorOr<bool> removeDeviceNode(Machine& machine, std::uint32_t instance) {
    Database& db = machine.database();
    auto lock = db.lock();
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    // Without this lookup a mark could be stored for a number that has no device.
    if (!TRY(findLocked(db, instance, false)))
        return false;
    Statement st(db, "INSERT OR IGNORE INTO removed_device_nodes(instance) VALUES (?)");
    st.bind(1, static_cast<std::int64_t>(instance));
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    // Removing a node twice succeeds both times, but the second insert is ignored and changes
    // nothing, so the revision rises only once.
    if (db.changes() > 0)
        TRY(raiseRevision(db));
    TRY(commit(db, tx));
    return true;
}

ErrorOr<std::vector<std::uint32_t>> removedDeviceNodes(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    Statement st(db, "SELECT instance FROM removed_device_nodes ORDER BY instance");
    std::vector<std::uint32_t> instances;
    while (st.step())
        instances.push_back(static_cast<std::uint32_t>(st.integer(0)));
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return instances;
}

ErrorOr<std::size_t> restoreDeviceNodes(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    Statement st(db, "DELETE FROM removed_device_nodes");
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    // Taken before the next delete replaces the count. With 2 removed nodes and 5 driver records
    // the result is 2, not 5.
    auto restored = static_cast<std::size_t>(db.changes());
    Statement drivers(db, "DELETE FROM device_drivers");
    drivers.step();
    if (!drivers.ok())
        return Error(db.describeFailure(drivers.code()));
    if (restored > 0)
        TRY(raiseRevision(db));
    TRY(commit(db, tx));
    return restored;
}

namespace {

ErrorOr<std::optional<DeviceDriverRecord>> findDriverLocked(Database& db, std::uint32_t instance) {
    Statement st(db, "SELECT service, class, class_guid, description FROM device_drivers WHERE instance = ?");
    st.bind(1, static_cast<std::int64_t>(instance));
    if (st.step())
        return std::optional(DeviceDriverRecord{st.text(0), st.text(1), st.text(2), st.text(3)});
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return std::optional<DeviceDriverRecord>();
}

} // namespace

ErrorOr<std::optional<DeviceDriverRecord>> findDeviceDriver(Machine& machine, std::uint32_t instance) {
    Database& db = machine.database();
    auto lock = db.lock();
    return findDriverLocked(db, instance);
}

ErrorOr<DeviceDriverRecord> recordDeviceDriver(Machine& machine, std::uint32_t instance,
                                               const DeviceDriverRecord& record) {
    Database& db = machine.database();
    auto lock = db.lock();
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    Statement st(db,
                 "INSERT OR IGNORE INTO device_drivers(instance, service, class, class_guid, description) "
                 "VALUES (?, ?, ?, ?, ?)");
    st.bind(1, static_cast<std::int64_t>(instance)).bind(2, record.service).bind(3, record.setupClass);
    st.bind(4, record.setupClassGuid).bind(5, record.description);
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    // Read back because the insert is skipped when the instance already has a record. If one
    // program stored service "a" and another now offers "b", the second caller gets "a" and both
    // use the same driver.
    auto standing = TRY(findDriverLocked(db, instance));
    TRY(commit(db, tx));
    return standing.value_or(record);
}

} // namespace platform
