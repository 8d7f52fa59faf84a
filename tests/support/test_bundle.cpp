#include "support/test_bundle.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace ov::test {
namespace {

std::string stemOf(const char* path)
{
    std::string name(path);
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Filled by namespace-scope initialisers in the bundle's unit, so it must
// exist before the first of them runs.
std::map<std::string, BundledTestMain>& registry()
{
    static std::map<std::string, BundledTestMain> tests;
    return tests;
}

} // namespace

bool registerBundledTest(const char* sourceFile, BundledTestMain main)
{
    const auto [place, added] = registry().emplace(stemOf(sourceFile), main);
    if (!added) {
        // Two files of one name would make one of them unreachable.
        std::fprintf(stderr, "Two bundled tests are named %s\n", place->first.c_str());
        std::abort();
    }
    return true;
}

int runBundledTest(int argc, char** argv)
{
    const std::string name = argc > 0 ? stemOf(argv[0]) : std::string();
    if (const auto test = registry().find(name); test != registry().end())
        return test->second(argc, argv);
    std::fprintf(stderr, "%s holds these tests; start one through its link of the same name:\n",
                 name.c_str());
    for (const auto& [testName, main] : registry())
        std::fprintf(stderr, "  %s\n", testName.c_str());
    return 2;
}

} // namespace ov::test
