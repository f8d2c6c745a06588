// Runs each conformance program in a fresh machine and reads what it printed: every case answered
// as Windows answers it (not even as Wine departs from it), and the closing count says so.

#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void expectEveryAnswerSame(const char* program, const std::string& area) {
    arcus_test::TempMachine machine;
    auto run = arcus_test::runProgramLines(program, {"--machine", machine.folder().string()});
    ASSERT_FALSE(run.lines.empty()) << program << " printed nothing";
    std::size_t answers = 0;
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        EXPECT_EQ(line.rfind("same " + area + "/", 0), 0u) << line;
        ++answers;
    }
    EXPECT_EQ(run.lines.back(),
              area + ": " + std::to_string(answers) + " same, 0 Wine departures, 0 different");
    EXPECT_GT(answers, 30u) << "the table was read";
    EXPECT_EQ(run.status, 0);
}

TEST(Conformance, InfFilesReadAsWindowsReadsThem) {
    expectEveryAnswerSame(ARCUS_CONFORM_INF, "inf");
}

TEST(Conformance, RegistryAnswersAsWindowsAnswers) {
    expectEveryAnswerSame(ARCUS_CONFORM_REGISTRY, "registry");
}

} // namespace
