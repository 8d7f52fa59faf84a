#pragma once

#include "core/platform/clock.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/symbol_painter.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ov {

class DecoratedTextField;
class GameImageSource;
class OnboardingPanel;
class ProgressRing;
class ThemeButton;

// The look of the account pages: the onboarding theme with its texts at 0.9.
const AppTheme& accountFormTheme();

// The layout every account page shares: over the town picture, a vertical
// scroll view with 24 px padding holds the framed panel, centred and at most
// `maxPanelWidth` wide; the page's content goes into column().
class AccountFormFrame final : public QWidget {
public:
    static constexpr int kPadding = 24;
    static constexpr std::chrono::milliseconds kScrollTime{180};

    AccountFormFrame(Clock& clock, const GameImageSource& images, int maxPanelWidth, const QString& panelKey,
                     QWidget* parent = nullptr);
    ~AccountFormFrame() override;

    // Where the content goes; content widgets are children of body().
    QVBoxLayout* column() const { return m_column; }
    QWidget* body() const { return m_body; }
    OnboardingPanel* panel() const { return m_panel; }
    QScrollArea* scrollArea() const { return m_scroll; }

    void setBottomPadding(int padding);
    int bottomPadding() const;
    // Scrolls so that `widget` shows at the end of the view, easing out over
    // 180 ms; nothing when it is already in view.
    void scrollIntoView(QWidget* widget);

private:
    Clock& m_clock;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    OnboardingPanel* m_panel;
    QWidget* m_body;
    QVBoxLayout* m_column;
    std::unique_ptr<ScheduledCall> m_scrollTicker;
};

// The heading row of an account page: a pictogram in gold and the title.
QWidget* accountHeading(Symbol symbol, const QString& title, const QString& key, QWidget* parent);
// A wrapped line of the page's text; `error` draws it in the error colour.
QLabel* accountText(const QString& text, const QString& key, QWidget* parent, bool error = false);
// A field in the onboarding decoration with the page's text style.
DecoratedTextField* accountField(const QString& label, const QString& key, QWidget* parent);

// The last row of an account page: the outlined back button with its arrow
// and, 32 px to its right and filling the rest, the primary button. While
// busy both are disabled and a small ring stands in the primary's label.
class AccountFormButtons final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 32;
    static constexpr int kRingSize = 20;

    AccountFormButtons(Clock& clock, const QString& backText, const QString& primaryText, const QString& keyPrefix,
                       QWidget* parent = nullptr);

    ThemeButton* back() const { return m_back; }
    ThemeButton* primary() const { return m_primary; }
    void setTexts(const QString& backText, const QString& primaryText);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    void backClicked();
    void primaryClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRing();

    ThemeButton* m_back;
    ThemeButton* m_primary;
    ProgressRing* m_ring;
    QString m_primaryText;
    bool m_busy = false;
};

} // namespace ov
