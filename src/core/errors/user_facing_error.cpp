#include "core/errors/user_facing_error.h"

namespace ov {

UserFacingError::UserFacingError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace ov
