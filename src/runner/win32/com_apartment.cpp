#include "runner/win32/com_apartment.h"

#include <objbase.h>

namespace ov::runner::win32 {

ComApartment::ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::~ComApartment()
{
    // S_FALSE (already initialised on this thread) counts too: every
    // successful call needs its own release.
    if (initialised())
        CoUninitialize();
}

} // namespace ov::runner::win32
