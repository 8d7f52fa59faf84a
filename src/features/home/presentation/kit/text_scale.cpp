#include "features/home/presentation/kit/text_scale.h"

#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QWidget>

#include <cmath>

namespace ov {

namespace {

constexpr const char* kScaleProperty = "ovTextScaleFactor";    // on a scope's root
constexpr const char* kBaseFontProperty = "ovTextScaleBase";   // the font before scaling
constexpr const char* kScaledFontProperty = "ovTextScaleFont"; // the font this scope set
constexpr const char* kIntendedProperty = "ovTextScalePixels"; // the exact scaled size

double pixelSizeOf(const QFont& font, const QWidget* widget)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize() > 0 ? QFontInfo(font).pixelSize() : font.pointSizeF() * widget->logicalDpiY() / 72.0;
}

} // namespace

TextScaleScope::TextScaleScope(QWidget* root, double factor) : QObject(root), m_root(root), m_factor(factor)
{
    root->setProperty(kScaleProperty, factor);
    apply();
}

TextScaleScope::~TextScaleScope() = default;

double TextScaleScope::scaleOf(const QWidget* widget)
{
    double scale = 1;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant factor = w->property(kScaleProperty);
        if (factor.isValid())
            scale *= factor.toDouble();
    }
    return scale;
}

double TextScaleScope::intendedPixelSize(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant pixels = w->property(kIntendedProperty);
        if (pixels.isValid())
            return pixels.toDouble();
    }
    return pixelSizeOf(widget->font(), widget);
}

void TextScaleScope::apply()
{
    m_applyQueued = false;
    scale(m_root);
    const QList<QWidget*> children = m_root->findChildren<QWidget*>();
    for (QWidget* child : children)
        scale(child);
}

void TextScaleScope::applyTo(QWidget* widget)
{
    // The nearest scope does it: the factor is the product of all of them,
    // and an outer scope finds the fonts already scaled.
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (!up->property(kScaleProperty).isValid())
            continue;
        for (QObject* child : up->children()) {
            if (auto* scope = dynamic_cast<TextScaleScope*>(child)) {
                scope->scale(widget);
                for (QWidget* inner : widget->findChildren<QWidget*>())
                    scope->scale(inner);
                return;
            }
        }
    }
}

void TextScaleScope::scale(QWidget* widget)
{
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    // A widget that inherits its font gets the scaled one from its parent;
    // only the root and widgets with fonts of their own are scaled here.
    if (widget != m_root && !widget->testAttribute(Qt::WA_SetFont))
        return;
    const QFont current = widget->font();
    const QVariant applied = widget->property(kScaledFontProperty);
    if (applied.isValid() && applied.value<QFont>() == current)
        return;
    // Scaled from the nearest root above this scope's, so nested scopes
    // multiply.
    const double factor = scaleOf(widget);
    const double intended = pixelSizeOf(current, widget) * factor;
    QFont scaled = current;
    scaled.setPixelSize(std::max(1, int(std::lround(intended))));
    widget->setProperty(kBaseFontProperty, current);
    widget->setProperty(kIntendedProperty, intended);
    widget->setProperty(kScaledFontProperty, scaled);
    widget->setFont(scaled);
}

void TextScaleScope::scheduleApply()
{
    if (m_applyQueued)
        return;
    m_applyQueued = true;
    QMetaObject::invokeMethod(this, &TextScaleScope::apply, Qt::QueuedConnection);
}

bool TextScaleScope::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::FontChange:
        scheduleApply();
        break;
    case QEvent::Polish:
        if (watched->isWidgetType())
            scale(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ov
