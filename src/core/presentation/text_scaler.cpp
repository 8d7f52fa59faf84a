/*
 * Gives text scalers a readable form and an equality by exact class and value. A multiplied scaler
 * answers both by asking its base in turn, so a chain is walked down to its innermost scaler.
 */
#include "core/presentation/text_scaler.h"

#include "core/presentation/real_number_text.h"

#include <typeinfo>

using namespace Qt::StringLiterals;

namespace ov {

QString LinearTextScaler::toString() const
{
    return m_factor == 1 ? u"no scaling"_s : u"linear ("_s + realNumberText(m_factor) + u"x)"_s;
}

bool LinearTextScaler::equals(const TextScaler& other) const
{
    return typeid(other) == typeid(*this) && static_cast<const LinearTextScaler&>(other).m_factor == m_factor;
}

// A null base becomes a linear scaler of factor 1, so the methods can use m_base without a check.
MultipliedTextScaler::MultipliedTextScaler(std::shared_ptr<const TextScaler> base, double factor)
    : m_base(base ? std::move(base) : std::make_shared<LinearTextScaler>()), m_factor(factor)
{
}

QString MultipliedTextScaler::toString() const
{
    return u"MultipliedTextScaler("_s + m_base->toString() + u", "_s + realNumberText(m_factor) + u")"_s;
}

bool MultipliedTextScaler::equals(const TextScaler& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& that = static_cast<const MultipliedTextScaler&>(other);
    return that.m_factor == m_factor && *that.m_base == *m_base;
}

} // namespace ov
