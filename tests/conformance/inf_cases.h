#pragma once

// The INF cases: a file, the section read back, and what Windows answers (format in
// inf_answer.h). One table for the run against the stand-in and the run under Wine.

#include <string>
#include <vector>

namespace conformance {

struct InfCase {
    const char* id;
    std::string file;    // the file's bytes
    std::string section; // the section whose lines are read
    const char* windows;
    const char* wine = nullptr; // Wine's answer where it is known to depart from Windows
};

const std::vector<InfCase>& infCases();

} // namespace conformance
