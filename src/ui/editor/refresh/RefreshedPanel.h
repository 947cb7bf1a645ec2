#pragma once

#include <cstdint>

// What the editor's refresh tick asks of the panel that shows the edited part's sound (the
// sound-design panel with its mixer): the panel implements it and the editor is given it.
class RefreshedPanel
{
public:
    virtual ~RefreshedPanel() = default;

    // True when a parameter listener saw a change since the last call; the call clears it.
    virtual bool takeParamsDirty() = 0;
    // After a parameter change: section activity and the engine's sections.
    virtual void onParamsChanged() = 0;
    // A signature of what the panel's layout depends on.
    virtual uint64_t layoutSignature() = 0;
    // Everything the panel shows, read again from the processor.
    virtual void refreshFromProcessor() = 0;
    // The light tick: the mixer strips and the live effect markers.
    virtual void refreshLight() = 0;
    // While the editor is hidden: the part meters are taken and passed to the mixer strips.
    virtual void drainMeters() = 0;
};
