#include "coreimage/StoredEdits.h"

#include <cmath>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include "base/Format.h"
#include "coreimage/Filter.h"
#include "coreimage/Image.h"

namespace coreimage {

namespace {

const char* const kFormat = "kadrix-edits";
constexpr int kVersion = 1;
const std::string kInputImage = "inputImage";
// Far beyond any real edit (a 64-cube colour table is 4 MiB as base64).
constexpr std::size_t kLargestData = std::size_t(16) << 20;
constexpr qsizetype kMostFilters = 64;
constexpr qsizetype kLongestVector = 64;

bool usableExtent(const base::Rect& extent)
{
    return !extent.isNull() && !isInfinite(extent) && std::isfinite(extent.minX()) && std::isfinite(extent.minY()) &&
           extent.width() > 0 && extent.height() > 0;
}

// Moves geometry from the extent the edits were saved against to another.
class ExtentMapping {
public:
    ExtentMapping(const base::Rect& from, const base::Rect& to)
        : from_(from.standardized())
        , to_(to.standardized())
        , sx_(to_.width() / from_.width())
        , sy_(to_.height() / from_.height())
    {
    }

    base::Point point(const base::Point& p) const
    {
        return {to_.minX() + (p.x - from_.minX()) * sx_, to_.minY() + (p.y - from_.minY()) * sy_};
    }

    base::Rect rect(const base::Rect& r) const
    {
        if (isInfinite(r))
            return r;
        return {point(r.origin), {r.size.width * sx_, r.size.height * sy_}};
    }

    double distance(double d) const { return d * std::sqrt(sx_ * sy_); }

    // The same motion seen in the new extent: back to the old one, the
    // transform, then forward again.
    base::AffineTransform transform(const base::AffineTransform& t) const
    {
        const auto forward = base::AffineTransform::makeTranslation(-from_.minX(), -from_.minY())
                                 .concat(base::AffineTransform::makeScale(sx_, sy_))
                                 .concat(base::AffineTransform::makeTranslation(to_.minX(), to_.minY()));
        return forward.inverted().value_or(base::AffineTransform()).concat(t).concat(forward);
    }

    FilterValue value(InputType type, const FilterValue& value) const
    {
        switch (type) {
        case InputType::Distance:
            return distance(*value.number());
        case InputType::Rectangle:
            return Vector::fromRect(rect(value.vector()->rect()));
        case InputType::Transform:
            return transform(*value.transform());
        default:
            return value;
        }
    }

private:
    base::Rect from_;
    base::Rect to_;
    double sx_;
    double sy_;
};

QJsonArray numbersArray(const std::vector<double>& numbers)
{
    QJsonArray array;
    for (double n : numbers)
        array.append(n);
    return array;
}

std::optional<std::vector<double>> numbersOf(const QJsonValue& value, qsizetype minimum, qsizetype maximum)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() < minimum || array.size() > maximum)
        return std::nullopt;
    std::vector<double> numbers;
    for (const QJsonValue& element : array) {
        if (!element.isDouble() || !std::isfinite(element.toDouble()))
            return std::nullopt;
        numbers.push_back(element.toDouble());
    }
    return numbers;
}

std::optional<QJsonValue> jsonOf(InputType type, const FilterValue& value)
{
    switch (type) {
    case InputType::Number:
    case InputType::Distance:
    case InputType::Angle:
        return QJsonValue(*value.number());
    case InputType::Vector:
    case InputType::Rectangle:
        return QJsonValue(numbersArray(value.vector()->values()));
    case InputType::Color: {
        const base::Color& c = *value.color();
        return QJsonValue(numbersArray({c.red, c.green, c.blue, c.alpha}));
    }
    case InputType::Transform: {
        const base::AffineTransform& t = *value.transform();
        return QJsonValue(numbersArray({t.a, t.b, t.c, t.d, t.tx, t.ty}));
    }
    case InputType::Data: {
        const auto& data = *value.data();
        const QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
        return QJsonValue(QString::fromLatin1(bytes.toBase64()));
    }
    case InputType::Image:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<FilterValue> valueOf(InputType type, const QJsonValue& json)
{
    switch (type) {
    case InputType::Number:
    case InputType::Distance:
    case InputType::Angle:
        if (!json.isDouble() || !std::isfinite(json.toDouble()))
            return std::nullopt;
        return FilterValue(json.toDouble());
    case InputType::Vector:
    case InputType::Rectangle:
        if (auto numbers = numbersOf(json, 0, kLongestVector))
            return FilterValue(Vector(std::move(*numbers)));
        return std::nullopt;
    case InputType::Color:
        if (auto n = numbersOf(json, 4, 4))
            return FilterValue(base::Color::rgb((*n)[0], (*n)[1], (*n)[2], (*n)[3]));
        return std::nullopt;
    case InputType::Transform:
        if (auto n = numbersOf(json, 6, 6))
            return FilterValue(base::AffineTransform{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]});
        return std::nullopt;
    case InputType::Data: {
        if (!json.isString())
            return std::nullopt;
        const auto decoded = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return FilterValue(FilterValue::Data(decoded.decoded.begin(), decoded.decoded.end()));
    }
    case InputType::Image:
        return std::nullopt;
    }
    return std::nullopt;
}

base::Result<QJsonObject> serializedFilter(const Filter& filter)
{
    QJsonObject inputs;
    for (const std::string& key : filter.inputKeys()) {
        const InputType type = *filter.inputType(key);
        const FilterValue value = filter.value(key);
        if (value.isNull() || (type == InputType::Image && key == kInputImage))
            continue;
        const auto json = jsonOf(type, value);
        if (!json)
            return base::Error::make(base::ErrorCode::Unsupported,
                                     "stored edits: %@ holds an image in %@, which cannot be stored", filter.name(),
                                     key);
        inputs.insert(QString::fromStdString(key), *json);
    }
    return QJsonObject{{"name", QString::fromStdString(filter.name())}, {"inputs", inputs}};
}

std::optional<base::Rect> extentOf(const QJsonValue& json)
{
    const auto numbers = numbersOf(json, 4, 4);
    if (!numbers)
        return std::nullopt;
    const base::Rect extent{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
    return usableExtent(extent) ? std::optional(extent) : std::nullopt;
}

base::Error refused(base::ErrorCode code, std::string_view reason)
{
    return base::Error::make(code, "stored edits refused: %@", reason);
}

// One filter of the stored chain.
base::Result<std::shared_ptr<Filter>> parsedFilter(const QJsonValue& json, const ExtentMapping& mapping)
{
    const QJsonObject object = json.toObject();
    const std::string name = object.value("name").toString().toStdString();
    if (!json.isObject() || name.empty())
        return refused(base::ErrorCode::Corrupt, "a filter entry is not a named object");
    const auto named = Filter::named(name);
    if (!named)
        return refused(base::ErrorCode::Unsupported, base::format("unknown filter \"%@\"", name));
    const auto& filter = *named;
    const QJsonValue inputs = object.value("inputs");
    if (!inputs.isObject() && !inputs.isUndefined())
        return refused(base::ErrorCode::Corrupt, base::format("the inputs of %@ are not an object", name));
    const QJsonObject inputObject = inputs.toObject();
    for (auto it = inputObject.begin(); it != inputObject.end(); ++it) {
        const std::string key = it.key().toStdString();
        const std::optional<InputType> type = filter->inputType(key);
        const std::optional<FilterValue> value = type ? valueOf(*type, it.value()) : std::nullopt;
        if (!value || !filter->setValue(key, mapping.value(*type, *value)))
            return refused(base::ErrorCode::Corrupt, base::format("bad input %@ of %@", key, name));
    }
    return filter;
}

}  // namespace

base::Result<std::string> StoredEdits::serialize(const FilterChain& filters, const base::Rect& inputImageExtent)
{
    if (!usableExtent(inputImageExtent))
        return base::Error::make(base::ErrorCode::Invalid, "stored edits: cannot store edits for the extent %@",
                                 inputImageExtent);
    const base::Rect e = inputImageExtent.standardized();
    QJsonArray chain;
    for (const auto& filter : filters) {
        if (!filter)
            return base::Error{base::ErrorCode::Invalid, "stored edits: the chain holds no filter at one place"};
        auto object = serializedFilter(*filter);
        if (!object)
            return object.error();
        chain.append(*object);
    }
    const QJsonObject root{{"format", QLatin1String(kFormat)},
                           {"version", kVersion},
                           {"extent", numbersArray({e.minX(), e.minY(), e.width(), e.height()})},
                           {"filters", chain}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

base::Result<StoredEdits::FilterChain> StoredEdits::parse(std::string_view data, const base::Rect& inputImageExtent)
{
    if (data.size() > kLargestData)
        return refused(base::ErrorCode::TooLarge,
                       base::format("%zu bytes is more than stored edits ever take", data.size()));
    if (!usableExtent(inputImageExtent))
        return base::Error::make(base::ErrorCode::Invalid, "stored edits refused: cannot apply them to the extent %@",
                                 inputImageExtent);
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(data.data(), qsizetype(data.size())), &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refused(base::ErrorCode::Corrupt, "not a JSON object");
    if (root.value("format").toString() != QLatin1String(kFormat) || root.value("version").toDouble() != kVersion)
        return refused(base::ErrorCode::Unsupported, "not stored edits of a known version");
    const std::optional<base::Rect> savedExtent = extentOf(root.value("extent"));
    const QJsonValue filters = root.value("filters");
    if (!savedExtent || !filters.isArray())
        return refused(base::ErrorCode::Corrupt, "missing extent or filter list");
    if (filters.toArray().size() > kMostFilters)
        return refused(base::ErrorCode::TooLarge, base::format("more than %d filters", kMostFilters));
    const ExtentMapping mapping(*savedExtent, inputImageExtent);
    FilterChain chain;
    for (const QJsonValue& json : filters.toArray()) {
        auto filter = parsedFilter(json, mapping);
        if (!filter)
            return filter.error();
        chain.push_back(std::move(*filter));
    }
    return chain;
}

base::Result<std::shared_ptr<const Image>> StoredEdits::apply(const FilterChain& filters,
                                                              std::shared_ptr<const Image> image)
{
    if (!image)
        return base::Error{base::ErrorCode::Invalid, "stored edits: there is no image to apply them to"};
    for (const auto& filter : filters) {
        if (!filter)
            return base::Error{base::ErrorCode::Invalid, "stored edits: the chain holds no filter at one place"};
        if (!filter->setValue(kInputImage, image))
            return base::Error::make(base::ErrorCode::Invalid, "stored edits: %@ takes no input image", filter->name());
        auto output = filter->outputImage();
        if (!output)
            return output.error();
        image = std::move(*output);
    }
    return image;
}

}  // namespace coreimage
