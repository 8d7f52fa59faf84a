#pragma once

#include "core/presentation/app_theme.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace ov {

class OneLineText;

// The two coins money is shown with; the name is part of keys.
enum class CurrencyCoinType { gold, silver };

QString currencyCoinName(CurrencyCoinType type);

// A 16x16 coin (its row sets it 2 lower than centred), from the pictures
// shipped with the client only; an empty box when the picture cannot be read. Keyed
// "currency-coin-" + name, its picture "currency-coin-image-" + name and
// announced as ゴールド or シルバー.
class CurrencyCoinIcon final : public QWidget {
public:
    static constexpr int kSize = 16;
    static constexpr int kDrop = 2;

    explicit CurrencyCoinIcon(CurrencyCoinType type, QWidget* parent = nullptr);

    CurrencyCoinType coinType() const { return m_type; }
    bool hasImage() const { return !m_image.isNull(); }
    // Everything drawn at `scale` of its size.
    void setScale(double scale);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CurrencyCoinType m_type;
    QImage m_image;
    QWidget* m_imageArea;
    double m_scale = 1;
};

// An amount with its coin: the coin, 3, then the text in its style; as
// narrow as that. Keyed "currency-balance-" + the coin's name.
class CurrencyBalance final : public QWidget {
public:
    static constexpr int kGap = 3;

    CurrencyBalance(CurrencyCoinType type, const QString& text, const TextStyle& textStyle,
                    QWidget* parent = nullptr);

    CurrencyCoinType coinType() const { return m_icon->coinType(); }
    const QString& text() const;
    void setText(const QString& text);
    // Everything drawn at `scale` of its size, for rows that shrink as a
    // whole when short of room.
    void setScale(double scale);
    // The width at scale 1.
    double naturalWidth() const;

    CurrencyCoinIcon* icon() const { return m_icon; }
    OneLineText* label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int drop() const;

    TextStyle m_style;
    CurrencyCoinIcon* m_icon;
    OneLineText* m_label;
    double m_scale = 1;
};

} // namespace ov
