#pragma once

#include <cstdint>

namespace ov {

// How far one asset synchronisation has got, in bytes of the manifest's files.
struct AssetDistributionProgress {
    std::int64_t completedBytes = 0;
    std::int64_t totalBytes = 0;

    // completedBytes / totalBytes within 0..1; 0 while there is nothing to do.
    double fraction() const;
    // fraction() as a whole percentage, halves rounded away from zero.
    int percentage() const;
};

} // namespace ov
