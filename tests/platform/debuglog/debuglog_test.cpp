/*
 * Checks that the debug log writes one line for each call, keeps lines whole when several threads
 * write, and copies them to standard error on request. Each test sets up a temporary machine
 * first, which gives it a log of its own, and reads the log back after writing.
 */
#include "platform/debuglog/debuglog.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// A final newline adds no empty entry, while an empty line before it counts as one.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Each line carries the writer's process id, then the text.
std::string textOf(const std::string& line) {
    // Cuts at the first "] ", which ends the process id, so the text itself may contain the same
    // two characters.
    return line.substr(line.find("] ") + 2);
}

TEST(DebugLog, EachCallIsOneLine) {
    arcus_test::TempMachine machine;
    outputDebugString("first");
    // The newline already in the text must not produce a second one, or the count below would be
    // 4.
    outputDebugString("second\n");
    outputDebugString("");
    auto got = lines(readDebugLog());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(textOf(got[0]), "first");
    EXPECT_EQ(textOf(got[1]), "second");
    EXPECT_EQ(textOf(got[2]), "");
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(got[0].rfind("[" + std::to_string(::getpid()) + "] ", 0), 0u);
}

TEST(DebugLog, LinesFromSeveralThreadsStayWhole) {
    arcus_test::TempMachine machine;
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Each thread has its own letter and length, thread 2 writing 174 times 'c', so a torn
            // or mixed line cannot pass the comparison below.
            std::string filler(100 + t * 37, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                outputDebugString(filler);
        });
    for (auto& t : threads)
        t.join();
    auto got = lines(readDebugLog());
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kThreads * kLines));
    for (const auto& line : got) {
        std::string text = textOf(line);
        ASSERT_FALSE(text.empty());
        // The first letter leads back to the thread number and so to the expected length.
        int t = text[0] - 'a';
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(text, std::string(100 + t * 37, text[0]));
    }
}

TEST(DebugLog, EchoesToStandardErrorWhenAsked) {
    arcus_test::TempMachine machine;
    setDebugEcho(true);
    testing::internal::CaptureStderr();
    outputDebugString("echoed");
    // The setting outlives the call, so it is switched off again, which also lets the next line
    // show that echoing stops.
    setDebugEcho(false);
    outputDebugString("quiet");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("echoed\n"), std::string::npos);
    EXPECT_EQ(err.find("quiet"), std::string::npos);
    EXPECT_NE(readDebugLog().find("quiet"), std::string::npos) << "the log keeps everything";
}

} // namespace
