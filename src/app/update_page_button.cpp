#include "app/update_page_button.h"

#include "app/plain_label.h"
#include "core/platform/url_launcher.h"
#include "core/presentation/theme_button.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kAddressGap = 12;

} // namespace

UpdatePageButton::UpdatePageButton(Clock& clock, UrlLauncher& launcher, QUrl page, const ButtonStyle& style,
                                   const QString& key, std::function<void(const QString&)> onNotOpened,
                                   QWidget* parent)
    : QWidget(parent), m_launcher(launcher), m_page(std::move(page)), m_onNotOpened(std::move(onNotOpened))
{
    auto* button = new ThemeButton(clock, u"アップデートページを開く"_s, style, this);
    button->setObjectName(key + u"-button"_s);
    connect(button, &QAbstractButton::clicked, this, [this] { open(); });

    const AppTheme& theme = AppTheme::standard();
    TextStyle addressStyle = theme.textStyle(TextRole::bodyMedium);
    addressStyle.color = theme.colors.primary;
    // A plain wrapped label, not a balanced one: it draws the selection
    // itself. Selected with the pointer or the keyboard and copied with the
    // usual keys; no context menu, which would be a window of its own.
    m_address = plainLabel(m_page.toString(QUrl::FullyEncoded), addressStyle, key + u"-address"_s, this, false,
                           Qt::AlignHCenter);
    m_address->setWordWrap(true);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setContextMenuPolicy(Qt::NoContextMenu);
    m_address->setFocusPolicy(Qt::StrongFocus);
    m_address->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kAddressGap);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addWidget(m_address);
}

void UpdatePageButton::open()
{
    if (m_launcher.openExternal(m_page)) {
        m_address->hide();
        return;
    }
    m_address->show();
    if (m_onNotOpened)
        m_onNotOpened(kNotOpenedText);
}

} // namespace ov
