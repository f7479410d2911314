#include "gpu/ToneCurves.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Format.h"

namespace gpu {

namespace {

constexpr std::uintmax_t largestFile = 64 * 1024;  // far above any real curves file
constexpr std::size_t curvesUsed = 4;
constexpr int mostPoints = 256;  // one per input value

// Reads big-endian 16-bit integers, remembering the first read past the end.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& data) : data_(data) {}

    std::optional<int> next()
    {
        if (data_.size() - offset_ < 2)
            return std::nullopt;
        const auto value = std::int16_t(std::uint16_t(data_[offset_] << 8 | data_[offset_ + 1]));
        offset_ += 2;
        return value;
    }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t offset_ = 0;
};

bool isLevel(int value)
{
    return value >= 0 && value <= 255;
}

std::optional<ToneCurves::Curve> readCurve(Reader& reader, std::string& failure)
{
    const auto count = reader.next();
    if (!count) {
        failure = "it ends before a curve";
        return std::nullopt;
    }
    if (*count < 2 || *count > mostPoints) {
        failure = base::format("a curve has %d points (2 to %d expected)", *count, mostPoints);
        return std::nullopt;
    }
    ToneCurves::Curve curve;
    for (int i = 0; i < *count; ++i) {
        const auto output = reader.next();
        const auto input = output ? reader.next() : std::nullopt;
        if (!input) {
            failure = "it ends inside a curve";
            return std::nullopt;
        }
        if (!isLevel(*input) || !isLevel(*output)) {
            failure = base::format("a point (%d, %d) lies outside 0 to 255", *input, *output);
            return std::nullopt;
        }
        curve.push_back({*input, *output});
    }
    std::sort(curve.begin(), curve.end(), [](const auto& a, const auto& b) { return a.input < b.input; });
    const auto twin = std::adjacent_find(curve.begin(), curve.end(),
                                         [](const auto& a, const auto& b) { return a.input == b.input; });
    if (twin != curve.end()) {
        failure = base::format("a curve has two points at input %d", twin->input);
        return std::nullopt;
    }
    return curve;
}

// Second derivatives of the natural spline (zero at both ends), by the
// tridiagonal elimination.
std::vector<double> secondDerivatives(const ToneCurves::Curve& p)
{
    const std::size_t n = p.size();
    std::vector<double> m(n, 0.0), diagonal(n, 1.0), rhs(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = p[i].input - p[i - 1].input;
        const double h1 = p[i + 1].input - p[i].input;
        const double slopes = (p[i + 1].output - p[i].output) / h1 - (p[i].output - p[i - 1].output) / h0;
        const double factor = i > 1 ? h0 / diagonal[i - 1] : 0.0;
        diagonal[i] = 2.0 * (h0 + h1) - factor * h0;
        rhs[i] = 6.0 * slopes - factor * rhs[i - 1];
    }
    for (std::size_t i = n - 2; i >= 1; --i) {
        const double h1 = p[i + 1].input - p[i].input;
        m[i] = (rhs[i] - h1 * m[i + 1]) / diagonal[i];
    }
    return m;
}

double splineAt(const ToneCurves::Curve& p, const std::vector<double>& m, double x)
{
    if (x <= p.front().input)
        return p.front().output;
    if (x >= p.back().input)
        return p.back().output;
    std::size_t i = 0;
    while (x > p[i + 1].input)
        ++i;
    const double h = p[i + 1].input - p[i].input;
    const double a = (p[i + 1].input - x) / h;
    const double b = (x - p[i].input) / h;
    return a * p[i].output + b * p[i + 1].output + ((a * a * a - a) * m[i] + (b * b * b - b) * m[i + 1]) * h * h / 6.0;
}

ToneCurves::Table composed(const ToneCurves::Table& channel, const ToneCurves::Table& composite)
{
    ToneCurves::Table table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = composite[channel[i]];
    return table;
}

}  // namespace

ToneCurves::ToneCurves(const Curve& composite, const Curve& red, const Curve& green, const Curve& blue)
{
    const Table all = splineTable(composite);
    red_ = composed(splineTable(red), all);
    green_ = composed(splineTable(green), all);
    blue_ = composed(splineTable(blue), all);
}

base::Result<ToneCurves> ToneCurves::fromData(const std::vector<std::uint8_t>& data)
{
    std::string why;
    Reader reader(data);
    const auto version = reader.next();
    const auto count = version ? reader.next() : std::nullopt;
    std::vector<Curve> curves;
    if (!count)
        why = "it ends before its curve count";
    else if (*count < int(curvesUsed))
        why = base::format("it holds %d curves (at least %d expected)", *count, int(curvesUsed));
    while (why.empty() && curves.size() < curvesUsed) {
        auto curve = readCurve(reader, why);
        if (curve)
            curves.push_back(std::move(*curve));
    }
    if (!why.empty())
        return base::Error{base::ErrorCode::Corrupt, why};
    return ToneCurves(curves[0], curves[1], curves[2], curves[3]);
}

base::Result<ToneCurves> ToneCurves::fromFile(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error == std::errc::no_such_file_or_directory)
        return base::Error{base::ErrorCode::NotFound, "it does not exist"};
    if (error)
        return base::Error{base::ErrorCode::Unreadable, "it cannot be read"};
    if (size > largestFile)
        return base::Error::make(base::ErrorCode::TooLarge, "it is %llu bytes long, too long for a curves file",
                                 (unsigned long long)size);
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return base::Error{base::ErrorCode::Unreadable, "it cannot be read"};
    return fromData(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

ToneCurves::Table ToneCurves::splineTable(const Curve& points)
{
    const std::vector<double> m = secondDerivatives(points);
    Table table{};
    for (std::size_t x = 0; x < table.size(); ++x)
        table[x] = std::uint8_t(std::clamp(std::lround(splineAt(points, m, double(x))), 0L, 255L));
    return table;
}

}  // namespace gpu
