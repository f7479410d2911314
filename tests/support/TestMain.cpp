#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "dispatch/Exit.h"
#include "foundation/UserDefaults.h"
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

namespace {

// The folders a program keeps its files in, all under one home; the settings are read again
// from there, as a program started with that home would.
void placeHome(const std::filesystem::path& home)
{
    const auto place = [&](const char* var, const char* sub) {
        const auto dir = home / sub;
        std::filesystem::create_directories(dir);
        setenv(var, dir.c_str(), 1);
    };
    place("HOME", "home");
    place("XDG_CONFIG_HOME", "config");
    place("XDG_DATA_HOME", "data");
    place("XDG_CACHE_HOME", "cache");
    place("KADRIX_PICTURES_DIR", "Pictures");
    // Nor the machine's sound server: without its socket in the runtime folder, sound goes nowhere.
    place("XDG_RUNTIME_DIR", "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    foundation::UserDefaults::reloadStandard();
}

// Each test gets a home of its own, so what one test saves is never what the next one finds,
// however many run in one process. Between tests (where a suite sets up what its tests share)
// the process's home is in place.
class HomePerTest : public testing::EmptyTestEventListener {
public:
    explicit HomePerTest(std::filesystem::path processHome) : processHome_(std::move(processHome)) {}

    void OnTestStart(const testing::TestInfo&) override
    {
        home_.emplace();
        placeHome(home_->path());
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        placeHome(processHome_);
        home_.reset();
    }

private:
    std::filesystem::path processHome_;
    std::optional<testsupport::TemporaryDirectory> home_;
};

}  // namespace

// No test ever reads or writes the user's real files.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testsupport::TemporaryDirectory home;
    placeHome(home.path());
    testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest(home.path()));
    // Tests never open the machine's camera or microphone.
    setenv("KADRIX_CAPTURE", "synthetic", 1);
    unsetenv("PULSE_SERVER");
    const int status = RUN_ALL_TESTS();
    dispatch::stopQueues();
    return status;
}
