/*
 * Converts channel values between QVariant and ChannelValue by recursion over lists and maps.
 * Coming from Qt, the type id alone selects the kind, and one unsupported element at any depth
 * refuses the whole value. Going back, the accessors are tried in turn until one yields a pointer.
 * A round trip keeps the kind but not the width: an int returns as a long long and a float as a
 * double.
 */
#include "runner/qt/channel_variant.h"

#include <QVariantList>
#include <QVariantMap>

namespace ov::runner {
namespace {

// Deep enough for any real call; a deeper nesting is refused rather than
// walked on the stack.
constexpr int kDeepestNesting = 64;

std::optional<ChannelValue> fromVariant(const QVariant& value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return ChannelValue();
    case QMetaType::Bool:
        return ChannelValue(value.toBool());
    // Each of these types fits a signed 64-bit integer without loss, an unsigned int included.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return ChannelValue(std::int64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return ChannelValue(value.toDouble());
    case QMetaType::QString:
        return ChannelValue(value.toString().toStdString());
    case QMetaType::QVariantList: {
        // The outermost value has depth 0, so 64 containers may sit inside one another and the
        // 65th is refused. Plain values are not tested, as they do not recurse.
        if (depth >= kDeepestNesting)
            return std::nullopt;
        ChannelList list;
        for (const QVariant& element : value.toList()) {
            auto converted = fromVariant(element, depth + 1);
            if (!converted)
                return std::nullopt;
            list.push_back(std::move(*converted));
        }
        return ChannelValue(std::move(list));
    }
    case QMetaType::QVariantMap: {
        if (depth >= kDeepestNesting)
            return std::nullopt;
        ChannelMap map;
        const QVariantMap source = value.toMap();
        // QVariantMap iterates in ascending key order, so the entries come out sorted by key, not
        // in the order they were inserted.
        for (auto entry = source.cbegin(); entry != source.cend(); ++entry) {
            auto converted = fromVariant(entry.value(), depth + 1);
            if (!converted)
                return std::nullopt;
            map.push_back({entry.key().toStdString(), std::move(*converted)});
        }
        return ChannelValue(std::move(map));
    }
    // Types that Qt could convert end here too: a QStringList has its own type id and is refused,
    // not read as a list.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ChannelValue> channelValueFromVariant(const QVariant& value)
{
    return fromVariant(value, 0);
}

QVariant variantFromChannelValue(const ChannelValue& value)
{
    if (const bool* flag = value.asBool())
        return QVariant(*flag);
    if (const std::int64_t* integer = value.asInteger())
        return QVariant(qlonglong(*integer));
    if (const double* real = value.asDouble())
        return QVariant(*real);
    if (const std::string* text = value.asText())
        return QVariant(QString::fromStdString(*text));
    if (const ChannelList* list = value.asList()) {
        QVariantList converted;
        converted.reserve(qsizetype(list->size()));
        for (const ChannelValue& element : *list)
            converted.append(variantFromChannelValue(element));
        return converted;
    }
    if (const ChannelMap* map = value.asMap()) {
        QVariantMap converted;
        // Inserting an existing key replaces its value, so the last of several entries with the
        // same key wins.
        for (const ChannelMapEntry& entry : *map)
            converted.insert(QString::fromStdString(entry.key), variantFromChannelValue(entry.value));
        return converted;
    }
    // Reached when no accessor matched, as for null; the invalid variant returned here reads back
    // as null.
    return QVariant();
}

} // namespace ov::runner
