#include "core/platform/process_memory.h"

#include <QByteArray>
#include <QTest>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// AddressSanitizer replaces glibc's allocator, and with it what the settings
// act on and what mallinfo2 reports.
#if defined(__SANITIZE_ADDRESS__)
#define OV_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_OWN_ALLOCATOR 1
#endif
#endif

namespace {

constexpr qsizetype kPagePicture = 1280 * 720 * 4;

} // namespace

class TestProcessMemory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pagePicturesAreReusedInsteadOfMappedAfresh();
};

void TestProcessMemory::pagePicturesAreReusedInsteadOfMappedAfresh()
{
#if defined(OV_OWN_ALLOCATOR)
    QSKIP("AddressSanitizer brings its own allocator.");
#elif defined(__GLIBC__)
    ov::preparePixelMemory();
    // A second call (a second window's start) leaves the first settings.
    ov::preparePixelMemory();

    const std::size_t mappedBefore = mallinfo2().hblks;
    {
        QByteArray picture(kPagePicture, Qt::Uninitialized);
        picture.fill('\x7f');
        // Served from the heap, not a mapping of its own that a free would
        // hand back to the system.
        QCOMPARE(mallinfo2().hblks, mappedBefore);
    }
    // Freed, it is kept for the next picture.
    QVERIFY(mallinfo2().fordblks >= std::size_t(kPagePicture));
#else
    QSKIP("The allocator settings are made for glibc only.");
#endif
}

QTEST_GUILESS_MAIN(TestProcessMemory)
#include "tst_process_memory.moc"
