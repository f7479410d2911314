#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/PropertyList.h"
#include "support/TemporaryDirectory.h"

using base::Value;
using foundation::isPropertyListValue;
using foundation::readPropertyList;
using foundation::writePropertyList;

namespace {

std::string nested(const std::string& open, const std::string& close, int depth)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += open;
    for (int i = 0; i < depth; ++i)
        xml += close;
    return xml;
}

std::string inPlist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

Value nestedArrays(int depth)
{
    Value value = Value::Array{};
    for (int i = 1; i < depth; ++i) {
        Value::Array outer;
        outer.push_back(std::move(value));
        value = Value(std::move(outer));
    }
    return value;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(PropertyList, EveryTypeSurvivesARoundTrip)
{
    const Value list = Value::Dictionary{
        {"true", true},
        {"false", false},
        {"integers", Value::Array{0, -1, std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()}},
        {"reals", Value::Array{0.1, -2.5e-300, 1e300, 3.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}},
        {"strings", Value::Array{"", "  spaced  ", "a\r\nb\tc", "<&>\"'", "]]>", "Grüße, 写真 📷"}},
        {"data", Value::Array{Value::Data{}, Value::Data{0, 1, 2, 0xfe, 0xff}}},
        {"date", Value::Date{1767225600}},
        {"nested", Value::Dictionary{{"empty", Value::Dictionary{}}, {"list", Value::Array{Value::Array{}}}}},
        {"key with \r return & <marks>", "k"},
    };

    const std::string xml = writePropertyList(list);

    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(readPropertyList(xml), list);
}

TEST(PropertyList, ReadsAHandWrittenListWithWrappedDataAndNoDoctype)
{
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by hand -->
<plist version="1.0">
<dict>
	<key>CFBundleVersion</key>
	<string>7</string>
	<key>Count</key>
	<integer> +12 </integer>
	<key>Scale</key>
	<real>-infinity</real>
	<key>Bytes</key>
	<data>
	AAEC
	/w==
	</data>
	<key>Created</key>
	<date>2026-01-01T00:00:00Z</date>
	<key>Flags</key>
	<array><true/><false/></array>
</dict>
</plist>
)";
    const Value expected = Value::Dictionary{
        {"CFBundleVersion", "7"},
        {"Count", 12},
        {"Scale", -std::numeric_limits<double>::infinity()},
        {"Bytes", Value::Data{0, 1, 2, 0xff}},
        {"Created", Value::Date{1767225600}},
        {"Flags", Value::Array{true, false}},
    };
    EXPECT_EQ(readPropertyList(xml), expected);
}

// Read to the millisecond, and written back as read.
TEST(PropertyList, ADatesFractionOfASecondIsReadAndWrittenBack)
{
    const struct {
        const char* read;
        const char* written;
    } cases[] = {
        {"2015-06-01T12:00:00.999Z", "2015-06-01T12:00:00.999Z"},
        {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500Z"},
        {"2015-06-01T12:00:00.9999Z", "2015-06-01T12:00:01Z"},
    };
    for (const auto& example : cases) {
        const auto read = readPropertyList(inPlist(std::string("<date>") + example.read + "</date>"));
        ASSERT_TRUE(read) << example.read;
        const std::string written = writePropertyList(*read);
        EXPECT_NE(written.find(std::string("<date>") + example.written + "</date>"), std::string::npos) << written;
        EXPECT_EQ(readPropertyList(written), read) << written;
    }
}

TEST(PropertyList, DatesAreWrittenInUniversalTimeToTheMillisecond)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {1767225600, "2026-01-01T00:00:00Z"},
        {1767225600.75, "2026-01-01T00:00:00.750Z"},
        {1433160000.999, "2015-06-01T12:00:00.999Z"},
        {1433160000.0004, "2015-06-01T12:00:00Z"},
        {-0.25, "1969-12-31T23:59:59.750Z"},
        {253402300799.999, "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& example : cases) {
        const std::string xml = writePropertyList(Value::Date{example.seconds});
        EXPECT_NE(xml.find(std::string("<date>") + example.text + "</date>"), std::string::npos) << xml;
        const auto read = readPropertyList(xml);
        ASSERT_TRUE(read) << xml;
        EXPECT_EQ(writePropertyList(*read), xml);
        EXPECT_NEAR(read->date()->secondsSince1970, example.seconds, 0.0005) << example.text;
    }
}

struct MalformedCase {
    const char* name;
    std::string xml;
};

class PropertyListMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(PropertyListMalformed, AnswersNone)
{
    EXPECT_EQ(readPropertyList(GetParam().xml), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PropertyListMalformed,
    testing::Values(
        MalformedCase{"Empty", ""},
        MalformedCase{"NotXml", "just some text"},
        MalformedCase{"Unterminated", "<plist version=\"1.0\"><dict><key>a</key><string>b</string>"},
        MalformedCase{"MismatchedTags", inPlist("<array><string>a</array></string>")},
        MalformedCase{"EmptyPlist", inPlist("")},
        MalformedCase{"NoPlistRoot", "<dict><key>a</key><string>b</string></dict>"},
        MalformedCase{"TwoValues", inPlist("<string>a</string><string>b</string>")},
        MalformedCase{"UnknownElement", inPlist("<color>red</color>")},
        MalformedCase{"IntegerWithLetters", inPlist("<integer>12x</integer>")},
        MalformedCase{"IntegerTooBig", inPlist("<integer>99999999999999999999</integer>")},
        MalformedCase{"EmptyInteger", inPlist("<integer></integer>")},
        MalformedCase{"RealWithLetters", inPlist("<real>1.5kg</real>")},
        MalformedCase{"BadBase64", inPlist("<data>!!!!</data>")},
        MalformedCase{"DateWithoutZone", inPlist("<date>2026-01-01T00:00:00</date>")},
        MalformedCase{"DateNonsense", inPlist("<date>yesterdayZ</date>")},
        MalformedCase{"TrueWithText", inPlist("<true>no</true>")},
        MalformedCase{"KeyWithoutValue", inPlist("<dict><key>a</key></dict>")},
        MalformedCase{"ValueWithoutKey", inPlist("<dict><string>a</string></dict>")},
        MalformedCase{"TextInsideArray", inPlist("<array>loose<string>a</string></array>")},
        MalformedCase{"ElementInsideString", inPlist("<string>a<b/>c</string>")},
        MalformedCase{"TrailingElement", inPlist("<true/>") + "<plist/>"},
        MalformedCase{"NestedTooDeeply", inPlist(nested("<array>", "</array>", 100000))},
        MalformedCase{"EntityExpansionBomb",
                      "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                      "<plist><string>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</string></plist>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyList, NestingUpToTheBoundIsReadAndWritten)
{
    const Value deep = nestedArrays(200);
    EXPECT_EQ(readPropertyList(writePropertyList(deep)), deep);
}

struct WritableCase {
    const char* name;
    Value value;
    bool writable;
};

class PropertyListWritable : public testing::TestWithParam<WritableCase> {};

// A value that could not be read back is refused up front rather than written broken.
TEST_P(PropertyListWritable, OnlyValuesThatReadBackAreWritten)
{
    EXPECT_EQ(isPropertyListValue(GetParam().value), GetParam().writable);
    EXPECT_EQ(writePropertyList(GetParam().value).empty(), !GetParam().writable);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PropertyListWritable,
    testing::Values(WritableCase{"Ordinary", Value::Dictionary{{"a", Value::Array{1, "b"}}}, true},
                    WritableCase{"Null", Value(), false},
                    WritableCase{"NullInsideArray", Value::Array{1, Value()}, false},
                    WritableCase{"ControlCharacter", std::string("bell\x07"), false},
                    WritableCase{"InvalidUtf8", std::string("\xff\xfe"), false},
                    WritableCase{"ControlCharacterInKey", Value::Dictionary{{"a\x01", 1}}, false},
                    WritableCase{"DateBeyondYear9999", Value::Date{1e12}, false},
                    WritableCase{"NestedTooDeeply", nestedArrays(1000), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyListFile, WriteCreatesFoldersAndLeavesOnlyTheFile)
{
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "a" / "b" / "list.plist";
    const Value list = Value::Dictionary{{"k", "v"}};

    ASSERT_TRUE(foundation::writePropertyListFile(Value::Dictionary{{"old", 1}}, file));
    ASSERT_TRUE(foundation::writePropertyListFile(list, file));

    EXPECT_EQ(foundation::readPropertyListFile(file), list);
    const auto entries = std::distance(std::filesystem::directory_iterator(file.parent_path()), {});
    EXPECT_EQ(entries, 1);
}

TEST(PropertyListFile, ReplacingAFileKeepsItsPermissions)
{
    testsupport::TemporaryDirectory dir;
    const auto file = dir.path() / "notes.txt";
    ASSERT_TRUE(foundation::writeFileAtomically(file, "one"));
    std::filesystem::permissions(file, std::filesystem::perms(0640));

    ASSERT_TRUE(foundation::writeFileAtomically(file, "two"));

    EXPECT_EQ(fileText(file), "two");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

TEST(PropertyListFile, FailedWriteAnswersFalseAndLeavesNoTemporaryFile)
{
    testsupport::TemporaryDirectory dir;
    const auto occupied = dir.path() / "occupied";
    const auto plain = dir.path() / "plain";
    std::filesystem::create_directories(occupied / "inside");
    ASSERT_TRUE(foundation::writeFileAtomically(plain, "kept"));

    EXPECT_FALSE(foundation::writeFileAtomically(occupied, "bytes"));       // a folder where the file goes
    EXPECT_FALSE(foundation::writeFileAtomically(plain / "child", "bytes"));  // a file where a folder goes
    EXPECT_FALSE(foundation::writePropertyListFile(Value(), dir.path() / "null.plist"));

    EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
    EXPECT_EQ(fileText(plain), "kept");
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(entries, 2);
}

TEST(PropertyListFile, MissingOrMalformedFileReadsAsNone)
{
    testsupport::TemporaryDirectory dir;
    EXPECT_EQ(foundation::readPropertyListFile(dir.path() / "absent.plist"), std::nullopt);
    ASSERT_TRUE(foundation::writeFileAtomically(dir.path() / "broken.plist", "<plist><dict><key>a</key>"));
    EXPECT_EQ(foundation::readPropertyListFile(dir.path() / "broken.plist"), std::nullopt);
}
