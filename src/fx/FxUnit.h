#pragma once

// One effect unit of a part's effects chain. The part engine owns the units of its eight slots
// and deletes them through this interface; the chain drives them. Kept free of the framework so
// that the voice engine, which holds the slots, builds on its own.
class FxUnit
{
public:
    virtual ~FxUnit() = default;

    // Clears the unit's signal state (delay lines, filter histories, envelopes) so that it starts
    // again from silence.
    virtual void reset() = 0;
};
