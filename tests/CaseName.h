#pragma once
// Names the cases of a table test after their `rule` text: "a key with no handlers" becomes
// "AKeyWithNoHandlers", so CTest lists each case by what it checks.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool up = true;
    for (const char* p = info.param.rule; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            up = false;
        } else {
            up = true;
        }
    }
    return name;
}
