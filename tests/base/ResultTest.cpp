#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/Format.h"
#include "base/Result.h"

using base::Error;
using base::ErrorCode;
using base::Result;

namespace {

Result<std::unique_ptr<int>> parsed(const std::string& text)
{
    if (text.empty())
        return Error::make(ErrorCode::Invalid, "an empty text of %d bytes is no number", text.size());
    return std::make_unique<int>(std::stoi(text));
}

}  // namespace

// A null pointer is no success: a boundary that has nothing must say why.
static_assert(!std::is_constructible_v<Result<std::shared_ptr<int>>, std::nullptr_t>);
static_assert(std::is_constructible_v<Result<std::shared_ptr<const int>>, std::shared_ptr<int>>);

TEST(Result, HoldsEitherTheValueOrTheErrorWithItsCause)
{
    auto good = parsed("42");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(**good, 42);
    const std::unique_ptr<int> moved = std::move(good).value();  // move-only values leave the result
    EXPECT_EQ(*moved, 42);

    const auto bad = parsed("");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code, ErrorCode::Invalid);
    EXPECT_EQ(bad.error().message, "an empty text of 0 bytes is no number");
    EXPECT_EQ(base::format("refused: %@", bad.error()), "refused: an empty text of 0 bytes is no number");
}

TEST(Result, ValueOrGivesTheFallbackOnlyForAnError)
{
    const Result<std::string> kept("photo");
    const Result<std::string> failed(Error{ErrorCode::NotFound, "gone"});
    EXPECT_EQ(kept.valueOr("none"), "photo");
    EXPECT_EQ(failed.valueOr("none"), "none");
}

TEST(Result, VoidResultIsSuccessByDefault)
{
    const Result<void> done;
    EXPECT_TRUE(done.ok());
    const Result<void> refused(Error{ErrorCode::Refused, "the application is not active"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::Refused);
}

TEST(ResultDeathTest, ReadingTheValueOfAnErrorEndsTheProcessNamingTheCause)
{
    const Result<int> missing(Error{ErrorCode::NotFound, "no file at /nowhere"});
    EXPECT_DEATH((void)missing.value(), "NotFound.*no file at /nowhere");
    const Result<int> present(3);
    EXPECT_DEATH((void)present.error(), "holds a value");
}

TEST(Result, EveryCodeHasItsOwnName)
{
    const ErrorCode codes[] = {ErrorCode::NotFound,    ErrorCode::Unreadable, ErrorCode::Corrupt,
                               ErrorCode::Unsupported, ErrorCode::TooLarge,   ErrorCode::Invalid,
                               ErrorCode::Refused,     ErrorCode::Unavailable, ErrorCode::TimedOut,
                               ErrorCode::Io};
    std::set<std::string_view> names;
    for (const ErrorCode code : codes)
        names.insert(base::errorCodeName(code));
    EXPECT_EQ(names.size(), std::size(codes));
    EXPECT_EQ(names.count("Unknown"), 0u);
}
