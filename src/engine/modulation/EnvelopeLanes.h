#pragma once

#include "engine/modulation/Envelope.h"

#include <cstdint>

// The three envelopes of one voice that move together over a span: the amp envelope, whose
// values are written out, and the filter envelope and envelope 3, which only advance. No member
// initialisers, so that a scratch array of them costs nothing until it is filled.
struct VoiceEnvelopeTrio
{
    Envelope* amp;
    Envelope* filter;
    Envelope* env3;
    float* ampOut;      // receives the amp envelope's value at every rendered sample
    int32_t rendered;   // out: samples rendered
};

// One span: the longest run of samples rendered in one call.
constexpr int32_t kMaxSpanSamples = 256;

constexpr int32_t kEnvelopeLaneVoices = 4;

// Steps the envelopes of count voices over n samples (at most one span), four voices side by
// side, one voice per vector with its amp envelope, filter envelope and envelope 3 in three
// lanes. Per voice the result is exactly that of stepping the amp envelope with Envelope::next
// and the other two with Envelope::step, sample after sample:
// - an idle amp envelope renders nothing and nothing of the voice moves (rendered 0);
// - otherwise the amp envelope renders n samples, or fewer when its release ends inside them
//   (the sample on which it ends is rendered as 0), and the other two take as many steps.
// Every lane takes the same single-precision one-pole step; the rare changes of stage are left
// to Envelope::next itself.
void stepVoiceEnvelopes (VoiceEnvelopeTrio* trios, int32_t count, int32_t n) noexcept;
