#include "features/home/presentation/kit/opening_guard.h"

namespace ov {

OpeningGuard::OpeningGuard() : m_opening(std::make_shared<QSet<QString>>()) {}

void OpeningGuard::run(const QString& key, const std::function<void(std::function<void()> done)>& open)
{
    if (!open || m_opening->contains(key))
        return;
    m_opening->insert(key);
    // The guard may be gone by the time the fetch settles.
    const std::weak_ptr<QSet<QString>> opening = m_opening;
    open([opening, key] {
        if (const std::shared_ptr<QSet<QString>> keys = opening.lock())
            keys->remove(key);
    });
}

bool OpeningGuard::isOpening(const QString& key) const
{
    return m_opening->contains(key);
}

} // namespace ov
