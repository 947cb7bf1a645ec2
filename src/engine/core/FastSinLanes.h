#pragma once

// fastSin2Pi (DspPrimitives.h) on the lanes of one register, with the scalar form's operations
// in the same order, so every lane gives the scalar result bit for bit. Lanes (SseLanes.h,
// AvxLanes.h) supplies the register type and the operations: Reg, splat, add, sub, mul,
// greater (a > b as a lane mask), select (mask ? a : b), abs, halfWithSignOf (+-0.5 with r's
// sign). This header includes nothing, so that AVX translation units compile no shared inline
// code with AVX encodings through it.
template <typename Lanes>
inline typename Lanes::Reg fastSin2PiLanes (typename Lanes::Reg x) noexcept
{
    using L = Lanes;
    const auto magic = L::splat (12582912.0f);
    const auto n = L::sub (L::add (x, magic), magic);
    auto r = L::sub (x, n);
    const auto folded = L::sub (L::halfWithSignOf (r), r);
    r = L::select (L::greater (L::abs (r), L::splat (0.25f)), folded, r);
    const auto s = L::mul (r, r);
    auto p = L::add (L::splat (-76.54978f), L::mul (s, L::splat (39.536694f)));
    p = L::add (L::splat (81.601006f), L::mul (s, p));
    p = L::add (L::splat (-41.341656f), L::mul (s, p));
    p = L::add (L::splat (6.283185f), L::mul (s, p));
    return L::mul (r, p);
}
