/*
 * Checks window arithmetic, channel calls, argument decoding, the console decision and the ELF
 * layout check through plain functions, with no real window, console or library file. Most tests
 * come in pairs: a _data slot fills a table of inputs and expected results, and the slot of the
 * same name fetches one row at a time and compares. Where a function needs something outside
 * itself it gets a substitute: RecordingBackend answers for the window, and layoutProblem serves
 * bytes built by elfHeaders as if they were a file. The tests share only constants and helpers, so
 * none depends on another having run.
 */
#include "runner/core/aspect_sizing.h"
#include "runner/core/command_line.h"
#include "runner/core/console_setup.h"
#include "runner/core/desktop_window_channel.h"
#include "runner/core/dpi_arithmetic.h"
#include "runner/core/elf_image_check.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ov::runner;

// QTest identifies the type of a table column by its metatype. The macro specializes a Qt
// template, so it has to stand outside every namespace and name the types in full.
Q_DECLARE_METATYPE(ov::runner::Rect)
Q_DECLARE_METATYPE(ov::runner::Size)
Q_DECLARE_METATYPE(ov::runner::Point)
Q_DECLARE_METATYPE(ov::runner::RealSize)
Q_DECLARE_METATYPE(std::optional<ov::runner::RealSize>)
Q_DECLARE_METATYPE(std::optional<ov::runner::Size>)
Q_DECLARE_METATYPE(ov::runner::ChannelValue)
Q_DECLARE_METATYPE(ov::runner::MethodResponse)

namespace {

// What the frame adds to the client area over both sides together: a client of 1600×900 has an
// outer size of 1616×939.
constexpr std::int32_t kFrameWidth = 16;
constexpr std::int32_t kFrameHeight = 39;
// The ends of the 32-bit range, for rows whose result must be held in range or refused instead of
// wrapping around.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Gives a failed comparison readable text, in the order left, top, right, bottom.
QByteArray describe(Rect r)
{
    return QByteArray("{") + QByteArray::number(r.left) + ", " + QByteArray::number(r.top) + ", " +
           QByteArray::number(r.right) + ", " + QByteArray::number(r.bottom) + "}";
}

// Records what the channel asked of the window.
class RecordingBackend final : public ClientAreaBackend {
public:
    std::optional<RealSize> readClientAreaSize() override
    {
        // Counted even when the size is empty, so a failed read still shows as a read.
        ++reads;
        return size;
    }
    bool applyClientAreaSize(double width, double height) override
    {
        // Recorded before answering, so a call that the window refuses leaves its trace too.
        applied.push_back({width, height});
        return applies;
    }

    // Empty stands for a window whose client area can't be read.
    std::optional<RealSize> size;
    bool applies = true;
    int reads = 0;
    std::vector<RealSize> applied;
};

// Builds the two-element list, width first, that serves both as the getter's expected answer and
// as the setter's argument. Taking any ChannelValue lets rows pair doubles with integers, text or
// nulls.
ChannelValue lengths(ChannelValue width, ChannelValue height)
{
    return ChannelList{std::move(width), std::move(height)};
}

// A small ELF shared object's headers: the file header, then two program
// headers (a loaded segment and the dynamic table inside it), laid out for
// the class and byte order asked; the segment ends at byte `segmentEnd`.
std::string elfHeaders(bool wide, bool bigEndian, std::uint64_t segmentEnd)
{
    std::string bytes;
    // Appends the lowest `size` bytes of the value in the chosen byte order. 0x1000 in 4 bytes
    // becomes 00 10 00 00 in little-endian order and 00 00 10 00 in big-endian order.
    auto put = [&bytes, bigEndian](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
            bytes.push_back(char((value >> shift) & 0xFF));
        }
    };
    // Addresses and offsets take 8 bytes in the 64-bit class and 4 in the 32-bit class, which is
    // why the file header is 64 or 52 bytes long and a program header 56 or 32.
    const int word = wide ? 8 : 4;
    const std::uint64_t headerSize = wide ? 64 : 52;
    const std::uint64_t entrySize = wide ? 56 : 32;
    // The literal is split because "\x7FELF" would take the E as a further hex digit of the
    // escape.
    bytes += std::string("\x7F" "ELF", 4);
    bytes.push_back(char(wide ? 2 : 1));
    bytes.push_back(char(bigEndian ? 2 : 1));
    bytes.push_back(1);
    // Pads the identification to its fixed 16 bytes; the numbered fields start right after it.
    bytes.resize(16, '\0');
    put(3, 2);          // e_type: a shared object
    put(62, 2);         // e_machine
    put(1, 4);          // e_version
    put(0, word);       // e_entry
    // The program headers follow the file header directly, so with two of them they end at 64 + 2
    // × 56 = 176 bytes in the 64-bit class and at 52 + 2 × 32 = 116 in the 32-bit class.
    put(headerSize, word); // e_phoff
    put(0, word);       // e_shoff
    put(0, 4);          // e_flags
    put(headerSize, 2); // e_ehsize
    put(entrySize, 2);  // e_phentsize
    put(2, 2);          // e_phnum
    put(0, 2);          // e_shentsize
    put(0, 2);          // e_shnum
    put(0, 2);          // e_shstrndx
    // The two classes order the fields differently: the flags (4, readable) come second in a
    // 64-bit entry and second to last in a 32-bit one. The offset is repeated as both addresses,
    // and the size serves as file size and memory size.
    auto segment = [&](std::uint32_t type, std::uint64_t offset, std::uint64_t size) {
        if (wide) {
            put(type, 4), put(4, 4), put(offset, 8), put(offset, 8), put(offset, 8), put(size, 8), put(size, 8),
                put(0x1000, 8);
        } else {
            put(type, 4), put(offset, 4), put(offset, 4), put(offset, 4), put(size, 4), put(size, 4), put(4, 4),
                put(0x1000, 4);
        }
    };
    segment(1, 0, segmentEnd);      // PT_LOAD from the start
    // Ends at segmentEnd / 2 + 16, which for the sizes used here lies before segmentEnd: with 2048
    // it ends at 1040. So the loaded segment alone decides how long the file must be.
    segment(2, segmentEnd / 2, 16); // PT_DYNAMIC inside it
    return bytes;
}

// Reads from `bytes` as a file of `fileSize` bytes (what lies past `bytes`
// reads as zeros).
std::optional<std::string> layoutProblem(const std::string& bytes, std::uint64_t fileSize)
{
    // The reader refuses anything past fileSize even where `bytes` has data, which is how a cut
    // file is imitated. The zeros past `bytes` let a file of several megabytes be tested with
    // headers of under 200 bytes.
    const ReadAt read = [&bytes, fileSize](std::uint64_t offset, std::size_t length, unsigned char* out) {
        // Compares by subtraction, since offset + length could wrap around for an offset near the
        // top of the 64-bit range. The first test keeps fileSize - offset from going below zero.
        if (offset > fileSize || length > fileSize - offset)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            out[i] = offset + i < bytes.size() ? static_cast<unsigned char>(bytes[offset + i]) : 0;
        return true;
    };
    return elfLayoutProblem(read, fileSize);
}

// The one error expected for an unreadable window, a refused resize and unusable arguments alike,
// so a caller can't tell these cases apart by the answer.
MethodResponse clientAreaError()
{
    return MethodResponse::error("client_area_error", "The window client area could not be read or resized.");
}

} // namespace

// QTest finds the slots by name through the meta-object and runs a test once for each row of its
// _data slot. A test and its _data slot must therefore keep matching names, and the column names
// must match those fetched.
class TestRunnerCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aspectSizing_data();
    void aspectSizing();
    void dpiArithmetic();
    void outerSizeForClient_data();
    void outerSizeForClient();
    void fitFirstClientArea_data();
    void fitFirstClientArea();
    void channelCalls_data();
    void channelCalls();
    void arguments_data();
    void arguments();
    void consoleSetup_data();
    void consoleSetup();
    void elfLayout_data();
    void elfLayout();
};

// Edges 1 to 8 are the side or corner being dragged. The height leads for the plain top and bottom
// edges (3 and 6); the width leads for all others. The expected rectangles are outer ones, so the
// frame comes off before the 16:9 ratio is applied and goes back on afterwards.
void TestRunnerCore::aspectSizing_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<Rect>("proposed");
    QTest::addColumn<Rect>("expected");

    // Client height 900 at the bottom edge: width lround(900 × 16 ÷ 9) = 1600,
    // the top-left corner stays.
    QTest::newRow("bottom, client height 900") << 6 << Rect{100, 50, 1100, 50 + 900 + kFrameHeight}
                                               << Rect{100, 50, 100 + 1600 + kFrameWidth, 50 + 900 + kFrameHeight};
    // The left edge: right and top stay, left and bottom move.
    QTest::newRow("left keeps right and top")
        << 1 << Rect{200, 50, 1736, 700} << Rect{200, 50, 1736, 50 + 855 + kFrameHeight};
    // The top-left corner: the width leads, the bottom-right corner stays.
    QTest::newRow("top-left keeps bottom-right")
        << 4 << Rect{300, 200, 1900, 1000} << Rect{300, 1000 - 891 - kFrameHeight, 1900, 1000};
    // A width below the frame counts as a client width of 1.
    QTest::newRow("right below the frame width")
        << 2 << Rect{100, 100, 105, 800} << Rect{100, 100, 105, 100 + kFrameHeight + 1};
    // 0 and 9 lie just outside the known edges, and the rectangle must come back untouched
    // although it is not 16:9.
    QTest::newRow("edge 0 unchanged") << 0 << Rect{1, 2, 3, 4} << Rect{1, 2, 3, 4};
    QTest::newRow("edge 9 unchanged") << 9 << Rect{1, 2, 3, 4} << Rect{1, 2, 3, 4};
    // The outer width of 400 - 500 = -100 counts as 1, and so does the client width. The height is
    // then lround(1 × 9 ÷ 16) = 1 plus the frame, so the bottom is 540.
    QTest::newRow("inverted rectangle counts as 1") << 8 << Rect{500, 500, 400, 400}
                                                    << Rect{500, 500, 500 + 1, 500 + kFrameHeight + 1};
    // The width is 4294967295, more than 32 bits with a sign can hold, so the difference needs a
    // wider type. The matching height of about 2.4 billion is cut off at the largest value.
    QTest::newRow("huge rectangle held in range")
        << 8 << Rect{kMinInt, 0, kMaxInt, 10} << Rect{kMinInt, 0, kMaxInt, kMaxInt};

    // Every edge on a rectangle that is not 16:9 yet: client 160 wide (90
    // high when the width leads) or 300 high (lround(533.33) = 533 wide when
    // the height leads).
    const Rect tall{1000, 1000, 1000 + 160 + kFrameWidth, 1000 + 300 + kFrameHeight};
    const std::int32_t tallLedHeight = 90 + kFrameHeight;
    const std::int32_t tallLedWidth = 533 + kFrameWidth; // lround(300 × 16 ÷ 9)
    // In these rows the side opposite the dragged one stays fixed. Dragging the left edge moves
    // left and bottom, dragging the top moves top and right, and a corner keeps the opposite
    // corner.
    QTest::newRow("edge 1, left") << 1 << tall << Rect{tall.right - (160 + kFrameWidth), 1000, tall.right, 1000 + tallLedHeight};
    QTest::newRow("edge 2, right") << 2 << tall << Rect{1000, 1000, 1000 + 160 + kFrameWidth, 1000 + tallLedHeight};
    QTest::newRow("edge 3, top") << 3 << tall << Rect{1000, tall.bottom - (300 + kFrameHeight), 1000 + tallLedWidth, tall.bottom};
    QTest::newRow("edge 4, top-left") << 4 << tall << Rect{tall.right - (160 + kFrameWidth), tall.bottom - tallLedHeight, tall.right, tall.bottom};
    QTest::newRow("edge 5, top-right") << 5 << tall << Rect{1000, tall.bottom - tallLedHeight, 1000 + 160 + kFrameWidth, tall.bottom};
    QTest::newRow("edge 6, bottom") << 6 << tall << Rect{1000, 1000, 1000 + tallLedWidth, 1000 + 300 + kFrameHeight};
    QTest::newRow("edge 7, bottom-left") << 7 << tall << Rect{tall.right - (160 + kFrameWidth), 1000, tall.right, 1000 + tallLedHeight};
    QTest::newRow("edge 8, bottom-right") << 8 << tall << Rect{1000, 1000, 1000 + 160 + kFrameWidth, 1000 + tallLedHeight};
}

void TestRunnerCore::aspectSizing()
{
    QFETCH(int, edge);
    QFETCH(Rect, proposed);
    QFETCH(Rect, expected);
    const Rect sized = applyAspectSizing(edge, proposed, kFrameWidth, kFrameHeight);
    QVERIFY2(sized == expected, QByteArray(describe(sized) + " != " + describe(expected)).constData());
}

// Scale is DPI ÷ 96, so 144 gives 1.5. Refusals come back as empty optionals, and the dereferences
// below rely on their inputs being accepted.
void TestRunnerCore::dpiArithmetic()
{
    QVERIFY(!scaleForDpi(0));
    QCOMPARE(*scaleForDpi(144), 1.5);

    // 144 DPI: (10, 10) and 1920×1080 logical become (15, 15) and 2880×1620.
    const auto created = creationRectangle({10, 10}, {1920, 1080}, *scaleForDpi(144));
    QVERIFY(created);
    QCOMPARE(created->origin, (Point{15, 15}));
    QCOMPARE(created->size, (Size{2880, 1620}));
    // 168 DPI cuts 17.5 toward zero.
    QCOMPARE(creationRectangle({10, 10}, {1920, 1080}, *scaleForDpi(168))->origin, (Point{17, 17}));
    // Negative origins show that the cut goes toward zero: -10 × 1.75 = -17.5 becomes -17, where
    // rounding down would give -18.
    QCOMPARE(creationRectangle({-10, -10}, {1, 1}, *scaleForDpi(168))->origin, (Point{-17, -17}));
    // The largest width times 1.5 leaves the 32-bit range, so the whole rectangle is refused, not
    // clamped. A scale that is NaN or zero is refused too.
    QVERIFY(!creationRectangle({10, 10}, {kMaxInt, 1080}, 1.5));
    QVERIFY(!creationRectangle({10, 10}, {1920, 1080}, kNaN));
    QVERIFY(!creationRectangle({10, 10}, {1920, 1080}, 0));

    // 120 DPI: a 1600×900 client is 1280.0×720.0 logical.
    QCOMPARE(logicalClientSize(120, {1600, 900}), (std::optional<RealSize>(RealSize{1280.0, 720.0})));
    QCOMPARE(logicalClientSize(144, {1000, 1000})->width, 1000 / 1.5);
    QVERIFY(!logicalClientSize(0, {1600, 900}));
    // A client area without a positive width and height has no logical size, even at a valid DPI.
    QVERIFY(!logicalClientSize(96, {0, 0}));
    QVERIFY(!logicalClientSize(96, {-5, 10}));
}

// The logical size is scaled by DPI ÷ 96 and rounded, then the frame is added: 1280 × 1.5 + 16 =
// 1936 wide. An empty optional is expected wherever a length is not a usable positive number or
// the sum leaves the 32-bit range.
void TestRunnerCore::outerSizeForClient_data()
{
    QTest::addColumn<unsigned>("dpi");
    QTest::addColumn<RealSize>("logical");
    QTest::addColumn<Size>("frame");
    QTest::addColumn<std::optional<Size>>("expected");

    const Size frame{kFrameWidth, kFrameHeight};
    const std::optional<Size> refused;
    QTest::newRow("144 DPI, 1280x720") << 144u << RealSize{1280.0, 720.0} << frame
                                       << std::optional<Size>(Size{1920 + kFrameWidth, 1080 + kFrameHeight});
    QTest::newRow("96 DPI, 1000x1000 exactly") << 96u << RealSize{1000.0, 1000.0} << frame
                                               << std::optional<Size>(Size{1000 + kFrameWidth, 1000 + kFrameHeight});
    QTest::newRow("0.5 rounds away from zero") << 96u << RealSize{0.5, 0.5} << frame
                                               << std::optional<Size>(Size{1 + kFrameWidth, 1 + kFrameHeight});
    // The limit applies after rounding: 0.4 is positive but becomes 0 pixels, while 0.5 above
    // becomes 1.
    QTest::newRow("0.4 rounds to nothing") << 96u << RealSize{0.4, 0.4} << frame << refused;
    QTest::newRow("NaN") << 96u << RealSize{kNaN, 720.0} << frame << refused;
    QTest::newRow("+inf") << 96u << RealSize{1280.0, kInfinity} << frame << refused;
    QTest::newRow("-inf") << 96u << RealSize{-kInfinity, 720.0} << frame << refused;
    QTest::newRow("zero") << 96u << RealSize{0.0, 720.0} << frame << refused;
    QTest::newRow("negative") << 96u << RealSize{1280.0, -720.0} << frame << refused;
    QTest::newRow("DPI 0") << 0u << RealSize{1280.0, 720.0} << frame << refused;
    QTest::newRow("negative frame") << 96u << RealSize{1280.0, 720.0} << Size{-1, kFrameHeight} << refused;
    // The client width 2147483631 plus the frame's 16 is exactly the largest 32-bit value. The
    // next row asks for one pixel more and must be refused.
    QTest::newRow("largest outer width") << 96u << RealSize{double(kMaxInt - kFrameWidth), 1.0} << frame
                                         << std::optional<Size>(Size{kMaxInt, 1 + kFrameHeight});
    QTest::newRow("outer width overflows") << 96u << RealSize{double(kMaxInt - kFrameWidth) + 1, 1.0} << frame
                                           << refused;
    // 1e300 × 5 is still finite, so a check for infinity alone would let it through to the integer
    // conversion.
    QTest::newRow("huge length") << 480u << RealSize{1e300, 1.0} << frame << refused;
}

void TestRunnerCore::outerSizeForClient()
{
    QFETCH(unsigned, dpi);
    QFETCH(RealSize, logical);
    QFETCH(Size, frame);
    QFETCH(std::optional<Size>, expected);
    // Qualified because the slot of the same name hides the free function inside this class.
    QCOMPARE(ov::runner::outerSizeForClient(dpi, logical, frame), expected);
}

// Every row asks for a 1920×1080 client at (10, 10). The room is what remains of the available
// area past that origin, less the frame; if it is too small, the client shrinks but keeps 16:9.
// Size{} means no frame.
void TestRunnerCore::fitFirstClientArea_data()
{
    QTest::addColumn<Rect>("available");
    QTest::addColumn<Size>("frame");
    QTest::addColumn<Size>("expected");

    QTest::newRow("fits, unchanged") << Rect{0, 0, 2560, 1400} << Size{} << Size{1920, 1080};
    QTest::newRow("just fits") << Rect{0, 0, 1930, 1090} << Size{} << Size{1920, 1080};
    // 1910×1030 from (10, 10): the height runs out first.
    QTest::newRow("1920x1040") << Rect{0, 0, 1920, 1040} << Size{} << Size{1831, 1030};
    QTest::newRow("1366x728 laptop") << Rect{0, 0, 1366, 728} << Size{} << Size{1276, 718};
    // The room is 1270×1014. At full width the height is 1270 × 9 ÷ 16 = 714.375, cut to 714,
    // which fits.
    QTest::newRow("5:4 screen, width leads") << Rect{0, 0, 1280, 1024} << Size{} << Size{1270, 714};
    // The height left is 1080 - 10 - 39 = 1031, and 1031 × 16 ÷ 9 = 1832.9 becomes 1832: the
    // result is cut, not rounded, so it can't outgrow the room.
    QTest::newRow("frame taken off") << Rect{0, 0, 1920, 1080} << Size{16, 39} << Size{1832, 1031};
    // The area starts below the origin's 10, so the height counts from 40: 1080 - 40 = 1040, which
    // gives a width of 1848.
    QTest::newRow("area starting past the origin") << Rect{0, 40, 1920, 1080} << Size{} << Size{1848, 1040};
    // 5 - 10 leaves a negative room; the result still has at least one pixel each way.
    QTest::newRow("no room at all") << Rect{0, 0, 5, 5} << Size{} << Size{1, 1};
}

void TestRunnerCore::fitFirstClientArea()
{
    QFETCH(Rect, available);
    QFETCH(Size, frame);
    QFETCH(Size, expected);
    QCOMPARE(ov::runner::fitFirstClientArea({1920, 1080}, {10, 10}, available, frame), expected);
}

// `windowAnswers` decides whether the backend can be read and accepts a size. `applied` tells
// whether the setter reached the backend at all, not whether it succeeded.
void TestRunnerCore::channelCalls_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<ChannelValue>("arguments");
    QTest::addColumn<bool>("windowAnswers");
    QTest::addColumn<MethodResponse>("expected");
    QTest::addColumn<bool>("applied");

    const MethodResponse size = MethodResponse::success(lengths(1280.0, 720.0));
    const MethodResponse done = MethodResponse::success();
    const MethodResponse refused = clientAreaError();
    const MethodResponse unknown = MethodResponse::notImplemented();
    // Typed as 64-bit integers so that the lists below hold integers. The same numbers as doubles
    // would be accepted.
    const std::int64_t i1280 = 1280;
    const std::int64_t i720 = 720;

    QTest::newRow("get") << QByteArray("getClientAreaSize") << ChannelValue() << true << size << false;
    QTest::newRow("get, unreadable") << QByteArray("getClientAreaSize") << ChannelValue() << false << refused << false;
    QTest::newRow("get ignores arguments") << QByteArray("getClientAreaSize") << ChannelValue("x") << true << size
                                           << false;
    QTest::newRow("set 1000x1000") << QByteArray("setClientAreaSize") << lengths(1000.0, 1000.0) << true << done
                                   << true;
    // The arguments are good, so the window is asked and the error comes from its refusal. In the
    // other refused setter rows the window would have agreed, so there the error can only come
    // from the argument check.
    QTest::newRow("set, window refuses") << QByteArray("setClientAreaSize") << lengths(1000.0, 1000.0) << false
                                         << refused << true;
    QTest::newRow("set two integers") << QByteArray("setClientAreaSize") << lengths(i1280, i720) << true << refused
                                      << false;
    QTest::newRow("set a double and an integer")
        << QByteArray("setClientAreaSize") << lengths(1280.0, i720) << true << refused << false;
    QTest::newRow("set three doubles") << QByteArray("setClientAreaSize")
                                       << ChannelValue(ChannelList{1.0, 2.0, 3.0}) << true << refused << false;
    QTest::newRow("set one double") << QByteArray("setClientAreaSize") << ChannelValue(ChannelList{1.0}) << true
                                    << refused << false;
    QTest::newRow("set none") << QByteArray("setClientAreaSize") << ChannelValue() << true << refused << false;
    QTest::newRow("set null pair") << QByteArray("setClientAreaSize") << lengths({}, {}) << true << refused << false;
    QTest::newRow("set a text") << QByteArray("setClientAreaSize") << ChannelValue("1280x720") << true << refused
                                << false;
    QTest::newRow("set [1.0, \"x\"]") << QByteArray("setClientAreaSize") << lengths(1.0, "x") << true << refused
                                      << false;
    QTest::newRow("set a map") << QByteArray("setClientAreaSize")
                               << ChannelValue(ChannelMap{{"width", 1.0}, {"height", 1.0}}) << true << refused
                               << false;
    QTest::newRow("set NaN") << QByteArray("setClientAreaSize") << lengths(kNaN, 720.0) << true << refused << false;
    QTest::newRow("set infinity") << QByteArray("setClientAreaSize") << lengths(1280.0, kInfinity) << true
                                  << refused << false;
    QTest::newRow("set negative") << QByteArray("setClientAreaSize") << lengths(-1280.0, 720.0) << true << refused
                                  << false;
    // Method names are compared exactly: another case, a trailing blank or an empty name gives
    // "not implemented", not the client area error.
    QTest::newRow("maximize") << QByteArray("maximize") << ChannelValue() << true << unknown << false;
    QTest::newRow("other case") << QByteArray("GetClientAreaSize") << ChannelValue() << true << unknown << false;
    QTest::newRow("trailing blank") << QByteArray("getClientAreaSize ") << ChannelValue() << true << unknown
                                    << false;
    QTest::newRow("empty name") << QByteArray() << ChannelValue() << true << unknown << false;
}

void TestRunnerCore::channelCalls()
{
    QFETCH(QByteArray, method);
    QFETCH(ChannelValue, arguments);
    QFETCH(bool, windowAnswers);
    QFETCH(MethodResponse, expected);
    QFETCH(bool, applied);

    RecordingBackend backend;
    if (windowAnswers)
        backend.size = RealSize{1280.0, 720.0};
    backend.applies = windowAnswers;
    // The view carries the name's length explicitly, so the empty name and the one with the
    // trailing blank arrive exactly as the row has them.
    const MethodResponse response =
        handleDesktopWindowCall(std::string_view(method.constData(), std::size_t(method.size())), arguments, backend);
    QVERIFY(response == expected);
    if (applied) {
        QCOMPARE(backend.applied.size(), std::size_t(1));
        // Both rows that reach the backend ask for 1000×1000, so one fixed value is enough here.
        // It also differs from the 1280×720 the backend reports.
        QCOMPARE(backend.applied.front(), (RealSize{1000.0, 1000.0}));
    } else {
        QVERIFY(backend.applied.empty());
    }
    // Only the getter reads the window.
    QCOMPARE(backend.reads, method == "getClientAreaSize" ? 1 : 0);
}

// The program name is dropped, and an argument that is not valid UTF-8 becomes an empty text
// instead of disappearing, so the ones after it keep their positions: "a\xFF", "b" gives "", "b".
void TestRunnerCore::arguments_data()
{
    QTest::addColumn<QByteArrayList>("argv");
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("program name only") << QByteArrayList{"ostrellvelmora"} << QByteArrayList{};
    QTest::newRow("kept as they are") << QByteArrayList{"ostrellvelmora", "日本語", "a b", "", "😀"}
                                      << QByteArrayList{"日本語", "a b", "", "😀"};
    QTest::newRow("0xFF byte") << QByteArrayList{"p", "a\xFF", "b"} << QByteArrayList{"", "b"};
    // C0 AF spells the slash U+002F in two bytes and E0 80 AF in three; only the shortest form is
    // valid UTF-8.
    QTest::newRow("over-long slash") << QByteArrayList{"p", "\xC0\xAF"} << QByteArrayList{""};
    QTest::newRow("over-long three bytes") << QByteArrayList{"p", "\xE0\x80\xAF"} << QByteArrayList{""};
    // ED A0 80 would be U+D800, half of a surrogate pair. One bad sequence empties the whole
    // argument, including the x and y around it.
    QTest::newRow("surrogate") << QByteArrayList{"p", "x\xED\xA0\x80y"} << QByteArrayList{""};
    QTest::newRow("cut short") << QByteArrayList{"p", "\xE6\x97"} << QByteArrayList{""};
    QTest::newRow("stray continuation") << QByteArrayList{"p", "\x80"} << QByteArrayList{""};
    // F4 90 80 80 would be U+110000, one past the last code point; the row after it has the last
    // one, U+10FFFF, which must be kept.
    QTest::newRow("above U+10FFFF") << QByteArrayList{"p", "\xF4\x90\x80\x80"} << QByteArrayList{""};
    QTest::newRow("highest code point") << QByteArrayList{"p", "\xF4\x8F\xBF\xBF"}
                                        << QByteArrayList{"\xF4\x8F\xBF\xBF"};
}

void TestRunnerCore::arguments()
{
    QFETCH(QByteArrayList, argv);
    QFETCH(QByteArrayList, expected);
    // These pointers borrow the data of `argv`, which outlives the call. No null pointer ends the
    // list, so the count alone tells where to stop.
    std::vector<const char*> pointers;
    for (const QByteArray& argument : argv)
        pointers.push_back(argument.constData());
    const std::vector<std::string> arguments = argumentsAfterProgramName(int(pointers.size()), pointers.data());
    QByteArrayList actual;
    for (const std::string& argument : arguments)
        actual.append(QByteArray::fromStdString(argument));
    QCOMPARE(actual, expected);

    // With a count of 0 there is not even a program name to skip, and the null array must not be
    // read.
    QVERIFY(argumentsAfterProgramName(0, nullptr).empty());
}

// A console is allocated only when none was attached and a debugger is present. The streams are
// reopened when there is a console of either kind and the output was not handed in already.
void TestRunnerCore::consoleSetup_data()
{
    QTest::addColumn<bool>("attached");
    QTest::addColumn<bool>("debuggerPresent");
    QTest::addColumn<bool>("outputHandedIn");
    QTest::addColumn<bool>("allocate");
    QTest::addColumn<bool>("reopenStreams");

    // Started from a console: write to it, unless the output was redirected.
    QTest::newRow("attached") << true << false << false << false << true;
    QTest::newRow("attached, output redirected") << true << false << true << false << false;
    QTest::newRow("attached under a debugger") << true << true << false << false << true;
    // No console to attach to: only a debugger gets one of its own.
    QTest::newRow("debugger") << false << true << false << true << true;
    // The two answers are independent: the debugger still gets its console, but the redirected
    // output stays where it was sent.
    QTest::newRow("debugger, output redirected") << false << true << true << true << false;
    QTest::newRow("neither") << false << false << false << false << false;
    QTest::newRow("neither, output handed in") << false << false << true << false << false;
}

void TestRunnerCore::consoleSetup()
{
    QFETCH(bool, attached);
    QFETCH(bool, debuggerPresent);
    QFETCH(bool, outputHandedIn);
    QFETCH(bool, allocate);
    QFETCH(bool, reopenStreams);
    const ConsoleSetup setup = ov::runner::consoleSetup(attached, debuggerPresent, outputHandedIn);
    QCOMPARE(setup.allocate, allocate);
    QCOMPARE(setup.reopenStreams, reopenStreams);
}

// `needed` is the byte count the message must name for the first part that doesn't fit: 16 for the
// identification, 64 for the 64-bit file header, 176 with both program headers, then the segment's
// end.
void TestRunnerCore::elfLayout_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<qulonglong>("segmentEnd");
    QTest::addColumn<qulonglong>("fileSize");
    QTest::addColumn<qulonglong>("needed"); // 0: nothing wrong

    QTest::newRow("64-bit, whole") << true << false << 4096ull << 4096ull << 0ull;
    QTest::newRow("64-bit, longer than its segments") << true << false << 4096ull << 9000ull << 0ull;
    QTest::newRow("64-bit, segment cut") << true << false << 9'437'184ull << 4'194'304ull << 9'437'184ull;
    QTest::newRow("64-bit, program headers cut") << true << false << 4096ull << 100ull << 176ull;
    QTest::newRow("64-bit, file header cut") << true << false << 4096ull << 40ull << 64ull;
    QTest::newRow("64-bit, identification cut") << true << false << 4096ull << 10ull << 16ull;
    // The segment's end is the largest 64-bit value and must appear whole in the message, neither
    // wrapped nor cut.
    QTest::newRow("segment end beyond 64 bits")
        << true << false << std::numeric_limits<qulonglong>::max() << 4096ull
        << std::numeric_limits<qulonglong>::max();
    QTest::newRow("32-bit big-endian, whole") << false << true << 2048ull << 2048ull << 0ull;
    QTest::newRow("32-bit big-endian, segment cut") << false << true << 2048ull << 1024ull << 2048ull;
}

void TestRunnerCore::elfLayout()
{
    QFETCH(bool, wide);
    QFETCH(bool, bigEndian);
    QFETCH(qulonglong, segmentEnd);
    QFETCH(qulonglong, fileSize);
    QFETCH(qulonglong, needed);
    const std::optional<std::string> problem = layoutProblem(elfHeaders(wide, bigEndian, segmentEnd), fileSize);
    // For a whole file the checker must return nothing; if it does complain, its text becomes the
    // failure message.
    if (needed == 0) {
        QVERIFY2(!problem, problem ? problem->c_str() : "");
        return;
    }
    QVERIFY(problem);
    // Compares the whole message, so a change to the checker's wording has to be made here as
    // well. The file's size fills the first place and the needed byte count the second, such as
    // 100 and 176.
    QCOMPARE(QString::fromStdString(*problem),
             QStringLiteral("ファイルが途中で切れています（%1 バイトしかありませんが、%2 バイト目まで必要です）")
                 .arg(fileSize)
                 .arg(needed));
}

// Runs without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(TestRunnerCore)
#include "tst_runner_core.moc"
