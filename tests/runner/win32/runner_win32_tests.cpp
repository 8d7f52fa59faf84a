// The Win32 layer against the real window system (run under wine in CI), one
// process per DPI: `runner_win32_tests <dpi> <probe.exe> <report folder>`.
// Every row prints; a failed row makes the exit code 1. Exit code 3 means the
// system could not give these tests what they need (a window, the DPI asked
// for), which says nothing about the code under test.

#include "runner/core/aspect_sizing.h"
#include "runner/core/desktop_window_channel.h"
#include "runner/win32/com_apartment.h"
#include "runner/win32/initial_window.h"
#include "runner/win32/monitor_dpi.h"
#include "runner/win32/sizing_message.h"
#include "runner/win32/title_bar_theme.h"
#include "runner/win32/wide_text.h"
#include "runner/win32/win32_client_area_backend.h"

#include <windows.h>

#include <objbase.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace ov::runner;
using namespace ov::runner::win32;

namespace {

// Checks the runner's window sizing, client-area channel, first placement, title bar theme, text
// conversion, COM handling and start-up probe against the live system, one printed row per
// expectation. main creates a hidden window, confirms that the DPI read from its monitor equals
// the one on the command line, and hands that window to the row functions, which report through
// check. check counts failures in g_failures, and that count decides the exit code. Probe rows
// start a second program and read back the report file it leaves, while resource rows open the
// same executable as data.
int g_failures = 0;

void check(bool passed, const std::string& row, const std::string& detail = {})
{
    if (!passed)
        ++g_failures;
    if (passed || detail.empty())
        std::printf("%s %s\n", passed ? "ok  " : "FAIL", row.c_str());
    else
        std::printf("FAIL %s: %s\n", row.c_str(), detail.c_str());
    // Flushed after each row, so that the rows already printed survive in redirected output if a
    // later one crashes or hangs.
    std::fflush(stdout);
}

std::string text(const RECT& r)
{
    std::ostringstream out;
    out << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
    return out.str();
}

bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- a plain window that answers WM_SIZING as the program's window does ----

bool g_sizingHandled = false;

// g_sizingHandled records whether handleSizingMessage claimed the last WM_SIZING. The rows need it
// because SendMessageW hands back only a number, which does not show whether that number came from
// the handler or from DefWindowProcW.
LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SIZING) {
        const auto result = handleSizingMessage(window, wparam, lparam);
        g_sizingHandled = result.has_value();
        if (result)
            return *result;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND createTestWindow()
{
    // The class name can be registered only once per process, and this function runs more than
    // once: for main's window and again in placementRow. A failed registration leaves the flag
    // false, so the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = testWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"OvRunnerTestWindow";
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        registered = RegisterClassW(&windowClass) != 0;
    }
    // Created without WS_VISIBLE, so the window stays hidden until a row shows it. The overlapped
    // style gives it a caption and borders, which is why the rows must allow for a frame around
    // the client area.
    return CreateWindowExW(0, L"OvRunnerTestWindow", L"test", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The window rectangle on screen, its client rectangle, and the pixels the frame adds in each
// direction. Rows add width and height to a wanted client size to get the outer size to expect.
struct Frame {
    RECT outer{};
    RECT client{};
    int width = 0;
    int height = 0;
};

Frame frameOf(HWND window)
{
    Frame frame;
    GetWindowRect(window, &frame.outer);
    GetClientRect(window, &frame.client);
    // A client rectangle starts at 0, 0, so its right and bottom are already its width and height.
    // An 800 wide window with a 784 wide client area gives a frame width of 16.
    frame.width = (frame.outer.right - frame.outer.left) - frame.client.right;
    frame.height = (frame.outer.bottom - frame.outer.top) - frame.client.bottom;
    return frame;
}

// ---- rows ----

void sizingRows(HWND window)
{
    // The frame is measured rather than assumed, since it changes with the DPI and the window
    // style. Every expectation in the table is built from it, so the same rows hold at each DPI.
    const Frame f = frameOf(window);
    struct Row {
        const char* name;
        WPARAM edge;
        RECT proposed;
        RECT expected;
    };
    // The client area is held at 16:9 and the dragged edge decides which side leads. Dragging the
    // bottom to a client height of 900 gives a width of 900 * 16 / 9 = 1600; dragging left or
    // right gives the height from the width. The edges that are not dragged stay put, so top-left
    // moves the top to 2000 - 900 - frame height. A width 3 pixels under the frame is kept, with a
    // client height of 1.
    const Row rows[] = {
        {"sizing: bottom, client height 900", 6, {100, 100, 1000, 100 + 900 + f.height},
         {100, 100, 100 + 1600 + f.width, 100 + 900 + f.height}},
        {"sizing: left keeps right and top", 1, {300, 50, 300 + 1600 + f.width, 777},
         {300, 50, 300 + 1600 + f.width, 50 + 900 + f.height}},
        {"sizing: top-left keeps bottom-right", 4, {300, 100, 300 + 1600 + f.width, 2000},
         {300, 2000 - 900 - f.height, 300 + 1600 + f.width, 2000}},
        {"sizing: width below the frame", 2, {100, 100, 100 + f.width - 3, 800},
         {100, 100, 100 + f.width - 3, 100 + f.height + 1}},
        {"sizing: edge 0 unchanged", 0, {1, 2, 300, 400}, {1, 2, 300, 400}},
        {"sizing: edge 9 unchanged", 9, {1, 2, 300, 400}, {1, 2, 300, 400}},
    };
    for (const Row& row : rows) {
        RECT rect = row.proposed;
        g_sizingHandled = false;
        // The window belongs to this thread, so SendMessageW calls testWindowProc directly and
        // returns after it. The handler can therefore edit the local rect through the pointer, and
        // the flag is settled before the check. Unknown edges must also count as handled, with the
        // rectangle left as it was.
        const LRESULT result = SendMessageW(window, WM_SIZING, row.edge, reinterpret_cast<LPARAM>(&rect));
        check(g_sizingHandled && result == TRUE && same(rect, row.expected), row.name,
              text(rect) + " expected " + text(row.expected));
    }
    // Set to true first, so that finding it false afterwards proves the window procedure ran and
    // the handler declined a null rectangle.
    g_sizingHandled = true;
    SendMessageW(window, WM_SIZING, 6, 0);
    check(!g_sizingHandled, "sizing: no rectangle gets the default processing");
    // Called directly because no message can be sent to a null window. The edge and the rectangle
    // are valid here, which leaves the missing window as the only reason to decline.
    check(!handleSizingMessage(nullptr, 6, reinterpret_cast<LPARAM>(&f.outer)),
          "sizing: no window gets the default processing");
}

std::string describe(const MethodResponse& response)
{
    switch (response.kind) {
    case MethodResponse::Kind::success: {
        if (response.value.isNull())
            return "success null";
        std::string list = "success";
        if (const ChannelList* values = response.value.asList()) {
            // Doubles are printed with six decimals, as in "success 1000.000000 1000.000000", and
            // an element that is not a double shows as "?", so a wrong type stands out in a failed
            // row.
            for (const ChannelValue& value : *values)
                list += value.asDouble() ? " " + std::to_string(*value.asDouble()) : " ?";
        }
        return list;
    }
    case MethodResponse::Kind::error:
        return "error " + response.code;
    case MethodResponse::Kind::notImplemented:
        return "not implemented";
    }
    return {};
}

bool isSize(const MethodResponse& response, double width, double height)
{
    const ChannelList* values = response.value.asList();
    // The order of the conditions matters: the list pointer and its size are tested before an
    // element is read, and each asDouble before it is dereferenced. Exact comparison works because
    // the sizes used convert without a remainder, for example 1920 / 1.5 = 1280.
    return response.kind == MethodResponse::Kind::success && values && values->size() == 2 &&
           (*values)[0].asDouble() && *(*values)[0].asDouble() == width && (*values)[1].asDouble() &&
           *(*values)[1].asDouble() == height;
}

// Takes channel values rather than doubles, so that a caller can also build a pair of integers and
// test that the channel refuses them.
ChannelValue lengths(ChannelValue width, ChannelValue height)
{
    return ChannelList{std::move(width), std::move(height)};
}

// The expected numbers are written for 96 and 144 DPI only; anything other than 96 takes the 144
// branch. The rows of a branch build on each other, since each one starts from the size the
// previous one left.
void channelRows(HWND window, unsigned dpi)
{
    Win32ClientAreaBackend backend(window);
    const auto call = [&](const char* method, const ChannelValue& arguments) {
        return handleDesktopWindowCall(method, arguments, backend);
    };
    const RECT before = frameOf(window).outer;

    if (dpi == 96) {
        const MethodResponse set = call("setClientAreaSize", lengths(1000.0, 1000.0));
        const Frame after = frameOf(window);
        // A successful set answers null rather than the new size, and it must leave the top-left
        // corner where it was.
        check(set.kind == MethodResponse::Kind::success && set.value.isNull() && after.client.right == 1000 &&
                  after.client.bottom == 1000 && after.outer.left == before.left && after.outer.top == before.top,
              "channel 96: set [1000.0, 1000.0]", describe(set) + ", window " + text(after.outer));
        const MethodResponse got = call("getClientAreaSize", {});
        check(isSize(got, 1000.0, 1000.0), "channel 96: get [1000.0, 1000.0]", describe(got));

        // Taken after the accepted call, so the refused calls that follow are compared with the
        // size really in force and not with the one the window was created with.
        const RECT settled = frameOf(window).outer;
        // At 96 DPI one logical unit is one pixel, so 0.4 is less than half a pixel and is
        // refused, whereas 0.5 further down is accepted.
        const MethodResponse tiny = call("setClientAreaSize", lengths(0.4, 0.4));
        check(tiny.kind == MethodResponse::Kind::error && same(frameOf(window).outer, settled),
              "channel 96: [0.4, 0.4] refused, window unchanged", describe(tiny));
        const MethodResponse integers = call("setClientAreaSize", lengths(std::int64_t(800), std::int64_t(450)));
        check(integers.kind == MethodResponse::Kind::error && same(frameOf(window).outer, settled),
              "channel 96: two integers refused, window unchanged", describe(integers));
        // The smallest window the system allows has more than a 1×1 client
        // area, so only the answer is checked.
        const MethodResponse half = call("setClientAreaSize", lengths(0.5, 0.5));
        check(half.kind == MethodResponse::Kind::success, "channel 96: [0.5, 0.5] answered", describe(half));

        // Comes last in this branch because it changes the window's state; hiding the window
        // afterwards does not restore its earlier size.
        ShowWindow(window, SW_SHOWMINNOACTIVE);
        const MethodResponse minimised = call("getClientAreaSize", {});
        check(minimised.kind == MethodResponse::Kind::error && minimised.code == "client_area_error",
              "channel 96: minimised window cannot be read", describe(minimised));
        ShowWindow(window, SW_HIDE);
    } else {
        // 144 / 96 is a scale of 1.5, so 1280 x 720 logical units become 1920 x 1080 pixels, and
        // the get below must undo exactly that.
        const MethodResponse set = call("setClientAreaSize", lengths(1280.0, 720.0));
        const Frame after = frameOf(window);
        check(set.kind == MethodResponse::Kind::success && after.client.right == 1920 && after.client.bottom == 1080 &&
                  after.outer.left == before.left && after.outer.top == before.top,
              "channel 144: set [1280.0, 720.0] gives 1920x1080", describe(set) + ", window " + text(after.outer));
        const MethodResponse got = call("getClientAreaSize", {});
        check(isSize(got, 1280.0, 720.0), "channel 144: get [1280.0, 720.0]", describe(got));
    }
    Win32ClientAreaBackend noWindow(nullptr);
    check(handleDesktopWindowCall("getClientAreaSize", {}, noWindow).kind == MethodResponse::Kind::error &&
              handleDesktopWindowCall("setClientAreaSize", lengths(800.0, 450.0), noWindow).kind ==
                  MethodResponse::Kind::error,
          "channel: no window answers the error");
}

void placementRow(unsigned dpi)
{
    // Uses a window of its own, so the result does not depend on what the channel rows did to the
    // shared one.
    const HWND window = createTestWindow();
    const bool placed = placeInitialWindow(window, {10, 10}, {1920, 1080});
    const Frame f = frameOf(window);
    // Position and size are both given in logical units and scaled: at 144 DPI 10 becomes 15, 1920
    // becomes 2880 and 1080 becomes 1620. The origin applies to the outer rectangle, the size to
    // the client area.
    const int origin = dpi == 144 ? 15 : 10;
    const int width = dpi == 144 ? 2880 : 1920;
    const int height = dpi == 144 ? 1620 : 1080;
    check(placed && f.outer.left == origin && f.outer.top == origin && f.client.right == width &&
              f.client.bottom == height,
          "placement at " + std::to_string(dpi) + " DPI",
          text(f.outer) + " client " + std::to_string(f.client.right) + "x" + std::to_string(f.client.bottom));
    DestroyWindow(window);
}

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Works on the current user's real registry setting, which ApplyTitleBarTheme reads afresh on each
// call. The last row needs the value to be absent, so the run ends with it deleted.
void themeRows(HWND window)
{
    const auto setDword = [](DWORD value) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &value,
                               sizeof(value)) == ERROR_SUCCESS;
    };
    setDword(0);
    TitleBarTheme theme = ApplyTitleBarTheme(window);
    check(theme.attempted && theme.dark && theme.result == S_OK, "theme: 0 asks for the dark title bar");
    setDword(1);
    theme = ApplyTitleBarTheme(window);
    check(theme.attempted && !theme.dark && theme.result == S_OK, "theme: 1 asks for the light title bar");
    // With its terminator this text takes four bytes, as many as a DWORD, so only the registry
    // type tells the two apart. A reader that checked the size alone would take it for a number.
    const wchar_t zeroText[] = L"0";
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_SZ, zeroText, sizeof(zeroText));
    check(!ApplyTitleBarTheme(window).attempted, "theme: a text value leaves the title bar alone");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    check(!ApplyTitleBarTheme(window).attempted, "theme: no value leaves the title bar alone");
}

void textRows()
{
    check(WideToUtf8(nullptr).empty(), "text: null");
    check(WideToUtf8(L"").empty(), "text: empty");
    check(WideToUtf8(L"\u65e5\u672c\u8a9e") == "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "text: Japanese");
    // One bad code unit empties the whole result: "x" and "y" are not kept and no replacement
    // character is put in. The probe rows rely on the same rule for their last argument.
    const wchar_t lone[] = {L'x', wchar_t(0xD800), L'y', 0};
    check(WideToUtf8(lone).empty(), "text: unpaired surrogate");
}

// Needs a thread on which COM has not been initialised yet, otherwise the first result would be
// S_FALSE instead of S_OK. Each block must leave the thread balanced for the next.
void comRows()
{
    {
        const ComApartment first;
        const ComApartment second;
        check(first.result() == S_OK && second.result() == S_FALSE && second.initialised(),
              "com: apartment, then the same again");
    }
    // S_OK is returned only when the thread had no COM left, so it proves that both objects above
    // gave back their initialisation; one left over would give S_FALSE.
    const HRESULT fresh = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    check(fresh == S_OK, "com: released on the way out");
    if (SUCCEEDED(fresh))
        CoUninitialize();

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        const ComApartment refused;
        check(!refused.initialised() && refused.result() == RPC_E_CHANGED_MODE, "com: other model is refused");
    }
    // S_FALSE means the multithreaded initialisation made above is still in place. Had the refused
    // object called CoUninitialize in its destructor, this would be S_OK.
    const HRESULT stillThere = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    check(stillThere == S_FALSE, "com: a refused apartment releases nothing");
    // Two calls for the two successful initialisations; S_FALSE counts as a success that must be
    // balanced too.
    CoUninitialize();
    CoUninitialize();
}

// ---- the probe ----

struct ProbeRun {
    // Keeps this value when the process cannot be started, so a failed start is not mistaken for
    // exit code 0.
    DWORD exitCode = DWORD(-1);
    std::string report;
};

// A file that is missing or cannot be opened gives an empty string, which then fails the rows that
// search it. Binary mode keeps the bytes as they were written.
std::string readFile(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Runs `commandLine` and waits for it; under a debug loop when `debug`; with
// standard output and error in `outputFile` when it is given.
ProbeRun runProbe(std::wstring commandLine, const std::wstring& reportPath, bool debug, const std::wstring& outputFile)
{
    // Removes the report of an earlier run, so that a probe that fails to write one cannot pass on
    // old content. The variable set next reaches the child because CreateProcessW gets no
    // environment of its own and passes on this one.
    DeleteFileW(reportPath.c_str());
    SetEnvironmentVariableW(L"OV_PROBE_REPORT", reportPath.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!outputFile.empty()) {
        // The TRUE makes the file handle inheritable. The child can use it only if handle
        // inheritance is also switched on in CreateProcessW, which is done just when there is a
        // file.
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    // DETACHED_PROCESS keeps the child from sharing this program's console, so a console found by
    // the probe is one it opened itself. The debug flag makes the calling thread the debugger, so
    // the event loop has to run on this same thread.
    const DWORD flags = DETACHED_PROCESS | (debug ? DEBUG_ONLY_THIS_PROCESS : 0);
    ProbeRun run;
    // CreateProcessW may write into the command line, which is why it gets the mutable buffer of
    // the by-value parameter.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE, flags,
                        nullptr, nullptr, &startup, &process)) {
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
        return run;
    }
    if (debug) {
        DEBUG_EVENT event{};
        // The child stands still at each event until it is continued, so without this loop it
        // would never finish. A minute without an event ends the loop.
        while (WaitForDebugEvent(&event, 60'000)) {
            DWORD status = DBG_CONTINUE;
            // The file handles delivered with process and DLL events belong to the debugger, which
            // has to close them.
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            // The system raises a breakpoint while a debugged process starts, and it must be
            // continued as handled or the child would die of it. Other exceptions go back to the
            // child, so its own handlers still see them.
            if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                status = DBG_EXCEPTION_NOT_HANDLED;
            }
            const bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
            // The exit event must be continued as well before leaving the loop, or the process
            // could not finish ending and the wait below would run to its limit.
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
            if (exited)
                break;
        }
    }
    WaitForSingleObject(process.hProcess, 60'000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    // Read after the wait, when a probe that ended normally has written and closed its report.
    run.report = readFile(reportPath);
    return run;
}

bool has(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

void probeRows(const std::wstring& probe, const std::wstring& folder)
{
    const std::wstring reportPath = folder + L"\\probe-report.txt";
    const std::wstring outputPath = folder + L"\\probe-output.txt";

    // Arguments that need quoting, an empty one, one outside the BMP and one
    // with an unpaired surrogate; detached, with its output handed in.
    std::wstring arguments = L"\"" + probe + L"\" \"\u65e5\u672c\u8a9e\" \"\" \"a b\" \U0001F600 x";
    // Appended as a number because a lone surrogate cannot be written as a universal character
    // name in a literal.
    arguments += wchar_t(0xD800);
    arguments += L"y";
    const ProbeRun detached = runProbe(arguments, reportPath, false, outputPath);
    check(detached.exitCode == 0, "probe: runs");
    // Five arguments, as the program name is not counted. The bytes appear in hex: "a b" is 61 20
    // 62. The second empty entry is the argument with the unpaired surrogate, which converts to
    // nothing but keeps its place in the list.
    check(has(detached.report, "arguments 5\nargument [e697a5e69cace8aa9e]\nargument []\nargument [612062]\n"
                               "argument [f09f9880]\nargument []\n"),
          "probe: arguments as UTF-8", detached.report);
    check(has(detached.report, "allocated 0\n") && has(detached.report, "console 0\n"),
          "probe: detached without a debugger has no console", detached.report);
    check(has(detached.report, "com 1\n"), "probe: COM apartment", detached.report);
    const std::string output = readFile(outputPath);
    check(has(output, "probe standard output") && has(output, "probe standard error"),
          "probe: output handed in as a file is kept", output);

    // No output file is given here, so the probe gets no standard handles and, with a debugger
    // present, is expected to allocate a console.
    const ProbeRun debugged = runProbe(L"\"" + probe + L"\"", reportPath, true, {});
    check(has(debugged.report, "arguments 0\n"), "probe: program name alone gives no arguments", debugged.report);
    check(has(debugged.report, "debugger 1\n") && has(debugged.report, "allocated 1\n") &&
              has(debugged.report, "console 1\n"),
          "probe: detached under a debugger opens its own console", debugged.report);
}

// Strings in a version block are filed under language and code page, so the first translation
// entry is read to build the key. Language 0x0409 with code page 0x04b0 gives
// \StringFileInfo\040904b0\FileVersion. The result is a copy, independent of the block, and is
// empty when the entry is absent.
std::wstring versionString(const std::vector<char>& block, const wchar_t* name)
{
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof(Translation)) {
        return {};
    }
    wchar_t key[128];
    std::swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), key, reinterpret_cast<void**>(&value), &size) || !value)
        return {};
    return value;
}

void resourceRows(const std::wstring& probe)
{
    DWORD ignored = 0;
    // A file without version data reports size 0, which leaves the block empty and makes the read
    // below fail without asking for the data.
    std::vector<char> block(GetFileVersionInfoSizeW(probe.c_str(), &ignored));
    const bool read = !block.empty() && GetFileVersionInfoW(probe.c_str(), 0, DWORD(block.size()), block.data());
    check(read, "resources: version block");
    if (read) {
        // The empty wide literal joins the macro's text and makes it wide, so the macro has to
        // expand to a string literal.
        const std::wstring version = L"" OV_EXPECTED_CLIENT_VERSION;
        check(versionString(block, L"FileVersion") == version && versionString(block, L"ProductVersion") == version,
              "resources: file and product version");
        check(versionString(block, L"ProductName") == L"OSTRELL VELMORA" &&
                  versionString(block, L"FileDescription") == L"OSTRELL VELMORA",
              "resources: product name and description");
        check(versionString(block, L"InternalName") == L"ostrellvelmora" &&
                  versionString(block, L"OriginalFilename") == L"ostrellvelmora.exe",
              "resources: internal and file name");
        check(!versionString(block, L"CompanyName").empty() && !versionString(block, L"LegalCopyright").empty(),
              "resources: company and legal notice");
    }

    // Opened as a data file, so its resources can be read without running any of its code.
    const HMODULE module = LoadLibraryExW(probe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    check(module != nullptr, "resources: probe opens as data");
    if (!module)
        return;
    // Gives a pointer into the mapped module and a size, or null and 0 when the resource is
    // absent. The pointers are valid only until FreeLibrary at the end, so everything that uses
    // them must come before it.
    const auto resource = [module](LPCWSTR type, WORD id) -> std::pair<const unsigned char*, DWORD> {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        if (!loaded)
            return {nullptr, 0};
        return {static_cast<const unsigned char*>(LockResource(loaded)), SizeofResource(module, found)};
    };

    // An icon group: reserved, type, count, then 14-byte entries of width,
    // height, colours, reserved, planes, bit count, bytes and icon id.
    const auto [group, groupSize] = resource(MAKEINTRESOURCEW(14), 101);
    bool iconGood = group && groupSize >= 6 + 14;
    if (iconGood) {
        WORD count = 0;
        WORD bitCount = 0;
        WORD iconId = 0;
        // The entry starts after the 6 header bytes, so the bit count lies at byte 12 and the icon
        // id at byte 18, ending at byte 20, the least size accepted above. Copying avoids reading
        // through a misaligned pointer.
        std::memcpy(&count, group + 4, 2);
        std::memcpy(&bitCount, group + 6 + 6, 2);
        std::memcpy(&iconId, group + 6 + 12, 2);
        const auto [image, imageSize] = resource(MAKEINTRESOURCEW(3), iconId);
        BITMAPINFOHEADER header{};
        if (image && imageSize >= sizeof(header))
            std::memcpy(&header, image, sizeof(header));
        // An icon's bitmap header counts the colour image and its mask together, so a 48 pixel
        // icon has a height of 96. If the image is absent or too short, the header stays zero and
        // the row fails.
        iconGood = count == 1 && group[6] == 48 && group[7] == 48 && bitCount == 32 && header.biSize == 40 &&
                   header.biWidth == 48 && header.biHeight == 96 && header.biBitCount == 32;
    }
    check(iconGood, "resources: icon group 101, one 48x48 image of 32 bits");

    const auto [manifest, manifestSize] = resource(MAKEINTRESOURCEW(24), 1);
    // Built with an explicit length, because resource data need not end in a zero.
    const std::string manifestText = manifest ? std::string(reinterpret_cast<const char*>(manifest), manifestSize) : "";
    check(has(manifestText, "level=\"asInvoker\"") && has(manifestText, "uiAccess=\"false\"") &&
              has(manifestText, "PerMonitorV2") && has(manifestText, "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
          "resources: manifest 1");
    FreeLibrary(module);
}

std::wstring widen(const char* text)
{
    // With -1 as the input length the count includes the terminator: "ab" gives 3 and a string of
    // 2. The second call then writes its final zero over the string's own terminator. Invalid
    // input or empty text gives an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length - 1 : 0), L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    return wide;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::printf("usage: runner_win32_tests <dpi> <probe.exe> <report folder>\n");
        return 2;
    }
    const unsigned dpi = unsigned(std::strtoul(argv[1], nullptr, 10));
    const std::wstring probe = widen(argv[2]);
    const std::wstring folder = widen(argv[3]);

    std::printf("runner_win32_tests: started at %u DPI\n", dpi);
    std::fflush(stdout);
    // Only a virtual screen that gives no window at all means this machine
    // cannot run the rows.
    constexpr int kCannotRun = 3;
    const HWND window = createTestWindow();
    if (!window) {
        std::printf("runner_win32_tests: no window could be created\n");
        return kCannotRun;
    }
    // The layer must read the DPI this run set: a disagreement is a failure,
    // whoever is wrong, and the rows below would only repeat it.
    const unsigned actualDpi = monitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    if (actualDpi != dpi) {
        // The screen's own figure is only added to the message, to help tell a wrong reading from
        // a DPI setting that did not take effect.
        HDC screen = GetDC(nullptr);
        const int systemDpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
        if (screen)
            ReleaseDC(nullptr, screen);
        check(false, "monitorDpi reads the DPI that was set",
              "read " + std::to_string(actualDpi) + ", set " + std::to_string(dpi) + ", the screen reports " +
                  std::to_string(systemDpi));
        DestroyWindow(window);
        std::printf("runner_win32_tests: %d failed\n", g_failures);
        return 1;
    }

    sizingRows(window);
    channelRows(window, dpi);
    placementRow(dpi);
    // None of these rows takes the DPI as input, so a run at another DPI leaves them out.
    if (dpi == 96) {
        themeRows(window);
        textRows();
        comRows();
        resourceRows(probe);
        probeRows(probe, folder);
    }
    DestroyWindow(window);
    std::printf("runner_win32_tests: %d failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
