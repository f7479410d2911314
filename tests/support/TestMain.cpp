#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "dispatch/Exit.h"
#include "support/TemporaryDirectory.h"

// In a sanitizer build the tests run with its options and suppressions, from
// ctest or by hand alike.
extern "C" {
#ifdef KADRIX_ASAN_OPTIONS
const char* __asan_default_options() { return KADRIX_ASAN_OPTIONS; }
#endif
#ifdef KADRIX_LSAN_OPTIONS
const char* __lsan_default_options() { return KADRIX_LSAN_OPTIONS; }
#endif
#ifdef KADRIX_UBSAN_OPTIONS
const char* __ubsan_default_options() { return KADRIX_UBSAN_OPTIONS; }
#endif
#ifdef KADRIX_TSAN_OPTIONS
const char* __tsan_default_options() { return KADRIX_TSAN_OPTIONS; }
#endif
}

// Every test process gets its own configuration, data, cache and home folders,
// so no test ever reads or writes the user's real files.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::TemporaryDirectory home;
    const auto place = [&](const char* var, const char* sub) {
        const auto dir = home.path() / sub;
        std::filesystem::create_directories(dir);
        setenv(var, dir.c_str(), 1);
    };
    place("HOME", "home");
    place("XDG_CONFIG_HOME", "config");
    place("XDG_DATA_HOME", "data");
    place("XDG_CACHE_HOME", "cache");
    place("KADRIX_PICTURES_DIR", "Pictures");
    // Tests never open the machine's camera or microphone.
    setenv("KADRIX_CAPTURE", "synthetic", 1);
    // Nor its sound server: without its socket in the runtime folder, sound goes nowhere.
    place("XDG_RUNTIME_DIR", "runtime");
    std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    unsetenv("PULSE_SERVER");
    const int status = RUN_ALL_TESTS();
    dispatch::stopQueues();
    return status;
}
