#pragma once

#include <windows.h>

namespace ov::runner::win32 {

// COM for this thread as a single-threaded apartment, for as long as the
// object lives. It is released only when it was initialised here, and then
// on every path out.
class ComApartment final {
public:
    ComApartment();
    ~ComApartment();

    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    bool initialised() const { return SUCCEEDED(m_result); }
    HRESULT result() const { return m_result; }

private:
    HRESULT m_result;
};

} // namespace ov::runner::win32
