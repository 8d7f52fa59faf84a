#pragma once

#include <QString>

#include <memory>

namespace ov {

// How text sizes are scaled for display.
class TextScaler {
public:
    virtual ~TextScaler() = default;

    virtual double scale(double fontSize) const = 0;
    // The scale of a 14 px text, as a factor.
    double textScaleFactor() const { return scale(14) / 14; }
    virtual QString toString() const = 0;
    virtual bool equals(const TextScaler& other) const = 0;

    friend bool operator==(const TextScaler& a, const TextScaler& b) { return a.equals(b); }
};

// Scales every size by one factor; 1 leaves text as it is.
class LinearTextScaler final : public TextScaler {
public:
    explicit LinearTextScaler(double factor = 1) : m_factor(factor) {}

    double scale(double fontSize) const override { return fontSize * m_factor; }
    QString toString() const override;
    bool equals(const TextScaler& other) const override;

private:
    double m_factor;
};

// Another scaler's sizes multiplied by a constant factor; the framed dialogs
// draw their text this way at 0.88 of the surrounding size.
class MultipliedTextScaler final : public TextScaler {
public:
    MultipliedTextScaler(std::shared_ptr<const TextScaler> base, double factor);

    const TextScaler& base() const { return *m_base; }
    double factor() const { return m_factor; }

    double scale(double fontSize) const override { return m_base->scale(fontSize) * m_factor; }
    QString toString() const override;
    // Equal only to a scaler of exactly this kind with an equal base and the
    // same factor.
    bool equals(const TextScaler& other) const override;

private:
    std::shared_ptr<const TextScaler> m_base;
    double m_factor;
};

} // namespace ov
