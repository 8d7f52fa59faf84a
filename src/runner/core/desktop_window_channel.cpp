/*
 * Turns a method name and loosely typed arguments into one backend call and one answer. Arguments
 * are checked before the backend is asked to resize, and sizes it reports are checked before they
 * are sent back. Bad arguments, a failed read and a failed resize share one error answer; an
 * unknown name gets its own kind.
 */
#include "runner/core/desktop_window_channel.h"

#include <cmath>

namespace ov::runner {
namespace {

MethodResponse clientAreaError()
{
    return MethodResponse::error(std::string(kClientAreaErrorCode), std::string(kClientAreaErrorMessage));
}

bool usableLength(double length)
{
    return std::isfinite(length) && length > 0;
}

// The size a setClientAreaSize call asks for, or none when its arguments are
// not two usable doubles. An integer does not pass for a double.
std::optional<RealSize> requestedSize(const ChannelValue& arguments)
{
    const ChannelList* lengths = arguments.asList();
    if (!lengths || lengths->size() != 2)
        return std::nullopt;
    const double* width = (*lengths)[0].asDouble();
    const double* height = (*lengths)[1].asDouble();
    if (!width || !height)
        return std::nullopt;
    if (!usableLength(*width) || !usableLength(*height))
        return std::nullopt;
    return RealSize{*width, *height};
}

} // namespace

MethodResponse handleDesktopWindowCall(std::string_view method, const ChannelValue& arguments,
                                       ClientAreaBackend& backend)
{
    if (method == "getClientAreaSize") {
        const auto size = backend.readClientAreaSize();
        // The backend's promise is checked again, so NaN, infinity, zero or a negative length
        // becomes the error answer.
        if (!size || !usableLength(size->width) || !usableLength(size->height))
            return clientAreaError();
        return MethodResponse::success(ChannelList{size->width, size->height});
    }
    if (method == "setClientAreaSize") {
        const auto size = requestedSize(arguments);
        // Order matters: the short circuit keeps refused arguments from reaching the window.
        if (!size || !backend.applyClientAreaSize(size->width, size->height))
            return clientAreaError();
        return MethodResponse::success();
    }
    return MethodResponse::notImplemented();
}

} // namespace ov::runner
