#pragma once

// Several test files compiled as one unit, into one executable.
//
// Every test unit pays a fixed price before its first own line: loading the
// precompiled header, instantiating the templates its headers use, and
// parsing the widget and harness headers. For most tests that is more than
// their own code, so the build compiles small groups of test files as one
// unit each (cmake/OvTestBundles.cmake). Each file keeps its QTEST_MAIN: in
// a bundle that macro registers the test under its file's name instead of
// defining main(), and the executable runs the test named by the link it was
// started through (build/tests/<test name>, as for a test built alone).
//
// Only the generated bundle units include this header, after the
// precompiled one and before the test files.

#include <QTest>

namespace ov::test {

using BundledTestMain = int (*)(int argc, char** argv);

// Registers the test defined in `sourceFile` (its name is the file's stem).
// Always true, for a namespace-scope initialiser.
bool registerBundledTest(const char* sourceFile, BundledTestMain main);

// Runs the registered test that argv[0] names, with the remaining arguments
// as QtTest's; exits 2 with the list of tests when it names none.
int runBundledTest(int argc, char** argv);

} // namespace ov::test

// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN all expand to this
// wrapper; the body is Qt's own, as a registered function. Test classes may
// be named with their namespace, so the registration's name is numbered.
#define OV_BUNDLED_TEST_JOIN(a, b) a##b
#define OV_BUNDLED_TEST_NAME(number) OV_BUNDLED_TEST_JOIN(bundledTestRegistered, number)
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                         \
    namespace {                                                                                    \
    [[maybe_unused]] const bool OV_BUNDLED_TEST_NAME(__COUNTER__) =                                \
        ::ov::test::registerBundledTest(__FILE__, [](int argc, char* argv[]) -> int {              \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
            __VA_ARGS__                                                                            \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });                                                                                        \
    }
