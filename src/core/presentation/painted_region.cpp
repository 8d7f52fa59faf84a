#include "core/presentation/painted_region.h"

namespace ov {

namespace {

// The innermost paint in progress; the outer ones hang from it.
const PaintedRegion* g_innermost = nullptr;

} // namespace

PaintedRegion::PaintedRegion(const QPaintDevice& device, QRegion pixels)
    : m_device(&device), m_pixels(std::move(pixels)), m_outer(g_innermost)
{
    g_innermost = this;
}

PaintedRegion::~PaintedRegion()
{
    g_innermost = m_outer;
}

std::optional<QRegion> PaintedRegion::on(const QPaintDevice* device)
{
    for (const PaintedRegion* paint = g_innermost; paint; paint = paint->m_outer) {
        if (paint->m_device == device)
            return paint->m_pixels;
    }
    return std::nullopt;
}

} // namespace ov
