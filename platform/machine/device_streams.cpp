/*
 * Keeps one row per device instance in the machine's database, saying which process last claimed
 * it, whether that claim is active, and its glitch counts. Claiming reads the row and rewrites it
 * inside one write transaction; releasing and reporting are single updates that match only this
 * process's own row. The database lock orders the threads of this process, and SQLite's file
 * locking orders the processes.
 */
#include "platform/machine/device_streams.h"

#include "platform/machine/database.h"
#include "platform/machine/machine.h"

#include <optional>

namespace platform {

namespace {

struct Claim {
    ProcessIdentity process;
    bool active = false;
};

ErrorOr<std::optional<Claim>> findClaim(Database& db, std::uint32_t instance) {
    Statement st(db, "SELECT process, process_started, active FROM device_streams WHERE instance = ?");
    st.bind(1, static_cast<std::int64_t>(instance));
    // False means either no row or a failure; ok() below separates them, and no row becomes an
    // empty optional.
    if (st.step())
        return std::optional(
            Claim{{static_cast<std::uint32_t>(st.integer(0)), static_cast<std::uint64_t>(st.integer(1))},
                  st.integer(2) != 0});
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return std::optional<Claim>();
}

// Runs `sql` with the instance, the counts and this process bound as ?1 to ?5.
ErrorOr<void> write(Database& db, const char* sql, std::uint32_t instance, const StreamGlitches& glitches) {
    // Id and start time together name a process, so a later one that is given the same id does not
    // match the old claim.
    ProcessIdentity self = currentProcess();
    Statement st(db, sql);
    // Binding ?2 and ?3 works even for SQL that leaves them out: SQLite counts parameters up to
    // the highest number used, here ?5.
    st.bind(1, static_cast<std::int64_t>(instance)).bind(2, glitches.underruns).bind(3, glitches.overruns);
    st.bind(4, static_cast<std::int64_t>(self.id)).bind(5, static_cast<std::int64_t>(self.started));
    st.step();
    // An update that matches no row still succeeds, which is how a release or report without a
    // claim does nothing.
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return {};
}

constexpr const char* kTakeClaim = "INSERT OR REPLACE INTO device_streams"
                                   "(instance, underruns, overruns, process, process_started, active) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, 1)";
// Leaves the counts alone, so a program that stops and restarts its stream goes on from them.
constexpr const char* kRenewClaim = "UPDATE device_streams SET active = 1 "
                                    "WHERE instance = ?1 AND process = ?4 AND process_started = ?5";
// The process stays in the row after the claim ends; claimDeviceStream() later recognizes it by
// that.
constexpr const char* kEndClaim = "UPDATE device_streams SET active = 0, underruns = ?2, overruns = ?3 "
                                  "WHERE instance = ?1 AND process = ?4 AND process_started = ?5";
// Requires an active claim, so a report arriving after the release cannot overwrite the final
// counts.
constexpr const char* kReport =
    "UPDATE device_streams SET underruns = ?2, overruns = ?3 "
    "WHERE instance = ?1 AND process = ?4 AND process_started = ?5 AND active = 1";

} // namespace

ErrorOr<StreamClaim> claimDeviceStream(Machine& machine, std::uint32_t instance) {
    Database& db = machine.database();
    auto lock = db.lock();
    // Takes the write lock before reading, so two processes cannot both find the device free and
    // both claim it.
    Transaction tx(db);
    if (tx.begun() != 0)
        return Error(db.describeFailure(tx.begun()));
    auto claim = TRY(findClaim(db, instance));
    bool ours = claim && claim->process == currentProcess();
    // With a row held by process 40, another process is refused only while the row is active and
    // 40 is alive; if 40 has ended, its row is replaced with zero counts.
    if (claim && !ours && claim->active && processAlive(claim->process))
        return StreamClaim::Refused;
    TRY(write(db, ours ? kRenewClaim : kTakeClaim, instance, {}));
    if (int rc = tx.commit(); rc != 0)
        return Error(db.describeFailure(rc));
    return ours ? StreamClaim::Kept : StreamClaim::Taken;
}

ErrorOr<void> releaseDeviceStream(Machine& machine, std::uint32_t instance, const StreamGlitches& glitches) {
    Database& db = machine.database();
    auto lock = db.lock();
    return write(db, kEndClaim, instance, glitches);
}

ErrorOr<void> reportStreamGlitches(Machine& machine, std::uint32_t instance, const StreamGlitches& glitches) {
    Database& db = machine.database();
    auto lock = db.lock();
    return write(db, kReport, instance, glitches);
}

ErrorOr<std::vector<DeviceStream>> listDeviceStreams(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    Statement st(db, "SELECT instance, process, process_started, active, underruns, overruns "
                     "FROM device_streams ORDER BY instance");
    std::vector<DeviceStream> streams;
    while (st.step()) {
        DeviceStream s;
        s.instance = static_cast<std::uint32_t>(st.integer(0));
        s.process = {static_cast<std::uint32_t>(st.integer(1)), static_cast<std::uint64_t>(st.integer(2))};
        // A program that ended without releasing leaves its row active, so liveness is checked
        // here too.
        s.claimed = st.integer(3) != 0 && processAlive(s.process);
        s.glitches = {st.integer(4), st.integer(5)};
        streams.push_back(s);
    }
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return streams;
}

} // namespace platform
