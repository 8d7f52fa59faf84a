#pragma once

#include "core/async/pending.h"

#include <functional>
#include <memory>

namespace ov {

// An operation chain: steps run one at a time in the order they were added,
// each on a later turn of the UI loop than the call that added it, and each
// only once the step before has called its `done` (a step may wait for an
// audio player). Steps therefore see every call made before they run, and
// must check their conditions again when they do.
class SerialSteps {
public:
    using Done = std::function<void()>;
    using Step = std::function<void(Done done)>;

    SerialSteps();
    ~SerialSteps();
    SerialSteps(const SerialSteps&) = delete;
    SerialSteps& operator=(const SerialSteps&) = delete;

    // Settles once this step and all earlier ones have run.
    Pending<void> append(Step step);
    // Settles once every step added so far has run.
    Pending<void> afterTail();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace ov
