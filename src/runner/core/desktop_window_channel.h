#pragma once

// The answering side of the desktop window channel: which methods exist, what
// they take, and what they answer. The window itself is reached through a
// ClientAreaBackend, so the same answers come from every window system.

#include "runner/core/channel_value.h"
#include "runner/core/geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace ov::runner {

inline constexpr std::string_view kDesktopWindowChannelName = "com.tolvane.ostrellvelmora/desktop_window";
inline constexpr std::string_view kClientAreaErrorCode = "client_area_error";
inline constexpr std::string_view kClientAreaErrorMessage = "The window client area could not be read or resized.";

// The top-level window's client area in logical pixels.
class ClientAreaBackend {
public:
    virtual ~ClientAreaBackend() = default;

    // Finite lengths above 0, or none (no window, a minimised one, no DPI).
    virtual std::optional<RealSize> readClientAreaSize() = 0;
    // Resizes the window, its top-left corner kept, so that the client area
    // has this size; false when it could not.
    virtual bool applyClientAreaSize(double width, double height) = 0;
};

// One answer to one call.
struct MethodResponse {
    enum class Kind { success, error, notImplemented };

    static MethodResponse success(ChannelValue value = {}) { return {Kind::success, std::move(value), {}, {}}; }
    static MethodResponse error(std::string code, std::string message)
    {
        return {Kind::error, {}, std::move(code), std::move(message)};
    }
    static MethodResponse notImplemented() { return {Kind::notImplemented, {}, {}, {}}; }

    Kind kind = Kind::notImplemented;
    ChannelValue value;  // the success answer's value (null for none)
    std::string code;    // the error answer's code
    std::string message; // the error answer's message

    friend bool operator==(const MethodResponse&, const MethodResponse&) = default;
};

// Answers one call. "getClientAreaSize" ignores its arguments;
// "setClientAreaSize" takes a list of exactly two finite doubles above 0 and
// touches the backend only then; method names are compared byte for byte.
MethodResponse handleDesktopWindowCall(std::string_view method, const ChannelValue& arguments,
                                       ClientAreaBackend& backend);

} // namespace ov::runner
