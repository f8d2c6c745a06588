// conform_registry: runs the registry cases in a sandbox key of the current user and prints each
// answer beside the one Windows gives (answers.h). The sandbox is removed before and after.

#include "platform/machine/machine.h"
#include "platform/registry/registry.h"
#include "tests/conformance/answers.h"
#include "tests/conformance/registry_cases.h"

int main(int argc, char** argv) {
    using namespace platform::registry;
    platform::Machine::boot(argc, argv);
    deleteTree(HKEY_CURRENT_USER, conformance::kSandbox);
    Key sandbox = nullptr;
    conformance::Report report("registry");
    if (Status s = createKey(HKEY_CURRENT_USER, conformance::kSandbox, &sandbox); s != kSuccess) {
        report.answer("sandbox", std::to_string(s), "0");
        return report.finish();
    }
    for (const auto& c : conformance::registryCases())
        report.answer(c.id, c.run(sandbox), c.windows, c.wine);
    closeKey(sandbox);
    deleteTree(HKEY_CURRENT_USER, conformance::kSandbox);
    return report.finish();
}
