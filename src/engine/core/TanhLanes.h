#pragma once

// tanh of single-precision lanes that gives exactly the floats of the C library's tanhf
// (glibc's tanhf, built on its expm1f), bit for bit, for every input including zeros,
// subnormals, infinities and NaNs, and under any denormal mode the caller has set: each lane
// runs the library's single-precision operations in the library's order, and every branch the
// library takes on the input becomes a lane mask. The lane forms are in TanhSpan.cpp (four lanes
// of SSE2, SseLanes.h) and TanhSpanAvx.cpp (eight lanes of AVX, AvxLanes.h). This header includes nothing, so that the
// AVX translation unit compiles no shared inline code with AVX encodings.
//
// Lanes supplies the register type and the operations:
//   Reg, splat, add, sub, mul, div, lessEqual (a <= b as a lane mask, false for NaN),
//   less (a < b likewise), select (mask ? a : b), abs, signOf (the sign bit alone),
//   bitAnd (a and b, of masks), flipSign (a with its sign bit flipped where s has its sign bit set), truncate (toward zero,
//   via int32), fromBits (the float whose bit pattern is the integer value of v), allSet (every
//   lane of a mask set), load, store, kWidth.

// The output soft clip: above the knee, |x| bends toward 1 as knee + width tanh ((|x| - knee) /
// width). The width is 1 - 0.95f computed in single precision (bits 0x3D4CCCD0), so that
// knee + width == 1.0f.
constexpr float kSoftClipKnee = 0.95f;
constexpr float kSoftClipWidth = 0.050000012f;

template <typename Lanes>
inline typename Lanes::Reg libmTanhLanes (typename Lanes::Reg x) noexcept
{
    using L = Lanes;
    const auto one = L::splat (1.0f);
    const auto half = L::splat (0.5f);
    const auto a = L::abs (x);
    const auto sign = L::signOf (x);

    // tanh takes expm1 of 2|x| from |x| = 1 up, of -2|x| below.
    const auto large = L::lessEqual (one, a);
    const auto u = L::select (large, L::add (a, a), L::mul (a, L::splat (-2.0f)));
    const auto uAbs = L::abs (u);
    // The lanes whose expm1 (u) the library computes in full. The others run the same steps on
    // 1 instead, which keeps subnormals and infinities (slow on some processors) out of them.
    const auto expm1Tiny = L::splat (0x1.fffffep-26f);   // below 2^-25 expm1 (u) is u
    const auto tanhHuge = L::splat (0x1.5ffffep+4f);     // from 22 up tanh is +-1
    const auto full = L::bitAnd (L::less (expm1Tiny, uAbs), L::lessEqual (a, tanhHuge));
    const auto v = L::select (full, u, one);
    const auto vAbs = L::abs (v);

    // expm1 (v). Argument reduction v = k ln2 + r, with r = hi - lo and its rounding error c:
    // k = 0 up to 0.5 ln2, +-1 up to 1.5 ln2, else the nearest integer (truncating v / ln2 +- 0.5).
    const auto reduceNone = L::lessEqual (vAbs, L::splat (0x1.62e430p-2f));   // 0.5 ln2 rounded up
    const auto reduceByOne = L::lessEqual (vAbs, L::splat (0x1.0a2b22p+0f));  // 1.5 ln2 rounded down
    const auto signedHalf = L::select (large, half, L::splat (-0.5f));
    const auto kNearest = L::truncate (L::add (signedHalf, L::mul (L::splat (0x1.715476p+0f), v)));
    const auto kOne = L::select (large, one, L::splat (-1.0f));
    const auto k = L::select (reduceNone, L::splat (0.0f), L::select (reduceByOne, kOne, kNearest));
    const auto hi = L::sub (v, L::mul (k, L::splat (0x1.62e300p-1f)));   // ln2, high part
    const auto lo = L::mul (k, L::splat (0x1.2fefa2p-17f));            // ln2, low part
    const auto r = L::sub (hi, lo);
    const auto c = L::sub (L::sub (hi, r), lo);

    // expm1 of r by the library's rational form.
    const auto hfx = L::mul (r, half);
    const auto hxs = L::mul (r, hfx);
    auto r1 = L::mul (L::splat (-0x1.afdb76p-23f), hxs);
    r1 = L::mul (L::add (r1, L::splat (0x1.0cfca8p-18f)), hxs);
    r1 = L::mul (L::sub (r1, L::splat (0x1.4ce19ap-14f)), hxs);
    r1 = L::mul (L::add (r1, L::splat (0x1.a01a02p-10f)), hxs);
    r1 = L::mul (L::sub (r1, L::splat (0x1.111112p-5f)), hxs);
    r1 = L::add (r1, one);
    const auto t = L::sub (L::splat (3.0f), L::mul (hfx, r1));
    const auto e = L::mul (L::div (L::sub (r1, t), L::sub (L::splat (6.0f), L::mul (t, r))), hxs);

    // Scaling back by 2^k, per k: the library adds k to the exponent field, which is the same
    // as multiplying by 2^k for the normal results every k here gives.
    const auto exponentOne = L::splat (8388608.0f);   // 2^23, one step of the exponent field
    const auto twoToK = L::fromBits (L::mul (L::add (k, L::splat (127.0f)), exponentOne));
    const auto twoToMinusK = L::fromBits (L::mul (L::sub (L::splat (127.0f), k), exponentOne));
    const auto noScale = L::sub (r, L::sub (L::mul (e, r), hxs));
    const auto ek = L::sub (L::sub (L::mul (L::sub (e, c), r), c), hxs);
    const auto minusOne = L::sub (L::mul (L::sub (r, ek), half), half);
    const auto eMinusR = L::sub (ek, r);
    const auto wide = L::sub (L::mul (L::sub (one, eMinusR), twoToK), one);
    const auto middle = L::mul (L::sub (L::sub (one, twoToMinusK), eMinusR), twoToK);
    const auto high = L::mul (L::add (L::sub (r, L::add (ek, twoToMinusK)), one), twoToK);

    // k = 1 (the library's one other form) needs u in (0.5 ln2, 1.5 ln2], which tanh never asks for.
    const auto kIs = [&] (float bound) { return L::lessEqual (k, L::splat (bound)); };   // k <= bound
    auto expm1 = L::select (kIs (-2.0f), wide, L::select (kIs (-1.0f), minusOne, noScale));
    expm1 = L::select (kIs (0.0f), expm1, L::select (kIs (22.0f), middle, L::select (kIs (56.0f), high, wide)));
    expm1 = L::select (L::lessEqual (uAbs, expm1Tiny), u, expm1);

    // 1 - 2 / (t + 2) from |x| = 1 up, -t / (t + 2) below: one division for both.
    const auto two = L::splat (2.0f);
    const auto quotient = L::div (L::select (large, two, L::flipSign (expm1, L::splat (-0.0f))), L::add (expm1, two));
    auto y = L::flipSign (L::select (large, L::sub (one, quotient), quotient), sign);

    // Below 2^-55: x (1 + x); from 22 up: +-(1 - 1e-30); infinities and NaNs: 1/x +- 1.
    y = L::select (L::lessEqual (a, L::splat (0x1.fffffep-56f)), L::mul (L::add (one, x), x), y);
    y = L::select (L::lessEqual (a, tanhHuge), y,
                   L::flipSign (L::sub (one, L::splat (0x1.4484c0p-100f)), sign));
    const auto finite = L::lessEqual (a, L::splat (0x1.fffffep+127f));
    if (L::allSet (finite))
        return y;
    const auto reciprocal = L::div (one, x);
    const auto nonFinite = L::select (L::less (x, L::splat (0.0f)), L::sub (reciprocal, one), L::add (reciprocal, one));
    return L::select (finite, y, nonFinite);
}

// softClip (DspPrimitives.h) of every lane.
template <typename Lanes>
inline typename Lanes::Reg softClipLanes (typename Lanes::Reg x) noexcept
{
    using L = Lanes;
    const auto a = L::abs (x);
    const auto knee = L::splat (kSoftClipKnee);
    const auto below = L::lessEqual (a, knee);
    if (L::allSet (below))
        return x;
    const auto width = L::splat (kSoftClipWidth);
    const auto y = L::add (knee, L::mul (width, libmTanhLanes<L> (L::div (L::sub (a, knee), width))));
    const auto signedY = L::select (L::lessEqual (L::splat (0.0f), x), y, L::flipSign (y, L::splat (-0.0f)));
    return L::select (below, x, signedY);
}

// out = kernel (in), a register at a time; count is a multiple of the width.
template <typename Lanes, typename Kernel>
inline void runLanes (const float* in, float* out, int count, Kernel kernel) noexcept
{
    for (int i = 0; i < count; i += Lanes::kWidth)
        Lanes::store (out + i, kernel (Lanes::load (in + i)));
}
