#pragma once

class QWidget;

namespace ov {

// A control the player may press again at once (a count's plus). When the
// content around it is built again, the control shown stays the same widget
// and takes over its rebuilt twin, so the second press of a quick double
// click reaches the control it was aimed at instead of being taken for a
// press that landed on something new. The same widget is the same control:
// a key only finds the twin.
class KeptControl {
public:
    virtual ~KeptControl() = default;

    // Takes over `twin`'s action, key and whether it is enabled; false when
    // this control is not kept or `twin` looks otherwise.
    virtual bool adoptTwin(QWidget& twin) = 0;

protected:
    KeptControl() = default;
    KeptControl(const KeptControl&) = default;
    KeptControl& operator=(const KeptControl&) = default;
};

// Puts each kept control of `shown` in the place of its twin in `rebuilt`
// (the control of the same kind and key), the twin dropped; everything else
// stays as built.
void keepControls(const QWidget* shown, QWidget* rebuilt);

} // namespace ov
