// The page of each stage, built from the controller's fields and wired to
// its handlers. A page that stays on screen gets new fields and keeps its
// own state.
#include "app/ostrell_velmora_app_state.h"

#include "app/empty_stage_page.h"
#include "app/splash_page.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

template <typename Page, typename Make>
QWidget* keptOrNew(QWidget* shown, Make make)
{
    if (auto* page = qobject_cast<Page*>(shown))
        return page;
    return make();
}

QString emptyPageKey(AppStage stage)
{
    switch (stage) {
    case AppStage::splash:
        return u"splash-page"_s;
    case AppStage::title:
        return u"title-page"_s;
    case AppStage::accountAuth:
        return u"account-auth-page"_s;
    case AppStage::accountVerification:
        return u"account-verification-page"_s;
    case AppStage::passwordResetRequest:
    case AppStage::passwordResetConfirm:
        return u"password-reset-page"_s;
    case AppStage::loading:
        return u"loading-page"_s;
    case AppStage::characterCreate:
        return u"character-create-page"_s;
    case AppStage::characterSelect:
        return u"character-select-page"_s;
    case AppStage::game:
        return u"home-page"_s;
    case AppStage::updateRequired:
        return u"client-update-required-page"_s;
    }
    return {};
}

} // namespace

QWidget* OstrellVelmoraAppState::buildCurrentPage(QWidget* shown)
{
    switch (m_stage) {
    case AppStage::splash:
        return keptOrNew<SplashPage>(shown, [this] { return new SplashPage(m_clock, m_images); });
    default:
        return keptOrNew<EmptyStagePage>(shown, [this] { return new EmptyStagePage(emptyPageKey(m_stage)); });
    }
}

} // namespace ov
