#pragma once

#include "core/assets/asset_distribution_progress.h"
#include "core/platform/clock.h"
#include "core/presentation/clock_animation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace ov {

class GameImageSource;
class StageSwitcher;
class ThemeButton;
class TitleAssetDownloadStatus;
class TitleImageButton;

// What the stage controller shows on the title screen and what its controls
// call.
struct TitlePageFields {
    QString clientVersion;
    std::function<void()> onLogin;
    std::function<void()> onRegister;
    // Login and registration disabled: busy, or the assets are not ready.
    bool actionsDisabled = true;
    std::optional<QString> errorMessage;
    bool assetPreparing = false;
    bool assetDownloading = false;
    std::optional<AssetDistributionProgress> assetProgress;
    // Only its presence matters: the error state shows fixed texts.
    std::optional<QString> assetErrorMessage;
    std::function<void()> onRetryAssetDownload;
    std::function<void(QWidget* context)> onClearAssetData;
};

// The title screen: the town picture under a dark wash, the logo, one of four
// asset states in the middle (downloading, checking, the login and
// registration buttons, or the failure with a retry), the rights line, the
// version and the data-clear button. Everything fades in from white when the
// page first appears; the middle cross-fades when its state changes.
class TitlePage final : public QWidget {
    Q_OBJECT

public:
    enum class MiddleState { downloading, checking, actions, error };

    static inline const QString kBackgroundImage = QStringLiteral("assets/images/ui/titleBackground.png");
    static inline const QString kLogoImage = QStringLiteral("assets/images/ui/ostrellVelmoraLogo.png");
    static inline const QString kFooter = QStringLiteral("© Tolvane. All rights reserved.");

    // Every picture the page reads when it is built.
    static QStringList pictures();

    TitlePage(Clock& clock, const GameImageSource& images, TitlePageFields fields, QWidget* parent = nullptr);

    void setFields(TitlePageFields fields);
    const TitlePageFields& fields() const { return m_fields; }
    MiddleState middleState() const { return m_state; }
    // The opacity of the whole page in its first fade-in.
    double fadeOpacity() const;

    static MiddleState middleStateFor(const TitlePageFields& fields);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class FadeVeil;

    QWidget* buildMiddle();
    QWidget* buildDownloading();
    QWidget* buildChecking();
    QWidget* buildActions();
    QWidget* buildError();
    void updateMiddle();
    // How high the middle state on screen is at the page's width.
    int middleContentHeight() const;
    void updateActions();
    void layoutParts();
    int availableWidth() const;

    Clock& m_clock;
    const GameImageSource& m_images;
    TitlePageFields m_fields;
    MiddleState m_state;
    QImage m_buttonImage;
    QWidget* m_content;
    QWidget* m_background;
    QWidget* m_logo;
    StageSwitcher* m_middle;
    QLabel* m_footer;
    QLabel* m_version;
    ThemeButton* m_dataClear;
    FadeVeil* m_veil;
    QPointer<TitleAssetDownloadStatus> m_status;
    QPointer<TitleImageButton> m_login;
    QPointer<TitleImageButton> m_register;
    QPointer<QLabel> m_pageError;
    QPointer<TitleImageButton> m_retry;
};

} // namespace ov
