/*
 * Collects test cases before main() starts and then runs them in a row. CASE defines a function
 * together with a static object whose constructor adds it to a shared list, and runAll() walks
 * that list. Checks never stop a case: equal() prints both values and raises a shared counter, and
 * runAll() tells by that counter whether the case has failed. The describe() overloads turn values
 * into text for the report, so a type can be checked only if one of them accepts it.
 */
#pragma once

// A small harness for the Windows layer's tests. They are built with mingw-w64 and run under Wine,
// where Qt is not available: each file lists its cases with CASE, checks with CHECK_EQ, and ends with
// CHECK_MAIN. A failed check reports itself and its case goes on; the program's exit status counts
// the failed cases.

#include "host/win32/to_utf8.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace check {

// Keeps just the pointer to the name; CASE passes a string literal, which lives as long as the
// program.
struct Case {
    const char* name;
    void (*run)();
};

// The list is a static inside the function, so it is built on first use. Registrations run before
// main() and would otherwise depend on the list having been initialised earlier.
inline std::vector<Case>& cases() {
    static std::vector<Case> all;
    return all;
}

// Counts checks, not cases, and is never reset; runAll() compares its value before and after each
// case.
inline int& failedChecks() {
    static int count = 0;
    return count;
}

struct Registration {
    Registration(const char* name, void (*run)()) { cases().push_back({name, run}); }
};

// The quotes make an empty text or a trailing blank visible in the report.
inline std::string describe(const std::string& text) {
    return '"' + text + '"';
}

// Building a std::string from a null pointer is undefined, so null gets its own text.
inline std::string describe(const char* text) {
    return text == nullptr ? std::string("(null)") : describe(std::string(text));
}

inline std::string describe(const std::wstring& text) {
    return "L" + describe(win32::ToUtf8(text.c_str()));
}

inline std::string describe(bool value) {
    return value ? "true" : "false";
}

// Takes part in overload resolution only for types that can be written to a stream. The comma
// expression in the return type tests this and then yields std::string.
template <typename T>
auto describe(const T& value) -> decltype(std::declval<std::ostringstream&>() << value, std::string()) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// For containers: two strings come out as {"a", "b"}, and nested containers work through
// recursion. A type that has both a stream operator and begin() and size() would fit this template
// and the one above equally well and not compile, unless it has an overload of its own, as
// std::string does.
template <typename Values>
auto describe(const Values& values) -> decltype(values.begin(), values.size(), std::string()) {
    std::string text = "{";
    for (auto value = values.begin(); value != values.end(); ++value) {
        text += (value != values.begin() ? ", " : "") + describe(*value);
    }
    return text + "}";
}

template <typename Actual, typename Expected>
void equal(const Actual& actual, const Expected& expected, const char* actualText, const char* file, int line,
           const std::string& row) {
    if (actual == expected) {
        return;
    }
    ++failedChecks();
    std::printf("FAIL %s:%d%s%s: %s\n  actual:   %s\n  expected: %s\n", file, line,
                row.empty() ? "" : " row ", row.c_str(), actualText, describe(actual).c_str(),
                describe(expected).c_str());
}

inline int runAll() {
    int failedCases = 0;
    for (const Case& testCase : cases()) {
        const int before = failedChecks();
        testCase.run();
        const bool passed = failedChecks() == before;
        failedCases += passed ? 0 : 1;
        std::printf("%s %s\n", passed ? "PASS" : "FAIL", testCase.name);
    }
    const int total = static_cast<int>(cases().size());
    std::printf("%d passed, %d failed\n", total - failedCases, failedCases);
    std::fflush(stdout);
    return failedCases;
}

} // namespace check

// The function is declared first because the registration needs its address before the body
// follows. Within one file the objects are built in order of definition, so cases run in the order
// they are written.
#define CASE(name)                                                                                           \
    static void name();                                                                                      \
    static const check::Registration name##Registration(#name, name);                                        \
    static void name()

// In a table of cases, `row` names the row that failed.
#define CHECK_ROW_EQ(row, actual, expected)                                                                  \
    check::equal((actual), (expected), #actual, __FILE__, __LINE__, (row))
#define CHECK_EQ(actual, expected) CHECK_ROW_EQ(std::string(), actual, expected)
// The cast lets types with an explicit conversion to bool be checked as well.
#define CHECK(condition) CHECK_EQ(static_cast<bool>(condition), true)

#define CHECK_MAIN()                                                                                         \
    int main() {                                                                                             \
        return check::runAll();                                                                              \
    }
