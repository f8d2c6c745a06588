// Runs each conformance program in a fresh machine and reads what it printed: every case answered
// as Windows answers it (not even as Wine departs from it), and the closing count says so.

#include "tests/conformance/verdict.h"
#include "tests/support/program.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void expectEveryAnswerSame(const char* program, const std::string& area) {
    arcus_test::TempMachine machine;
    auto run = arcus_test::runProgram(program, {"--machine", machine.folder().string()});
    conformance::expectAnswers(run.out, area, false);
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Conformance, InfFilesReadAsWindowsReadsThem) {
    expectEveryAnswerSame(ARCUS_CONFORM_INF, "inf");
}

TEST(Conformance, RegistryAnswersAsWindowsAnswers) {
    expectEveryAnswerSame(ARCUS_CONFORM_REGISTRY, "registry");
}

TEST(Conformance, ControlsAnswerAsTheSystemsControlsAnswer) {
    ::setenv("ARCUS12_HEADLESS", "1", 1);
    expectEveryAnswerSame(ARCUS_CONFORM_CONTROLS, "controls");
}

} // namespace
