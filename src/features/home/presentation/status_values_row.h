#pragma once

#include "core/presentation/app_theme.h"
#include "features/home/presentation/kit/self_placing_widget.h"

namespace ov {

class CurrencyBalance;
class OneLineText;

// The status window's values on one line, right-aligned: "戦闘Lv." and the
// battle level, "職人Lv." and the craft level, the gold and the silver, 8
// apart. Short of room the row shrinks as a whole, never wraps.
class StatusValuesRow final : public SelfPlacingWidget {
public:
    static constexpr int kSpacing = 8;

    explicit StatusValuesRow(const TextStyle& style, QWidget* parent = nullptr);

    // Changes only what differs.
    void setValues(std::int64_t battleLevel, std::int64_t craftLevel, const QString& goldText,
                   const QString& silverText);

    // The row's scale after the last placing: 1, or less when it shrank.
    double scale() const { return m_scale; }
    OneLineText* battleLevelText() const { return m_battleLevel; }
    OneLineText* craftLevelText() const { return m_craftLevel; }
    CurrencyBalance* gold() const { return m_gold; }
    CurrencyBalance* silver() const { return m_silver; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void placeChildren() override;

private:
    double naturalWidth() const;
    int shownWidth() const;
    void applyScale(double scale);

    TextStyle m_style;
    OneLineText* m_battleLevel;
    OneLineText* m_craftLevel;
    CurrencyBalance* m_gold;
    CurrencyBalance* m_silver;
    double m_scale = 1;
};

} // namespace ov
