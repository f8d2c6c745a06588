/*
 * Keeps the power state as one named row of the machine table, so that it lasts as long as the
 * database does. Each call holds the database lock until its statement is destroyed and any
 * failure text has been fetched.
 */
#include "platform/machine/power_setting.h"

#include "platform/machine/database.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

constexpr const char* kSetting = "power.system";

} // namespace

ErrorOr<MachinePower> machinePower(Machine& machine) {
    Database& db = machine.database();
    auto lock = db.lock();
    Statement st(db, "SELECT value FROM machine WHERE name = ?");
    st.bind(1, std::string_view(kSetting));
    if (st.step())
        return st.text(0) == "sleeping" ? MachinePower::Sleeping : MachinePower::Working;
    // A false step means either no row or a failure, and ok tells them apart; no row reads as
    // Working.
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return MachinePower::Working;
}

ErrorOr<void> setMachinePower(Machine& machine, MachinePower power) {
    Database& db = machine.database();
    auto lock = db.lock();
    Statement st(db, "INSERT OR REPLACE INTO machine(name, value) VALUES (?, ?)");
    st.bind(1, std::string_view(kSetting))
        .bind(2, std::string_view(power == MachinePower::Sleeping ? "sleeping" : "working"));
    st.step();
    if (!st.ok())
        return Error(db.describeFailure(st.code()));
    return {};
}

} // namespace platform
