// The phono graph's log beside the program: named after it, made afresh (emptied) by each graph
// the program makes, and written by the graph as it works. Alone in its program, as every graph of
// a program shares the one file.

#include "cpl/phonograph.h"
#include "platform/com/module.h"
#include "platform/files/files.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string contents(const std::string& windowsPath) {
    std::ifstream in(platform::Machine::current()->hostPath(windowsPath).value(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(GraphLogName, TheProgramsExtensionBecomesLogOrLogIsAdded) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\Arcus 12\\Arcus12Cpl.exe", "C:\\Program Files\\Arcus 12\\Arcus12Cpl.log"},
        {"C:\\Tools\\arcus.v2.EXE", "C:\\Tools\\arcus.v2.log"},
        {"Z:\\work\\build\\bin\\Arcus12Cpl", "Z:\\work\\build\\bin\\Arcus12Cpl.log"},
        {"C:\\Program Files\\Arcus.12\\Arcus12Cpl", "C:\\Program Files\\Arcus.12\\Arcus12Cpl.log"},
        {"C:\\Tools\\cpl.", "C:\\Tools\\cpl.log"},
    };
    for (const auto& [program, log] : cases)
        EXPECT_EQ(cpl::graphLogPathFor(program), log) << program;
}

TEST(GraphLog, EachGraphEmptiesTheLogBesideTheProgram) {
    arcus_test::TempMachine machine;
    const std::string log = cpl::graphLogPathFor(platform::getModuleFileName(nullptr));
    ASSERT_NE(log.find(".log"), std::string::npos) << log;
    {
        std::ofstream(platform::Machine::current()->hostPath(log).value(), std::ios::binary)
            << "left from before\n";
    }
    {
        cpl::CPhonoGraph graph;
        EXPECT_FALSE(graph.empty());
        EXPECT_NE(graph.logFile(), platform::INVALID_HANDLE_VALUE);
        EXPECT_EQ(contents(log), "") << "emptied when the graph is made";
    }
    EXPECT_EQ(contents(log).find("left from before"), std::string::npos);
}
