// Sixteen bytes of a line looked at in one go, so that a short line's length costs no branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ZINTOK_PORTABLE_LANES takes the plain 64-bit way everywhere, so that it can be tested here.
#if defined(__SSE2__) && !defined(ZINTOK_PORTABLE_LANES)
#define ZINTOK_SSE2_LANES 1
#include <emmintrin.h>
#else
#define ZINTOK_SSE2_LANES 0
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "byte lanes count the first byte as the lowest"
#endif
#endif

class ByteLanes {
public:
    explicit ByteLanes(const char* p) {
#if ZINTOK_SSE2_LANES
        m_v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
#else
        std::memcpy(m_w, p, sizeof m_w);
#endif
    }

    // Bit i set where byte i equals c.
    uint32_t Equal(unsigned char c) const {
#if ZINTOK_SSE2_LANES
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(m_v, _mm_set1_epi8(static_cast<char>(c)))));
#else
        return HighBits(EqualHigh(m_w[0], c)) | HighBits(EqualHigh(m_w[1], c)) << 8;
#endif
    }

    // Whether the first n bytes are all letters A..Y or a..y without Q or q; if so, their
    // upper-case forms go to upper (16 bytes) and their sum to sum. A byte is such a letter
    // exactly when it is 7-bit and, with its lower-case bit 0x20 cleared, lies in A..Y and is
    // not Q; the cleared form is the upper-case letter.
    bool FoldLetters(size_t n, char* upper, uint32_t& sum) const {
        const uint32_t wanted = n >= 16 ? 0xFFFFu : (1u << n) - 1;
#if ZINTOK_SSE2_LANES
        const __m128i keep =
            _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)),
                           _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        const __m128i folded =
            _mm_and_si128(_mm_and_si128(m_v, _mm_set1_epi8(static_cast<char>(0xDF))), keep);
        // Signed comparisons: a byte with its high bit set counts as negative, below 'A'.
        const __m128i letter =
            _mm_andnot_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('Q')),
                             _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('A' - 1)),
                                           _mm_cmpgt_epi8(_mm_set1_epi8('Y' + 1), folded)));
        if ((static_cast<uint32_t>(_mm_movemask_epi8(letter)) & wanted) != wanted)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(upper), folded);
        const __m128i sums = _mm_sad_epu8(folded, _mm_setzero_si128());
        sum = static_cast<uint32_t>(_mm_cvtsi128_si32(sums) +
                                    _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        return true;
#else
        constexpr uint64_t ONES = 0x0101010101010101ULL;
        uint32_t letters = 0;
        sum = 0;
        for (int half = 0; half < 2; ++half) {
            const size_t used = n <= 8u * half ? 0 : n - 8u * half;
            const uint64_t x = m_w[half] & (used >= 8 ? ~0ULL : (1ULL << (8 * used)) - 1);
            const uint64_t folded = x & ~(ONES * 0x20);
            // Bytes below 0x80 add without a carry into the next one; others fail anyway.
            const uint64_t ok = ~x & (folded + ONES * (0x80 - 'A')) &
                                ~(folded + ONES * (0x80 - 'Y' - 1)) & ~EqualHigh(folded, 'Q');
            letters |= HighBits(ok) << (8 * half);
            std::memcpy(upper + 8 * half, &folded, sizeof folded);
            const uint64_t pairs =
                (folded & 0x00FF00FF00FF00FFULL) + ((folded >> 8) & 0x00FF00FF00FF00FFULL);
            sum += static_cast<uint32_t>((pairs * 0x0001000100010001ULL) >> 48);
        }
        return (letters & wanted) == wanted;
#endif
    }

private:
#if ZINTOK_SSE2_LANES
    __m128i m_v;
#else
    uint64_t m_w[2];

    // The high bit of every byte equal to c, exactly, with no carry between bytes.
    static uint64_t EqualHigh(uint64_t x, unsigned char c) {
        constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
        const uint64_t t = x ^ (0x0101010101010101ULL * c);
        return ~(((t & LOW7) + LOW7) | t | LOW7);
    }
    // The high bits of the eight bytes as eight bits, byte 0 lowest.
    static uint32_t HighBits(uint64_t x) {
        return static_cast<uint32_t>((((x >> 7) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >>
                                     56);
    }
#endif
};

// Index of the lowest set bit; 16 when none of the 16 is set.
inline size_t FirstOf16(uint32_t bits) {
    return static_cast<size_t>(__builtin_ctz(bits | 0x10000u));
}
